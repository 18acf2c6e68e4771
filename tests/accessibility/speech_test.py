"""What Orca speaks for both programs, held against speech_table.txt.

Usage: /usr/bin/python3 tests/accessibility/speech_test.py BUILD_DIR [--row NAME]...
       [--table FILE]

Starts a private desktop (session.py) for each scene of the table, starts the
program in a scratch folder, presses each row's keys through XTEST and compares
what Orca's debug log says it spoke with the row. After each key it presses Shift
alone and waits until Orca has handled that press and every event queued before it:
the program sends its events for a key before it passes the next key to Orca. With
--row, only the scenes of the named rows run, all their rows up to the last one
named; each failure prints the row and what was heard. Exit 0 when every row holds,
1 when one fails or the desktop cannot be started."""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import time

import orca_log
from session import HERE, Session, SessionError, wait_for

SETTLE_KEY = "Shift_L"
KEY_SECONDS = 15
HEAR_SECONDS = 10
# The keys of a row that holds what was heard since the row before it began.
SAME = "(same)"


def key_or_text(token):
    """A key name, or "type:" and the text for a quoted text."""
    return "type:" + token[1:-1] if token.startswith('"') else token


class Row:
    def __init__(self, line):
        cells = [cell.strip() for cell in line.split("|")]
        cells += [""] * (5 - len(cells))
        self.name, self.scene, keys, hear, not_hear = cells[:5]
        self.keys = [key_or_text(token) for token in shlex.split(keys, posix=False)]
        self.hear = [p.strip() for p in hear.split(" && ") if p.strip()]
        self.not_hear = [p.strip() for p in not_hear.split(" && ") if p.strip()]

    def misses(self, phrases):
        """What is missing or wrong in phrases; empty when the row holds."""
        heard = " ".join(phrases)
        problems = ["not heard: %r" % phrase for phrase in self.hear if phrase not in heard]
        for phrase in self.not_hear:
            if (phrase[1:] in phrases) if phrase.startswith("=") else (phrase in heard):
                problems.append("heard what must not be: %r" % phrase.lstrip("="))
        return problems


def read_table(path):
    with open(path, encoding="utf-8") as table:
        return [Row(line) for line in table
                if line.strip() and not line.lstrip().startswith("#")]


def scratch_folder(session, build, scene):
    """The folder the program starts in. The launcher reads the data/ beside its own
    program file: a launcher scene gets a copy of the launcher there, with data/ beside it."""
    folder = os.path.join(session.root, scene)
    os.makedirs(os.path.join(folder, "data"))
    names = ["tarvik.ico", "hero.png"]
    if scene == "launcher":
        names.append("tarvik.exe")
    for name in names:
        os.symlink(os.path.join(build, "data", name), os.path.join(folder, "data", name))
    if scene.startswith("launcher"):
        shutil.copy2(os.path.join(build, "tarvik_launcher"), folder)
    return folder


def program(build, folder, scene):
    if scene.startswith("launcher"):
        return os.path.join(folder, "tarvik_launcher")
    return os.path.join(build, "window", "tarvik")


class Scene:
    def __init__(self, session, build, name):
        self.session = session
        self.build = build
        self.name = name
        self.offset = 0

    def log_since_row(self):
        return self.session.read_orca_log()[self.offset:]

    def press(self, key):
        if key == SAME:
            return
        if key == "start":
            folder = scratch_folder(self.session, self.build, self.name)
            self.process = self.session.spawn([program(self.build, folder, self.name)], cwd=folder)
            self.wait_window()
        elif key.startswith("type:"):
            self.xdotool("type", "--delay", "50", key[5:])
        elif "*" in key:
            # Pressed again within Orca's double-click time, with no settling between.
            name, times = key.rsplit("*", 1)
            self.xdotool("key", "--delay", "100", *[name] * int(times))
        else:
            self.xdotool("key", key)
        self.settle()

    def wait_window(self):
        def shown():
            if self.process.poll() is not None:
                raise SessionError("%s ended at start (status %d)"
                                   % (self.name, self.process.returncode))
            active = self.session.run(["xdotool", "getactivewindow", "getwindowpid"])
            return active.returncode == 0 and active.stdout.strip() == str(self.process.pid)
        wait_for("an active window of " + self.name, shown, 30)

    def xdotool(self, *args):
        result = self.session.run(["xdotool", *args])
        if result.returncode != 0:
            raise SessionError("xdotool %s failed: %s" % (" ".join(args), result.stderr))

    def settle(self):
        """Presses the settling key and waits until Orca has handled it and all before."""
        start = len(self.session.read_orca_log())
        deadline = time.monotonic() + KEY_SECONDS

        def done():
            log = self.session.read_orca_log()
            return orca_log.key_released(log[start:], SETTLE_KEY) and orca_log.events_done(log)
        # Pressed again while unanswered: a window that has only just come up may not
        # have had the keyboard for the first press.
        while time.monotonic() < deadline:
            self.xdotool("key", SETTLE_KEY)
            try:
                wait_for("Orca handling the keys", done, min(3, deadline - time.monotonic()))
                return
            except SessionError:
                pass
        else:
            raise SessionError("Orca did not handle a press of %s within %d s: the keys "
                               "do not reach Orca (no window of the program has the "
                               "keyboard?)" % (SETTLE_KEY, KEY_SECONDS))

    def run_row(self, row):
        if row.keys != [SAME]:
            self.offset = len(self.session.read_orca_log())
        for key in row.keys:
            self.press(key)
        heard = lambda: orca_log.spoken(self.log_since_row(), SETTLE_KEY)
        try:
            wait_for("the row's phrases", lambda: not row.misses(heard()), HEAR_SECONDS)
        except SessionError:
            pass
        return heard(), row.misses(heard())


def run_scene(build, name, rows):
    failures = 0
    with Session() as session:
        scene = Scene(session, build, name)
        for row in rows:
            heard, problems = scene.run_row(row)
            status = "FAIL" if problems else "PASS"
            print("%s %s [%s] keys %s" % (status, row.name, name, " ".join(row.keys) or "-"))
            print("    heard: %s" % " / ".join(heard))
            for problem in problems:
                print("    " + problem)
            failures += bool(problems)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--row", action="append", default=[])
    parser.add_argument("--table", default=os.path.join(HERE, "speech_table.txt"))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    rows = read_table(args.table)
    unknown = set(args.row) - {row.name for row in rows}
    if unknown:
        print("No such row: %s" % ", ".join(sorted(unknown)))
        return 1
    scenes = []
    for row in rows:
        if row.scene not in scenes:
            scenes.append(row.scene)
    failures = 0
    for scene in scenes:
        in_scene = [row for row in rows if row.scene == scene]
        if args.row:
            named = [i for i, row in enumerate(in_scene) if row.name in args.row]
            if not named:
                continue
            in_scene = in_scene[:named[-1] + 1]
        try:
            failures += run_scene(build, scene, in_scene)
        except SessionError as error:
            print("FAIL scene %s: %s" % (scene, error))
            failures += 1
    print("%d row(s) failed" % failures if failures else "All rows hold.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
