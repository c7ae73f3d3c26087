# SPDX-License-Identifier: MIT
"""Shared set-up of the package's tests: a registry of their own with the servers in it.

The environment says where things are (set by CTest, or by the consumer test for an installed
tree): ZELVANE_SERVER_DIR holds the servers, ZELVANE_COMREG is the registrar, ZELVANE_TEST_SERVER
the tests' own server, ZELVANE_EXPECT_PACKAGE the folder the package must be imported from.
"""
import gc
import os
import subprocess
import tempfile

import pytest

SERVERS = ("zelvaneui", "faultlens", "zelvane", "faultkit")


def _make_registry():
    registry = tempfile.mkdtemp(prefix="zelvane-pytest-")
    env = dict(os.environ, COM_REGISTRY_PATH=registry)
    libraries = [os.path.join(os.environ["ZELVANE_SERVER_DIR"], f"lib{name}.so") for name in SERVERS]
    if os.environ.get("ZELVANE_TEST_SERVER"):
        libraries.append(os.environ["ZELVANE_TEST_SERVER"])
    subprocess.run([os.environ["ZELVANE_COMREG"], "register", *libraries], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    os.environ["COM_REGISTRY_PATH"] = registry
    return registry


REGISTRY = _make_registry()

import zelvaneui  # noqa: E402  (after the registry is in place)


@pytest.fixture(scope="session", autouse=True)
def package_from_the_tree_under_test():
    expected = os.environ.get("ZELVANE_EXPECT_PACKAGE")
    if expected:
        assert os.path.dirname(os.path.realpath(zelvaneui.__file__)) == os.path.realpath(expected)
    yield


@pytest.fixture
def values():
    """The tests' own server object, which hands back what it is given."""
    if not os.environ.get("ZELVANE_TEST_SERVER"):
        pytest.skip("the tests' server is not registered")
    obj = zelvaneui.Dispatch("PyTest.Values")
    yield obj
    del obj
    gc.collect()


@pytest.fixture(scope="module")
def qapp():
    """The PyQt6 application that the components share."""
    from PyQt6.QtWidgets import QApplication

    app = QApplication.instance() or QApplication(["pytest"])
    yield app


class ModalDriver:
    """Drives windows that open inside a call: each step waits for a visible top-level window
    with that object name or title (and for its condition, if any), then acts on it. It polls
    from a QTimer, so it runs inside the component's own modal loop."""

    def __init__(self):
        from PyQt6.QtCore import QTimer

        self.steps = []
        self.timer = QTimer()
        self.timer.timeout.connect(self._poll)
        self.timer.start(10)

    def when(self, name, action, condition=None):
        self.steps.append((name, action, condition))

    def _poll(self):
        from PyQt6.QtWidgets import QApplication

        if not self.steps:
            return
        name, action, condition = self.steps[0]
        if condition and not condition():
            return
        for window in QApplication.topLevelWidgets():
            if window.isVisible() and name in (window.objectName(), window.windowTitle()):
                self.steps.pop(0)
                action(window)
                return

    def close(self):
        self.timer.stop()
        assert not self.steps, f"{len(self.steps)} steps did not run"


@pytest.fixture
def driver(qapp):
    d = ModalDriver()
    yield d
    d.close()


def click(window, name):
    from PyQt6.QtWidgets import QPushButton

    button = window.findChild(QPushButton, name)
    assert button is not None, f"no button {name} in {window.objectName()}"
    button.click()


def wait_until(app, condition, seconds=10):
    import time

    end = time.monotonic() + seconds
    while not condition():
        assert time.monotonic() < end, "timed out"
        app.processEvents()
        time.sleep(0.005)


def error_items(*messages):
    errors = zelvaneui.Dispatch("Faultkit.ErrorItems")
    for text in messages:
        item = zelvaneui.Dispatch("Faultkit.ErrorItem")
        item.Message = text
        item.Severity = 1
        errors.Add(item)
    return errors
