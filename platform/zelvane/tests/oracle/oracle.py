#!/usr/bin/env python3
"""The engine's day rules against independent oracles.

Generates day specifications from a fixed seed over several centuries, asks the probe (the
engine's rules, run directly) for their next days, and compares them with what
python3-dateutil's rrule computes for the same rule (bymonthday=-1, bysetpos, byeaster,
byweekday=MO(+2), ...) and, for business days with a holiday list, with python3-workalendar's
working days (France's holidays). Kinds that no library expresses (the nearest weekday, base
chains) are checked by the hand-worked tables of the C++ tests.

Usage: oracle.py PROBE [SEED] [RULES]
"""
import datetime as dt
import random
import subprocess
import sys

try:
    from dateutil.rrule import (DAILY, FR, MO, MONTHLY, SA, SU, TH, TU, WE, YEARLY, rrule)
    from workalendar.europe import France
except ImportError as e:  # the packages come from scripts/bootstrap
    sys.exit(f"oracle: {e}; install python3-dateutil and python3-workalendar")

EPOCH = dt.date(1899, 12, 30)
WEEKDAYS = [SU, MO, TU, WE, TH, FR, SA]  # classes 1..7
MON_FRI = (MO, TU, WE, TH, FR)


def day_number(d):
    return (d - EPOCH).days


def date_of(n):
    return EPOCH + dt.timedelta(days=n)


def bits(indexes):
    b = 0
    for i in indexes:
        b |= 1 << (i - 1)
    return b


# rrule walks up to its `until` before it gives up on a rule that never fires: the days are
# compared within this many years after the start.
YEARS = 30


def expand(rule, start, count, offset):
    """The first `count` days of an rrule shifted by `offset`, on or after `start`."""
    begin = dt.datetime.combine(start - dt.timedelta(days=offset), dt.time())
    until = dt.datetime(min(start.year + YEARS, 9999), 1, 1)
    rule = rule.replace(until=until)
    return [day_number(t.date()) + offset for t in rule.xafter(begin, count=count, inc=True)]


def horizon(start):
    return day_number(dt.date(min(start.year + YEARS, 9999), 1, 1)) - 400


def dtstart_for(start, offset, yearly=False):
    """A start a little before the first day asked for (rrule walks from its start)."""
    ref = start - dt.timedelta(days=offset + 40)
    return dt.datetime(ref.year, 1 if yearly else ref.month, 1)


class Case:
    def __init__(self, name, start, count, rules, want, holidays=None, upto=None):
        self.name, self.start, self.count = name, start, count
        self.rules, self.want, self.holidays, self.upto = rules, want, holidays, upto

    def question(self):
        parts = [day_number(self.start), self.count]
        if self.holidays:
            first, last, days = self.holidays
            parts += [1, first, last, len(days)] + days
        else:
            parts.append(0)
        parts.append(len(self.rules))
        for r in self.rules:
            parts += list(r)
        return " ".join(str(p) for p in parts)


def random_months(rnd):
    months = sorted(rnd.sample(range(1, 13), rnd.randint(1, 12)))
    return months


def generate(rnd):
    kind = rnd.choice(["days", "days", "weekdays", "nth", "nth", "setpos", "eom", "easter",
                       "business", "business"])
    year = rnd.randint(1600, 9000)
    start = dt.date(year, rnd.randint(1, 12), rnd.randint(1, 28))
    count = rnd.randint(1, 15)
    months = random_months(rnd)
    if kind == "days":
        days = sorted(rnd.sample(range(1, 32), rnd.randint(1, 4)))
        bymonthday = [-1 if d == 31 else d for d in days]
        rule = rrule(MONTHLY, dtstart=dtstart_for(start, 0), bymonth=months,
                     bymonthday=bymonthday)
        want = expand(rule, start, count, 0)
        return Case(f"days {days} of {months}", start, count,
                    [(1, bits(months), bits(days), 0, 0, 1)], want)
    if kind == "weekdays":
        classes = sorted(rnd.sample(range(1, 10), rnd.randint(1, 3)))
        byweekday = set()
        for c in classes:
            if c <= 7:
                byweekday.add(WEEKDAYS[c - 1])
            elif c == 8:
                byweekday.update(MON_FRI)
            else:
                byweekday.update((SA, SU))
        rule = rrule(DAILY, dtstart=dtstart_for(start, 0), bymonth=months,
                     byweekday=sorted(byweekday, key=lambda w: w.weekday))
        want = expand(rule, start, count, 0)
        return Case(f"classes {classes} in {months}", start, count,
                    [(2, bits(months), 0, bits(classes), 0, 1)], want)
    offset = rnd.randint(-40, 40)
    if kind == "nth":
        cls = rnd.randint(1, 7)
        k = rnd.choice([1, 2, 3, 4, 5, 5, -1])  # -1 the last; the 5th often missing
        occurrence = 32 if k == -1 else k + 1
        rule = rrule(MONTHLY, dtstart=dtstart_for(start, offset), bymonth=months,
                     byweekday=WEEKDAYS[cls - 1](k))
        want = expand(rule, start, count, offset)
        return Case(f"{k}th of class {cls} in {months} {offset:+d}", start, count,
                    [(3, bits(months), 0, bits([cls]), offset, occurrence)], want)
    if kind == "setpos":
        cls = rnd.choice([8, 9])
        k = rnd.choice([1, 2, 5, 9, 10, 20, 21, 22, 23, -1])
        occurrence = 32 if k == -1 else k + 1
        byweekday = MON_FRI if cls == 8 else (SA, SU)
        rule = rrule(MONTHLY, dtstart=dtstart_for(start, offset), bymonth=months,
                     byweekday=byweekday, bysetpos=k)
        want = expand(rule, start, count, offset)
        return Case(f"{k}th of class {cls} in {months} {offset:+d}", start, count,
                    [(3, bits(months), 0, bits([cls]), offset, occurrence)], want)
    if kind == "eom":
        rule = rrule(MONTHLY, dtstart=dtstart_for(start, offset), bymonth=months, bymonthday=-1)
        want = expand(rule, start, count, offset)
        return Case(f"end of {months} {offset:+d}", start, count,
                    [(4, bits(months), 0, 0, offset, 1)], want)
    if kind == "easter":
        # dateutil's Western Easter is defined for 1583 to 4099.
        start = dt.date(rnd.randint(1600, 4080), rnd.randint(1, 12), 1)
        offset = rnd.randint(-400, 400)
        rule = rrule(YEARLY, dtstart=dtstart_for(start, offset, yearly=True), byeaster=0)
        want = [d for d in expand(rule, start, count, offset) if date_of(d).year < 4099]
        return Case(f"Easter {offset:+d}", start, len(want), [(5, 0, 0, 0, offset, 1)], want)
    return business_case(rnd, months)


