#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Exported calendars against readers that are not ours.

Every calendar the engine exports is parsed with python3-icalendar and expanded with
python3-dateutil (rrulestr over the event's DTSTART, RRULE, RDATE and EXDATE, with DTSTART as
the first instance as RFC 5545 has it); the instants must be exactly the engine's occurrences up
to the horizon. The criteria are a hand-written table of every kind, time shape and holiday
treatment, and criteria generated from a fixed seed. Each exported calendar, imported again,
must give the same criterion file. Calendars written by hand in the forms calendar programs
write are imported, and the criterion's occurrences must be dateutil's expansion of the text.

The same exported calendars are read by a calendar program's own engine, Mozilla's ical.js
(installed by scripts/bootstrap into .cache/icaljs), run by node: its events must be the same.

Usage: readers.py PROBE [--icaljs DIR] [SEED] [COUNT]
"""
import datetime as dt
import json
import zoneinfo
import os
import random
import re
import subprocess
import sys
import tempfile

try:
    import icalendar
    from dateutil.rrule import rrulestr
except ImportError as e:  # the packages come from scripts/bootstrap
    sys.exit(f"readers: {e}; install python3-icalendar and python3-dateutil")

ALL_MONTHS = list(range(1, 13))


def spec(kind, months=ALL_MONTHS, days=(), weekdays=(), offset=0, occurrence=1, base=None):
    return {"kind": kind, "months": list(months), "daysOfMonth": list(days),
            "weekdays": list(weekdays), "offset": offset, "occurrence": occurrence, "base": base}


def day_list(specs, start="2027-01-01T00:00:00", end=None, treatment=0, time=None):
    return {"kind": "dayList", "days": specs, "activeStart": start, "activeEnd": end,
            "holidayTreatment": treatment, "time": time}


def interval(n, start="2027-01-01T00:00:00", end=None, treatment=0, time=None):
    return {"kind": "dayInterval", "dayInterval": n, "activeStart": start, "activeEnd": end,
            "holidayTreatment": treatment, "time": time}


def times(*t):
    return {"times": list(t)}


def every(n, unit, frm, to):
    return {"interval": n, "unit": unit, "from": frm, "to": to}


HORIZON = "2029-01-01T00:00:00"

# name: (criterion, horizon)
TABLE = {
    "every_3_days": interval(3),
    "every_day_every_7_hours": interval(1, time=every(7, "hours", "00:00", "23:59")),
    "every_5_days_every_15_minutes": interval(5, time=every(15, "minutes", "08:00", "09:00")),
    "days_1_and_last": day_list([spec(1, days=[1, 31])], time=times("08:00", "12:30")),
    "day_30_feb_apr": day_list([spec(1, months=[2, 4], days=[29, 30])]),
    "day_31_with_30": day_list([spec(1, days=[30, 31])]),
    "mon_wed_march": day_list([spec(2, months=[3], weekdays=[2, 4])],
                              time=times("09:00", "17:00")),
    "weekdays_class_8": day_list([spec(2, weekdays=[8])], time=times("07:45")),
    "weekend_class_9_june": day_list([spec(2, months=[6], weekdays=[9])]),
    "business_days": day_list([spec(2, months=[1, 5, 12], weekdays=[10])]),
    "non_business_days": day_list([spec(2, months=[12], weekdays=[11])]),
    "second_tuesday_quarterly": day_list([spec(3, months=[1, 4, 7, 10], weekdays=[3],
                                               occurrence=3)]),
    "last_friday": day_list([spec(3, weekdays=[6], occurrence=32)], time=times("16:00")),
    "fifth_thursday": day_list([spec(3, weekdays=[5], occurrence=6)]),
    "sixth_monday": day_list([spec(3, weekdays=[2], occurrence=7)] +
                             [spec(1, days=[10])]),
    "first_weekday_class_8": day_list([spec(3, weekdays=[8], occurrence=2)]),
    "third_weekday_class_8": day_list([spec(3, months=[2, 3], weekdays=[8], occurrence=4)]),
    "last_weekend_day": day_list([spec(3, months=[12], weekdays=[9], occurrence=32)]),
    "first_business_day": day_list([spec(3, weekdays=[10], occurrence=2)]),
    "last_non_business_day": day_list([spec(3, weekdays=[11], occurrence=32)]),
    "nearest_thursday_september": day_list([spec(3, months=[9], weekdays=[5], occurrence=1)]),
    "nearest_weekend_day_may": day_list([spec(3, months=[5], weekdays=[9], occurrence=1)]),
    "two_days_after_first_monday": day_list([spec(3, months=[1], weekdays=[2], occurrence=2,
                                                  offset=2)]),
    "monday_after_second_tuesday": day_list([spec(3, months=[2], weekdays=[2], occurrence=2,
                                                  base=spec(3, weekdays=[3], occurrence=3))]),
    "nearest_friday_to_month_end": day_list([spec(3, weekdays=[6], occurrence=1,
                                                  base=spec(1, days=[31]))]),
    "two_before_last_business_day_of_quarter": day_list(
        [spec(3, months=[3, 6, 9, 12], weekdays=[10], occurrence=32, offset=-2)],
        time=times("08:00")),
    "end_of_month_minus_2": day_list([spec(4, months=[2], offset=-2)]),
    "end_of_month_plus_3": day_list([spec(4, months=[12], offset=3)]),
    "easter_plus_1": day_list([spec(5, offset=1)]),
    "easter_minus_100": day_list([spec(5, offset=-100)]),
    "overlapping_rules": day_list([spec(1, days=[1, 15]), spec(3, weekdays=[2], occurrence=2),
                                   spec(2, weekdays=[2])], time=times("10:00")),
    "except_holidays_rule": day_list([spec(1, months=[1, 5, 12], days=[1, 25, 26])],
                                     treatment=1, time=times("09:00", "18:00")),
    "except_holidays_interval": interval(1, treatment=1, time=times("06:00")),
    "only_holidays_rule": day_list([spec(2, weekdays=[8])], treatment=2,
                                   time=times("12:00")),
    "only_holidays_interval": interval(2, treatment=2),
    "every_30_minutes_8_to_18": day_list([spec(2, weekdays=[8])],
                                         time=every(30, "minutes", "08:00", "18:00")),
    "every_hour_whole_day": day_list([spec(1, days=[5])], time=every(1, "hours", "00:00", "23:59")),
    "cross_product_times": interval(7, time=times("08:00", "08:30", "17:00", "17:30")),
    "seconds_in_times": interval(4, time=times("08:00:15", "08:00:45")),
    "start_mid_day": interval(2, start="2027-03-10T10:00:00", time=times("08:00", "12:00")),
    "end_mid_day": day_list([spec(2, weekdays=[2, 3])], end="2027-09-14T12:00:00",
                            time=times("08:00", "12:00", "16:00")),
    "ended_before_horizon": interval(1, end="2027-02-01T00:00:00", time=times("00:00")),
    "starts_after_end": interval(1, start="2030-01-01T00:00:00"),
    "zone_new_york_gap_moves": dict(interval(1, start="2027-03-01T00:00:00",
                                             time=times("01:30", "02:30", "03:30")),
                                    timeZone="America/New_York"),
    "zone_new_york_gap_skipped": dict(interval(1, start="2027-03-01T00:00:00",
                                               time=times("02:30", "09:00")),
                                      timeZone="America/New_York", clockChanges=1),
    "zone_berlin_repeat": dict(day_list([spec(2, weekdays=[1, 7])], start="2027-01-01T00:00:00",
                                        time=every(30, "minutes", "01:00", "03:00")),
                               timeZone="Europe/Berlin"),
    "zone_lord_howe": dict(interval(1, start="2027-09-01T00:00:00", time=times("02:15")),
                           timeZone="Australia/Lord_Howe"),
    "zone_utc_dates": dict(day_list([spec(5, offset=1)], time=times("08:00")), timeZone="UTC"),
    "example_file": day_list([spec(3, months=[1, 4, 7, 10], weekdays=[2], occurrence=2,
                                   offset=-2), spec(1, days=[15, 31])], treatment=1,
                             time=every(30, "minutes", "08:00", "18:00")),
}

# Calendars as calendar programs write them: name: (text, horizon)
HAND = {
    "weekly_mwf": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a1@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270104T090000
DTEND:20270104T093000
RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR
SUMMARY:Stand-up
END:VEVENT
END:VCALENDAR
""",
    "monthly_second_tuesday": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a2@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270112T140000
