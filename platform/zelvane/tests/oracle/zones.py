#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The engine's instants in time zones against Python's zoneinfo.

zoneinfo reads the same tz files as the engine (through QTimeZone), so an updated tzdata
package changes both. The two ClockChanges policies are written here plainly:

- a wall-clock time that does not exist (a gap) is read with the offset from before the gap,
  which moves it forward by the gap's length (policy 0), or it is skipped (policy 1);
- a wall-clock time that happens twice fires once, at its first instant;
- an instant reached twice (a moved time landing on another occurrence) fires once.

First a table of worked cases (each with the instants a person worked out, checked against
both), then criteria generated from a seed across zones and the years 1970 to 2100.

Usage: zones.py PROBE [SEED] [CRITERIA]
"""
import datetime as dt
import random
import subprocess
import sys
from zoneinfo import ZoneInfo, available_timezones

EPOCH = dt.datetime(1899, 12, 30)
UTC = dt.timezone.utc


def seconds(naive):
    return round((naive - EPOCH).total_seconds())


def naive_of(s):
    return EPOCH + dt.timedelta(seconds=s)


def instant(local, zone, policy):
    """The UTC instant (naive) of a wall-clock time, or None when the policy skips it."""
    early = local - local.replace(tzinfo=zone, fold=0).utcoffset()
    late = local - local.replace(tzinfo=zone, fold=1).utcoffset()
    first, second = min(early, late), max(early, late)
    exists = any(u.replace(tzinfo=UTC).astimezone(zone).replace(tzinfo=None) == local
                 for u in (first, second))
    if exists:
        return first  # a repeated time: its first instant
    if policy == 1:
        return None
    return second  # in a gap: with the offset from before it, that is moved forward


def expected(case):
    """The first `count` instants after `after` of every `interval` days from `start`."""
    zone = ZoneInfo(case["zone"])
    start, times = case["start"], sorted(set(case["times"]))
    after = case["after"]
    found = set()
    # Wall-clock days from a little before the local date of `after` (offsets are below 26 h).
    first_day = max(start.date(), (after - dt.timedelta(days=2)).date())
    k = -(-(first_day - start.date()).days // case["interval"])
    day = start.date() + dt.timedelta(days=k * case["interval"])
    end = case.get("end")
    while True:
        for t in times:
            local = dt.datetime.combine(day, t)
            if local < start or (end and local > end):
                continue
            u = instant(local, zone, case["policy"])
            if u is not None and u > after:
                found.add(u)
        done = sorted(found)[:case["count"]]
        if (len(done) == case["count"] and day > done[-1].date() + dt.timedelta(days=2)) or \
                (end and dt.datetime.combine(day, dt.time()) > end) or day.year >= 9999:
            return done
        day += dt.timedelta(days=case["interval"])


def question(case):
    times = sorted(set(case["times"]))
    parts = ["Z", case["zone"], case["policy"], "S", seconds(case["after"]), case["count"], 0, 0,
             seconds(case["start"]), len(times)]
    parts += [t.hour * 3600 + t.minute * 60 + t.second for t in times]
    parts += ["I", case["interval"]]
    if case.get("end"):
        raise ValueError("the probe's questions have no active end")
    return " ".join(str(p) for p in parts)


def iso(u, zone):
    return u.replace(tzinfo=UTC).astimezone(ZoneInfo(zone)).isoformat()


def T(text):
    return dt.time.fromisoformat(text)


def D(text):
    return dt.datetime.fromisoformat(text)


def every(first, last, minutes):
    t, out = D("2000-01-01T" + first), []
    while t <= D("2000-01-01T" + last):
        out.append(t.time())
        t += dt.timedelta(minutes=minutes)
    return out


# Worked cases: `start` is the local active start, `after` a UTC instant, `want` the instants
# in the zone's wall-clock time with their offsets.
CASES = [
    dict(name="New York: 2:30 does not exist, moved to 3:30 EDT", zone="America/New_York",
         policy=0, start=D("2027-03-12T00:00"), times=[T("02:30")], interval=1,
         after=D("2027-03-13T12:00"), count=2,
         want=["2027-03-14T03:30:00-04:00", "2027-03-15T02:30:00-04:00"]),
    dict(name="New York: 2:30 skipped", zone="America/New_York", policy=1,
         start=D("2027-03-12T00:00"), times=[T("02:30")], interval=1,
         after=D("2027-03-13T12:00"), count=2,
         want=["2027-03-15T02:30:00-04:00", "2027-03-16T02:30:00-04:00"]),
    dict(name="New York: 1:30 happens twice, fires at the first", zone="America/New_York",
         policy=0, start=D("2027-11-01T00:00"), times=[T("01:30")], interval=1,
         after=D("2027-11-06T12:00"), count=2,
         want=["2027-11-07T01:30:00-04:00", "2027-11-08T01:30:00-05:00"]),
    dict(name="New York: repeated hour under skipping", zone="America/New_York", policy=1,
         start=D("2027-11-01T00:00"), times=[T("01:30")], interval=1,
         after=D("2027-11-06T12:00"), count=2,
         want=["2027-11-07T01:30:00-04:00", "2027-11-08T01:30:00-05:00"]),
    dict(name="Berlin: spring", zone="Europe/Berlin", policy=0, start=D("2027-03-01T00:00"),
         times=[T("02:30")], interval=1, after=D("2027-03-27T12:00"), count=2,
         want=["2027-03-28T03:30:00+02:00", "2027-03-29T02:30:00+02:00"]),
    dict(name="Berlin: autumn", zone="Europe/Berlin", policy=1, start=D("2027-10-01T00:00"),
         times=[T("02:30")], interval=1, after=D("2027-10-30T12:00"), count=2,
         want=["2027-10-31T02:30:00+02:00", "2027-11-01T02:30:00+01:00"]),
    dict(name="Lord Howe: a 30-minute gap", zone="Australia/Lord_Howe", policy=0,
         start=D("2027-09-01T00:00"), times=[T("02:15")], interval=1,
         after=D("2027-10-02T00:00"), count=2,
         want=["2027-10-03T02:45:00+11:00", "2027-10-04T02:15:00+11:00"]),
    dict(name="Lord Howe: a 30-minute repeat", zone="Australia/Lord_Howe", policy=0,
         start=D("2027-03-01T00:00"), times=[T("01:45")], interval=1,
         after=D("2027-04-03T00:00"), count=2,
         want=["2027-04-04T01:45:00+11:00", "2027-04-05T01:45:00+10:30"]),
    dict(name="Apia: 30 December 2011 did not exist", zone="Pacific/Apia", policy=0,
         start=D("2011-12-28T12:00"), times=[T("12:00")], interval=1,
         after=D("2011-12-28T00:00"), count=4,
         want=["2011-12-28T12:00:00-10:00", "2011-12-29T12:00:00-10:00",
               "2011-12-31T12:00:00+14:00", "2012-01-01T12:00:00+14:00"]),
    dict(name="Apia: skipped day, skipping", zone="Pacific/Apia", policy=1,
         start=D("2011-12-28T12:00"), times=[T("12:00")], interval=1,
         after=D("2011-12-28T00:00"), count=3,
         want=["2011-12-28T12:00:00-10:00", "2011-12-29T12:00:00-10:00",
               "2011-12-31T12:00:00+14:00"]),
    dict(name="Kathmandu: +05:45", zone="Asia/Kathmandu", policy=0, start=D("2027-01-01T00:00"),
         times=[T("09:00")], interval=7, after=D("2027-01-01T00:00"), count=2,
         want=["2027-01-01T09:00:00+05:45", "2027-01-08T09:00:00+05:45"]),
    dict(name="Kathmandu: 1986 from +05:30 to +05:45", zone="Asia/Kathmandu", policy=0,
         start=D("1985-12-30T00:00"), times=[T("00:10")], interval=1,
         after=D("1985-12-30T00:00"), count=3,
         want=["1985-12-31T00:10:00+05:30", "1986-01-01T00:25:00+05:45",
               "1986-01-02T00:10:00+05:45"]),
    dict(name="Moscow 2014: an hour back outside daylight saving", zone="Europe/Moscow",
         policy=0, start=D("2014-10-20T00:00"), times=[T("01:30")], interval=1,
         after=D("2014-10-25T00:00"), count=2,
         want=["2014-10-26T01:30:00+04:00", "2014-10-27T01:30:00+03:00"]),
    dict(name="Nuuk 2023: -03 to -02 for good (newer than ICU 72's data)", zone="America/Nuuk",
         policy=0, start=D("2023-03-20T00:00"), times=[T("22:30")], interval=1,
         after=D("2023-03-25T12:00"), count=2,
         want=["2023-03-25T23:30:00-02:00", "2023-03-26T22:30:00-02:00"]),
    dict(name="Nuuk: no change in October 2023", zone="America/Nuuk", policy=0,
         start=D("2023-10-01T00:00"), times=[T("12:00")], interval=1,
         after=D("2023-10-28T00:00"), count=3,
         want=["2023-10-28T12:00:00-02:00", "2023-10-29T12:00:00-02:00",
               "2023-10-30T12:00:00-02:00"]),
    dict(name="Nuuk 2024: daylight saving at -01", zone="America/Nuuk", policy=0,
         start=D("2024-03-01T00:00"), times=[T("23:30")], interval=1,
         after=D("2024-03-30T12:00"), count=2,
         want=["2024-03-31T00:30:00-01:00", "2024-03-31T23:30:00-01:00"]),
    dict(name="Every 15 minutes 1:00 to 4:00 over the spring gap", zone="America/New_York",
         policy=0, start=D("2027-03-14T00:00"), times=every("01:00", "04:00", 15), interval=1,
         after=D("2027-03-14T00:00"), count=9,
         want=["2027-03-14T01:00:00-05:00", "2027-03-14T01:15:00-05:00",
               "2027-03-14T01:30:00-05:00", "2027-03-14T01:45:00-05:00",
               "2027-03-14T03:00:00-04:00", "2027-03-14T03:15:00-04:00",
               "2027-03-14T03:30:00-04:00", "2027-03-14T03:45:00-04:00",
               "2027-03-14T04:00:00-04:00"]),
    dict(name="Every 15 minutes 1:00 to 4:00, skipping", zone="America/New_York", policy=1,
         start=D("2027-03-14T00:00"), times=every("01:00", "04:00", 15), interval=1,
         after=D("2027-03-14T00:00"), count=10),
    dict(name="Every 15 minutes 1:00 to 4:00 over the autumn repeat", zone="America/New_York",
         policy=0, start=D("2027-11-07T00:00"), times=every("01:00", "04:00", 15), interval=1,
         after=D("2027-11-07T00:00"), count=9,
         want=["2027-11-07T01:00:00-04:00", "2027-11-07T01:15:00-04:00",
               "2027-11-07T01:30:00-04:00", "2027-11-07T01:45:00-04:00",
               "2027-11-07T02:00:00-05:00", "2027-11-07T02:15:00-05:00",
               "2027-11-07T02:30:00-05:00", "2027-11-07T02:45:00-05:00",
               "2027-11-07T03:00:00-05:00"]),
    dict(name="Every 15 minutes across Berlin's spring", zone="Europe/Berlin", policy=0,
         start=D("2027-03-28T00:00"), times=every("01:00", "04:00", 15), interval=1,
         after=D("2027-03-27T00:00"), count=12),
    dict(name="A list with a time in the gap, out of wall-clock order", zone="America/New_York",
         policy=0, start=D("2027-03-13T00:00"), times=[T("01:30"), T("02:30"), T("03:15")],
         interval=1, after=D("2027-03-14T00:00"), count=4,
         want=["2027-03-14T01:30:00-05:00", "2027-03-14T03:15:00-04:00",
               "2027-03-14T03:30:00-04:00", "2027-03-15T01:30:00-04:00"]),
    dict(name="After an instant between a time and its moved neighbour", zone="America/New_York",
         policy=0, start=D("2027-03-13T00:00"), times=[T("02:30"), T("03:15")], interval=1,
         after=D("2027-03-14T07:10"), count=3,
         want=["2027-03-14T03:15:00-04:00", "2027-03-14T03:30:00-04:00",
               "2027-03-15T02:30:00-04:00"]),
    dict(name="A list with a time in the repeated hour", zone="Europe/Berlin", policy=0,
         start=D("2027-10-30T00:00"), times=[T("01:59"), T("02:00"), T("02:59"), T("03:00")],
         interval=1, after=D("2027-10-30T12:00"), count=4,
         want=["2027-10-31T01:59:00+02:00", "2027-10-31T02:00:00+02:00",
               "2027-10-31T02:59:00+02:00", "2027-10-31T03:00:00+01:00"]),
    dict(name="The active range starts inside the gap", zone="America/New_York", policy=0,
         start=D("2027-03-14T02:15"), times=every("01:00", "04:00", 15), interval=1,
         after=D("2027-03-01T00:00"), count=6,
         want=["2027-03-14T03:00:00-04:00", "2027-03-14T03:15:00-04:00",
               "2027-03-14T03:30:00-04:00", "2027-03-14T03:45:00-04:00",
               "2027-03-14T04:00:00-04:00", "2027-03-15T01:00:00-04:00"]),
    dict(name="The active range starts inside the gap, skipping", zone="America/New_York",
         policy=1, start=D("2027-03-14T02:30"), times=[T("02:30")], interval=1,
         after=D("2027-03-01T00:00"), count=1, want=["2027-03-15T02:30:00-04:00"]),
    dict(name="Every 3 days across a change", zone="Europe/Berlin", policy=0,
         start=D("2027-03-22T02:30"), times=[T("02:30")], interval=3,
         after=D("2027-03-01T00:00"), count=3,
         want=["2027-03-22T02:30:00+01:00", "2027-03-25T02:30:00+01:00",
               "2027-03-28T03:30:00+02:00"]),
    dict(name="UTC", zone="UTC", policy=0, start=D("2027-03-14T00:00"), times=[T("02:30")],
         interval=1, after=D("2027-03-13T12:00"), count=1, want=["2027-03-14T02:30:00+00:00"]),
    dict(name="Etc/GMT-2 is two hours east", zone="Etc/GMT-2", policy=0,
         start=D("2027-03-14T00:00"), times=[T("02:30")], interval=1,
         after=D("2027-03-13T12:00"), count=1, want=["2027-03-14T02:30:00+02:00"]),
    dict(name="Before New York's first change: local mean time", zone="America/New_York",
         policy=0, start=D("1850-06-01T12:00"), times=[T("12:00")], interval=1,
         after=D("1850-06-01T00:00"), count=1, want=["1850-06-01T12:00:00-04:56:02"]),
    dict(name="Beyond the explicit data: the final rule", zone="America/New_York", policy=0,
         start=D("2525-03-01T00:00"), times=[T("02:30")], interval=1,
         after=D("2525-03-01T00:00"), count=16),
    dict(name="Far beyond: 9027", zone="Europe/Berlin", policy=0,
         start=D("9027-03-20T00:00"), times=[T("02:30")], interval=1,
         after=D("9027-03-20T00:00"), count=10),
    dict(name="Sydney, southern hemisphere", zone="Australia/Sydney", policy=0,
         start=D("2027-03-28T00:00"), times=every("01:30", "03:30", 30), interval=1,
         after=D("2027-03-28T00:00"), count=14),
]


def ask(probe, questions):
    run = subprocess.run([probe], input="\n".join(questions) + "\n", capture_output=True,
                         text=True, check=False)
    if run.returncode != 0:
        sys.exit(f"zones: the probe failed: {run.stderr}")
    lines = run.stdout.splitlines()
    if len(lines) != len(questions):
        sys.exit(f"zones: {len(questions)} questions, {len(lines)} answers")
    return [[naive_of(int(x)) for x in line.split()] for line in lines]


def transition_near(zone, year, rng):
    """A day on which the zone's offset changes in the year, if it has one, else any day."""
    z = ZoneInfo(zone)
    noon = dt.datetime(year, 1, 1, 12, tzinfo=UTC)
    prev = noon.astimezone(z).utcoffset()
    changes = []
    for d in range(1, 366):
        t = noon + dt.timedelta(days=d)
        off = t.astimezone(z).utcoffset()
        if off != prev:
            changes.append((t - dt.timedelta(days=1)).astimezone(z).replace(tzinfo=None))
        prev = off
    if changes and rng.random() < 0.85:
        return rng.choice(changes)
    return dt.datetime(year, 1, 1) + dt.timedelta(days=rng.randrange(365))


