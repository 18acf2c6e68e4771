# Starts the installed Orca, unchanged, as one of several on this machine. Orca's own
# command refuses to start while any other process of this user is named "orca"
# (another test, another person's session), and names itself so; this one keeps the
# Python name, so that neither sees the other. Its debug log is written line by line,
# so that a test can follow it while Orca runs. Speech is on, as for a user, but
# there is no speech server: Orca logs every phrase it would say, also the messages
# (such as a combo box's new value) that it drops at once when speech is off, and
# nothing is sounded. Arguments are Orca's own.
import builtins
import importlib.machinery
import sys
import types

loader = importlib.machinery.SourceFileLoader("orca_command", "/usr/bin/orca")
command = types.ModuleType(loader.name)
command.__file__ = loader.path
loader.exec_module(command)
command.otherOrcas = lambda: []
command.setProcessName = lambda name: True
import orca.settings  # noqa: E402

orca.settings.speechServerFactory = None
orca.settings.speechFactoryModules = []
command.open = lambda path, mode="r": builtins.open(path, mode, buffering=1,
                                                    encoding="utf-8")
sys.exit(command.main())