RRULE:FREQ=MONTHLY;BYDAY=2TU
SUMMARY:Patch day
END:VEVENT
END:VCALENDAR
""",
    "monthly_last_day_until": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a3@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270131T180000
RRULE:FREQ=MONTHLY;BYMONTHDAY=-1;UNTIL=20280630T235959
SUMMARY:Month end
END:VEVENT
END:VCALENDAR
""",
    "yearly_christmas_eve_all_day": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a4@example.com
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:20271224
DTEND;VALUE=DATE:20271225
RRULE:FREQ=YEARLY
SUMMARY:Christmas Eve
END:VEVENT
END:VCALENDAR
""",
    "every_third_day_count": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a5@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270105T073000
RRULE:FREQ=DAILY;INTERVAL=3;COUNT=10
SUMMARY:Watering
END:VEVENT
END:VCALENDAR
""",
    "last_weekday_of_month": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a6@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270129T170000
RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1
SUMMARY:Invoices
END:VEVENT
END:VCALENDAR
""",
    "two_times_one_rule": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a7@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270101T090000
RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15
END:VEVENT
BEGIN:VEVENT
UID:a8@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270101T170000
RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15
END:VEVENT
END:VCALENDAR
""",
    "weekly_count": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a9@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270106T100000
RRULE:FREQ=WEEKLY;COUNT=8
END:VEVENT
END:VCALENDAR
""",
    "yearly_first_monday_of_september": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a10@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270906T080000
RRULE:FREQ=YEARLY;BYMONTH=9;BYDAY=1MO
END:VEVENT
END:VCALENDAR
""",
    "daily_except_holidays": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a11@example.com
