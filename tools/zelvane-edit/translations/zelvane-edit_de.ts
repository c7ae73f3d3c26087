<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>zelvane-edit</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 (see zelvane-edit --help)</source>
        <translation>%1 (siehe zelvane-edit --help)</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>--next: expected a whole number from 1 to %1, not &quot;%2&quot;</source>
        <translation>--next: eine ganze Zahl von 1 bis %1 erwartet, nicht „%2“</translation>
    </message>
    <message>
        <source>--between: FROM &quot;%1&quot; is not a date such as 2027-02-01 or 2027-02-01T08:00</source>
        <translation>--between: VON „%1“ ist kein Datum wie 2027-02-01 oder 2027-02-01T08:00</translation>
    </message>
    <message>
        <source>--between: TO &quot;%1&quot; is not a date such as 2027-02-28 or 2027-02-28T18:00</source>
        <translation>--between: BIS „%1“ ist kein Datum wie 2027-02-28 oder 2027-02-28T18:00</translation>
    </message>
    <message>
        <source>--between: TO lies before FROM</source>
        <translation>--between: BIS liegt vor VON</translation>
    </message>
    <message>
        <source>--format: expected text or json, not &quot;%1&quot;</source>
        <translation>--format: text oder json erwartet, nicht „%1“</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>more than one FILE: %1</source>
        <translation>mehr als eine DATEI: %1</translation>
    </message>
    <message>
        <source>%1 needs a FILE</source>
        <translation>%1 braucht eine DATEI</translation>
    </message>
    <message>
        <source>The engine answered no list of dates.</source>
        <translation>Das Modul hat keine Liste von Daten geliefert.</translation>
    </message>
    <message>
        <source>This engine computes no occurrences.</source>
        <translation>Dieses Modul berechnet keine Termine.</translation>
    </message>
    <message>
        <source>zelvane-edit: the search stopped after %1 steps of work; the next occurrence is later than %2</source>
        <translation>zelvane-edit: die Suche hat nach %1 Arbeitsschritten aufgehört; der nächste Termin liegt nach %2</translation>
    </message>
    <message>
        <source>zelvane-edit: warning: %1</source>
        <translation>zelvane-edit: Warnung: %1</translation>
    </message>
    <message>
        <source>zelvane-edit: only the first %1 occurrences are printed</source>
        <translation>zelvane-edit: nur die ersten %1 Termine werden ausgegeben</translation>
    </message>
    <message>
        <source>The engine has no holiday calendars.</source>
        <translation>Das Modul hat keine Feiertagskalender.</translation>
    </message>
    <message>
        <source>not an iCalendar file of holidays</source>
        <translation>keine iCalendar-Datei mit Feiertagen</translation>
    </message>
    <message>
        <source>zelvane-edit: the edits are kept in %1</source>
        <translation>zelvane-edit: die Änderungen werden in %1 aufbewahrt</translation>
    </message>
    <message>
        <source>zelvane-edit: the edits cannot be kept beside the file either; they follow on standard output</source>
        <translation>zelvane-edit: die Änderungen können auch nicht neben der Datei aufbewahrt werden; sie folgen auf der Standardausgabe</translation>
    </message>
    <message>
        <source>Cancelled; nothing was changed.</source>
        <translation>Abgebrochen; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>zelvane-edit: %1</source>
        <translation>zelvane-edit: %1</translation>
    </message>
    <message>
        <source>zelvane-edit: out of memory</source>
        <translation>zelvane-edit: nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>zelvane-edit: an unexpected failure</source>
        <translation>zelvane-edit: ein unerwarteter Fehler</translation>
    </message>
    <message>
        <source>Time zones:
  --tz ZONE          read the criterion in ZONE of the tz database (Europe/Berlin,
                     America/New_York, UTC) instead of the file&apos;s timeZone
  --utc              print the instants of --next and --between in UTC (Z)
With a zone in force, --next and --between print instants with their offset
(2027-03-14T03:30:00-04:00), and FROM and TO are read in the zone unless they carry an
offset or Z (2027-03-14T07:30Z). Without one, times are wall-clock times, as stored.

