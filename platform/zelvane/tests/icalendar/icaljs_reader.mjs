// The second reader of the exported calendars: Mozilla's ical.js, the recurrence engine of a
// mail program's calendar, with its own expansion of RRULE, RDATE and EXDATE.
//
// Usage: node icaljs_reader.mjs ICALJS_DIR LIST
// LIST has one "FILE.ics HORIZON" a line; for each, FILE.icaljs gets the instants of all events
// up to HORIZON (ISO, floating), one a line, sorted.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [dir, list] = process.argv.slice(2);
const ICAL = (await import(pathToFileURL(join(dir, "node_modules/ical.js/dist/ical.js")).href))
  .default;

const pad = (n, w = 2) => String(n).padStart(w, "0");
const iso = (t) =>
  `${pad(t.year, 4)}-${pad(t.month)}-${pad(t.day)}T${pad(t.hour)}:${pad(t.minute)}:${pad(t.second)}`;
// A time in a zone as its instant in UTC ("...Z"), through the calendar's VTIMEZONE.
const text = (t) => (t.zone && t.zone.tzid !== "floating" ? iso(t.convertToZone(ICAL.Timezone.utcTimezone)) + "Z" : iso(t));

for (const line of readFileSync(list, "utf8").split("\n")) {
  const [file, horizon] = line.trim().split(" ");
  if (!file)
    continue;
  const until = ICAL.Time.fromDateTimeString(horizon);
  const calendar = new ICAL.Component(ICAL.parse(readFileSync(file, "utf8")));
  for (const vtimezone of calendar.getAllSubcomponents("vtimezone"))
    ICAL.TimezoneService.register(vtimezone);
  const out = [];
  for (const vevent of calendar.getAllSubcomponents("vevent")) {
    const event = new ICAL.Event(vevent);
    // Every rule of ours ends (UNTIL); ical.js may hand out a later instant before an earlier
    // one, so the whole series is read and cut at the horizon.
    const it = event.iterator();
    const zoned = event.startDate.zone && event.startDate.zone.tzid !== "floating";
    // A zoned series is cut by the reader of the results, by wall-clock time.
    for (let t = it.next(), n = 0; t && n < 10000000; t = it.next(), n++)
      if (zoned || t.compare(until) <= 0)
        out.push(text(t));
  }
  out.sort();
  writeFileSync(file.replace(/\.ics$/, ".icaljs"), out.join("\n") + (out.length ? "\n" : ""));
}