DTSTAMP:20260101T000000Z
DTSTART:20271220T080000
RRULE:FREQ=DAILY;UNTIL=20280110T235959
EXDATE:20271225T080000,20271226T080000,20280101T080000
END:VEVENT
END:VCALENDAR
""",
    "single_event": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a12@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270315T113000
DTEND:20270315T120000
SUMMARY:Once
END:VEVENT
END:VCALENDAR
""",
    "weekly_in_berlin": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VTIMEZONE
TZID:Europe/Berlin
BEGIN:DAYLIGHT
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
TZNAME:CEST
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
END:DAYLIGHT
BEGIN:STANDARD
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
TZNAME:CET
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
END:STANDARD
END:VTIMEZONE
BEGIN:VEVENT
UID:a14@example.com
DTSTAMP:20260101T000000Z
DTSTART;TZID=Europe/Berlin:20270105T083000
RRULE:FREQ=WEEKLY;BYDAY=TU,TH;UNTIL=20271231T225959Z
SUMMARY:Team meeting
END:VEVENT
END:VCALENDAR
""",
    "hourly_by_hour": """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Calendar//EN
BEGIN:VEVENT
UID:a13@example.com
DTSTAMP:20260101T000000Z
DTSTART:20270101T080000
RRULE:FREQ=DAILY;BYHOUR=8,12,16;BYMINUTE=0,30
END:VEVENT
END:VCALENDAR
""",
}


def holidays():
    """Fixed days and a seeded handful a year, 2019 to 2035."""
    rnd = random.Random(7)
    days = set()
    for y in range(2019, 2036):
        for m, d in ((1, 1), (5, 1), (12, 25), (12, 26)):
            days.add(dt.date(y, m, d))
        for _ in range(6):
            days.add(dt.date(y, 1, 1) + dt.timedelta(days=rnd.randrange(365)))
    return sorted(days)


def expand(text, until):
    """The instants of a calendar, by icalendar and dateutil alone (duplicates kept); times in
    a zone as aware datetimes."""
    # TZID names a zone of the tz database, which zoneinfo reads; python3-icalendar 4 cannot
    # turn every VTIMEZONE into a zone (a STANDARD rule with UNTIL in UTC), so it gets none.
    text = re.sub(rb"BEGIN:VTIMEZONE\r\n.*?END:VTIMEZONE\r\n", b"", text, flags=re.S)
    cal = icalendar.Calendar.from_ical(text)
    out = []
    far = dt.datetime(9999, 12, 31)
    for event in cal.walk("VEVENT"):
        def line(name, prop):
            tzid = prop.params.get("TZID")
            return name + (f";TZID={tzid}" if tzid else "") + ":" + prop.to_ical().decode()

        lines = [line("DTSTART", event["DTSTART"])]
        if "RRULE" in event:
            lines.append("RRULE:" + event["RRULE"].to_ical().decode())
        start = event.decoded("DTSTART")
        zone = start.tzinfo if isinstance(start, dt.datetime) else None
        # rrulestr reads DTSTART and RRULE (compatible: DTSTART is an instance); RDATE and EXDATE,
        # which it cannot read with a TZID, go in as python3-icalendar decodes them, their TZID
        # read by zoneinfo as for DTSTART (RFC 5545: a time in a gap takes the offset before
        # it, a repeated one its first instant).
        rules = rrulestr("\n".join(lines), compatible=True,
                         tzids=(lambda name: zoneinfo.ZoneInfo(name)) if zone else None)
        for name, add in (("RDATE", rules.rdate), ("EXDATE", rules.exdate)):
            values = event.get(name)
            if values is None:
                continue
            for v in values if isinstance(values, list) else [values]:
                tzid = v.params.get("TZID")
                for d in v.dts:
                    t = d.dt
                    if tzid and isinstance(t, dt.datetime):
                        t = t.replace(tzinfo=zoneinfo.ZoneInfo(tzid), fold=0)
                    add(t)
        if zone:
            out.extend(rules)  # every series of ours ends (UNTIL); cut by wall-clock time later
        else:
            out.extend(t for t in rules if t <= until)
    return sorted(out, key=lambda t: t.timestamp() if t.tzinfo else (t - far).total_seconds())


def changes_that_day(utc_text, zone):
    """Whether the zone's offset changes on the local day of an instant (UTC text)."""
    t = dt.datetime.fromisoformat(utc_text.replace("Z", "+00:00")).astimezone(zone)
    day = dt.datetime(t.year, t.month, t.day)
    offsets = {(day + dt.timedelta(hours=h)).replace(tzinfo=zone).utcoffset() for h in (0, 12)}
    offsets.add((day + dt.timedelta(hours=23, minutes=59)).replace(tzinfo=zone).utcoffset())
    return len(offsets) > 1


