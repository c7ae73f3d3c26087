#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the commands that build.sh and the README print, as printed, against a built tree.

printed_commands.py TOP BUILD: TOP is the source tree, BUILD the build tree to run them in. The
hint ./build.sh run gives without a display is taken from build.sh itself (ZELVANE_PREPARED
makes it use BUILD as it is); the README's console examples are run one block at a time and
their output compared with the one shown. Paths into the build tree are those of BUILD when it
is not TOP/build.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

top, build = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
relative = os.path.relpath(build, top)
tree = relative if not relative.startswith("..") else build
failures = []
# Qt warns on standard error without a runtime folder; a user's session has one.
runtime = tempfile.mkdtemp(prefix="printed-commands-")


def environment(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "COM_REGISTRY_PATH")}
    env.update(LC_ALL="C", LANGUAGE="", ZELVANE_PREPARED=tree, XDG_RUNTIME_DIR=runtime)
    env.update(extra)
    return env


def in_build(command):
    """The command with its paths into TOP/build turned into paths into BUILD."""
    if tree == "build":
        return command
    return re.sub(r"(?<![\w.-])build/", tree + "/", command)


def fail(what, detail):
    failures.append(what)
    print(f"FAIL: {what}\n{detail}\n", file=sys.stderr)


def opens_window(command, env, marker=None, seconds=5):
    """A command that opens a window: it must run without a complaint until closed."""
    process = subprocess.Popen(["bash", "-c", command], cwd=top, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               start_new_session=True)
    try:
        out, err = process.communicate(timeout=120 if marker else seconds)
        ran = marker is not None and marker in out
        if not ran:
            fail(command, f"ended with status {process.returncode}:\n{out}{err}")
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, 9)
        out, err = process.communicate()
        if marker is not None or err.strip():
            fail(command, f"did not come up as expected:\n{out}{err}")
    print(f"ok: {command}")


# The hint of ./build.sh run without a display.
hint = subprocess.run(["bash", "./build.sh", "run"], cwd=top, env=environment(),
                      stdin=subprocess.DEVNULL, capture_output=True, text=True)
commands = [line.split(":  ", 1)[1].strip() for line in hint.stderr.splitlines()
            if line.startswith("  - ") and ":  " in line]
if hint.returncode != 1 or not commands:
    fail("./build.sh run without a display", hint.stdout + hint.stderr)
for command in commands:
    if "./build.sh run" in command:
        if not shutil.which("xvfb-run"):
            print(f"skipped (no xvfb-run): {command}")
            continue
        # The editor closes itself once shown.
        opens_window(command, environment(ZELVANE_EDIT_EXIT_WHEN_SHOWN="1"), marker="shown")
        continue
    run = subprocess.run(["bash", "-c", command], cwd=top, env=environment(),
                         capture_output=True, text=True)
    if run.returncode != 0 or not run.stdout.strip():
        fail(command, f"status {run.returncode}:\n{run.stdout}{run.stderr}")
    else:
        print(f"ok: {command}")

# The README's console examples: "$ command" lines and the output shown after each.
readme = open(os.path.join(top, "README.md"), encoding="utf-8").read()
blocks = re.findall(r"^```console\n(.*?)^```", readme, re.S | re.M)
if not blocks:
    fail("README.md", "no console examples")
# One shell session reads the README: what a block exports holds for the blocks after it.
exported = ""
for block in blocks:
    steps = []
    for line in block.splitlines():
        if line.startswith("$ "):
            steps.append([line[2:], []])
        elif steps:
            steps[-1][1].append(line)
    for command, shown in steps:
        command = in_build(re.sub(r"\s+#.*$", "", command))
        if command.startswith("export "):
            exported += command + "\n"
            continue
        env = environment()
        if "faultlens-show" in command and "--help" not in command:
            # Opens the viewer: offscreen it stays open until killed, saying nothing.
            opens_window(exported + command, environment(QT_QPA_PLATFORM="offscreen"))
            continue
        run = subprocess.run(["bash", "-c", exported + command], cwd=top, env=env,
                             capture_output=True, text=True)
        want = "\n".join(shown).rstrip("\n")
        if run.returncode != 0 or run.stdout.rstrip("\n") != want:
            fail(command, f"status {run.returncode}, printed:\n{run.stdout}{run.stderr}"
                          f"README shows:\n{want}")
        else:
            print(f"ok: {command}")

shutil.rmtree(runtime, ignore_errors=True)
sys.exit(1 if failures else 0)