</source>
        <translation>Zeitzonen:
  --tz ZONE          das Kriterium in ZONE der tz-Datenbank lesen (Europe/Berlin,
                     America/New_York, UTC) statt in der timeZone der Datei
  --utc              die Zeitpunkte von --next und --between in UTC (Z) ausgeben
Gilt eine Zone, geben --next und --between Zeitpunkte mit ihrem Versatz aus
(2027-03-14T03:30:00-04:00), und VON und BIS werden in der Zone gelesen, außer sie tragen
einen Versatz oder Z (2027-03-14T07:30Z). Ohne Zone sind Zeiten Uhrzeiten, wie gespeichert.

</translation>
    </message>
    <message>
        <source>--utc goes with --next or --between</source>
        <translation>--utc gehört zu --next oder --between</translation>
    </message>
    <message>
        <source>The time zone %1 cannot be read.</source>
        <translation>Die Zeitzone %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>--utc: the criterion has no time zone; give it one with --tz or its timeZone</source>
        <translation>--utc: das Kriterium hat keine Zeitzone; geben Sie ihm eine mit --tz oder seiner timeZone</translation>
    </message>
    <message>
        <source>--between: an offset or Z needs a time zone; the criterion has none (give it one with --tz)</source>
        <translation>--between: ein Versatz oder Z braucht eine Zeitzone; das Kriterium hat keine (geben Sie ihm eine mit --tz)</translation>
    </message>
    <message>
        <source>This engine has no time zones.</source>
        <translation>Diese Engine kennt keine Zeitzonen.</translation>
    </message>
    <message>
        <source>--tz: %1</source>
        <translation>--tz: %1</translation>
    </message>
    <message>
        <source>zelvane-edit: only %1 of %2 occurrences follow; the holidays are known up to %3</source>
        <translation>zelvane-edit: nur %1 von %2 Terminen folgen; die Feiertage sind bis %3 bekannt</translation>
    </message>
    <message>
        <source>zelvane-edit: only %1 of %2 occurrences follow</source>
        <translation>zelvane-edit: nur %1 von %2 Terminen folgen</translation>
    </message>
    <message>
        <source>usage: zelvane-edit [--no-preview] [--holidays ICS] [--] [FILE]
       zelvane-edit --next N [--holidays ICS] [--format text|json] [--] FILE
       zelvane-edit --between FROM TO [--holidays ICS] [--format text|json] [--] FILE
       zelvane-edit --describe [--format text|json] [--] FILE
       zelvane-edit --export-ics OUT|- [--horizon DATE] [--holidays ICS] [--] FILE
       zelvane-edit --import-ics IN.ics [--force] [--holidays ICS] [--] FILE
Opens the criterion editor on the criterion stored in FILE (a new criterion when FILE is
absent or does not exist yet). OK writes the criterion back to FILE and prints its
description; Cancel changes nothing. Before the editor opens, FILE is read whole and
checked: a damaged file is reported with the place of the fault, and a file that cannot
be written is reported too. A symbolic link is followed and stays a link.

Options:
  --no-preview       open the editor without its preview of the next occurrences
  --holidays ICS     the holidays of the criterion, from an iCalendar file
  --next N           print the next N occurrences (1 to 100000) from now on, one a line,
                     as local ISO 8601 times (2027-02-01T08:00), each followed by the
                     name of its day&apos;s holiday when it is one; needs no display
  --between FROM TO  print the occurrences from FROM to TO (2027-02-01 or
                     2027-02-01T08:00; a TO without a time means the end of that day),
                     the first 100000 of them when there are more
  --describe         print the description of FILE&apos;s criterion; needs no display
  --export-ics OUT   write FILE&apos;s criterion as an iCalendar file OUT (- for standard
                     output) whose events fire when the criterion fires
  --horizon DATE     the last day the iCalendar file covers (2029-01-31); by default
                     two years after the later of today and the active start
  --import-ics IN    make FILE&apos;s criterion from the iCalendar file IN; FILE is written
                     only when it does not exist yet or with --force
  --force            let --import-ics replace an existing FILE
  --format text|json the output of --next, --between and --describe: plain text (the
                     default) or JSON for scripts
  --                 ends the options, for a FILE whose name starts with &apos;-&apos;
  -h, --help         this text

