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
