#!/usr/bin/python3
"""Reads a running program's widgets over the accessibility bus, as a screen reader does.

Usage: atspi_probe.py apps
       atspi_probe.py windows APP              the titles of the program's windows, at once
       atspi_probe.py box APP WINDOW NAME      x y width height of the widget NAME, relative to the window
       atspi_probe.py size APP WINDOW          size of the window's content
       atspi_probe.py text APP WINDOW NAME     the text that the widget NAME holds
       atspi_probe.py names APP WINDOW         the names of all widgets in the window, one a line
WINDOW is a window title; NAME an accessible name (a field is named by its label).
Waits up to 20 s for what it looks for and fails with what it found instead.
"""
import sys
import time

import pyatspi

DEADLINE = time.monotonic() + 20


def apps():
    return [app for app in pyatspi.Registry.getDesktop(0) if app is not None]


def find(root, test):
    if test(root):
        return root
    for child in root:
        if child is not None:
            found = find(child, test)
            if found is not None:
                return found
    return None


def wait_for(what, look):
    while True:
        try:
            found = look()
        except Exception:  # a window that goes while it is read
            found = None
        if found is not None:
            return found
        if time.monotonic() > DEADLINE:
            sys.exit("not found within 20 s: %s; applications on the bus: %s"
                     % (what, [app.name for app in apps()]))
        time.sleep(0.1)


def window(app_name, title):
    def look():
        for app in apps():
            if app.name == app_name:
                for top in app:
                    if top is not None and top.name == title:
                        return top
        return None
    return wait_for("window %r of %r" % (title, app_name), look)


def widget(app_name, title, name):
    top = window(app_name, title)
    return wait_for("%r in %r" % (name, title),
                    lambda: find(top, lambda a: a.name == name and a.getRole() != pyatspi.ROLE_LABEL))


def names(root):
    found = [root.name] if root.name else []
    for child in root:
        if child is not None:
            found += names(child)
    return found


def main(args):
    if args[:1] == ["apps"]:
        print("\n".join(app.name for app in apps()))
    elif args[:1] == ["windows"] and len(args) == 2:
        for app in apps():
            if app.name == args[1]:
                print("\n".join(top.name for top in app if top is not None))
    elif args[:1] == ["size"] and len(args) == 3:
        box = window(*args[1:]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.width, box.height)
    elif args[:1] == ["box"] and len(args) == 4:
        # Both in screen coordinates, which Qt gives alike with a window manager or none.
        top = window(*args[1:3]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        box = widget(*args[1:]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x - top.x, box.y - top.y, box.width, box.height)
    elif args[:1] == ["text"] and len(args) == 4:
        text = widget(*args[1:]).queryText()
        print(text.getText(0, text.characterCount))
    elif args[:1] == ["names"] and len(args) == 3:
        print("\n".join(names(window(*args[1:]))))
    else:
        sys.exit(__doc__)


main(sys.argv[1:])