def generated(seed, n):
    rng = random.Random(seed)
    zones = sorted(available_timezones())
    cases = []
    for i in range(n):
        zone = rng.choice(zones)
        day = transition_near(zone, rng.randrange(1970, 2101), rng)
        interval = rng.choice([1, 1, 1, 2, 3, 7])
        if rng.random() < 0.5:
            times = sorted({dt.time(rng.randrange(24), rng.choice([0, 15, 30, 45, 59]))
                            for _ in range(rng.randrange(1, 5))})
        else:
            first = rng.randrange(0, 3 * 60)
            step = rng.choice([15, 20, 30, 60])
            times = [dt.time((first + k * step) // 60, (first + k * step) % 60)
                     for k in range(rng.randrange(2, 12)) if first + k * step < 24 * 60]
        start = dt.datetime.combine(day.date() - dt.timedelta(days=rng.randrange(0, 4)),
                                    dt.time(rng.randrange(24), rng.choice([0, 30])))
        after = start - dt.timedelta(hours=rng.randrange(0, 48))
        cases.append(dict(name=f"generated {i}", zone=zone, policy=rng.randrange(2), start=start,
                          times=times, interval=interval, after=after,
                          count=rng.randrange(1, 25)))
    return cases


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    probe = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 23
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    failures = 0
    for case in CASES:
        if "want" in case:
            got = [iso(u, case["zone"]) for u in expected(case)]
            if got != case["want"]:
                failures += 1
                print(f"FAIL (worked case against zoneinfo) {case['name']}:\n"
                      f"  worked   {case['want']}\n  zoneinfo {got}")
    cases = CASES + generated(seed, n)
    answers = ask(probe, [question(c) for c in cases])
    for case, got in zip(cases, answers):
        want = expected(case)
        if got != want:
            failures += 1
            if failures <= 20:
                print(f"FAIL {case['name']} ({case['zone']}, policy {case['policy']}, "
                      f"start {case['start']}, times {[str(t) for t in case['times']]}, "
                      f"every {case['interval']} days, after {case['after']}Z):\n"
                      f"  zoneinfo {[iso(u, case['zone']) for u in want]}\n"
                      f"  engine   {[iso(u, case['zone']) for u in got]}")
    print(f"{len(cases)} criteria ({len(CASES)} worked, {n} generated from seed {seed}), "
          f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
