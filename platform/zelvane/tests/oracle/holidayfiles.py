#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holiday calendars read from iCalendar files, against an independent working-out.

Generates .ics files from a seed (printed, so that a failure can be repeated): all-day events
anywhere in the years 100 to 9999 (before 1582 too: the calendar is the proleptic Gregorian one),
with RRULEs of every frequency the reader takes (YEARLY, MONTHLY, WEEKLY, DAILY) and every part
(INTERVAL, COUNT, UNTIL, BYMONTH, BYWEEKNO, BYYEARDAY, BYMONTHDAY, BYDAY with ordinals,
BYSETPOS, WKST, RSCALE=GREGORIAN), RDATE as DATE, DATE-TIME and PERIOD, EXDATE, DTEND and
DURATION, several events a file, SUMMARY names with escapes, leap days, rules that end early
or run past 9999, events at a time of day and components that are no holidays. Some files
break one of the reader's documented rules, and must be refused with its message.

The probe loads each file through Zelvane.HolidayCalendar (IHolidayList::LoadICalendar) and
answers IsHoliday and HolidayName over ranges of days, the coverage, and the next occurrences
of criteria (every N days, or days of the month and weekday classes, business days among them)
with each holiday treatment. Everything is compared with what is worked out here: the rules are
expanded by the expand and limit table of RFC 5545 on Python's proleptic Gregorian dates, and
python3-dateutil's rrule expands the same rules as a second opinion (their first 60 days) where
it reads them as RFC 5545 does: DTSTART one of the rule's own days and not after UNTIL, no BYDAY
of plain and numbered weekdays together (dateutil asks a day to be both), no WEEKLY with BYSETPOS
(dateutil's first week begins at DTSTART), no BYWEEKNO week that reaches into the next or the
last year (dateutil leaves those days out). Comparisons stay within the coverage the calendar
reports: a calendar read only up to a day must say so (S_FALSE, "... is read up to DAY: ...") and
end its coverage there, on its 1,000,000th holiday or when its rules took too much work.

Usage: holidayfiles.py PROBE [SEED] [FILES]   (an empty SEED: ZELVANE_ORACLE_SEED, else a fixed one;
ZELVANE_ORACLE_KEEP=FOLDER keeps the files there)
"""
import bisect
import datetime as dt
import json
import os
import random
import subprocess
import sys
import tempfile

try:
    from dateutil import rrule as du
except ImportError as e:  # the package comes from scripts/bootstrap
    sys.exit(f"holidayfiles: {e}; install python3-dateutil")

from oracle import start_year

EPOCH = dt.date(1899, 12, 30).toordinal()
FIRST = dt.date(100, 1, 1).toordinal()
LAST = dt.date(9999, 12, 31).toordinal()
WEEKDAY_NAMES = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"]  # Python's weekday()
MOST_HOLIDAYS = 1000000
S_OK, S_FALSE, E_INVALIDARG = 0, 1, 0x80070057


def date(o):
    return dt.date.fromordinal(o)


def weekday(o):
    return (o - 1) % 7  # 0001-01-01 was a Monday


def ymd(o):
    d = date(o)
    return d.year, d.month, d.day


def is_leap(y):
    return y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)


def days_in_month(y, m):
    return [31, 29 if is_leap(y) else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][m - 1]


def ordinal(y, m, d):
    return dt.date(y, m, d).toordinal()


def iso(o):
    if not 1 <= o <= LAST:
        return f"day {o - EPOCH}"
    y, m, d = ymd(o)
    return f"{y:04d}-{m:02d}-{d:02d}"


def ical_date(o):
    y, m, d = ymd(o)
    return f"{y:04d}{m:02d}{d:02d}"


# ---------------------------------------------------------------------------------------------
# RRULE expansion, by RFC 5545 (3.3.10): each period of the frequency gives the set the BYxxx
# parts expand and limit, BYSETPOS picks from it, DTSTART counts as the first instance, COUNT
# and UNTIL end the rule.

class Rule:
    def __init__(self, freq, dtstart, interval=1, count=None, until=None, wkst=0, bymonth=(),
                 byweekno=(), byyearday=(), bymonthday=(), byday=(), bysetpos=()):
        self.freq, self.dtstart, self.interval = freq, dtstart, interval
        self.count, self.until, self.wkst = count, until, wkst
        self.bymonth, self.byweekno, self.byyearday = list(bymonth), list(byweekno), list(byyearday)
        self.bymonthday, self.byday, self.bysetpos = list(bymonthday), list(byday), list(bysetpos)
        y0, m0, d0 = ymd(dtstart)
        self.y0, self.mi0 = y0, y0 * 12 + m0 - 1
        # Without a day part the rule repeats DTSTART's day (RFC 5545, 3.3.10).
        self.months = self.bymonth
        self.monthdays = self.bymonthday
        self.days = self.byday
        if not (self.byweekno or self.byyearday or self.bymonthday or self.byday):
            if freq == "YEARLY":
                self.months = self.bymonth or [m0]
                self.monthdays = [d0]
            elif freq == "MONTHLY":
                self.monthdays = [d0]
            elif freq == "WEEKLY":
                self.days = [(weekday(dtstart), 0)]
        self.week0 = dtstart - (weekday(dtstart) - wkst) % 7
        self.end = min(until, LAST) if until is not None else LAST
        self._all = None

    # The days of week `n` (from 1, or from -1 the last) of year y, weeks starting on WKST: week
    # 1 is the first with four days in the year.
    @staticmethod
    def jan1(y):
        return ordinal(y, 1, 1) if y <= 9999 else LAST + 1 + (366 if y == 10001 else 0)

    def week_one(self, y):
        jan1 = self.jan1(y)
        into = (weekday(jan1) - self.wkst) % 7
        return jan1 - into if into <= 3 else jan1 - into + 7

    def week_days(self, y):
        """The days of the BYWEEKNO weeks of year y, weeks starting on WKST: week 1 is the first
        with four days in the year, -1 the last."""
        first = self.week_one(y)
        weeks = (self.week_one(y + 1) - first) // 7
        s = set()
        for n in self.byweekno:
            w = n if n > 0 else weeks + n + 1
            if 1 <= w <= weeks:
                s.update(range(first + 7 * (w - 1), first + 7 * w))
        return s

    @staticmethod
    def nth(days, n):
        """Day n (1 the first, -1 the last) of a sorted list, or None."""
        if n > 0:
            return days[n - 1] if n <= len(days) else None
        return days[n] if -n <= len(days) else None

    def weekday_days(self, lo, hi, byday):
        """The days of byday (weekday, ordinal) within lo..hi, ordinals counted there."""
        out = set()
        for wd, n in byday:
            first = lo + (wd - weekday(lo)) % 7
            all_days = list(range(first, hi + 1, 7))
            if n == 0:
                out.update(all_days)
            else:
                d = self.nth(all_days, n)
                if d is not None:
                    out.add(d)
        return out

    def matches_byday(self, o, scope):
        lo, hi = scope
        for wd, n in self.days:
            if weekday(o) != wd:
                continue
            if n == 0:
                return True
            pos = (o - lo) // 7 + 1
            back = -((hi - o) // 7 + 1)
            if n in (pos, back):
                return True
        return False

    def period(self, k):
        """The set of period k (sorted), before DTSTART and UNTIL are applied; None past 9999."""
        f = self.freq
        if f == "YEARLY":
            y = self.y0 + k * self.interval
            if y > 9999:
                return None
            return self.yearly(y)
        if f == "MONTHLY":
            mi = self.mi0 + k * self.interval
            y, m = divmod(mi, 12)
            m += 1
            if y > 9999:
                return None
            if self.bymonth and m not in self.bymonth:
                return []
            lo, dim = ordinal(y, m, 1), days_in_month(y, m)
            hi = lo + dim - 1
            if self.monthdays:
                s = {lo + (md - 1 if md > 0 else dim + md) for md in self.monthdays
                     if 1 <= (md if md > 0 else dim + md + 1) <= dim}
                if self.days:
                    s = {o for o in s if self.matches_byday(o, (lo, hi))}
            else:
                s = self.weekday_days(lo, hi, self.days)
            return self.setpos(sorted(s))
        if f == "WEEKLY":
            lo = self.week0 + 7 * k * self.interval
            if lo > LAST:
                return None
            # The whole week, into the year 10000 too: BYSETPOS counts those days, the range
            # leaves them out afterwards.
            wds = {wd for wd, _ in self.days}
            s = [o for o in range(lo, lo + 7) if (o - 1) % 7 in wds]
            if self.months:
                s = [o for o in s if (ymd(o)[1] if o <= LAST else 1) in self.months]
            return self.setpos(s)
        o = self.dtstart + k * self.interval
        if o > LAST:
            return None
        y, m, d = ymd(o)
        dim = days_in_month(y, m)
        ok = (not self.months or m in self.months) and \
            (not self.monthdays or d in self.monthdays or d - dim - 1 in self.monthdays) and \
            (not self.days or any(weekday(o) == wd for wd, _ in self.days))
        return self.setpos([o] if ok else [])

    def yearly(self, y):
        jan1, dec31 = ordinal(y, 1, 1), ordinal(y, 12, 31)
        diy = dec31 - jan1 + 1
        months = self.months or list(range(1, 13))
        sets = []
        if self.byweekno:
            s = self.week_days(y)
            if self.interval == 1 and not self.bysetpos:
                # Every year is a period: a day belongs to the week it lies in, whichever year
                # that week counts in (the first and last weeks reach into the next years).
                s = {o for o in s | self.week_days(y - 1) | self.week_days(y + 1)
                     if jan1 <= o <= min(dec31, LAST)}
            if self.bymonth:
                s = {o for o in s if ymd(o)[1] in self.bymonth}
            sets.append(s)
        if self.byyearday:
            s = {jan1 + (n - 1 if n > 0 else diy + n) for n in self.byyearday
                 if 1 <= (n if n > 0 else diy + n + 1) <= diy}
            if self.bymonth:
                s = {o for o in s if ymd(o)[1] in self.bymonth}
            sets.append(s)
        if self.monthdays:
            s = set()
            for m in months:
                lo, dim = ordinal(y, m, 1), days_in_month(y, m)
                s.update(lo + (md - 1 if md > 0 else dim + md) for md in self.monthdays
                         if 1 <= (md if md > 0 else dim + md + 1) <= dim)
            sets.append(s)
        if sets:
            s = set.intersection(*sets)
            if self.days:
                def scope(o):
                    if self.bymonth:
                        yy, mm, _ = ymd(o)
                        lo = ordinal(yy, mm, 1)
                        return lo, lo + days_in_month(yy, mm) - 1
                    return jan1, dec31
                s = {o for o in s if self.matches_byday(o, scope(o))}
        elif self.bymonth:
            s = set()
            for m in months:
                lo = ordinal(y, m, 1)
                s |= self.weekday_days(lo, lo + days_in_month(y, m) - 1, self.days)
        else:
            s = self.weekday_days(jan1, dec31, self.days)
        return self.setpos(sorted(s))

    def setpos(self, s):
        if not self.bysetpos or not s:
            return s
        return sorted({d for d in (self.nth(s, p) for p in self.bysetpos) if d is not None})

    def period_of(self, o):
        """The index of the period that holds day o (0 for days before the first)."""
        f = self.freq
        if f == "YEARLY":
            k = (ymd(o)[0] - self.y0) // self.interval
        elif f == "MONTHLY":
            y, m, _ = ymd(o)
            k = (y * 12 + m - 1 - self.mi0) // self.interval
        elif f == "WEEKLY":
            k = (o - self.week0) // (7 * self.interval)
        else:
            k = (o - self.dtstart) // self.interval
        return max(0, k)

    def forward(self, k):
        """The instances from period k on, in order (DTSTART first when k is 0)."""
        if k == 0:
            yield self.dtstart
        while True:
            s = self.period(k)
            if s is None:
                return
            for o in s:
                if o > self.end:
                    return
                if o > self.dtstart:
                    yield o
            k += 1

    def all(self):
        """Every instance, for rules with a COUNT (those are kept small)."""
        if self._all is None:
            out = []
            for o in self.forward(0):
                out.append(o)
                if len(out) >= self.count:
                    break
            self._all = out
        return self._all

    def between(self, lo, hi):
        if self.count is not None:
            a = self.all()
            return a[bisect.bisect_left(a, lo):bisect.bisect_right(a, hi)]
        out = []
        k = max(0, self.period_of(lo) - 1)
        for o in self.forward(k):
            if o > hi:
                break
            if o >= lo:
                out.append(o)
        return out

    def cycle_periods(self):
        return {"YEARLY": 400, "MONTHLY": 4800, "WEEKLY": 20871, "DAILY": 146097}[self.freq]

    def last_before(self, hi, excluded):
        """The last instance on or before hi that is not excluded, or None."""
        if self.count is not None:
            for o in reversed(self.all()):
                if o <= hi and o not in excluded:
                    return o
            return None
        hi = min(hi, self.end)
        k = self.period_of(hi)
        empty = 0
        while k >= 0 and empty <= self.cycle_periods():
            s = self.period(k)
            found = [o for o in (s or []) if self.dtstart < o <= hi and o not in excluded]
            if found:
                return found[-1]
            empty += 1
            k -= 1
        # DTSTART is an instance even when UNTIL lies before it.
        return self.dtstart if self.dtstart not in excluded else None

    def first_after(self, lo, excluded, hi=LAST):
        for o in self.between(lo, hi) if self.count is not None else self.forward(
                max(0, self.period_of(lo) - 1)):
            if o > hi:
                return None
            if o >= lo and o not in excluded:
                return o
        return None

    def text(self, rnd, rscale):
        parts = [f"FREQ={self.freq}"]
        if self.interval != 1 or rnd.random() < 0.1:
            parts.append(f"INTERVAL={self.interval}")
        if self.count is not None:
            parts.append(f"COUNT={self.count}")
        if self.until_text:
            parts.append(f"UNTIL={self.until_text}")
        if self.wkst != 0 or rnd.random() < 0.1:
            parts.append(f"WKST={WEEKDAY_NAMES[self.wkst]}")
        for name, values in (("BYMONTH", self.bymonth), ("BYWEEKNO", self.byweekno),
                             ("BYYEARDAY", self.byyearday), ("BYMONTHDAY", self.bymonthday),
                             ("BYSETPOS", self.bysetpos)):
            if values:
                parts.append(f"{name}=" + ",".join(signed(rnd, v) for v in values))
        if self.byday:
            parts.append("BYDAY=" + ",".join((signed(rnd, n) if n else "") + WEEKDAY_NAMES[wd]
                                             for wd, n in self.byday))
        if rscale:
            parts.append(f"RSCALE={rscale}")
            if rnd.random() < 0.3:
                parts.append("SKIP=OMIT")
        head, rest = parts[0], parts[1:]
        rnd.shuffle(rest)
        parts = rest[:]
        parts.insert(rnd.randint(0, len(parts)), head)
        return ";".join(parts)

    def dateutil_days(self, limit):
        """dateutil's first `limit` days of the rule."""
        wd = [du.weekday(w, n or None) for w, n in self.byday] or None
        kw = dict(dtstart=dt.datetime.combine(date(self.dtstart), dt.time()),
                  interval=self.interval, wkst=self.wkst)
        if self.count is not None:
            kw["count"] = self.count
        else:
            kw["until"] = dt.datetime.combine(date(self.end), dt.time())
        for name, values in (("bymonth", self.bymonth), ("byweekno", self.byweekno),
                             ("byyearday", self.byyearday), ("bymonthday", self.bymonthday),
                             ("bysetpos", self.bysetpos)):
            if values:
                kw[name] = values
        if wd:
            kw["byweekday"] = wd
        freq = {"YEARLY": du.YEARLY, "MONTHLY": du.MONTHLY, "WEEKLY": du.WEEKLY,
                "DAILY": du.DAILY}[self.freq]
        out = []
        try:
            for t in du.rrule(freq, **kw):
                out.append(t.date().toordinal())
                if len(out) >= limit:
                    break
        except ValueError:
            return out, False  # its sets reached past the year 9999
        return out, True


def signed(rnd, v):
    return f"+{v}" if v > 0 and rnd.random() < 0.15 else str(v)


# ---------------------------------------------------------------------------------------------
# Generated files.

def random_year(rnd):
    """As for the day rules, and around the calendar reform of 1582 too."""
    return rnd.randint(1575, 1590) if rnd.random() < 0.15 else start_year(rnd)


def random_day(rnd, year=None):
    y = year or random_year(rnd)
    m = rnd.randint(1, 12)
    if rnd.random() < 0.1 and is_leap(y):
        m, d = 2, 29
    else:
        d = rnd.randint(1, days_in_month(y, m))
    return ordinal(y, m, d)


def random_rule(rnd, start):
    """A rule of the forms RFC 5545 defines (parts where it allows them), and a few that run
    past 9999 or end before they begin."""
    freq = rnd.choice(["YEARLY"] * 4 + ["MONTHLY"] * 3 + ["WEEKLY"] * 2 + ["DAILY"])
    kw = {}
    kw["interval"] = rnd.choice([1] * 6 + [2, 3, rnd.randint(4, 12), rnd.randint(13, 400)])
    if freq in ("DAILY", "WEEKLY") and kw["interval"] < 3 and rnd.random() < 0.6:
        kw["interval"] = rnd.randint(3, 60)
    kw["wkst"] = rnd.choice([0] * 5 + list(range(7)))
    months = sorted(rnd.sample(range(1, 13), rnd.randint(1, 4)))
    weekdays = lambda: sorted(rnd.sample(range(7), rnd.randint(1, 3)))
    monthdays = lambda: sorted(set(rnd.choice([rnd.randint(1, 31), rnd.randint(-31, -1),
                                              rnd.choice([1, 28, 29, 30, 31, -1, -29, -30, -31])])
                                   for _ in range(rnd.randint(1, 3))))
    setpos = lambda: sorted(set(rnd.choice([1, 2, 3, -1, -2, rnd.randint(-10, 10) or 1])
                                for _ in range(rnd.randint(1, 2))))
    form = rnd.random()
    if freq == "YEARLY":
        if form < 0.15:
            pass  # DTSTART's month and day
        elif form < 0.25:
            kw["bymonth"] = months
        elif form < 0.4:
            kw["bymonth"] = months
            kw["bymonthday"] = monthdays()
            if rnd.random() < 0.2:
                kw["byday"] = [(w, 0) for w in weekdays()]
        elif form < 0.55:
            kw["bymonth"] = months
            kw["byday"] = [(w, rnd.choice([0, 1, 2, 3, 4, 5, -1, -2])) for w in weekdays()]
            if rnd.random() < 0.25:
                kw["bysetpos"] = setpos()
        elif form < 0.65:
            kw["byday"] = [(w, rnd.choice([0, 1, 20, 52, 53, -1, -53])) for w in weekdays()]
        elif form < 0.8:
            kw["byyearday"] = sorted(set(rnd.choice([rnd.randint(1, 366), -rnd.randint(1, 366),
                                                     59, 60, 365, 366, -1, -366])
                                         for _ in range(rnd.randint(1, 3))))
            if rnd.random() < 0.3:
                kw["byday"] = [(w, 0) for w in weekdays()]
        else:
            simple = kw["interval"] == 1 and rnd.random() < 0.6
            pick = (lambda: rnd.choice([1, 2, 52, 53, -1, -2, rnd.randint(1, 53)])) if simple \
                else (lambda: rnd.choice([rnd.randint(2, 50), -rnd.randint(2, 50)]))
            kw["byweekno"] = sorted({pick() for _ in range(rnd.randint(1, 2))})
            if rnd.random() < 0.7:
                kw["byday"] = [(w, 0) for w in weekdays()]
            if rnd.random() < 0.2:
                kw["bymonth"] = months
            if not simple and rnd.random() < 0.3:
                kw["bysetpos"] = setpos()
    elif freq == "MONTHLY":
        if form < 0.15:
            pass
        elif form < 0.45:
            kw["bymonthday"] = monthdays()
            if rnd.random() < 0.2:
                kw["byday"] = [(w, rnd.choice([0, 0, 1, -1])) for w in weekdays()]
        elif form < 0.8:
            kw["byday"] = [(w, rnd.choice([0, 1, 2, 3, 4, 5, -1, -2, -5])) for w in weekdays()]
        else:
            kw["byday"] = [(w, 0) for w in weekdays()]
            kw["bysetpos"] = setpos()
        if rnd.random() < 0.3:
            kw["bymonth"] = months
    elif freq == "WEEKLY":
        if form < 0.7:
            kw["byday"] = [(w, 0) for w in weekdays()]
        if rnd.random() < 0.3:
            kw["bymonth"] = months
        if "byday" in kw and rnd.random() < 0.2:
            kw["bysetpos"] = setpos()
    else:
        if form < 0.3:
            kw["byday"] = [(w, 0) for w in weekdays()]
        elif form < 0.5:
            kw["bymonthday"] = monthdays()
        if rnd.random() < 0.4:
            kw["bymonth"] = months
        if rnd.random() < 0.05:
            kw["bysetpos"] = [rnd.choice([1, -1, 2])]
    end = rnd.random()
    until_text = None
    if end < 0.35:
        kw["count"] = rnd.choice([1, 2, rnd.randint(3, 30), rnd.randint(30, 400)])
    elif end < 0.7:
        u = min(LAST, start + rnd.choice([rnd.randint(-30, 3000), rnd.randint(0, 200000),
                                          rnd.randint(0, 3000000)]))
        u = max(u, FIRST)
        form = rnd.random()
        if form < 0.6:
            until_text = ical_date(u)
        elif form < 0.8:
            until_text = ical_date(u) + rnd.choice(["T000000", "T235959Z", "T120000"])
        else:
            u = LAST
            until_text = rnd.choice(["99991231", "99991231T235959Z"])
        kw["until"] = u
    else:
        pass  # endless
    rule = Rule(freq, start, **kw)
    rule.until_text = until_text
    rule.rscale = rnd.choice([None] * 9 + [rnd.choice(["GREGORIAN", "gregorian"])])
    return rule


NAMES = ["New Year", "Founders' Day", "Fête nationale", "Tag der Einheit", "día de Reyes",
         "Święto", "祝日", "Holiday; with\\, commas", "Two\nlines", "", "  spaced  ",
         "Long holiday name " * 8]


def escape(text):
    return text.replace("\\", "\\\\").replace(";", "\\;").replace(",", "\\,").replace("\n", "\\n")


class Event:
    """An all-day event (or one at a time of day, which is no holiday)."""

    def __init__(self, rnd):
        self.timed = rnd.random() < 0.07
        self.start = random_day(rnd)
        self.length = 1
        self.length_text = None
        r = rnd.random()
        if r < 0.15:
            self.length = rnd.randint(1, 9)
            self.length_text = ("DTEND", self.start + self.length)
        elif r < 0.25:
            w = rnd.random() < 0.3
            n = rnd.randint(1, 3) if w else rnd.randint(0, 6)
            self.length = max(1, 7 * n if w else n)
            self.length_text = ("DURATION", f"P{n}W" if w else rnd.choice([f"P{n}D", f"P{n}DT12H"]))
        elif r < 0.28:
            self.length_text = ("DURATION", rnd.choice(["PT5H", "PT1H30M", "PT90S", "+P1D"]))
        elif r < 0.3:
            self.length_text = ("DTEND", self.start)  # DTEND on DTSTART: the day itself
        if self.length_text and self.length_text[0] == "DTEND" and \
                self.length_text[1] > LAST:
            self.length_text = None
            self.length = 1
        self.name = rnd.choice(NAMES) if rnd.random() < 0.9 else None
        self.rules = []
        if rnd.random() < 0.8:
            self.rules.append(random_rule(rnd, self.start))
            if rnd.random() < 0.05:
                self.rules.append(random_rule(rnd, self.start))
        self.rdates = []
        if rnd.random() < 0.25:
            self.rdates = sorted({random_day(rnd, ymd(self.start)[0]) if rnd.random() < 0.7
                                  else random_day(rnd) for _ in range(rnd.randint(1, 6))})
        self.rdate_form = rnd.choice(["DATE", "DATE", "DATE-TIME", "PERIOD"])
        if self.rdate_form == "PERIOD":
            self.length = 1
            self.length_text = None
        self.exdates = []
        if rnd.random() < 0.35:
            candidates = [self.start] + self.rdates
            for rule in self.rules:
                candidates += rule.between(self.start, self.start + 800)[:30]
            self.exdates = sorted(set(rnd.sample(candidates, min(len(candidates),
                                                                   rnd.randint(1, 4)))))
            if rnd.random() < 0.3:
                self.exdates.append(random_day(rnd))
        self.exdate_set = set(self.exdates)

    def holidays(self):
        return not self.timed

    def unbounded(self):
        return any(r.count is None and r.until is None for r in self.rules)

    def starts_between(self, lo, hi):
        """The days from lo to hi on which an instance of the event begins."""
        out = set()
        if self.rules:
            for r in self.rules:
                out.update(r.between(lo, hi))
        elif lo <= self.start <= hi:
            out.add(self.start)
        out.update(d for d in self.rdates if lo <= d <= hi)
        return sorted(o for o in out if o not in self.exdate_set)

    def days_between(self, lo, hi):
        out = set()
        for s in self.starts_between(lo - self.length + 1, hi):
            out.update(d for d in range(s, min(s + self.length, LAST + 1)) if lo <= d <= hi)
        return out

    def first_day(self):
        cands = [d for d in self.rdates if d not in self.exdate_set]
        if self.rules:
            cands += [d for d in (r.first_after(self.start, self.exdate_set) for r in self.rules)
                      if d is not None]
        elif self.start not in self.exdate_set:
            cands.append(self.start)
        return min(cands) if cands else None

    def last_day(self):
        cands = [d for d in self.rdates if d not in self.exdate_set]
        if self.rules:
            cands += [d for d in (r.last_before(LAST, self.exdate_set) for r in self.rules)
                      if d is not None]
        elif self.start not in self.exdate_set:
            cands.append(self.start)
        return min(LAST, max(cands) + self.length - 1) if cands else None

    def lines(self, rnd):
        out = ["BEGIN:VEVENT", f"UID:{rnd.getrandbits(64):016x}@oracle",
               "DTSTAMP:20270103T000000Z"]
        if self.timed:
            out.append(f"DTSTART:{ical_date(self.start)}T{rnd.randint(0, 23):02d}0000")
        else:
            out.append(rnd.choice(["DTSTART;VALUE=DATE:", "DTSTART:", "dtstart;value=date:"])
                       + ical_date(self.start))
        if self.length_text:
            what, v = self.length_text
            out.append(f"DTEND;VALUE=DATE:{ical_date(v)}" if what == "DTEND" else f"DURATION:{v}")
        if self.name is not None:
            out.append(rnd.choice(["SUMMARY:", "SUMMARY;LANGUAGE=en:"]) + escape(self.name))
        for r in self.rules:
            out.append("RRULE:" + r.text(rnd, r.rscale))
        if self.rdates:
            groups = [self.rdates[i::2] for i in range(2)] if rnd.random() < 0.3 else [self.rdates]
            for g in groups:
                if not g:
                    continue
                if self.rdate_form == "DATE":
                    out.append("RDATE;VALUE=DATE:" + ",".join(ical_date(d) for d in g))
                elif self.rdate_form == "DATE-TIME":
                    out.append("RDATE:" + ",".join(ical_date(d) + "T090000" for d in g))
                else:
                    out.append("RDATE;VALUE=PERIOD:" + ",".join(
                        ical_date(d) + rnd.choice(["T090000/PT3H", "T000000Z/" + ical_date(d)
                                                   + "T120000Z"]) for d in g))
        if self.exdates:
            form = rnd.random()
            if form < 0.4:
                out.append("EXDATE;VALUE=DATE:" + ",".join(ical_date(d) for d in self.exdates))
            elif form < 0.6:
                out.append("EXDATE:" + ",".join(ical_date(d) + "T000000" for d in self.exdates))
            else:
                out += [f"EXDATE;VALUE=DATE:{ical_date(d)}" for d in self.exdates]
        if rnd.random() < 0.1:
            # A component inside the event: its properties are not the event's.
            out += ["BEGIN:VALARM", "ACTION:DISPLAY", "TRIGGER:-P1D",
                    "SUMMARY:Not the holiday's name", "DTSTART;VALUE=DATE:01000101",
                    "END:VALARM"]
        out.append("END:VEVENT")
        return out


# Faults the reader refuses, each with the end of its message ("{line}" is the event's line).
FAULTS = [
    ("no DTSTART", "is damaged at line {line} (the event there): it has no DTSTART."),
    ("DTSTART year 99", "is damaged at line {line} (the event there): its DTSTART is not a day "
     "between the years 100 and 9999."),
    ("DTSTART 29 February of a common year", "is damaged at line {line} (the event there): its "
     "DTSTART is not a day between the years 100 and 9999."),
    ("DTEND not a day", "is damaged at line {line} (the event there): its DTEND is not a day."),
    ("DURATION", "is damaged at line {line} (the event there): its DURATION cannot be read."),
    ("EXDATE", "is damaged at line {line} (the event there): an EXDATE is not a day."),
    ("HOURLY", "is damaged at line {line} (the event there): its RRULE repeats more often than "
     "daily; a holiday is a day."),
    ("RSCALE", "is damaged at line {line} (the event there): its RRULE counts in the calendar "
     "{rscale}; holidays are counted in the Gregorian calendar only."),
    ("BYMONTH 13", "is damaged at line {line} (the event there): its RRULE names a month the "
     "Gregorian calendar does not have."),
    ("UNTIL year 50", "is damaged at line {line} (the event there): its RRULE has an UNTIL that "
     "is not a day."),
    ("SKIP", "is damaged at line {line} (the event there): its RRULE moves the days a month "
     "lacks (SKIP={skip}); holidays are read with SKIP=OMIT only."),
    ("RRULE unreadable", "is damaged at line {line} (the event there): its RRULE cannot be read."),
    ("RDATE year 99", "is damaged at line {line} (the event there): an RDATE is not a day "
     "between the years 100 and 9999."),
    ("END out of pairs", "is damaged at line {line}: END:VCALENDAR does not close what was "
     "begun."),
    ("never ended", "is damaged at line 1: BEGIN:VCALENDAR is never ended."),
    ("not iCalendar", "is not an iCalendar file: it does not begin with BEGIN:VCALENDAR."),
    ("bare CR", "is damaged at line {cr}: a line ends in a carriage return alone (CR); "
     "iCalendar lines end in CRLF or LF."),
    # The scanner's limits.
    ("long line", "is damaged at line {at}: the line is longer than 1 MiB."),
    ("parameters", "is damaged at line {at}: the property has more than 100 parameters."),
    ("properties", "is damaged at line {at}: the component has more than 10000 properties."),
    ("depth", "is damaged at line {at}: components are nested more than 16 deep."),
]
LIMITS = ("long line", "parameters", "properties", "depth")
# The file itself: none, a folder, more than 64 MiB (sparse, so nothing is written).
FAULTS += [
    ("missing", "cannot be read."),
    ("folder", "is not a regular file."),
    ("too large", "is larger than 64 MiB."),
]
FILE_FAULTS = ("missing", "folder", "too large")


def break_event(rnd, lines, kind):
    """Breaks the event of `lines` (its BEGIN first) as `kind` says; returns what the message
    needs."""
    start = next(i for i, l in enumerate(lines) if l.upper().startswith("DTSTART"))
    extra = {}
    if kind == "no DTSTART":
        del lines[start]
    elif kind == "DTSTART year 99":
        lines[start] = "DTSTART;VALUE=DATE:" + rnd.choice(["00991231", "00010101", "00000101"])
    elif kind == "DTSTART 29 February of a common year":
        lines[start] = "DTSTART;VALUE=DATE:" + rnd.choice(["21000229", "01000229", "20270229",
                                                           "20271301", "2027010"])
    elif kind == "DTEND not a day":
        lines.insert(start + 1, "DTEND;VALUE=DATE:" + rnd.choice(["20270231", "x", "00501010"]))
    elif kind == "DURATION":
        lines[:] = [l for l in lines if not l.startswith("DTEND")]
        lines.insert(start + 1, "DURATION:" + rnd.choice(["P", "1D", "PD", "P1X", "-P1D"]))
    elif kind == "EXDATE":
        lines.insert(start + 1, "EXDATE;VALUE=DATE:20270101," +
                     rnd.choice(["00990101", "20270230", "soon"]))
    elif kind == "HOURLY":
        lines.insert(start + 1, "RRULE:FREQ=" + rnd.choice(["HOURLY", "MINUTELY", "SECONDLY"]) +
                     ";COUNT=3")
    elif kind == "RSCALE":
        extra["rscale"] = rnd.choice(["HEBREW", "CHINESE", "islamic-civil"])
        lines.insert(start + 1, f"RRULE:RSCALE={extra['rscale']};FREQ=YEARLY")
    elif kind == "BYMONTH 13":
        lines.insert(start + 1, "RRULE:FREQ=YEARLY;BYMONTH=" + rnd.choice(["13", "2,13", "5L"]))
    elif kind == "SKIP":
        extra["skip"] = rnd.choice(["FORWARD", "BACKWARD"])
        lines.insert(start + 1, f"RRULE:RSCALE=GREGORIAN;FREQ=MONTHLY;SKIP={extra['skip']};"
                                "BYMONTHDAY=31")
    elif kind == "UNTIL year 50":
        lines.insert(start + 1, "RRULE:FREQ=YEARLY;UNTIL=00500101")
    elif kind == "RRULE unreadable":
        lines.insert(start + 1, "RRULE:" + rnd.choice(["FREQ=YEARLY;COUNT=0", "FREQ=FORTNIGHTLY",
                                                       "FREQ=MONTHLY;BYMONTHDAY=0",
                                                       "FREQ=YEARLY;INTERVAL=0", "COUNT=3"]))
    elif kind == "RDATE year 99":
        lines.insert(start + 1, "RDATE;VALUE=DATE:20270101," + rnd.choice(["00990101",
                                                                           "20270631"]))
    return extra


class Case:
    def __init__(self, rnd, index, folder):
        self.index = index
        self.path = os.path.join(folder, f"h{index:04d}.ics")
        self.events = [Event(rnd) for _ in range(rnd.choice([0, 1, 1, 2, 3, 4, 6]))]
        if rnd.random() < 0.03:
            self.events.append(big_event(rnd))
        # Every eighth file breaks a rule, each rule in turn.
        self.fault = FAULTS[index // 8 % len(FAULTS)] if index % 8 == 7 else None
        self.crlf = rnd.random() < 0.7
        lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Oracle//Holidays//EN"]
        if rnd.random() < 0.1:
            lines += ["BEGIN:VTODO", "UID:todo", "DTSTART;VALUE=DATE:20270101",
                      "SUMMARY:Not a holiday", "END:VTODO"]
        self.message = None
        broken = None
        if self.fault and self.fault[0] not in ("END out of pairs", "never ended", "not iCalendar",
                                                "bare CR") + LIMITS + FILE_FAULTS:
            if not self.events:
                self.events.append(Event(rnd))
            broken = rnd.randrange(len(self.events))
            if not self.fault[0].startswith(("no DTSTART", "DTSTART")):
                self.events[broken].timed = False  # an event at a time is read no further
        event_lines = {}
        for i, e in enumerate(self.events):
            ev = e.lines(rnd)
            if i == broken:
                extra = break_event(rnd, ev, self.fault[0])
                event_lines[i] = (len(lines) + 1, extra)
            lines += ev
        lines.append("END:VCALENDAR")
        if self.fault and self.fault[0] in LIMITS:
            # Unfolded, so that line numbers are those of the list.
            at = self.exceed_limit(rnd, lines, self.fault[0])
            self.message = self.fault[1].format(at=at)
            text_lines = [(l, n) for n, l in enumerate(lines, 1)]
        else:
            text_lines = fold_lines(rnd, lines)
        if broken is not None:
            at, extra = event_lines[broken]
            self.message = self.fault[1].format(line=physical_line(text_lines, at), **extra)
        body = [t for t, _ in text_lines]
        kind = self.fault[0] if self.fault else None
        if kind == "END out of pairs":
            if "END:VEVENT" in body:
                del body[max(i for i, t in enumerate(body) if t == "END:VEVENT")]
            else:
                body.insert(len(body) - 1, "BEGIN:VEVENT")
            self.message = self.fault[1].format(line=len(body))
        elif kind == "never ended":
            del body[-1]
            self.message = self.fault[1]
        elif kind == "not iCalendar":
            body.insert(0, rnd.choice(["VERSION:2.0", "BEGIN:VEVENT", "hello"]))
            self.message = self.fault[1]
        elif kind == "bare CR":
            i = rnd.randrange(1, len(body) - 1)
            body[i] = body[i] + "\rX-JUNK:1"
            self.message = self.fault[1].format(cr=i + 1)
        sep = "\r\n" if self.crlf else "\n"
        text = sep.join(body) + sep
        if rnd.random() < 0.05:
            text = "\ufeff" + text
        if os.path.isdir(self.path):  # from an earlier run in a kept folder
            os.rmdir(self.path)
        elif os.path.exists(self.path):
            os.remove(self.path)
        if kind == "folder":
            os.makedirs(self.path)
        elif kind != "missing":
            with open(self.path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
                if kind == "too large":
                    f.truncate((64 << 20) + 1)
        if kind in FILE_FAULTS:
            self.message = self.fault[1]
        if self.message:
            self.message = f'The iCalendar file "{self.path}" {self.message}'
        self.holiday_events = [e for e in self.events if e.holidays()]

    @staticmethod
    def exceed_limit(rnd, lines, kind):
        """Adds to `lines` what breaks a limit of the scanner; the line (from 1) it names."""
        at = rnd.randint(3, len(lines) - 1)  # anywhere inside the calendar
        if kind == "long line":
            lines.insert(at, "X-NOTE:" + "x" * ((1 << 20) - 7 + rnd.randint(1, 3)))
            return at + 1
        if kind == "parameters":
            lines.insert(at, "X-NOTE" + "".join(f";X-P{i}=v" for i in range(101)) + ":x")
            return at + 1
        at = len(lines) - 1  # among the calendar's own components
        if kind == "properties":
            event = ["BEGIN:VEVENT", "DTSTART;VALUE=DATE:20270101"] + \
                [f"X-N{i}:{i}" for i in range(10000)] + ["END:VEVENT"]
            lines[at:at] = event
            return at + 10001 + 1  # BEGIN, then the 10,001st property
        nest = [f"BEGIN:X-C{i}" for i in range(16)] + [f"END:X-C{i}" for i in reversed(range(16))]
        lines[at:at] = nest
        return at + 16

    # What the reader must report for a file it reads.
    def coverage(self):
        if not self.holiday_events:
            return None
        firsts = [d for d in (e.first_day() for e in self.holiday_events) if d is not None]
        if not firsts:
            return None
        first = min(firsts)
        start = ordinal(ymd(first)[0], 1, 1)
        if any(e.unbounded() for e in self.holiday_events):
            return start, LAST
        last = max(d for d in (e.last_day() for e in self.holiday_events) if d is not None)
        return start, ordinal(ymd(max(last, first))[0], 12, 31)

    def days_between(self, lo, hi):
        """{day: name} of the holidays from lo to hi: the first event in the file that gives a
        day names it."""
        out = {}
        for e in self.holiday_events:
            for d in e.days_between(lo, hi):
                out.setdefault(d, e.name or "")
        return out

    def plain_count(self, lo, hi):
        """The number of holidays from lo to hi when the file has a single plain rule (daily,
        or weekly on some weekdays, every period, one day long): counted, not listed."""
        if len(self.holiday_events) != 1:
            return None
        e = self.holiday_events[0]
        if len(e.rules) != 1 or e.rdates or e.exdates or e.length != 1:
            return None
        r = e.rules[0]
        if r.interval != 1 or r.count is not None or r.bymonth or r.bysetpos or \
                r.bymonthday or r.freq not in ("DAILY", "WEEKLY"):
            return None
        lo, hi = max(lo, r.dtstart), min(hi, r.end)
        wds = {wd for wd, _ in r.days} or set(range(7))
        full, rest = divmod(hi - lo + 1, 7)
        return full * len(wds) + sum(1 for o in range(hi - rest + 1, hi + 1) if weekday(o) in wds) \
            + (1 if weekday(r.dtstart) not in wds and lo == r.dtstart else 0)

    def span_days(self):
        """About how many days the file's rules look at, an upper bound of the work."""
        total = 0
        for e in self.holiday_events:
            for r in e.rules:
                end = r.end if r.count is None else (r.all()[-1] if r.all() else r.dtstart)
                total += max(0, end - r.dtstart) + 1
        return total


def physical_line(text_lines, logical):
    """The physical line (from 1) where logical line `logical` (from 1) begins."""
    for n, (_, at) in enumerate(text_lines):
        if at == logical:
            return n + 1
    raise ValueError(logical)


def fold_lines(rnd, lines):
    """Folds some long lines at 75 octets, never inside a character; keeps for each physical line
    the logical line it belongs to."""
    out = []
    for n, line in enumerate(lines, 1):
        if len(line.encode()) > 75 and rnd.random() < 0.7 or rnd.random() < 0.03:
            pieces, cur = [], ""
            for ch in line:
                if len((cur + ch).encode()) > rnd.choice([74, 75, 20]) and cur:
                    pieces.append(cur)
                    cur = ""
                cur += ch
            pieces.append(cur)
            out.append((pieces[0], n))
            out += [(rnd.choice([" ", "\t"]) + p, None) for p in pieces[1:]]
        else:
            out.append((line, n))
    return out


def big_event(rnd):
    """An event of very many days: a daily or weekday rule over thousands of years."""
    e = Event(rnd)
    e.timed = False
    e.start = ordinal(rnd.randint(100, 3000), 1, 1) + rnd.randint(0, 300)
    e.length, e.length_text, e.rdates, e.exdates, e.exdate_set = 1, None, [], [], set()
    # Without end, or to a day thousands of years later.
    until = ordinal(rnd.randint(6000, 9999), 1, 1) if rnd.random() < 0.4 else None
    r = Rule("DAILY", e.start, until=until) if rnd.random() < 0.5 else \
        Rule("WEEKLY", e.start, until=until, byday=[(w, 0) for w in range(5)])
    r.until_text, r.rscale = ical_date(until) if until else None, None
    e.rules = [r]
    return e


# ---------------------------------------------------------------------------------------------
# Criteria that use the holidays.

def criterion(rnd, lo):
    """A criterion active from day lo, as the criterion file writes it, and its days before the
    holiday treatment as a predicate; weekday classes 10 and 11 read the holidays."""
    treatment = rnd.randint(0, 2)
    times = sorted(rnd.sample(range(0, 86400, 900), rnd.randint(1, 3))) if rnd.random() < 0.5 \
        else []
    doc = {"activeStart": iso(lo) + "T00:00:00", "holidayTreatment": treatment}
    if times:
        doc["time"] = {"times": [f"{t // 3600:02d}:{t // 60 % 60:02d}" for t in times]}
    if rnd.random() < 0.4:
        n = rnd.choice([1, 1, 2, 3, 7, rnd.randint(1, 40)])
        doc.update(kind="dayInterval", dayInterval=n)
        rules = [lambda d, hol, n=n: (d - lo) % n == 0]
    else:
        specs, rules = [], []
        for _ in range(rnd.randint(1, 2)):
            months = sorted(rnd.sample(range(1, 13), rnd.randint(1, 12)))
            if rnd.random() < 0.5:
                mdays = sorted(rnd.sample(range(1, 32), rnd.randint(1, 6)))
                specs.append(dict(kind=1, months=months, daysOfMonth=mdays, weekdays=[],
                                  offset=0, occurrence=1, base=None))

                def rule(d, hol, months=months, mdays=mdays):
                    y, m, dd = ymd(d)
                    last = days_in_month(y, m)
                    return m in months and (dd in mdays or (31 in mdays and dd == last))
            else:
                classes = sorted(set(rnd.sample(range(1, 10), rnd.randint(0, 2)) +
                                     [rnd.choice([10, 11, rnd.randint(1, 9)])]))
                specs.append(dict(kind=2, months=months, daysOfMonth=[], weekdays=classes,
                                  offset=0, occurrence=1, base=None))

                def rule(d, hol, months=months, classes=classes):
                    if ymd(d)[1] not in months:
                        return False
                    wd = (weekday(d) + 1) % 7 + 1  # 1 Sunday .. 7 Saturday
                    weekend = wd in (1, 7)
                    for c in classes:
                        if (c <= 7 and wd == c) or (c == 8 and not weekend) or \
                                (c == 9 and weekend) or (c == 10 and not weekend and not hol) or \
                                (c == 11 and (weekend or hol)):
                            return True
                    return False
            rules.append(rule)
        doc.update(kind="dayList", days=specs)
    return doc, rules, treatment, times or [0]


def json_text(doc):
    return json.dumps(doc, ensure_ascii=False, separators=(",", ":"))


# ---------------------------------------------------------------------------------------------

class Probe:
    def __init__(self, path):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True, encoding="utf-8", bufsize=1)

    def ask(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        answer = self.p.stdout.readline()
        if not answer:
            sys.exit(f"holidayfiles: the probe ended at: {line}")
        return answer.rstrip("\n")

    def close(self):
        self.p.stdin.close()
        return self.p.wait()


def unhex(s):
    return bytes.fromhex(s).decode("utf-8")


class Checker:
    def __init__(self, probe, rnd):
        self.probe, self.rnd = probe, rnd
        self.failures = 0
        self.refusals = set()
        self.compared = {"files": 0, "refused": 0, "days": 0, "names": 0, "occurrences": 0,
                         "dateutil": 0, "cut": 0, "counted": 0}

    def fail(self, case, what):
        self.failures += 1
        if self.failures <= 12:
            print(f"MISMATCH {case.path}: {what}")

    def check(self, case):
        self.compared["files"] += 1
        hr, start, end, message = self.probe.ask(f"L {case.path}").split(" ", 3)
        hr, start, end = int(hr, 16), int(start) + EPOCH, int(end) + EPOCH
        message = None if message == "-" else unhex(message)
        if case.message:
            self.compared["refused"] += 1
            self.refusals.add(case.fault[0])
            if hr != E_INVALIDARG or message != case.message:
                self.fail(case, f"want refusal {case.message!r}, got {hr:#x} {message!r}")
            return
        if hr not in (S_OK, S_FALSE):
            self.fail(case, f"refused: {hr:#x} {message!r}")
            return
        self.check_dateutil(case)
        want = case.coverage()
        if want is None:
            if (start, end) != (EPOCH + 1, EPOCH) or hr != S_OK:
                self.fail(case, f"covers nothing: want 1899-12-31..1899-12-30 S_OK, got "
                                f"{iso(start)}..{iso(end)} {hr:#x} {message!r}")
            return
        if start != want[0]:
            self.fail(case, f"coverage start {iso(start)}, want {iso(want[0])}")
            return
        if hr == S_OK:
            if end != want[1]:
                self.fail(case, f"coverage end {iso(end)}, want {iso(want[1])}")
                return
        else:
            self.compared["cut"] += 1
            if not self.check_cut(case, end, want, message):
                return
        self.check_days(case, start, end)
        self.check_criteria(case, start, end)

    def check_cut(self, case, end, want, message):
        count = "it describes more than 1,000,000 holidays."
        work = "its recurrence rules take too much work to expand further."
        said = f'The iCalendar file "{case.path}" is read up to {iso(end)}: '
        tail = " Its holidays cover no day after that."
        if not (message.startswith(said) and message.endswith(tail)) or end >= want[1]:
            self.fail(case, f"read up to {iso(end)} (want {iso(want[1])}) with {message!r}")
            return False
        why = message[len(said):-len(tail)]
        if why == count:
            # The first 1,000,000 holidays: the last of them ends the coverage. They are counted
            # where that is quick (one plain daily or weekly rule), else the day must be one.
            n = case.plain_count(want[0], end)
            self.compared["counted"] += n is not None
            if (n is not None and n != MOST_HOLIDAYS) or not case.days_between(end, end):
                self.fail(case, f"cut at {iso(end)} after {n} holidays")
                return False
        elif why == work:
            if case.span_days() < 10000000:
                self.fail(case, f"cut for work at {iso(end)}, rules of {case.span_days()} days")
                return False
        else:
            self.fail(case, f"cut for no known reason: {message!r}")
            return False
        return True

    def windows(self, case, start, end):
        rnd = self.rnd
        out = [(start - 3, start + rnd.randint(30, 400)), (end - rnd.randint(30, 400), end + 3)]
        for e in case.holiday_events:
            out.append((e.start - 3, e.start + rnd.randint(20, 700)))
            for r in e.rules:
                if r.until is not None:
                    out.append((r.until - rnd.randint(20, 500), r.until + 5))
                if r.count is not None and r.all():
                    out.append((r.all()[-1] - rnd.randint(10, 300), r.all()[-1] + 10))
            for d in e.rdates[:2] + e.exdates[:2]:
                out.append((d - 5, d + 5))
        for _ in range(2):
            a = rnd.randint(start, end)
            out.append((a, a + rnd.randint(50, 600)))
        return [(max(FIRST, a), min(LAST, b)) for a, b in out if a <= LAST and b >= FIRST]

    def check_days(self, case, start, end):
        for a, b in self.windows(case, start, end):
            want = {d: n for d, n in case.days_between(a, b).items() if start <= d <= end}
            got, stray = {}, []
            line = self.probe.ask(f"H {a - EPOCH} {b - EPOCH}")
            for item in line.split():
                if item.startswith("!"):
                    stray.append(iso(int(item[1:]) + EPOCH))
                    continue
                d, name = item.split(":")
                got[int(d) + EPOCH] = unhex(name)
            self.compared["days"] += b - a + 1
            self.compared["names"] += len(want)
            if got != want or stray:
                extra = sorted(set(got) - set(want))[:5]
                missing = sorted(set(want) - set(got))[:5]
                names = [(iso(d), got[d], want[d]) for d in sorted(want) if d in got and
                         got[d] != want[d]][:3]
                self.fail(case, f"holidays {iso(a)}..{iso(b)}: extra {[iso(d) for d in extra]}, "
                                f"missing {[iso(d) for d in missing]}, names (got, want) {names}, "
                                f"names on no holiday {stray[:3]}")
                return

    def check_criteria(self, case, start, end):
        rnd = self.rnd
        for _ in range(2):
            lo = rnd.choice([start, rnd.randint(start, end), max(start, end - 200),
                             case.holiday_events[0].start])
            lo = max(FIRST, min(lo, LAST - 5))
            hi = min(LAST, lo + rnd.randint(30, 1500))
            doc, rules, treatment, times = criterion(rnd, lo)
            count = rnd.randint(1, 40)
            after = max(FIRST - EPOCH, lo - EPOCH) * 86400 - rnd.choice([1, 0, -3600])
            after = max(after, (FIRST - EPOCH) * 86400)
            holidays = {d for d in case.days_between(lo, hi) if start <= d <= end}
            want = []
            for d in range(lo, hi + 1):
                hol = d in holidays
                if not any(r(d, hol) for r in rules):
                    continue
                if (treatment == 1 and hol) or (treatment == 2 and not hol):
                    continue
                for t in times:
                    s = (d - EPOCH) * 86400 + t
                    if s > after:
                        want.append(s)
            want = want[:count]
            line = self.probe.ask(f"C {after} {count} {json_text(doc)}")
            got = [int(x) for x in line.split()]
            limit = (hi - EPOCH) * 86400 + 86399
            got = [t for t in got if t <= limit][:len(want)]
            self.compared["occurrences"] += len(want)
            if got != want:
                show = lambda ts: [f"{iso(t // 86400 + EPOCH)}+{t % 86400}" for t in ts[:8]]
                self.fail(case, f"criterion {json_text(doc)} after {after}: want {show(want)}, "
                                f"got {show(got)}")

    def check_dateutil(self, case):
        """dateutil's expansion of each rule whose DTSTART is one of its own days (there RFC 5545
        and dateutil give the same days) against the one worked out here."""
        for e in case.holiday_events:
            for r in e.rules:
                if not r.between(r.dtstart, r.dtstart) or r.period(r.period_of(r.dtstart)) is None \
                        or r.dtstart not in (r.period(r.period_of(r.dtstart)) or []):
                    continue
                if r.end < r.dtstart:
                    continue  # dateutil gives nothing, RFC 5545 DTSTART
                if len({n == 0 for _, n in r.byday}) > 1:
                    continue  # dateutil asks a day to match both the plain and the k-th weekdays
                if any(not 2 <= abs(n) <= 50 for n in r.byweekno):
                    continue  # dateutil leaves out the days a year's first or last week lends
                if r.freq == "WEEKLY" and r.bysetpos:
                    continue  # dateutil's first week begins at DTSTART, not at WKST
                ours = []
                for o in r.forward(0):
                    ours.append(o)
                    if len(ours) >= 60 or (r.count is not None and len(ours) >= r.count):
                        break
                span = (ours[-1] - ours[0]) if len(ours) >= 60 else (r.end - r.dtstart)
                if span > 200 * 366 and r.freq in ("DAILY", "WEEKLY") and len(ours) < 60:
                    continue
                if r.freq == "MONTHLY" and len(ours) < 60 and span > 3000 * 366:
                    continue
                theirs, whole = r.dateutil_days(60)
                if not whole:
                    ours = ours[:len(theirs)]
                self.compared["dateutil"] += len(theirs)
                if theirs != ours:
                    self.fail(case, f"RRULE {r.text(random.Random(0), None)} from "
                                    f"{iso(r.dtstart)}: dateutil {[iso(d) for d in theirs[:6]]}, "
                                    f"here {[iso(d) for d in ours[:6]]}")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    probe_path = sys.argv[1]
    # An empty SEED takes the environment's or the fixed one.
    seed = int(sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else
               os.environ.get("ZELVANE_ORACLE_SEED", "20270103"))
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 400
    rnd = random.Random(seed)
    print(f"holidayfiles: seed {seed} (ZELVANE_ORACLE_SEED={seed} repeats it)", flush=True)
    keep = os.environ.get("ZELVANE_ORACLE_KEEP")  # a folder that keeps the files
    if keep:
        os.makedirs(keep, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="zelvane-holidays-") as scratch:
        folder = keep or scratch
        probe = Probe(probe_path)
        checker = Checker(probe, rnd)
        for i in range(n):
            checker.check(Case(rnd, i, folder))
        status = probe.close()
    c = checker.compared
    print(f"holidayfiles: seed {seed}, {c['files']} files ({c['refused']} refused for "
          f"{len(checker.refusals)} of {len(FAULTS)} reasons, {c['cut']} "
          f"read up to a day, {c['counted']} of those counted), {c['days']} days and {c['names']} names, {c['occurrences']} "
          f"occurrences, {c['dateutil']} dateutil days compared, {checker.failures} mismatches")
    return 1 if checker.failures or status else 0


if __name__ == "__main__":
    sys.exit(main())
