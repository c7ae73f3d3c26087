# SPDX-License-Identifier: MIT
"""A private desktop for reading the components through AT-SPI: an Xvfb display, a D-Bus
session bus and the accessibility bus of at-spi2-core, and the hosts started on them with Qt's
xcb platform and its accessibility bridge on."""

import os
import shutil
import subprocess
import tempfile
import time


class Session:
    def __init__(self):
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="atspi-")
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)
        self.env["XDG_RUNTIME_DIR"] = self.tmp
        self.env["HOME"] = self.tmp
        os.chmod(self.tmp, 0o700)

    def _start(self, argv, **kw):
        p = subprocess.Popen(argv, env=self.env, **kw)
        self.procs.append(p)
        return p

    def __enter__(self):
        # Xvfb picks a free display itself and writes its number to the pipe.
        r, w = os.pipe()
        self._start(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten",
                     "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            display = f.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + display
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._start([bus_launcher(), "--launch-immediately"], stderr=subprocess.DEVNULL)
        # pyatspi reads these when it is first imported, in this process.
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
            os.environ[name] = self.env[name]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        wait_for_a11y_bus(self.env)
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env["QT_ACCESSIBILITY"] = "1"
        self.env["NO_AT_BRIDGE"] = "0"
        return self

    def run(self, argv, **kw):
        return self._start(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


def bus_launcher():
    for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(path, os.X_OK):
            return path
    raise RuntimeError("at-spi-bus-launcher (at-spi2-core) is not installed")


def wait_for_a11y_bus(env):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env,
                           capture_output=True, text=True)
        if r.returncode == 0 and "unix:" in r.stdout:
            return
        time.sleep(0.1)
    raise RuntimeError("the accessibility bus did not start")
