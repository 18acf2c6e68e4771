"""Every text query that a screen reader makes, on every object of both programs that
has a text interface (the cipher window, its daily key window, its key dialog and the
launcher), read over the real accessibility bus: for each offset from -1 to one past
the end, the text at, before and after it for each boundary, the string at it for each
granularity, the attribute run, the character, its extents and the offset at its
point, the caret and a selection; in fields that hold ordinary, empty and Polish texts
and one with an emoji. Each answer is held against the text, counted in characters
(code points) as AT-SPI counts them.

Usage: /usr/bin/python3 tests/accessibility/text_test.py BUILD_DIR

Each query has QUERY_SECONDS to answer: one that does not is a hang, and fails; the
program is then ended and started afresh for the fields that are left. Exit 0 when
every answer holds, 1 otherwise or when the desktop cannot start."""

import argparse
import os
import sys
import time

from gi.repository import GLib

from session import Session, SessionError, wait_for
from speech_test import program, scratch_folder

QUERY_SECONDS = 3
# The texts put into every editable field; the text areas also take the last one.
TEXTS = ["Q E V", "", "A A A", "Zażółć gęślą jaźń. Druga!", "A😀B C"]
AREA_TEXTS = ["Wiersz pierwszy.\nZażółć 😀 gęślą\n\njaźń\n"]
BOUNDARIES = ["CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END",
              "LINE_START", "LINE_END"]
GRANULARITIES = ["CHAR", "WORD", "SENTENCE", "LINE", "PARAGRAPH"]
# The scenes: the program, the objects to press before reading, the window whose text
# objects are read, and the names that must be among them.
SCENES = [
    ("window", ["Szyfruj / Odszyfruj", "Generuj klucz dzienny"], None,
     ["Rotor 1 (lewy):", "Pozycje (np. A B C):", "Plugboard (np. AB CD EF):", "Wejście:",
      "Wyjście:"]),
    ("dialog", ["Eksport klucza"], "dialog", ["Nazwa pliku:"]),
    ("launcher", [], None, []),
]


class Hang(Exception):
    pass


def ask(what, call, *args):
    """The answer of one query; a reply that does not come in time is a hang."""
    try:
        return call(*args)
    except GLib.GError as error:
        if "Timeout" in error.message or "timed out" in error.message.lower() \
                or "reply" in error.message.lower():
            raise Hang(what)
        raise