FRANCE = France()


def business_case(rnd, months):
    """Business days (class 10) and non-business days (class 11) with France's holidays for
    the years the list covers; only days well within the coverage are compared."""
    first_year = rnd.randint(1960, 2080)
    last_year = first_year + rnd.randint(3, 12)
    holidays = sorted({day_number(d) for y in range(first_year, last_year + 1)
                       for d, _ in FRANCE.holidays(y)})
    coverage = (day_number(dt.date(first_year, 1, 1)), day_number(dt.date(last_year, 12, 31)),
                holidays)
    start = dt.date(first_year, rnd.randint(1, 12), rnd.randint(1, 28))
    upto = dt.date(last_year, 11, 30)
    kind = rnd.choice(["nth", "last", "class10", "class11"])
    want = []
    if kind in ("nth", "last"):
        k = rnd.randint(1, 23) if kind == "nth" else -1
        offset = rnd.randint(-10, 10)
        year, month = start.year, start.month
        if month == 1:
            year, month = year - 1, 12
        else:
            month -= 1
        while dt.date(year, month, 1) < upto and len(want) < 30:
            if month in months:
                first = dt.date(year, month, 1)
                nxt = dt.date(year + (month == 12), month % 12 + 1, 1)
                if k > 0:
                    d = FRANCE.add_working_days(first - dt.timedelta(days=1), k)
                else:
                    d = FRANCE.sub_working_days(nxt, 1)
                if d < nxt:
                    n = day_number(d) + offset
                    if n >= day_number(start):
                        want.append(n)
            year, month = (year + 1, 1) if month == 12 else (year, month + 1)
        occurrence = 32 if k == -1 else k + 1
        rules = [(3, bits(months), 0, bits([10]), offset, occurrence)]
        name = f"{k}th business day of {months} {offset:+d}, {first_year}-{last_year}"
    else:
        working = kind == "class10"
        d = start
        while d < upto and len(want) < 30:
            if d.month in months and FRANCE.is_working_day(d) == working:
                want.append(day_number(d))
            d += dt.timedelta(days=1)
        rules = [(2, bits(months), 0, bits([10 if working else 11]), 0, 1)]
        name = f"{'' if working else 'non-'}business days of {months}, {first_year}-{last_year}"
    want = [n for n in want if n <= day_number(upto) - 15][:30]
    return Case(name, start, len(want), rules, want, coverage, day_number(upto) - 15)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    probe = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20241225
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    rnd = random.Random(seed)
    cases = [generate(rnd) for _ in range(n)]
    questions = "\n".join(c.question() for c in cases) + "\n"
    answer = subprocess.run([probe], input=questions, capture_output=True, text=True, check=True)
    lines = answer.stdout.split("\n")
    failures = 0
    for case, line in zip(cases, lines):
        got = [int(x) for x in line.split()]
        want = case.want
        if case.holidays is None:
            limit = horizon(case.start)
            got = [d for d in got if d <= limit]
            want = [d for d in want if d <= limit]
        if got != want:
            failures += 1
            if failures <= 10:
                print(f"MISMATCH {case.name} after {case.start}:\n"
                      f"  want {[str(date_of(d)) for d in want]}\n"
                      f"  got  {[str(date_of(d)) for d in got]}")
    kinds = {}
    for c in cases:
        key = c.rules[0][0]
        kinds[key] = kinds.get(key, 0) + 1
    print(f"oracle: seed {seed}, {len(cases)} rules (by kind {dict(sorted(kinds.items()))}), "
          f"{sum(len(c.want) for c in cases)} days compared, {failures} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
