# SPDX-License-Identifier: MIT
"""Events: a Python object's methods called by event name, disconnection, and handler
exceptions going to sys.unraisablehook."""
import gc
import sys

import pytest

import zelvaneui
from conftest import click, error_items, wait_until


class Recorder:
    def __init__(self):
        self.seen = []

    def Changed(self, value):
        self.seen.append(value)


def test_handlers_receive_converted_arguments_until_disconnected(values):
    recorder = Recorder()
    connection = zelvaneui.connect(values, recorder)
    assert connection.connected and connection.handler is recorder
    values.Notify(5)
    values.Notify([1, "two"])
    assert recorder.seen == [5, (1, "two")]
    connection.disconnect()
    assert not connection.connected
    values.Notify(6)
    assert recorder.seen == [5, (1, "two")]


def test_a_handler_without_the_method_is_skipped_and_a_context_ends_the_connection(values):
    with zelvaneui.connect(values, object()) as connection:
        values.Notify(1)  # nothing to call, nothing raised
        assert connection.connected
    assert not connection.connected


def test_the_connection_ends_when_the_source_goes(values):
    recorder = Recorder()
    other = zelvaneui.Dispatch("PyTest.Values")
    connection = zelvaneui.connect(other, recorder)
    other.Notify(1)
    del other
    gc.collect()
    assert not connection.connected
    assert recorder.seen == [1]
    # The handler is let go with the connection.
    assert sys.getrefcount(recorder) == 2


def test_an_exception_in_a_handler_goes_to_the_unraisable_hook(values, monkeypatch):
    caught = []
    monkeypatch.setattr(sys, "unraisablehook", caught.append)

    class Failing:
        def Changed(self, value):
            raise RuntimeError(f"handler failed on {value}")

    connection = zelvaneui.connect(values, Failing())
    values.Notify(3)  # returns normally: the source is not told
    values.Value = "still usable"
    assert values.Value == "still usable"
    assert len(caught) == 1
    assert isinstance(caught[0].exc_value, RuntimeError)
    assert "handler failed on 3" in str(caught[0].exc_value)
    connection.disconnect()


def test_objects_without_events_are_refused():
    with pytest.raises(TypeError, match="events"):
        zelvaneui.connect(zelvaneui.Dispatch("Zelvane.DayListCriterion"), Recorder())


def test_the_modeless_viewer_reports_viewerclosed(qapp):
    class Closed:
        def __init__(self):
            self.buttons = []

        def ViewerClosed(self):
            self.buttons.append(viewer.selectedButton)

    viewer = zelvaneui.Dispatch("Faultlens.Viewer")
    viewer.WindowMode = 0
    handler = Closed()
    zelvaneui.connect(viewer, handler)
    result, _ = viewer.ShowErrors(error_items("The disk is full."))
    assert result == 0  # modeless: the button comes with the event
    windows = [w for w in qapp.topLevelWidgets() if w.objectName() == "ErrorList" and w.isVisible()]
    assert len(windows) == 1
    click(windows[0], "CancelButton")
    wait_until(qapp, lambda: handler.buttons)
    assert handler.buttons == [2]