class Checker:
    def __init__(self, pyatspi, label):
        self.pyatspi = pyatspi
        self.label = label
        self.problems = []

    def fail(self, text, what):
        self.problems.append("%s %r: %s" % (self.label, text, what))

    def check_range(self, text, what, answer, length):
        """The answer's (text, start, end) is none (-1, -1 or empty) or text[start:end]."""
        got, start, end = answer
        if start == end:
            if got:
                self.fail(text, "%s answered %r for the empty range %d..%d" % (what, got, start, end))
            return (start, end) if 0 <= start <= length else None
        if not 0 <= start < end <= length or got != text[start:end]:
            self.fail(text, "%s answered %r at %d..%d" % (what, got, start, end))
            return None
        return start, end

    def check(self, node, text):
        pyatspi = self.pyatspi
        iface = ask("queryText", node.queryText)
        length = len(text)
        count = ask("characterCount", lambda: iface.characterCount)
        whole = ask("getText", iface.getText, 0, -1)
        if count != length or whole != text:
            self.fail(text, "holds %r, %d characters" % (whole, count))
            return
        showing = "showing" in {s.value_nick for s in node.getState().getStates()}
        frame = ask("extents", node.queryComponent().getExtents, pyatspi.DESKTOP_COORDS)
        for offset in range(-1, length + 2):
            at = offset if offset >= 0 else length
            where = "offset %d" % offset
            piece = ask(where, iface.getText, offset, offset + 1)
            if 0 <= offset < length and piece != text[offset]:
                self.fail(text, "getText(%d, %d) is %r" % (offset, offset + 1, piece))
            for name in BOUNDARIES:
                boundary = getattr(pyatspi, "TEXT_BOUNDARY_" + name)
                item = ask("%s %s at" % (where, name), iface.getTextAtOffset, offset, boundary)
                item_range = self.check_range(text, "%s at %d" % (name, offset), item, length)
                if at <= length and length > 0:
                    if item_range is None:
                        if name != "CHAR" or at < length:
                            self.fail(text, "no %s at %d" % (name, offset))
                    elif not item_range[0] <= at <= item_range[1] or \
                            (at < length and at == item_range[1]):
                        self.fail(text, "%s at %d is %d..%d" % (name, offset, *item_range))
                    elif name == "CHAR" and at < length and item[0] != text[at]:
                        self.fail(text, "CHAR at %d is %r" % (offset, item[0]))
                before = ask("%s %s before" % (where, name), iface.getTextBeforeOffset, offset, boundary)
                before_range = self.check_range(text, "%s before %d" % (name, offset), before, length)
                if before_range and item_range and before_range[1] > item_range[0]:
                    self.fail(text, "%s before %d ends at %d" % (name, offset, before_range[1]))
                after = ask("%s %s after" % (where, name), iface.getTextAfterOffset, offset, boundary)
                after_range = self.check_range(text, "%s after %d" % (name, offset), after, length)
                if after_range and item_range and after_range[0] < item_range[1]:
                    self.fail(text, "%s after %d starts at %d" % (name, offset, after_range[0]))
            for name in GRANULARITIES:
                granularity = getattr(pyatspi, "TEXT_GRANULARITY_" + name)
                try:
                    string = ask("%s %s string" % (where, name), iface.getStringAtOffset, offset, granularity)
                except GLib.GError:
                    continue  # Qt 6.4's bridge has no GetStringAtOffset: an error, at once
                self.check_range(text, "%s string at %d" % (name, offset), string, length)
            for what, call in (("getAttributeRun", lambda o: iface.getAttributeRun(o, False)),
                               ("getAttributes", iface.getAttributes)):
                _, start, end = ask("%s %s" % (where, what), call, offset)
                if 0 <= at < length and not start <= at < end:
                    self.fail(text, "%s(%d) is the run %d..%d" % (what, offset, start, end))
                elif at == length and length > 0 and not start <= at <= end:
                    self.fail(text, "%s(%d) is the run %d..%d" % (what, offset, start, end))
            character = ask(where + " character", iface.getCharacterAtOffset, offset) & 0xFFFFFFFF
            if 0 <= offset < length and character not in expected_characters(text[offset]):
                self.fail(text, "character at %d is %d" % (offset, character))
            box = ask(where + " extents", iface.getCharacterExtents, offset, pyatspi.DESKTOP_COORDS)
            if showing and 0 <= offset < length and text[offset] != "\n":
                if box[2] <= 0:
                    self.fail(text, "character %d has the extents %s" % (offset, box))
                elif frame.x <= box[0] and box[0] + box[2] <= frame.x + frame.width:
                    # A character scrolled out of the field has no point in it.
                    point = ask(where + " offset at point", iface.getOffsetAtPoint,
                                box[0] + box[2] // 4, box[1] + box[3] // 2, pyatspi.DESKTOP_COORDS)
                    if point != offset:
                        self.fail(text, "the point of character %d is offset %d" % (offset, point))
        ask("range extents", iface.getRangeExtents, 0, length, pyatspi.DESKTOP_COORDS)
        ask("range extents", iface.getRangeExtents, 0, -1, pyatspi.DESKTOP_COORDS)
        if "editable" in {s.value_nick for s in node.getState().getStates()}:
            for offset in range(length + 1):
                ask("setCaretOffset", iface.setCaretOffset, offset)
                caret = ask("caretOffset", lambda: iface.caretOffset)
                if caret != offset:
                    self.fail(text, "caret set to %d is at %d" % (offset, caret))
            if length >= 2:
                ask("setSelection", iface.setSelection, 0, 1, length)
                selection = ask("getSelection", iface.getSelection, 0)
                if list(selection) != [1, length]:
                    self.fail(text, "selection 1..%d reads %s" % (length, list(selection)))
                ask("removeSelection", iface.removeSelection, 0)


def expected_characters(character):
    """The character's code point. Qt 6.4's bridge sends the first byte of its UTF-8
    (as a signed char) instead, which tells the right character only for ASCII: that
    byte stands for the others."""
    first = character.encode("utf-8")[0]
    return {ord(character), first, (first - 256) & 0xFFFFFFFF}


def text_objects(tree, top):
    """(path of child indices, node) for each object below top with a text interface."""
    found = []

    def walk(node, path):
        try:
            node.queryText()
            found.append((path, node))
        except NotImplementedError:
            pass
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                walk(child, path + [index])
    walk(top, [])
    return found


class TextScene:
    def __init__(self, session, pyatspi, build, scene):
        self.session, self.pyatspi, self.build = session, pyatspi, build
        self.name, self.presses, self.window_role, self.required = scene

    def app(self):
        def look():
            for app in self.pyatspi.Registry.getDesktop(0):
                try:
                    if app is not None and app.get_process_id() in self.session.started_pids() \
                            and app.childCount > 0:
                        return app
                except GLib.GError:
                    pass
            return None
        return wait_for("the program of scene %s on the bus" % self.name, look, 30)

    def start(self):
        self.session.end_pids([p for p in self.session.started_pids() if self.session.is_program(p)])
        folder = scratch_folder(self.session, self.build, "%s-%d" % (self.name, time.monotonic_ns()))
        self.session.spawn([program(self.build, folder, self.name)], cwd=folder)
        app = self.app()
        for name in self.presses:
            node = wait_for("%r" % name, lambda: find(app, name), 20)
            action = node.queryAction()
            try:
                action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
            except GLib.GError:
                pass  # a press that opens a modal dialog is answered once it closes
        if self.window_role:
            return wait_for("the %s" % self.window_role,
                            lambda: next((w for w in app if w is not None
                                          and w.getRoleName() == self.window_role), None), 20)
        time.sleep(1)
        return app

    def run(self):
        problems = []
        top = self.start()
        objects = text_objects(None, top)
        names = [node.name for _, node in objects]
        print("[%s] %d object(s) with a text interface: %s" % (self.name, len(objects), names))
        problems += ["[%s] no text object named %r" % (self.name, n) for n in self.required
                     if n not in names]
        for path, _ in objects:
            # Found again in the program of now: one that hung was started afresh.
            node = at_path(top, path)
            label = "[%s] %s %r" % (self.name, node.getRoleName(), node.name)
            states = {s.value_nick for s in node.getState().getStates()}
            editable = "editable" in states and "read-only" not in states
            if editable:
                texts = TEXTS + (AREA_TEXTS if "multi-line" in states else [])
            else:
                texts = [node.queryText().getText(0, -1)]
            for text in texts:
                checker = Checker(self.pyatspi, label)
                try:
                    if editable:
                        editable_text = node.queryEditableText()
                        ask("setTextContents", editable_text.setTextContents, text)
                    checker.check(node, text)
                except Hang as hang:
                    checker.fail(text, "no answer within %d s to %s: the program hangs" %
                                 (QUERY_SECONDS, hang))
                    top = self.start()
                    node = at_path(top, path)
                print("%s %s %r" % ("FAIL" if checker.problems else "PASS", label, text))
                for problem in checker.problems[:8]:
                    print("    " + problem)
                if len(checker.problems) > 8:
                    print("    ... %d more" % (len(checker.problems) - 8))
                problems += checker.problems
        return problems


def find(node, name):
    if node.name == name and node.getRoleName() == "push button":
        return node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        found = find(child, name) if child is not None else None
        if found is not None:
            return found
    return None


def at_path(top, path):
    node = top
    for index in path:
        node = node.getChildAtIndex(index)
    return node


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    problems = []
    try:
        with Session(orca=False) as session:
            os.environ.update(session.env)
            import pyatspi  # after the environment names this session's buses
            pyatspi.setTimeout(QUERY_SECONDS * 1000, 30000)
            for scene in SCENES:
                problems += TextScene(session, pyatspi, build, scene).run()
    except SessionError as error:
        print("FAIL: %s" % error)
        return 1
    print("%d answer(s) did not hold" % len(problems) if problems else "All answers hold.")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
