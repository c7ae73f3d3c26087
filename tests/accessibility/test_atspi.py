# SPDX-License-Identifier: MIT
"""Both components as a screen reader meets them: the windows run on a private X display with
Qt's xcb platform and its accessibility bridge, and are read through AT-SPI with pyatspi."""

import json
import os
import shutil
import subprocess
import sys
import unittest

import atspi_session

BUILD = os.environ.get("ZELVANE_BUILD_DIR", "")
SOURCE = os.environ.get("ZELVANE_SOURCE_DIR", "")
SERVERS = ("zelvaneui", "faultlens", "zelvane", "faultkit")

SESSION = None
t = None
pyatspi = None


def setUpModule():
    global SESSION, t, pyatspi
    SESSION = atspi_session.Session().__enter__()
    import atspi_tree
    import pyatspi as atspi
    t, pyatspi = atspi_tree, atspi
    registry = os.path.join(SESSION.tmp, "registry")
    os.makedirs(registry, mode=0o700)
    SESSION.env["COM_REGISTRY_PATH"] = registry
    subprocess.run([os.path.join(BUILD, "bin", "comreg"), "register"] +
                   [os.path.join(BUILD, "lib", "zelvaneui", "lib%s.so" % s) for s in SERVERS],
                   env=SESSION.env, check=True, stdout=subprocess.DEVNULL)
    # The windows speak English whatever the machine's language is.
    for name in ("LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        SESSION.env.pop(name, None)
    SESSION.env["LC_ALL"] = "C.UTF-8"


def tearDownModule():
    if SESSION:
        SESSION.__exit__(None, None, None)


class HostTest(unittest.TestCase):
    """Starts a host for one test and ends it afterwards."""

    def start(self, *argv):
        self.process = SESSION.run(list(argv))
        self.addCleanup(self.stop)
        self.app = t.application(self.process.pid)
        return self.app

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def window(self, title):
        w = t.window(self.app, title)
        t.pump(0.5)
        return w

    def assertNamed(self, window):
        faults = [(t.describe(o), why) for o, why in t.name_faults(window) if why]
        self.assertEqual(faults, [], "focusable objects without a proper name")
        self.assertTrue(list(t.focusable(window)), "nothing focusable was found")

    def assertTabRound(self, window):
        """Tab moves the focus from control to control, one focus event each, and comes back
        to where it started after visiting each control once."""
        start = t.focused(window)
        self.assertIsNotNone(start, "no control has the focus")
        if start.getRole() in t.ITEM_ROLES and start.getRole() != pyatspi.ROLE_CHECK_BOX:
            start = start.parent
        seen = []
        with t.Events("object:state-changed:focused") as events:
            for _ in range(80):
                t.key("Tab")
                # A list or table announces its current item, then itself: one control.
                moved = [f for f in t.focus_events(events.take(0.3, first=10))
                         if f[0] not in ("list item", "table cell")]
                self.assertEqual(len(moved), 1, "Tab after %s gave %r" % (seen[-1:], moved))
                if moved[0] == (start.getRoleName(), start.name) and seen:
                    break
                seen.append(moved[0])
            else:
                self.fail("Tab never came back to %s: %r" % (t.describe(start), seen))
        self.assertEqual(len(seen), len(set(seen)), "a control was visited twice: %r" % seen)
        visited = set(seen) | {(start.getRoleName(), start.name)}
        enabled = [o for o in t.focusable(window) if o.getRole() not in t.ITEM_ROLES
                   and o.getState().contains(pyatspi.STATE_SENSITIVE)]
        controls = {(o.getRoleName(), o.name) for o in enabled
                    if o.getRole() != pyatspi.ROLE_RADIO_BUTTON}
        self.assertEqual(controls - visited, set(), "controls Tab never reaches")
        # The option buttons of a frame are one stop; the arrows move among them.
        groups = {}
        for o in enabled:
            if o.getRole() == pyatspi.ROLE_RADIO_BUTTON:
                groups.setdefault(o.parent.name, set()).add(("radio button", o.name))
        for frame, options in groups.items():
            self.assertTrue(options & visited, "Tab never reaches the options of " + frame)


class Editor(HostTest):
    def setUp(self):
        self.criterion = os.path.join(SESSION.tmp, "criterion-%s.json" % self.id())
        shutil.copy(os.path.join(SOURCE, "examples", "criterion.json"), self.criterion)
        self.start(os.path.join(BUILD, "bin", "zelvane-edit"), self.criterion)
        self.dialog = self.window("Date and Time Selection")

    def open_select_days(self):
        t.click(self.dialog, pyatspi.ROLE_LIST_ITEM, "Day 15 and the last day of every month")
        t.pump(0.3)
        t.click(self.dialog, pyatspi.ROLE_PUSH_BUTTON, "Edit the selected day specification")
        return self.window("Select Days")

    def test_every_focusable_object_has_a_role_and_a_name(self):
        self.assertNamed(self.dialog)
        self.assertNamed(self.open_select_days())

    def test_drop_down_lists_and_option_buttons_say_what_they_choose(self):
        names = {o.name for o in t.focusable(self.dialog)}
        self.assertIn("Trigger every number of days", names)
        self.assertIn("Trigger every number of minutes or hours", names)
        self.assertIn("Time interval unit", names)
        select = self.open_select_days()
        lists = [o.name for o in t.focusable(select) if o.getRole() == pyatspi.ROLE_COMBO_BOX]
        self.assertIn("After or before the weekday", lists)
        self.assertIn("Weekday", lists)

    def test_tab_follows_the_tab_order(self):
        self.assertTabRound(self.dialog)
        self.assertTabRound(self.open_select_days())

    def test_the_preview_sentence_is_read_and_its_change_heard(self):
        label = t.wait_for(lambda: next(o for o in t.walk(self.dialog)
                                        if o.description == "Description of the rule"),
                           what="the preview's description")
        self.assertEqual(label.getRole(), pyatspi.ROLE_LABEL)
        # Read as a plain label is: its text is its name.
        sentence = label.name
        self.assertIn("day 15 and the last day of every month", sentence)
        with t.Events("object:text-changed", "object:property-change:accessible-name") as events:
            t.click(self.dialog, pyatspi.ROLE_RADIO_BUTTON, "Trigger every number of days")
            changed = t.wait_for(lambda: label.name != sentence and label.name,
                                 what="a new sentence")
            heard = [e for e in events.take() if e[1] == "label" and e[2] == changed]
        self.assertTrue(heard, "the new sentence %r was not announced" % changed)

    def test_a_day_cell_is_read_and_each_arrow_gives_one_event(self):
        table = t.find(self.dialog, pyatspi.ROLE_TABLE, "Calendar of January 2027")
        cells = table.queryTable()
        self.assertEqual(cells.nColumns, 7)
        names = [cells.getAccessibleAt(r, c).name for r in range(cells.nRows)
                 for c in range(cells.nColumns) if cells.getAccessibleAt(r, c) is not None]
        self.assertEqual(len(names), 31)
        fifteenth = next(n for n in names if "15 January 2027" in n)
        self.assertIn("fires", fifteenth)
        self.assertEqual(cells.getColumnDescription(0)[:3], "Mon")
        with t.Events("object:state-changed:focused",
                      "object:property-change:accessible-description") as events:
            t.click(table, pyatspi.ROLE_TABLE_CELL, fifteenth)
            events.take()
            for expected in ("16 January 2027", "17 January 2027"):
                t.key("Right")
                got = events.take(first=10)
                # The bridge says the day left loses the focus; the new day gains it, once.
                gained = [e for e in got if e[3] == 1]
                self.assertEqual(len(gained), 1, got)
                self.assertEqual(gained[0][:2], ("object:state-changed:focused", "table cell"))
                self.assertIn(expected, gained[0][2])
                self.assertFalse([e for e in got if "description" in e[0]], got)

    def test_ticking_a_day_is_announced_as_a_check_box_is(self):
        select = self.open_select_days()
        days = t.find(select, pyatspi.ROLE_LIST, "Days of the month")
        # A day on screen that is not ticked yet (the list opens at its first ticked day).
        lx, ly, lw, lh = days.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

        def wholly_shown(o):
            x, y, w, h = o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return t.showing(o) and h > 0 and y >= ly and y + h <= ly + lh

        day = next(o for o in t.walk(days) if o.getRole() == pyatspi.ROLE_LIST_ITEM
                   and wholly_shown(o) and not o.getState().contains(pyatspi.STATE_CHECKED))
        name = day.name
        with t.Events("object:state-changed:checked") as events:
            t.click(days, pyatspi.ROLE_LIST_ITEM, name)
            t.key("space")
            got = t.wait_for(lambda: [e for e in events.take() if e[2] == name],
                             what="the check state change")
        self.assertEqual(got[-1][3], 1)
        self.assertTrue(day.getState().contains(pyatspi.STATE_CHECKED))

    def test_help_puts_the_focus_on_the_topic(self):
        for how in ("button", "F1"):
            with self.subTest(how=how):
                with t.Events("object:state-changed:focused") as events:
                    if how == "button":
                        t.click(self.dialog, pyatspi.ROLE_PUSH_BUTTON, "Help")
                    else:
                        t.click(self.dialog, pyatspi.ROLE_PUSH_BUTTON, "Previous month")
                        t.key("F1")
                    help_window = t.wait_for(
                        lambda: next(w for w in self.app if w.name.endswith("Help")
                                     and t.showing(w)), what="the help window")
                    t.wait_for(lambda: t.focused(help_window), what="a focus")
                    t.pump(0.5)
                    self.assertEqual(t.describe(t.focused(help_window)),
                                     "label 'Help topic'")
                    last = t.focus_events(events.take())[-1]
                    self.assertEqual(last, ("label", "Help topic"))
                t.key("Escape")
                t.wait_for(lambda: not t.showing(help_window), what="the help window to close")


class Viewer(HostTest):
    ERRORS = [
        {"Severity": 2, "Message": "Day 30 is selected together with February."},
        {"Severity": 8, "Message": "You must specify a positive number.",
         "HelpFile": "/nonexistent/app.chm", "HelpContext": 1020},
        {"Severity": 1, "Message": "The criterion triggers on 24 days a year."},
    ]

    def setUp(self):
        errors = os.path.join(SESSION.tmp, "errors.json")
        with open(errors, "w") as f:
            json.dump(self.ERRORS, f)
        self.start(os.path.join(BUILD, "bin", "faultlens-show"), errors)
        self.list = self.window("Messages")

    def test_every_focusable_object_has_a_role_and_a_name(self):
        self.assertNamed(self.list)

    def test_the_severity_is_read(self):
        table = next(o for o in t.walk(self.list) if o.getRole() == pyatspi.ROLE_TABLE)
        cells = table.queryTable()
        self.assertEqual([cells.getAccessibleAt(r, 0).name for r in range(3)],
                         ["Warning", "Error", "Information"])
        self.assertEqual(cells.getRowDescription(0),
                         "Warning: Day 30 is selected together with February.")
        # Home puts the focus on the picture cell, which says the severity.
        with t.Events("object:state-changed:focused") as events:
            t.click(table, pyatspi.ROLE_TABLE_CELL, "You must specify a positive number.")
            events.take()
            t.key("Home")
            self.assertIn(("table cell", "Error"), t.focus_events(events.take(first=10)))

    def test_tab_follows_the_tab_order(self):
        self.assertTabRound(self.list)

    def test_a_help_file_that_cannot_be_opened_is_said(self):
        table = next(o for o in t.walk(self.list) if o.getRole() == pyatspi.ROLE_TABLE)
        t.click(table, pyatspi.ROLE_TABLE_CELL, "You must specify a positive number.")
        t.click(self.list, pyatspi.ROLE_PUSH_BUTTON, "Help on the selected message")
        message = t.wait_for(lambda: next(o for w in self.app for o in t.walk(w)
                                          if "Cannot open the file" in (o.name or "")),
                             what="the help system's message")
        self.assertIn("/nonexistent/app.chm", message.name)


def main():
    missing = [p for p in ("Xvfb", "dbus-daemon", "xdotool") if not shutil.which(p)]
    try:
        atspi_session.bus_launcher()
        import pyatspi  # noqa: F401
    except (RuntimeError, ImportError) as e:
        missing.append(str(e))
    if missing:
        print("skipped: missing %s (scripts/bootstrap installs them)" % ", ".join(missing))
        sys.exit(77)
    unittest.main(module=__name__, verbosity=2)


if __name__ == "__main__":
    main()
