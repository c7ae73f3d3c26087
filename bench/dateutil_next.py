#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Times python-dateutil's rrule on the queries bench_occurrences hands it.

Standard input: one line per rule ("R <RRULE>"), then one per query ("Q <rule> <dtstart>"),
dates as YYYYMMDD. Each rule is parsed once; each query moves it to dtstart at the given day (rrule.replace, as
a program that keeps its rules would) and takes its first occurrence. Standard output: the answers, one YYYYMMDD a line, then "ns_per_query <N>", timed
around the queries alone.
"""
import sys
import time
from datetime import datetime

from dateutil.rrule import rrulestr


def day(text):
    return datetime(int(text[0:4]), int(text[4:6]), int(text[6:8]))


def main():
    rules, queries = [], []
    for line in sys.stdin:
        kind, _, rest = line.rstrip("\n").partition(" ")
        if kind == "R":
            rules.append(rrulestr(rest, dtstart=datetime(1900, 1, 1)))
        elif kind == "Q":
            rule, start = rest.split()
            queries.append((rules[int(rule)], day(start)))
    answers = [None] * len(queries)
    begin = time.perf_counter_ns()
    for i, (rule, start) in enumerate(queries):
        answers[i] = next(iter(rule.replace(dtstart=start)), None)
    took = time.perf_counter_ns() - begin
    out = sys.stdout
    for a in answers:
        out.write(a.strftime("%Y%m%d\n") if a else "none\n")
    out.write("ns_per_query %.1f\n" % (took / max(1, len(queries))))


if __name__ == "__main__":
    main()
