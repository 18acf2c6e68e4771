"""What the accessibility bus shows of both programs, held against tree_table.txt:
roles, names, relations, states and actions, read with pyatspi as a screen reader
reads them.

Usage: /usr/bin/python3 tests/accessibility/tree_test.py BUILD_DIR [--table FILE]

One private desktop without Orca (session.py); each scene starts its program
afresh in a scratch folder. A check that does not hold yet is read again until it
does or its deadline passes (the bus answers while the program still builds its
windows). Exit 0 when every row holds, 1 otherwise or when the desktop cannot start."""

import argparse
import os
import re
import sys
import time

from gi.repository import GLib

from session import HERE, Session, SessionError, wait_for
from speech_test import program, scratch_folder

CHECK_SECONDS = 10
WINDOWS = ("frame", "window", "dialog")
OBJECT = re.compile(r'^(?P<role>[a-z ]*?)\s*(?:"(?P<name>[^"]*)")?\s*(?:in "(?P<within>[^"]*)")?$')


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.lstrip().startswith("#"):
                cells = [cell.strip() for cell in line.split("|")]
                rows.append(dict(scene=cells[0], steps=cells[1], object=cells[2],
                                 checks=[c.strip() for c in cells[3].split(";") if c.strip()]))
    return rows


class Tree:
    def __init__(self, pyatspi, pids):
        self.pyatspi = pyatspi
        self.pids = pids

    def apps(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        pids = self.pids()
        return [app for app in desktop if app is not None and process_id(app) in pids]

    def walk(self, node):
        yield node
        for child in node:
            if child is not None:
                yield from self.walk(child)

    def find(self, description):
        wanted = OBJECT.match(description)
        role, name, within = wanted["role"], wanted["name"], wanted["within"]
        roots = self.apps()
        if within is not None:
            roots = [n for app in roots for n in self.walk(app) if n.name == within]
        for root in roots:
            for node in self.walk(root):
                if node is root and within is not None:
                    continue
                if (not role or node.getRoleName() == role) and (name is None or node.name == name):
                    return node
        return None


def process_id(app):
    """The application's process id, or None for one that has ended: the desktop
    still lists a program of an earlier scene for a moment after its end."""
    try:
        return app.get_process_id()
    except GLib.GError:
        return None


def relation_targets(node, kind):
    return [r.getTarget(i).name for r in node.getRelationSet()
            if r.getRelationType().value_nick == kind for i in range(r.getNTargets())]


def states(node):
    return {s.value_nick for s in node.getState().getStates()}


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def check(tree, node, what):
    """None when the check holds, else what was found."""
    key, _, value = what.partition("=")
    if key == "role":
        found = node.getRoleName()
        return None if found in value.split("/") else "role %s" % found
    if key == "named":
        return None if node.name else "no name"
    if key.startswith("state:"):
        state, present = key[6:].lstrip("!"), not key[6:].startswith("!")
        found = states(node)
        return None if (state in found) == present else "states %s" % " ".join(sorted(found))
    if key in ("labelled-by", "label-for"):
        found = relation_targets(node, key)
        return None if value in found else "%s %s" % (key, found)
    if key == "action":
        found = actions(node)
        return None if value in found else "actions %s" % found
    if key == "no-window-between":
        between = []
        parent = node.parent
        while parent is not None and parent.parent is not None and \
                parent.parent.getRoleName() != "application":
            if parent.getRoleName() in WINDOWS:
                between.append("%s %r" % (parent.getRoleName(), parent.name))
            parent = parent.parent
        return "inside %s" % ", ".join(between) if between else None
    if key == "children-indexed":
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        wrong = ["child %d missing" % i if c is None else "%s at %d says %d" % (
            c.getRoleName(), i, c.getIndexInParent()) for i, c in enumerate(children)
            if c is None or c.getIndexInParent() != i]
        return "; ".join(wrong) or None
    if key == "has-child":
        found = [node.getChildAtIndex(i) for i in range(node.childCount)]
        roles = [c.getRoleName() for c in found if c is not None]
        return None if set(roles) & set(value.split("/")) else "children %s" % roles
    if key == "one-focused":
        focused = ["%s %r" % (n.getRoleName(), n.name) for n in tree.walk(node)
                   if "focused" in states(n)]
        return None if len(focused) == 1 else "focused: %s" % ", ".join(focused)
    if key == "app":
        return None if node.getApplication().name == value else \
            "application %r" % node.getApplication().name
    raise ValueError("unknown check %r" % what)


class TreeScene:
    def __init__(self, session, tree_of, build, name):
        self.session, self.build, self.name = session, build, name
        self.tree = tree_of(lambda: set(session.started_pids()))

    def step(self, steps):
        words = steps.split()
        while words:
            word = words.pop(0)
            if word == "start":
                folder = scratch_folder(self.session, self.build, self.name)
                self.session.spawn([program(self.build, folder, self.name)], cwd=folder)
            elif word == "key":
                key = words.pop(0)
                self.session.run(["xdotool", "key", key])
            elif word == "press":
                name = " ".join(words)
                words = []
                node = wait_for("the object %r" % name, lambda: self.tree.find('"%s"' % name),
                                CHECK_SECONDS)
                action = node.queryAction()
                names = [action.getName(i) for i in range(action.nActions)]
                # The program may answer late, or not at all, while the press
                # starts what it starts: the checks that follow tell what it did.
                try:
                    action.doAction(names.index("Press"))
                except GLib.GError as error:
                    print("    (the press of %r was not answered: %s)" % (name, error.message))

    def row(self, row):
        self.step(row["steps"])
        problems = []

        def holds():
            try:
                return holds_now()
            except GLib.GError as error:
                # An object that goes while it is read: read the tree again.
                problems[:] = ["the bus answered: %s" % error.message]
                return False

        def holds_now():
            node = self.tree.find(row["object"])
            if node is None:
                problems[:] = ["not found"]
                return False
            problems[:] = [p for p in (check(self.tree, node, c) for c in row["checks"]) if p]
            return not problems
        try:
            wait_for("the row", holds, CHECK_SECONDS)
        except SessionError:
            pass
        return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--table", default=os.path.join(HERE, "tree_table.txt"))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    rows = read_table(args.table)
    failures = 0
    try:
        with Session(orca=False) as session:
            os.environ.update(session.env)
            import pyatspi  # after the environment names this session's buses
            scene = None
            for row in rows:
                if scene is None or scene.name != row["scene"]:
                    if scene is not None:
                        session.end_pids([p for p in session.started_pids()
                                          if session.is_program(p)])
                    scene = TreeScene(session, lambda pids: Tree(pyatspi, pids), build,
                                      row["scene"])
                problems = scene.row(row)
                print("%s [%s] %s: %s" % ("FAIL" if problems else "PASS", row["scene"],
                                          row["object"], "; ".join(row["checks"])))
                for problem in problems:
                    print("    found: " + problem)
                failures += bool(problems)
    except SessionError as error:
        print("FAIL: %s" % error)
        return 1
    print("%d row(s) failed" % failures if failures else "All rows hold.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
