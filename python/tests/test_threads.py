# SPDX-License-Identifier: MIT
"""The GIL is released inside calls, and objects refuse calls from other threads."""
import threading
import time

import pytest

import zelvaneui
from conftest import click, error_items


def test_a_modal_dialog_leaves_other_python_threads_running(qapp, driver):
    ticks = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    viewer = zelvaneui.Dispatch("Faultlens.Viewer")
    viewer.WindowMode = 1
    seen_while_open = []

    def close(window):
        seen_while_open.append(len(ticks))
        click(window, "CancelButton")

    opened = []
    driver.when("ErrorList", lambda w: opened.append(len(ticks)) or driver.when(
        "ErrorList", close, condition=lambda: len(ticks) >= opened[0] + 20))
    counter.start()
    try:
        button, _ = viewer.ShowErrors(error_items("Modal"))
    finally:
        stop.set()
        counter.join()
    assert button == 2
    assert seen_while_open and seen_while_open[0] >= opened[0] + 20


def test_calls_from_another_thread_get_the_runtimes_error():
    rule = zelvaneui.Dispatch("Zelvane.DayListCriterion")
    outcome = {}

    def use():
        try:
            rule.Description
        except zelvaneui.Error as e:
            outcome["error"] = e
        try:
            rule.ActiveStart = None
        except zelvaneui.Error as e:
            outcome["put"] = e
        # A thread may create and use objects of its own.
        own = zelvaneui.Dispatch("Zelvane.DayListCriterion")
        outcome["own"] = own.Description

    thread = threading.Thread(target=use)
    thread.start()
    thread.join()
    assert outcome["error"].hresult == zelvaneui.RPC_E_WRONG_THREAD
    assert outcome["put"].hresult == zelvaneui.RPC_E_WRONG_THREAD
    assert str(outcome["error"])
    assert outcome["own"] == "No days"
    assert rule.Description == "No days"  # unchanged and still usable on its own thread
