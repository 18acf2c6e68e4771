"""A private desktop for the screen-reader tests: a virtual X display, a window
manager, a session bus, the accessibility bus and Orca with no speech server and
its debug log on, all started here and all ended by their ids.

Every process started here, and every process those start (the buses' services,
the cipher program the launcher starts), inherits one marker in its environment;
closing ends each process that carries it. A part that does not come up raises
SessionError with the reason."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
MARKER = "TARVIK_A11Y_RUN"


class SessionError(Exception):
    pass


def wait_for(what, condition, seconds):
    """Returns condition()'s first true value, polled until the deadline."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise SessionError("%s: not within %d s" % (what, seconds))


def read_fd_line(fd, what, seconds):
    """Reads one line that a starting server prints to fd, with a deadline."""
    data = b""
    deadline = time.monotonic() + seconds
    os.set_blocking(fd, False)
    while not data.endswith(b"\n"):
        if time.monotonic() > deadline:
            raise SessionError("%s did not start within %d s" % (what, seconds))
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            time.sleep(0.05)
            continue
        if not chunk:
            raise SessionError("%s ended before it started" % what)
        data += chunk
    os.close(fd)
    return data.decode().strip()


class Session:
    def __init__(self, orca=True):
        self.with_orca = orca
        self.root = tempfile.mkdtemp(prefix="tarvik-a11y-")
        self.marker = "%s-%s" % (os.getpid(), uuid.uuid4().hex)
        self.orca_log = os.path.join(self.root, "orca.log")
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "run")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "GSETTINGS_BACKEND": "memory",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_QPA_PLATFORM": "xcb",
            MARKER: self.marker,
        }

    def __enter__(self):
        try:
            self._start_display()
            self._start_session_bus()
            self._start_accessibility_bus()
            self._start_window_manager()
            if self.with_orca:
                self._start_orca()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def spawn(self, argv, cwd=None, **kwargs):
        return subprocess.Popen(argv, cwd=cwd or self.root, env=self.env,
                                stdin=subprocess.DEVNULL, **kwargs)

    def run(self, argv, seconds=10):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              timeout=seconds)

    def _start_display(self):
        if not shutil.which("Xvfb"):
            raise SessionError("Xvfb is not installed")
        # -noreset: a server resets when its last client leaves (the accessibility
        # bus's launcher, a short xprop) and refuses clients meanwhile.
        read, write = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", "-noreset"],
                   pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        self.env["DISPLAY"] = ":" + read_fd_line(read, "Xvfb", 30)

    def _start_session_bus(self):
        read, write = os.pipe()
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--print-address=%d" % write], pass_fds=[write])
        os.close(write)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_fd_line(read, "the session bus", 30)

    def _start_accessibility_bus(self):
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.path.exists(launcher):
            raise SessionError("%s is missing (at-spi2-core)" % launcher)
        # D-Bus starts the launcher on the first question: one launcher only.
        ask = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
               "/org/a11y/bus", "org.a11y.Bus.GetAddress"]
        wait_for("the accessibility bus", lambda: self.run(ask).returncode == 0, 30)

    def _start_window_manager(self):
        log_path = os.path.join(self.root, "openbox.log")
        with open(log_path, "w") as log:
            openbox = self.spawn(["openbox", "--sm-disable"], stdout=log, stderr=log)
        check = ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]

        def running():
            if openbox.poll() is not None:
                with open(log_path, errors="replace") as log:
                    raise SessionError("openbox ended at start (status %d): %s"
                                       % (openbox.returncode, log.read().strip()))
            return "window id" in self.run(check).stdout
        wait_for("the window manager openbox", running, 30)

    def _start_orca(self):
        prefs = os.path.join(self.root, "orca-prefs")
        os.makedirs(prefs)
        self.orca = self.spawn(
            ["/usr/bin/python3", os.path.join(HERE, "private_orca.py"),
             "-d", "braille", "-u", prefs, "--debug-file", self.orca_log],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def ready():
            if self.orca.poll() is not None:
                raise SessionError("Orca ended at start (status %d); its log: %s"
                                   % (self.orca.returncode, self.orca_log))
            return "ORCA: Starting registry" in self.read_orca_log()
        wait_for("Orca", ready, 60)

    def read_orca_log(self):
        try:
            with open(self.orca_log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def started_pids(self):
        needle = ("%s=%s" % (MARKER, self.marker)).encode()
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as environ:
                    if needle in environ.read().split(b"\0"):
                        pids.append(int(entry))
            except OSError:
                pass
        return pids

    def end_pids(self, pids):
        """TERM, then KILL for those still there after five seconds."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                for pid in pids:
                    try:
                        os.waitpid(pid, os.WNOHANG)
                    except ChildProcessError:
                        pass
                pids = [p for p in pids if os.path.exists("/proc/%d" % p)
                        and not is_zombie(p)]
                if not pids:
                    return
                time.sleep(0.05)

    def is_program(self, pid):
        """True for a process of the programs under test, not of the desktop."""
        return command_name(pid).startswith("tarvik")

    def close(self):
        # The display goes last, so that no client dies of a lost display first.
        pids = self.started_pids()
        display = [p for p in pids if command_name(p) == "Xvfb"]
        self.end_pids([p for p in pids if p not in display])
        self.end_pids(self.started_pids())
        if os.environ.get("TARVIK_A11Y_KEEP"):
            print("Kept: %s" % self.root)
        else:
            shutil.rmtree(self.root, ignore_errors=True)


def command_name(pid):
    try:
        with open("/proc/%d/comm" % pid) as comm:
            return comm.read().strip()
    except OSError:
        return ""


def is_zombie(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (OSError, IndexError):
        return False
