# SPDX-License-Identifier: MIT
"""Reading the windows of a running host through pyatspi (imported after the session has set
the bus addresses)."""

import subprocess
import time

import pyatspi
from gi.repository import GLib


def pump(seconds=0.0):
    """Lets pyatspi deliver pending events for `seconds`."""
    ctx = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while ctx.pending():
            ctx.iteration(False)
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait_for(condition, timeout=20.0, what="a condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            value = condition()
        except Exception:  # the tree changes while it is read
            value = None
        if value:
            return value
        pump(0.05)
    raise AssertionError("timed out waiting for " + what)


def application(pid):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    # A loaded machine may take long to start a host and register it with the bus.
    return wait_for(find, timeout=60, what="the application of process %d" % pid)


def window(app, title):
    def find():
        for w in app:
            if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
        return None
    return wait_for(find, timeout=60, what="the window " + title)


def walk(obj):
    yield obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def focusable(root):
    """The objects of `root` that take the keyboard focus and are on the screen."""
    for obj in walk(root):
        s = obj.getState()
        if s.contains(pyatspi.STATE_FOCUSABLE) and s.contains(pyatspi.STATE_SHOWING):
            yield obj


def value_text(obj):
    """What the object currently shows as its value: an edit's text, a list's current entry."""
    values = set()
    try:
        text = obj.queryText()
        values.add(text.getText(0, text.characterCount).strip())
    except NotImplementedError:
        pass
    if obj.getRole() == pyatspi.ROLE_COMBO_BOX:
        # A list named by one of its entries says what is chosen, not what it chooses.
        for child in walk(obj):
            if child is not obj and child.getRole() in (pyatspi.ROLE_LIST_ITEM,
                                                        pyatspi.ROLE_MENU_ITEM):
                values.add((child.name or "").strip())
    try:
        values.add(str(obj.queryValue().currentValue))
    except NotImplementedError:
        pass
    values.discard("")
    return values


def labelled_by(obj):
    """The names of the labels that name `obj` (a frame around it is no label)."""
    names = []
    for rel in obj.getRelationSet():
        if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(rel.getNTargets()):
                target = rel.getTarget(i)
                if target.getRole() == pyatspi.ROLE_LABEL and target.name:
                    names.append(target.name)
    return names


ITEM_ROLES = (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM,
              pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_BOX)


def name_faults(root):
    """(object, why) for each focusable object of `root` without a proper name: no role, no
    name, only its current value, or the name of another control of the window."""
    objects = list(focusable(root))
    seen = {}
    for obj in objects:
        if obj.getRole() not in ITEM_ROLES and obj.name:
            seen.setdefault((obj.getRole(), obj.name.strip()), []).append(obj)
    faults = []
    for obj in objects:
        why = name_fault(obj)
        if why is None and len(seen.get((obj.getRole(), (obj.name or "").strip()), [])) > 1:
            why = "named like another %s" % obj.getRoleName()
        faults.append((obj, why))
    return faults


def name_fault(obj):
    """Why `obj` has no proper name, or None: no role, no name, or only its current value."""
    if obj.getRole() in (pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_FILLER):
        return "role %s" % obj.getRoleName()
    if labelled_by(obj):
        return None
    name = (obj.name or "").strip()
    if not name:
        return "no name"
    if name in value_text(obj):
        return "named by its value %r" % name
    return None


def describe(obj):
    return "%s %r" % (obj.getRoleName(), obj.name)


def focused(root):
    """The innermost object of `root` that has the focus."""
    found = None
    for obj in walk(root):
        if obj is not root and obj.getState().contains(pyatspi.STATE_FOCUSED):
            found = obj
    return found


def find(root, role, name):
    for obj in walk(root):
        if obj.getRole() == role and obj.name == name and showing(obj):
            return obj
    raise AssertionError("no %s named %r" % (role, name))


def click(root, role, name):
    """Clicks the object as a user does: a button that opens a modal window would hold up an
    AT-SPI action until that window closes."""
    obj = find(root, role, name)
    x, y, w, h = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
    return obj


def key(*names):
    xdotool("key", "--delay", "50", *names)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


class Events:
    """Records AT-SPI events of the given kinds while it is open."""

    def __init__(self, *kinds):
        self.kinds = kinds
        self.events = []

    def _on(self, event):
        try:
            source = event.source
            self.events.append((event.type, source.getRoleName(), source.name or "",
                                event.detail1, str(event.any_data)))
        except Exception:  # the source went away
            self.events.append((event.type, "", "", event.detail1, ""))

    def __enter__(self):
        for kind in self.kinds:
            pyatspi.Registry.registerEventListener(self._on, kind)
        return self

    def __exit__(self, *exc):
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self._on, kind)

    def take(self, settle=0.5, first=0.0):
        """The events so far, once none has come for `settle` seconds; waits up to `first`
        seconds for one to come at all."""
        deadline = time.monotonic() + first
        while not self.events and time.monotonic() < deadline:
            pump(0.05)
        count = -1
        while count != len(self.events):
            count = len(self.events)
            pump(settle)
        taken, self.events = self.events, []
        return taken


def focus_events(events):
    return [(role, name) for kind, role, name, detail, _ in events
            if kind.startswith("object:state-changed:focused") and detail == 1]
