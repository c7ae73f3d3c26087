# SPDX-License-Identifier: MIT
"""A PyQt6 application: the components use its QApplication, from a window's slot, with the
application's event loop running before and after."""
from PyQt6.QtCore import QTimer
from PyQt6.QtWidgets import QMainWindow, QPushButton

import zelvaneui
from conftest import click, error_items


def test_editor_and_viewer_open_from_a_slot_of_a_pyqt_window(qapp, driver):
    window = QMainWindow()
    button = QPushButton("Edit…", window)
    window.setCentralWidget(button)
    results = {}

    def edit():
        editor = zelvaneui.Dispatch("ZelvaneUI.CriterionEditor")
        rule = zelvaneui.Dispatch("Zelvane.DayIntervalCriterion")
        rule.DayInterval = 2
        # The editor's window is one of this application's top-level widgets.
        def confirm(dialog):
            results["shared"] = dialog in qapp.topLevelWidgets()
            click(dialog, "OK")

        driver.when("dlgDateType", confirm)
        results["edit"] = editor.EditCriterion(rule)
        results["errors"] = []
        viewer = zelvaneui.Dispatch("Faultlens.Viewer")
        viewer.WindowMode = 1
        driver.when("ErrorList", lambda w: click(w, "CancelButton"))
        try:
            results["view"] = viewer.ShowErrors(error_items("From a slot"))
        except zelvaneui.Error as e:
            results["errors"].append(e)
        QTimer.singleShot(0, lambda: results.setdefault("after", True) and qapp.quit())

    button.clicked.connect(edit)
    window.show()
    QTimer.singleShot(0, lambda: results.setdefault("before", True) and button.click())
    QTimer.singleShot(20000, qapp.quit)  # a bound on a broken run
    qapp.exec()
    assert results.get("before") and results.get("after")
    assert results["shared"] is True
    formresult, criterion = results["edit"]
    assert criterion is not None and "2 days" in criterion.Description
    assert not results["errors"]
    assert results["view"][0] == 2
    window.close()
