#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The engine's day rules against independent oracles.

Generates day specifications from a fixed seed over the engine's whole range, the years 100 to
9999 and its ends, with offsets up to the extremes of 32 bits, asks the probe (the engine's
rules, run directly) for their next days, and compares them with what python3-dateutil's rrule
computes for the same rule (bymonthday=-1, bysetpos, byeaster, byweekday=MO(+2), ...), Easter
with the anonymous Gregorian algorithm outside dateutil's years, and, for business days with a
holiday list, with python3-workalendar's working days (France's holidays). Rules that read
holidays in every form (business and non-business days alone or with other classes, their
k-th, last and nearest in a month, with any list of holidays in the range) are worked out here
from the holidays and the weekdays. Days are counted only from reference days inside the range.
Criteria (every N days, or a union of day specifications, with a holiday treatment and a list
of times) are compared with the same libraries: days from rrule or arithmetic, holidays from
workalendar or a list. Kinds that no library expresses (the nearest weekday, base
chains) are checked by the hand-worked tables of the C++ tests.

Usage: oracle.py PROBE [SEED] [RULES]
"""
import datetime as dt
import heapq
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


# The engine's range: days, and the days they are counted from, lie in the years 100 to 9999.
FIRST_DAY, LAST_DAY = dt.date(100, 1, 1), dt.date(9999, 12, 31)


def shifted(day, days):
    """The day `days` later, held to the years rrule knows."""
    n = min(max(day_number(day) + days, day_number(dt.date(1, 1, 1))), day_number(LAST_DAY))
    return date_of(n)


def until_for(start):
    if start.year + YEARS > 9999:
        return dt.datetime(9999, 12, 31)
    return dt.datetime(start.year + YEARS, 1, 1)


def expand(rule, start, count, offset):
    """The first `count` days of an rrule shifted by `offset`, on or after `start`, counted
    only from reference days inside the range and lying inside it."""
    begin = dt.datetime.combine(max(shifted(start, -offset), FIRST_DAY), dt.time())
    rule = rule.replace(until=until_for(start))
    out = []
    for t in rule.xafter(begin, inc=True):
        n = day_number(t.date()) + offset
        if t.date() < FIRST_DAY or n < day_number(start):
            continue
        if n > day_number(LAST_DAY) or len(out) >= count:
            break
        out.append(n)
    return out


def horizon(start):
    return day_number(until_for(start).date()) - 400


def dtstart_for(start, offset, yearly=False):
    """A start a little before the first day asked for (rrule walks from its start), in the
    years rrule knows (from 1)."""
    ref = shifted(start, -(offset + 40))
    return dt.datetime(ref.year, 1 if yearly else ref.month, 1)


def easter(year):
    """Western Easter Sunday of the proleptic Gregorian calendar (the anonymous Gregorian
    algorithm), for any year."""
    a, b, c = year % 19, year // 100, year % 100
    d, e = b // 4, b % 4
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = c // 4, c % 4
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month = (h + l - 7 * m + 114) // 31
    day = (h + l - 7 * m + 114) % 31 + 1
    return dt.date(year, month, day)


class Case:
    def __init__(self, name, start, count, rules, want, holidays=None, upto=None):
        self.name, self.start, self.count = name, start, count
        self.rules, self.want, self.holidays, self.upto = rules, want, holidays, upto

    def question(self):
        parts = ["D", day_number(self.start), self.count]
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


def start_year(rnd):
    """Mostly anywhere in the range, sometimes at either end of it."""
    edge = rnd.random()
    if edge < 0.1:
        return rnd.randint(100, 102)
    if edge < 0.2:
        return rnd.randint(9997, 9999)
    return rnd.randint(100, 9999)


def generate(rnd):
    kind = rnd.choice(["days", "days", "weekdays", "nth", "nth", "setpos", "eom", "easter",
                       "easter", "business", "business", "holidays", "holidays", "holidays"])
    year = start_year(rnd)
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
    offset = rnd.choice([rnd.randint(-40, 40)] * 6 + [rnd.randint(-400, 400),
                         rnd.choice([-2147483648, 2147483647, -4000000, 4000000])])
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
        offset = rnd.choice([rnd.randint(-400, 400), rnd.randint(-400, 400),
                             rnd.choice([-2147483648, 2147483647, -800000, 800000])])
        if start.year >= 1600 and start.year <= 4080 and rnd.randint(0, 1):
            # dateutil's Western Easter is defined for 1583 to 4099.
            start = dt.date(start.year, rnd.randint(1, 12), 1)
            rule = rrule(YEARLY, dtstart=dtstart_for(start, offset, yearly=True), byeaster=0)
            want = [d for d in expand(rule, start, count, offset) if date_of(d).year < 4099]
        else:
            want = []
            for y in range(100, 10000):
                n = day_number(easter(y)) + offset
                if n >= day_number(start) and n <= day_number(LAST_DAY):
                    want.append(n)
                    if len(want) >= count:
                        break
        return Case(f"Easter {offset:+d}", start, len(want), [(5, 0, 0, 0, offset, 1)], want)
    if kind == "holidays":
        return holiday_case(rnd, months)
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


def holiday_case(rnd, months):
    """Rules that read holidays, in every form: business and non-business days alone or with
    other classes, and the k-th, last and nearest of them counted from the month's start, with
    a list of holidays anywhere in the years 100 to 9999 (a day is a holiday only within the
    list's coverage). The days are worked out here from the holidays and the weekdays alone."""
    first_year = rnd.choice([rnd.randint(100, 9990), rnd.randint(100, 103), rnd.randint(9990, 9999)])
    last_year = min(9999, first_year + rnd.randint(0, 6))
    covered = (dt.date(first_year, 1, 1), dt.date(last_year, 12, 31))
    span = (covered[1] - covered[0]).days
    holidays = sorted({covered[0] + dt.timedelta(days=rnd.randint(0, span))
                       for _ in range(rnd.randint(0, 12 * (last_year - first_year + 1)))})
    holiday_set = set(holidays)
    start = covered[0] + dt.timedelta(days=rnd.randint(0, span))
    upto = min(covered[1] - dt.timedelta(days=45), LAST_DAY)

    def holiday(d):
        return d in holiday_set

    def in_class(c, d):
        weekend = d.isoweekday() >= 6
        if c <= 7:
            return d.isoweekday() % 7 == c - 1
        if c == 8:
            return not weekend
        if c == 9:
            return weekend
        if c == 10:
            return not weekend and not holiday(d)
        return weekend or holiday(d)

    want = []
    form = rnd.choice(["classes", "kth", "last", "nearest"])
    if form == "classes":
        classes = sorted(set(rnd.sample(range(1, 10), rnd.randint(0, 2)) +
                             [rnd.choice([10, 11])]))
        d = start
        while d <= upto and len(want) < 30:
            if d.month in months and any(in_class(c, d) for c in classes):
                want.append(day_number(d))
            d += dt.timedelta(days=1)
        rules = [(2, bits(months), 0, bits(classes), 0, 1)]
        name = f"classes {classes} of {months}"
    else:
        cls = rnd.choice([10, 11])
        k = rnd.randint(1, 23) if form == "kth" else None
        offset = rnd.randint(-10, 10)
        occurrence = {"kth": (k or 0) + 1, "last": 32, "nearest": 1}[form]
        year, month = covered[0].year, covered[0].month
        while len(want) < 30:
            first = dt.date(year, month, 1)
            if first > upto:
                break
            nxt = dt.date(year + 1, 1, 1) if month == 12 else dt.date(year, month + 1, 1)
            counted = None
            if month in months:
                if form == "kth":
                    n, d = 0, first
                    while d < nxt:
                        if in_class(cls, d):
                            n += 1
                            if n == k:
                                counted = d
                                break
                        d += dt.timedelta(days=1)
                elif form == "last":
                    d = nxt - dt.timedelta(days=1)
                    while d >= first and not in_class(cls, d):
                        d -= dt.timedelta(days=1)
                    counted = d if d >= first else None
                else:
                    for dist in range(0, 60):
                        later = first + dt.timedelta(days=dist)
                        if in_class(cls, later):
                            counted = later
                            break
                        if first - dt.timedelta(days=dist) >= FIRST_DAY and \
                                in_class(cls, first - dt.timedelta(days=dist)):
                            counted = first - dt.timedelta(days=dist)
                            break
            if counted is not None and counted >= FIRST_DAY:
                n = day_number(counted) + offset
                if day_number(start) <= n <= day_number(upto):
                    want.append(n)
            year, month = (year + 1, 1) if month == 12 else (year, month + 1)
        rules = [(3, bits(months), 0, bits([cls]), offset, occurrence)]
        name = f"{form} {k or ''} of class {cls} in {months} {offset:+d}"
    want = [n for n in want if n <= day_number(upto) - 15][:30]
    coverage = (day_number(covered[0]), day_number(covered[1]), [day_number(d) for d in holidays])
    return Case(f"{name}, {len(holidays)} holidays {first_year}-{last_year}", start, len(want),
                rules, want, coverage, day_number(upto) - 15)


class CriterionCase:
    """Every N days, or the union of two day specifications, with a holiday treatment and a
    list of times; the holidays are France's (workalendar) for the years the list covers."""

    def __init__(self, rnd):
        if rnd.randint(0, 1):
            # France's holidays, which workalendar knows where dateutil's Easter does.
            first_year = rnd.randint(1600, 4080)
            last_year = first_year + rnd.randint(3, 10)
            self.holidays = sorted({d for y in range(first_year, last_year + 1)
                                    for d, _ in FRANCE.holidays(y)})
        else:
            # Any days, anywhere in the range.
            first_year = rnd.choice([rnd.randint(101, 9980), rnd.randint(9980, 9988)])
            last_year = first_year + rnd.randint(3, 10)
            span = (dt.date(last_year, 12, 31) - dt.date(first_year, 1, 1)).days
            self.holidays = sorted({dt.date(first_year, 1, 1) + dt.timedelta(days=rnd.randint(0, span))
                                    for _ in range(rnd.randint(0, 15 * (last_year - first_year)))})
        self.holiday_set = set(self.holidays)
        self.covered = (dt.date(first_year, 1, 1), dt.date(last_year, 12, 31))
        self.treatment = rnd.randint(0, 2)
        self.times = sorted(rnd.sample(range(0, 86400, 60), rnd.randint(1, 3))) if rnd.randint(0, 2) else []
        self.start = dt.date(first_year, rnd.randint(1, 12), rnd.randint(1, 28))
        self.after = dt.datetime.combine(self.start + dt.timedelta(days=rnd.randint(0, 400)),
                                         dt.time(rnd.randint(0, 23), rnd.randint(0, 59)))
        self.count = rnd.randint(1, 25)
        if rnd.randint(0, 1):
            self.interval = rnd.randint(1, 20)
            self.specs = None
        else:
            self.interval = None
            m1, m2 = random_months(rnd), random_months(rnd)
            d1 = sorted(rnd.sample(range(1, 32), rnd.randint(1, 3)))
            self.specs = [(1, bits(m1), bits(d1), 0, 0, 1), (4, bits(m2), 0, 0, rnd.randint(-5, 5), 1)]
            self.rules = [rrule(MONTHLY, dtstart=dt.datetime(first_year - 1, 1, 1), bymonth=m1,
                                bymonthday=[-1 if d == 31 else d for d in d1]),
                          rrule(MONTHLY, dtstart=dt.datetime(first_year - 1, 1, 1), bymonth=m2,
                                bymonthday=-1)]
            self.spec_offset = self.specs[1][4]
        self.name = (f"every {self.interval} days" if self.interval else f"days {self.specs}") + \
            f", treatment {self.treatment}, times {self.times}, after {self.after}"

    def question(self):
        holidays = [day_number(d) for d in self.holidays]
        parts = ["S", day_number(self.after.date()) * 86400 + self.after.hour * 3600 +
                 self.after.minute * 60, self.count, 1, day_number(self.covered[0]),
                 day_number(self.covered[1]), len(holidays)] + holidays
        parts += [self.treatment, day_number(self.start) * 86400, len(self.times)] + self.times
        if self.interval:
            parts += ["I", self.interval]
        else:
            parts += ["L", len(self.specs)]
            for r in self.specs:
                parts += [1] + list(r)
        return " ".join(str(p) for p in parts)

    def days(self):
        """The days of the criterion from its start, before the holiday treatment."""
        if self.interval:
            d = self.start
            while True:
                yield d
                d += dt.timedelta(days=self.interval)
        begin = dt.datetime.combine(self.start - dt.timedelta(days=40), dt.time())
        first = (t.date() for t in self.rules[0].xafter(begin, inc=True))
        second = (t.date() + dt.timedelta(days=self.spec_offset)
                  for t in self.rules[1].xafter(begin, inc=True))
        last = None
        for d in heapq.merge(first, second):
            if d != last and d >= self.start:
                yield d
            last = d

    def want(self):
        """Occurrences until well within the coverage, as seconds."""
        out = []
        limit = self.covered[1] - dt.timedelta(days=40)
        times = self.times or [0]
        after = day_number(self.after.date()) * 86400 + self.after.hour * 3600 + self.after.minute * 60
        for d in self.days():
            if d > limit or len(out) >= self.count:
                break
            holiday = d in self.holiday_set
            if (self.treatment == 1 and holiday) or (self.treatment == 2 and not holiday):
                continue
            for t in times:
                s = day_number(d) * 86400 + t
                if s > after and len(out) < self.count:
                    out.append(s)
        return out, day_number(limit) * 86400


def check_criteria(probe, rnd, n):
    cases = [CriterionCase(rnd) for _ in range(n)]
    questions = "\n".join(c.question() for c in cases) + "\n"
    answer = subprocess.run([probe], input=questions, capture_output=True, text=True, check=True)
    failures = compared = 0
    for case, line in zip(cases, answer.stdout.split("\n")):
        want, limit = case.want()
        got = [int(x) for x in line.split()]
        got = [t for t in got if t <= limit][:len(want)]
        compared += len(want)
        if got != want:
            failures += 1
            if failures <= 10:
                print(f"MISMATCH {case.name}:\n  want {want}\n  got  {got}")
    print(f"oracle: {n} criteria, {compared} occurrences compared, {failures} mismatches")
    return failures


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
    failures += check_criteria(probe, rnd, n // 3)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
