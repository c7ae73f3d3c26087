#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints the next runs of a schedule rule, computed by the Zelvane engine.

    next_runs.py --every 3                     every third day
    next_runs.py --weekday mon --at 09:30      Mondays at 9:30
    next_runs.py --day 15 --count 5            the 15th of every month
    next_runs.py --last-day                    the last day of every month
    next_runs.py --nth 2 tue                   the second Tuesday
    next_runs.py --nth last fri --holidays holidays.ics --skip-holidays
"""
import argparse
import datetime
import sys

import zelvaneui

WEEKDAYS = {"sun": 1, "mon": 2, "tue": 3, "wed": 4, "thu": 5, "fri": 6, "sat": 7}
KIND_DAYS_OF_MONTH, KIND_WEEKDAYS, KIND_FLOATING, KIND_END_OF_MONTH = 1, 2, 3, 4
LAST = 32  # the occurrence "last" of a floating day
HOLIDAYS_SKIP = 1


def day_rule(**settings):
    """A day list criterion of one day specification, in every month."""
    rule = zelvaneui.Dispatch("Zelvane.DayListCriterion")
    day = zelvaneui.Dispatch("Zelvane.DaySpecification")
    day.Kind = settings["kind"]
    for month in settings.get("months", range(1, 13)):
        day.Month[month] = True
    for weekday in settings.get("weekdays", ()):
        day.Weekday[weekday] = True
    for number in settings.get("days", ()):
        day.DayOfMonth[number] = True
    if "occurrence" in settings:
        day.Occurrence = settings["occurrence"]
    rule.DaySpecifications.Add(day)
    return rule


def build_rule(args):
    if args.every:
        rule = zelvaneui.Dispatch("Zelvane.DayIntervalCriterion")
        rule.DayInterval = args.every
    elif args.weekday:
        rule = day_rule(kind=KIND_WEEKDAYS, weekdays=[WEEKDAYS[w] for w in args.weekday])
    elif args.day:
        rule = day_rule(kind=KIND_DAYS_OF_MONTH, days=args.day)
    elif args.last_day:
        rule = day_rule(kind=KIND_END_OF_MONTH)
    elif args.nth:
        which, weekday = args.nth
        occurrence = LAST if which == "last" else int(which) + 1
        rule = day_rule(kind=KIND_FLOATING, weekdays=[WEEKDAYS[weekday]], occurrence=occurrence)
    else:
        rule = zelvaneui.Dispatch("Zelvane.DayIntervalCriterion")
        rule.DayInterval = 1
    if args.at:
        times = zelvaneui.Dispatch("Zelvane.TimeListSpecification")
        for text in args.at:
            times.Add(datetime.datetime.combine(datetime.date(1899, 12, 30),
                                                datetime.time.fromisoformat(text)))
        rule.TimePart = times
    rule.ActiveStart = args.start
    if args.holidays:
        calendar = zelvaneui.Dispatch("Zelvane.HolidayCalendar")
        calendar.LoadICalendar(args.holidays)
        rule.Holidays = calendar
        if args.skip_holidays:
            rule.HolidayTreatment = HOLIDAYS_SKIP
    return rule


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    kind = parser.add_mutually_exclusive_group()
    kind.add_argument("--every", type=int, metavar="N", help="every N days")
    kind.add_argument("--weekday", nargs="+", choices=WEEKDAYS, help="on these weekdays")
    kind.add_argument("--day", nargs="+", type=int, metavar="D", help="on these days of the month")
    kind.add_argument("--last-day", action="store_true", help="on the last day of the month")
    kind.add_argument("--nth", nargs=2, metavar=("N|last", "WEEKDAY"),
                      help="on the N-th (1-5) or last weekday of the month")
    parser.add_argument("--at", nargs="+", metavar="HH:MM", help="times of day (default midnight)")
    parser.add_argument("--count", type=int, default=10, help="how many runs (default 10)")
    parser.add_argument("--from", dest="start", type=datetime.datetime.fromisoformat,
                        default=datetime.datetime.combine(datetime.date.today(), datetime.time()),
                        help="the first moment a run may have (default today)")
    parser.add_argument("--holidays", metavar="FILE.ics", help="a holiday calendar")
    parser.add_argument("--skip-holidays", action="store_true", help="no runs on holidays")
    args = parser.parse_args(argv)

    try:
        rule = build_rule(args)
        print(rule.Description)
        after = args.start - datetime.timedelta(seconds=1)
        for run in rule.NextOccurrences(after, args.count):
            print(run.strftime("%a %Y-%m-%d %H:%M"))
    except zelvaneui.Error as error:
        print(f"next_runs.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
