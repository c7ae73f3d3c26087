#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A small schedule editor: a list of jobs, each with the rule of when it runs. "Edit…" opens
the criterion editor on the selected job's rule, "Check…" shows what the engine finds wrong with
it in the error viewer; the window shows the job's next runs.

    schedule_editor.py               opens the window
    schedule_editor.py --self-test   edits the first job through the editor's OK button, checks
                                     the second in the viewer, and quits (for a headless run:
                                     QT_QPA_PLATFORM=offscreen)
"""
import datetime
import sys

from PyQt6.QtCore import Qt, QTimer
from PyQt6.QtWidgets import (QApplication, QHBoxLayout, QInputDialog, QLabel, QListWidget,
                             QListWidgetItem, QMessageBox, QPushButton, QVBoxLayout, QWidget)

import zelvaneui

NEXT_RUNS = 5


def daily_rule(interval=1):
    rule = zelvaneui.Dispatch("Zelvane.DayIntervalCriterion")
    rule.DayInterval = interval
    rule.ActiveStart = datetime.datetime.combine(datetime.date.today(), datetime.time())
    return rule


class ScheduleEditor(QWidget):
    def __init__(self):
        super().__init__()
        self.setWindowTitle("Schedule Editor")
        self.editor = zelvaneui.Dispatch("ZelvaneUI.CriterionEditor")
        self.jobs = QListWidget()
        self.jobs.setObjectName("jobs")
        self.jobs.currentItemChanged.connect(self.show_runs)
        self.jobs.itemDoubleClicked.connect(self.edit)
        self.description = QLabel()
        self.description.setObjectName("description")
        self.description.setWordWrap(True)
        self.runs = QLabel()
        self.runs.setObjectName("runs")
        self.runs.setAlignment(Qt.AlignmentFlag.AlignTop)

        add = QPushButton("&Add…")
        add.clicked.connect(self.add)
        self.edit_button = QPushButton("&Edit…")
        self.edit_button.setObjectName("edit")
        self.edit_button.clicked.connect(self.edit)
        self.check_button = QPushButton("&Check…")
        self.check_button.setObjectName("check")
        self.check_button.clicked.connect(self.check)
        remove = QPushButton("&Remove")
        remove.clicked.connect(self.remove)
        buttons = QVBoxLayout()
        for b in (add, self.edit_button, self.check_button, remove):
            buttons.addWidget(b)
        buttons.addStretch()
        details = QVBoxLayout()
        details.addWidget(self.description)
        details.addWidget(QLabel(f"Next {NEXT_RUNS} runs:"))
        details.addWidget(self.runs, 1)
        layout = QHBoxLayout(self)
        layout.addWidget(self.jobs, 1)
        layout.addLayout(buttons)
        layout.addLayout(details, 1)

        self.add_job("Backup", daily_rule())
        self.add_job("Report", daily_rule(7))
        # A rule the engine warns about: the 30th of February.
        month_end = zelvaneui.Dispatch("Zelvane.DayListCriterion")
        month_end.ActiveStart = daily_rule().ActiveStart
        day = zelvaneui.Dispatch("Zelvane.DaySpecification")
        day.Kind = 1
        day.FlagWordA = 1 << 1
        day.DayOfMonth[30] = True
        month_end.DaySpecifications.Add(day)
        self.add_job("Archive", month_end)
        self.jobs.setCurrentRow(0)

    def add_job(self, name, rule):
        item = QListWidgetItem(name)
        item.setData(Qt.ItemDataRole.UserRole, rule)
        self.jobs.addItem(item)
        return item

    def rule_of(self, item):
        return item.data(Qt.ItemDataRole.UserRole) if item else None

    def show_runs(self, item=None, _previous=None):
        rule = self.rule_of(item or self.jobs.currentItem())
        if rule is None:
            self.description.clear()
            self.runs.clear()
            return
        self.description.setText(rule.Description)
        now = datetime.datetime.now().replace(microsecond=0)
        runs = rule.NextOccurrences(now, NEXT_RUNS)
        self.runs.setText("\n".join(r.strftime("%a %Y-%m-%d %H:%M") for r in runs) or "None")

    def add(self):
        name, ok = QInputDialog.getText(self, "Add Job", "Name of the job:")
        if ok and name:
            self.jobs.setCurrentItem(self.add_job(name, daily_rule()))
            self.edit()

    def edit(self, *_):
        item = self.jobs.currentItem()
        if item is None:
            return
        try:
            formresult, rule = self.editor.EditCriterion(self.rule_of(item))
        except zelvaneui.Error as error:
            QMessageBox.warning(self, "Schedule Editor", str(error))
            return
        item.setData(Qt.ItemDataRole.UserRole, rule)
        self.show_runs(item)

    def check(self):
        item = self.jobs.currentItem()
        if item is None:
            return
        findings = zelvaneui.Dispatch("Faultkit.ErrorItems")
        if self.rule_of(item).Validate(findings) == 0:
            QMessageBox.information(self, "Schedule Editor", f"{item.text()}: no problems found.")
            return
        viewer = zelvaneui.Dispatch("Faultlens.Viewer")
        viewer.WindowCaption = f"{item.text()}: Problems"
        viewer.WindowMode = 1
        viewer.ShowErrors(findings)

    def remove(self):
        row = self.jobs.currentRow()
        if row >= 0:
            self.jobs.takeItem(row)
            self.show_runs()


def self_test(app, window):
    """Presses Edit…, then OK in the editor once it shows; then Check… on the third job, and
    closes the viewer; quits when the window is back."""
    state = {"edited": False, "checked": False}

    def poll():
        for w in app.topLevelWidgets():
            if w.isVisible() and w.objectName() == "dlgDateType":
                w.findChild(QPushButton, "OK").click()
                state["edited"] = True
                # The viewer next, from the Check… button's slot.
                QTimer.singleShot(0, lambda: (window.jobs.setCurrentRow(2),
                                              window.check_button.click(),
                                              window.jobs.setCurrentRow(0)))
            elif w.isVisible() and w.objectName() == "ErrorList":
                # Shown only when the engine found something wrong with the rule.
                state["checked"] = True
                w.findChild(QPushButton, "CancelButton").click()

    timer = QTimer()
    timer.timeout.connect(poll)
    timer.start(10)
    QTimer.singleShot(0, window.edit_button.click)

    def finish():
        timer.stop()
        ok = state["checked"] and window.runs.text().count("\n") == NEXT_RUNS - 1
        print(window.description.text())
        print(window.runs.text())
        app.exit(0 if ok else 1)

    check = QTimer()
    check.timeout.connect(lambda: state["checked"] and finish())
    check.start(50)
    QTimer.singleShot(20000, lambda: app.exit(2))
    window._test_timers = (timer, check)


def main():
    app = QApplication(sys.argv)
    window = ScheduleEditor()
    window.resize(640, 320)
    window.show()
    if "--self-test" in sys.argv:
        self_test(app, window)
    return app.exec()


if __name__ == "__main__":
    sys.exit(main())