def cut(instants, zone, start, horizon):
    """Instants of a zone (aware datetimes) as UTC text, those whose wall-clock time lies
    within [start, horizon]."""
    out = []
    for t in instants:
        wall = t.astimezone(zone).replace(tzinfo=None)
        if start <= wall <= horizon:
            out.append(t.astimezone(dt.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"))
    return sorted(out)


def iso(t):
    return t.strftime("%Y-%m-%dT%H:%M:%S")


def probe(binary, mode, directory, holiday_file):
    r = subprocess.run([binary, mode, directory, holiday_file], capture_output=True, text=True)
    if r.returncode != 0:
        sys.stderr.write(r.stderr)
        raise SystemExit(f"readers: the probe failed ({mode})")


def generated(rnd):
    def months():
        return ALL_MONTHS if rnd.random() < 0.4 else sorted(rnd.sample(ALL_MONTHS,
                                                                      rnd.randint(1, 5)))

    def one_spec(depth=0):
        kind = rnd.choice([1, 1, 2, 2, 3, 3, 3, 4, 5])
        s = spec(kind, months=months())
        if kind == 1:
            s["daysOfMonth"] = sorted(rnd.sample(range(1, 32), rnd.randint(1, 4)))
        elif kind == 2:
            s["weekdays"] = sorted(rnd.sample(range(1, 12), rnd.randint(1, 3)))
        elif kind == 3:
            s["weekdays"] = [rnd.randint(1, 11)]
            s["occurrence"] = rnd.choice([1, 2, 3, 4, 5, 6, 7, 32, 32, rnd.randint(1, 32)])
            s["offset"] = 0 if rnd.random() < 0.6 else rnd.randint(-10, 10)
            if depth == 0 and rnd.random() < 0.15:
                s["base"] = one_spec(1)
        elif kind == 4:
            s["offset"] = rnd.randint(-10, 10)
        else:
            s["offset"] = rnd.randint(-60, 60)
        return s

    def time_part():
        r = rnd.random()
        if r < 0.25:
            return None
        if r < 0.6:
            return times(*sorted({f"{rnd.randrange(24):02d}:{rnd.choice([0, 15, 30, 45]):02d}"
                                  for _ in range(rnd.randint(1, 3))}))
        if r < 0.8:
            h = rnd.randint(0, 20)
            return every(rnd.choice([20, 30, 45, 90]), "minutes", f"{h:02d}:00",
                         f"{min(23, h + rnd.randint(0, 2)):02d}:{rnd.choice([0, 30]):02d}")
        return every(rnd.randint(1, 6), "hours", f"{rnd.randint(0, 8):02d}:00", "23:59")

    start = dt.datetime(2024, 1, 1) + dt.timedelta(days=rnd.randrange(3000),
                                                   minutes=rnd.choice([0, 0, 0, 570, 1234]))
    end = None
    if rnd.random() < 0.35:
        end = iso(start + dt.timedelta(days=rnd.randint(0, 900), minutes=rnd.randrange(1440)))
    treatment = rnd.choice([0, 0, 0, 1, 2])
    if rnd.random() < 0.2:
        c = interval(rnd.randint(1, 40), iso(start), end, treatment, time_part())
    else:
        c = day_list([one_spec() for _ in range(rnd.randint(1, 4))], iso(start), end, treatment,
                     time_part())
    if rnd.random() < 0.15:
        c["timeZone"] = rnd.choice(["Europe/Berlin", "America/New_York", "Australia/Sydney",
                                    "Asia/Kolkata", "UTC"])
        c["clockChanges"] = rnd.choice([0, 1])
    horizon = start + dt.timedelta(days=rnd.randint(30, 800))
    return c, iso(horizon.replace(hour=23, minute=59, second=59))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    args = sys.argv[1:]
    binary = args.pop(0)
    icaljs = None
    if args and args[0] == "--icaljs":
        icaljs = args[1]
        args = args[2:]
        if not os.path.isfile(os.path.join(icaljs, "node_modules", "ical.js", "package.json")):
            sys.exit(f"readers: no ical.js in {icaljs}; run scripts/bootstrap")
    seed = int(args[0]) if len(args) > 0 else 24
    count = int(args[1]) if len(args) > 1 else 2000
    failures = []
    with tempfile.TemporaryDirectory() as directory:
        holiday_file = os.path.join(directory, "holidays.txt")
        with open(holiday_file, "w") as f:
            f.write("".join(d.isoformat() + "\n" for d in holidays()))

        # Export: the table and the generated criteria.
        cases = {name: (c, HORIZON) for name, c in TABLE.items()}
        rnd = random.Random(seed)
        for i in range(count):
            cases[f"generated_{i}"] = generated(rnd)
        export_dir = os.path.join(directory, "export")
        os.mkdir(export_dir)
        with open(os.path.join(export_dir, "cases.txt"), "w") as f:
            for name, (c, horizon) in cases.items():
                with open(os.path.join(export_dir, name + ".json"), "w") as j:
                    json.dump(c, j)
                f.write(f"{name} {horizon}\n")
        probe(binary, "export", export_dir, holiday_file)
        instants = 0
        zoned = {}
        for name, (c, horizon) in cases.items():
            base = os.path.join(export_dir, name)
            if os.path.exists(base + ".err"):
                failures.append(f"{name}: not exported: {open(base + '.err').read()}")
                continue
            if os.path.exists(base + ".invalid"):
                failures.append(f"{name}: libical, reading it again: {open(base + '.invalid').read()}")
            with open(base + ".ics", "rb") as f:
                text = f.read()
            if b"\r\n" not in text or b"\n" in text.replace(b"\r\n", b""):
                failures.append(f"{name}: lines do not all end in CRLF")
            if max(len(line) for line in text.split(b"\r\n")) > 75:
                failures.append(f"{name}: a line is longer than 75 octets")
            until = dt.datetime.fromisoformat(horizon)
            zone = zoneinfo.ZoneInfo(c["timeZone"]) if c.get("timeZone") else None
            if zone:
                start = dt.datetime.fromisoformat(c["activeStart"])
                utc = [dt.datetime.fromisoformat(t.replace("Z", "+00:00"))
                       for t in open(base + ".occ").read().split()]
                ours = cut(utc, zone, start, until)
                theirs = cut(expand(text, until), zone, start, until)
                zoned[name] = (zone, start, until, ours)
            else:
                ours = [dt.datetime.fromisoformat(t) for t in open(base + ".occ").read().split()]
                theirs = expand(text, until)
            instants += len(ours)
            if ours != theirs:
                missing = sorted(set(ours) - set(theirs))[:3]
                extra = sorted(set(theirs) - set(ours))[:3]
                dupes = len(theirs) - len(set(theirs))
                failures.append(f"{name}: engine {len(ours)}, dateutil {len(theirs)}; missing "
                                f"{[str(t) for t in missing]}, extra {[str(t) for t in extra]}, "
                                f"{dupes} twice")
            if open(base + ".back").read() != open(base + ".json").read():
                failures.append(f"{name}: imported again, the criterion differs:\n"
                                f"{open(base + '.back').read()}")
        print(f"exported {len(cases)} criteria, {instants} occurrences compared")

        if icaljs:
            listing = os.path.join(directory, "icaljs.txt")
            with open(listing, "w") as f:
                for name, (c, horizon) in cases.items():
                    if os.path.exists(os.path.join(export_dir, name + ".ics")):
                        f.write(f"{os.path.join(export_dir, name)}.ics {horizon}\n")
            reader = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icaljs_reader.mjs")
            r = subprocess.run(["node", reader, icaljs, listing], capture_output=True, text=True)
            if r.returncode != 0:
                sys.stderr.write(r.stderr)
                sys.exit("readers: ical.js failed")
            for name in cases:
                base = os.path.join(export_dir, name)
                if not os.path.exists(base + ".ics"):
                    continue
                theirs = open(base + ".icaljs").read().split()
                if name in zoned:
                    # ical.js reads a wall-clock time in a gap with the offset after it and a
                    # repeated one at its second instant, where RFC 5545 (and dateutil above)
                    # take the offset before and the first: days of clock changes are left
                    # out of this comparison.
                    zone, start, until, ours = zoned[name]
                    theirs = cut([dt.datetime.fromisoformat(t.replace("Z", "+00:00"))
                                  for t in theirs], zone, start, until)
                    ours = [t for t in ours if not changes_that_day(t, zone)]
                    theirs = [t for t in theirs if not changes_that_day(t, zone)]
                else:
                    ours = open(base + ".occ").read().split()
                if ours != theirs:
                    missing = sorted(set(ours) - set(theirs))[:3]
                    extra = sorted(set(theirs) - set(ours))[:3]
                    failures.append(f"{name}: engine {len(ours)}, ical.js {len(theirs)}; missing "
                                    f"{missing}, extra {extra}")
            print(f"ical.js read the same {len(cases)} calendars")

        # Import: calendars written by hand.
        import_dir = os.path.join(directory, "import")
        os.mkdir(import_dir)
        with open(os.path.join(import_dir, "cases.txt"), "w") as f:
            for name, text in HAND.items():
                with open(os.path.join(import_dir, name + ".ics"), "w", newline="\r\n") as g:
                    g.write(text)
                f.write(f"{name} {HORIZON}\n")
        probe(binary, "import", import_dir, holiday_file)
        for name, text in HAND.items():
            base = os.path.join(import_dir, name)
            if os.path.exists(base + ".err"):
                failures.append(f"{name}: not imported: {open(base + '.err').read()}")
                continue
            until = dt.datetime.fromisoformat(HORIZON)
            criterion = json.load(open(base + ".json"))
            if criterion.get("timeZone"):
                zone = zoneinfo.ZoneInfo(criterion["timeZone"])
                start = dt.datetime.fromisoformat(criterion["activeStart"])
                ours = cut([dt.datetime.fromisoformat(t.replace("Z", "+00:00"))
                            for t in open(base + ".occ").read().split()], zone, start, until)
                theirs = cut(expand(text.replace("\n", "\r\n").encode(), until), zone, start,
                             until)
            else:
                ours = [dt.datetime.fromisoformat(t) for t in open(base + ".occ").read().split()]
                theirs = expand(text.encode(), until)
            if ours != theirs:
                failures.append(f"{name}: imported {len(ours)} occurrences, dateutil "
                                f"{len(theirs)}: {[iso(t) for t in ours[:4]]} against "
                                f"{[iso(t) for t in theirs[:4]]}")
        print(f"imported {len(HAND)} calendars written by hand")
    for f in failures:
        print("FAIL", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