</source>
        <translation>Aufruf: zelvane-edit [--no-preview] [--holidays ICS] [--] [DATEI]
        zelvane-edit --next N [--holidays ICS] [--format text|json] [--] DATEI
        zelvane-edit --between VON BIS [--holidays ICS] [--format text|json] [--] DATEI
        zelvane-edit --describe [--format text|json] [--] DATEI
        zelvane-edit --export-ics AUS|- [--horizon TAG] [--holidays ICS] [--] DATEI
        zelvane-edit --import-ics EIN.ics [--force] [--holidays ICS] [--] DATEI
Öffnet den Kriterieneditor mit dem Kriterium, das in DATEI gespeichert ist (ein neues
Kriterium, wenn DATEI fehlt oder noch nicht existiert). OK schreibt das Kriterium in DATEI
zurück und gibt seine Beschreibung aus; Abbrechen ändert nichts. Bevor sich der Editor
öffnet, wird DATEI ganz gelesen und geprüft: eine beschädigte Datei wird mit der Stelle des
Fehlers gemeldet, ebenso eine Datei, die nicht geschrieben werden kann. Einem symbolischen
Link wird gefolgt; er bleibt ein Link.

Optionen:
  --no-preview       den Editor ohne seine Vorschau der nächsten Termine öffnen
  --holidays ICS     die Feiertage des Kriteriums, aus einer iCalendar-Datei
  --next N           die nächsten N Termine (1 bis 100000) ab jetzt ausgeben, einen je
                     Zeile, als lokale ISO-8601-Zeiten (2027-02-01T08:00), jeweils gefolgt
                     vom Namen des Feiertags, wenn der Tag einer ist; braucht keine Anzeige
  --between VON BIS  die Termine von VON bis BIS ausgeben (2027-02-01 oder
                     2027-02-01T08:00; ein BIS ohne Uhrzeit meint das Ende jenes Tages),
                     die ersten 100000, wenn es mehr sind
  --describe         die Beschreibung des Kriteriums von DATEI ausgeben; braucht keine
                     Anzeige
  --export-ics AUS   das Kriterium von DATEI als iCalendar-Datei AUS schreiben (- für
                     die Standardausgabe), deren Termine auslösen, wenn das Kriterium auslöst
  --horizon TAG      der letzte Tag, den die iCalendar-Datei abdeckt (2029-01-31);
                     voreingestellt zwei Jahre nach dem späteren von heute und dem Beginn
  --import-ics EIN   das Kriterium von DATEI aus der iCalendar-Datei EIN bilden; DATEI wird
                     nur geschrieben, wenn sie noch nicht existiert oder mit --force
  --force            --import-ics eine vorhandene DATEI ersetzen lassen
  --format text|json die Ausgabe von --next, --between und --describe: reiner Text (die
                     Voreinstellung) oder JSON für Skripte
  --                 beendet die Optionen, für eine DATEI, deren Name mit „-“ beginnt
  -h, --help         dieser Text

</translation>
    </message>
    <message>
        <source>--horizon: &quot;%1&quot; is not a date such as 2029-01-31 or 2029-01-31T18:00</source>
        <translation>--horizon: „%1“ ist kein Datum wie 2029-01-31 oder 2029-01-31T18:00</translation>
    </message>
    <message>
        <source>--next, --between, --describe, --export-ics and --import-ics go one at a time</source>
        <translation>--next, --between, --describe, --export-ics und --import-ics gehen nur einzeln</translation>
    </message>
    <message>
        <source>--horizon goes with --export-ics</source>
        <translation>--horizon gehört zu --export-ics</translation>
    </message>
    <message>
        <source>--force goes with --import-ics</source>
        <translation>--force gehört zu --import-ics</translation>
    </message>
    <message>
        <source>This engine writes no iCalendar.</source>
        <translation>Diese Engine schreibt kein iCalendar.</translation>
    </message>
    <message>
        <source>%1 exists already; --force replaces it</source>
        <translation>%1 existiert bereits; --force ersetzt die Datei</translation>
    </message>
</context>
</TS>
