# SPDX-License-Identifier: MIT
"""The examples in examples/python run headless and print what they should."""
import os
import subprocess
import sys

EXAMPLES = os.path.join(os.environ["ZELVANE_SOURCE_DIR"], "examples", "python")


def run(*args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.run([sys.executable, *args], env=env, capture_output=True, text=True,
                          timeout=120)


def test_next_runs_prints_a_rules_runs_with_holidays_skipped():
    done = run(os.path.join(EXAMPLES, "next_runs.py"), "--every", "1", "--from", "2024-12-30",
               "--count", "3", "--holidays", os.path.join(EXAMPLES, "holidays.ics"),
               "--skip-holidays", "--at", "09:30")
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        "Every day, at 9:30 AM, except on holidays",
        "Mon 2024-12-30 09:30",
        "Tue 2024-12-31 09:30",
        "Thu 2025-01-02 09:30",
    ]


def test_next_runs_names_the_engines_error():
    done = run(os.path.join(EXAMPLES, "next_runs.py"), "--holidays", "/no/such/holidays.ics")
    assert done.returncode == 1
    assert "next_runs.py:" in done.stderr and "holidays.ics" in done.stderr


def test_the_schedule_editor_edits_a_job_and_shows_a_rules_problems_in_the_viewer():
    done = run(os.path.join(EXAMPLES, "schedule_editor.py"), "--self-test")
    assert done.returncode == 0, done.stdout + done.stderr
    lines = done.stdout.splitlines()
    assert lines[0].startswith("Every day")
    assert len(lines) == 6
