<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Description</name>
    <message>
        <source>no day of the month</source>
        <comment>subject</comment>
        <translation>kein Tag des Monats</translation>
    </message>
    <message>
        <source>no day of the month</source>
        <comment>object</comment>
        <translation>keinem Tag des Monats</translation>
    </message>
    <message>
        <source>day %1 %2</source>
        <comment>subject</comment>
        <translation>Tag %1 %2</translation>
    </message>
    <message>
        <source>day %1 %2</source>
        <comment>object</comment>
        <translation>Tag %1 %2</translation>
    </message>
    <message>
        <source>days %1 %2</source>
        <comment>subject</comment>
        <translation>Tage %1 %2</translation>
    </message>
    <message>
        <source>days %1 %2</source>
        <comment>object</comment>
        <translation>den Tagen %1 %2</translation>
    </message>
    <message>
        <source>day %1 and the last day %2</source>
        <comment>subject</comment>
        <translation>Tag %1 und der letzte Tag %2</translation>
    </message>
    <message>
        <source>day %1 and the last day %2</source>
        <comment>object</comment>
        <translation>Tag %1 und dem letzten Tag %2</translation>
    </message>
    <message>
        <source>days %1 and the last day %2</source>
        <comment>subject</comment>
        <translation>Tage %1 und der letzte Tag %2</translation>
    </message>
    <message>
        <source>days %1 and the last day %2</source>
        <comment>object</comment>
        <translation>den Tagen %1 und dem letzten Tag %2</translation>
    </message>
    <message>
        <source>the last day %1</source>
        <comment>subject</comment>
        <translation>der letzte Tag %1</translation>
    </message>
    <message>
        <source>the last day %1</source>
        <comment>object</comment>
        <translation>dem letzten Tag %1</translation>
    </message>
    <message>
        <source>no day of the week %1</source>
        <comment>subject</comment>
        <translation>kein Wochentag %1</translation>
    </message>
    <message>
        <source>no day of the week %1</source>
        <comment>object</comment>
        <translation>keinem Wochentag %1</translation>
    </message>
    <message>
        <source>every %1 %2</source>
        <comment>subject</comment>
        <translation>jeden %1 %2</translation>
    </message>
    <message>
        <source>every %1 %2</source>
        <comment>object</comment>
        <translation>jedem %1 %2</translation>
    </message>
    <message>
        <source>the %1 %2 %3</source>
        <comment>subject</comment>
        <translation>der %1 %2 %3</translation>
    </message>
    <message>
        <source>the %1 %2 %3</source>
        <comment>object</comment>
        <translation>dem %1 %2 %3</translation>
    </message>
    <message>
        <source>the last %1 %2</source>
        <comment>subject</comment>
        <translation>der letzte %1 %2</translation>
    </message>
    <message>
        <source>the last %1 %2</source>
        <comment>object</comment>
        <translation>dem letzten %1 %2</translation>
    </message>
    <message>
        <source>the nearest %1 to the beginning of the month %2</source>
        <comment>subject</comment>
        <translation>der %1 %2, der dem Monatsanfang am nächsten liegt</translation>
    </message>
    <message>
        <source>the nearest %1 to the beginning of the month %2</source>
        <comment>object</comment>
        <translation>dem %1 %2, der dem Monatsanfang am nächsten liegt</translation>
    </message>
    <message>
        <source>the %1 %2 %3 counted from %4</source>
        <comment>subject</comment>
        <translation>der %1 %2 %3, gezählt ab %4</translation>
    </message>
    <message>
        <source>the %1 %2 %3 counted from %4</source>
        <comment>object</comment>
        <translation>dem %1 %2 %3, gezählt ab %4</translation>
    </message>
    <message>
        <source>the last %1 %2 counted from %3</source>
        <comment>subject</comment>
        <translation>der letzte %1 %2, gezählt ab %3</translation>
    </message>
    <message>
        <source>the last %1 %2 counted from %3</source>
        <comment>object</comment>
        <translation>dem letzten %1 %2, gezählt ab %3</translation>
    </message>
    <message>
        <source>the nearest %1 %2 to %3</source>
        <comment>subject</comment>
        <translation>der %1 %2, der %3 am nächsten liegt</translation>
    </message>
    <message>
        <source>the nearest %1 %2 to %3</source>
        <comment>object</comment>
        <translation>dem %1 %2, der %3 am nächsten liegt</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) before %1</source>
        <comment>subject</comment>
        <translation>
            <numerusform>%n Tag vor %1</numerusform>
            <numerusform>%n Tage vor %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) before %1</source>
        <comment>object</comment>
        <translation>
            <numerusform>dem Tag %n Tag vor %1</numerusform>
            <numerusform>dem Tag %n Tage vor %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) after %1</source>
        <comment>subject</comment>
        <translation>
            <numerusform>%n Tag nach %1</numerusform>
            <numerusform>%n Tage nach %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) after %1</source>
        <comment>object</comment>
        <translation>
            <numerusform>dem Tag %n Tag nach %1</numerusform>
            <numerusform>dem Tag %n Tage nach %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Easter</source>
        <comment>subject</comment>
        <translation>Ostern</translation>
    </message>
    <message>
        <source>Easter</source>
        <comment>object</comment>
        <translation>Ostern</translation>
    </message>
    <message>
        <source>a day of unknown kind %1</source>
        <comment>subject</comment>
        <translation>ein Tag unbekannter Art %1</translation>
    </message>
    <message>
        <source>a day of unknown kind %1</source>
        <comment>object</comment>
        <translation>einem Tag unbekannter Art %1</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <comment>the last two of a list of alternatives</comment>
        <translation>%1 oder %2</translation>
    </message>
    <message>
        <source>of every month</source>
        <translation>jedes Monats</translation>
    </message>
    <message>
        <source>(no month selected)</source>
        <translation>(kein Monat ausgewählt)</translation>
    </message>
    <message>
        <source>of %1</source>
        <comment>a list of months</comment>
        <translation>im %1</translation>
    </message>
    <message>
        <source>in %1</source>
        <comment>a list of months</comment>
        <translation>im %1</translation>
    </message>
    <message>
        <source>weekday (%1 to %2)</source>
        <translation>Wochentag (%1 bis %2)</translation>
    </message>
    <message>
        <source>weekend day (%1 or %2)</source>
        <translation>Wochenendtag (%1 oder %2)</translation>
    </message>
    <message>
        <source>business day</source>
        <translation>Arbeitstag</translation>
    </message>
    <message>
        <source>non-business day</source>
        <translation>Nichtarbeitstag</translation>
    </message>
    <message>
        <source>(no day of the week)</source>
        <translation>(kein Wochentag)</translation>
    </message>
    <message>
        <source>(occurrence %1)</source>
        <translation>(Vorkommen %1)</translation>
    </message>
    <message>
        <source>the day specification</source>
        <translation>der Tagesangabe</translation>
    </message>
    <message>
        <source>base day %1</source>
        <translation>Basistag %1</translation>
    </message>
    <message>
        <source>a base day that loops back on itself</source>
        <translation>einem Basistag, der auf sich selbst zurückführt</translation>
    </message>
    <message>
        <source>every minute from %1 to %2</source>
        <translation>jede Minute von %1 bis %2</translation>
    </message>
    <message numerus="yes">
        <source>every %n minutes from %1 to %2</source>
        <translation>
            <numerusform>alle %n Minuten von %1 bis %2</numerusform>
            <numerusform>alle %n Minuten von %1 bis %2</numerusform>
        </translation>
    </message>
    <message>
        <source>every hour from %1 to %2</source>
        <translation>jede Stunde von %1 bis %2</translation>
    </message>
    <message numerus="yes">
        <source>every %n hours from %1 to %2</source>
        <translation>
            <numerusform>alle %n Stunden von %1 bis %2</numerusform>
            <numerusform>alle %n Stunden von %1 bis %2</numerusform>
        </translation>
    </message>
    <message>
        <source>every %1 (unknown unit %2) from %3 to %4</source>
        <translation>alle %1 (unbekannte Einheit %2) von %3 bis %4</translation>
    </message>
    <message>
        <source>at no time</source>
        <translation>zu keiner Uhrzeit</translation>
    </message>
    <message>
        <source>at %1</source>
        <comment>a list of times</comment>
        <translation>um %1</translation>
    </message>
    <message>
        <source>except on holidays</source>
        <translation>außer an Feiertagen</translation>
    </message>
    <message>
        <source>only on holidays</source>
        <translation>nur an Feiertagen</translation>
    </message>
    <message>
        <source>with the unknown holiday treatment %1</source>
        <translation>mit der unbekannten Feiertagsregel %1</translation>
    </message>
    <message>
        <source>until %1 at %2</source>
        <comment>the end of the active range: a date, a time</comment>
        <translation>bis %1 um %2</translation>
    </message>
    <message>
        <source>every day</source>
        <translation>jeden Tag</translation>
    </message>
    <message numerus="yes">
        <source>every %n days</source>
        <translation>
            <numerusform>alle %n Tage</numerusform>
            <numerusform>alle %n Tage</numerusform>
        </translation>
    </message>
    <message>
        <source>no days</source>
        <translation>keine Tage</translation>
    </message>
    <message>
        <source>; </source>
        <comment>between the parts of a criterion with day specifications</comment>
        <translation>; </translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the parts of a criterion with a day interval</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 time</source>
        <comment>the zone a criterion is read in: a place</comment>
        <translation>Ortszeit %1</translation>
    </message>
    <message>
        <source>%1 time</source>
        <comment>the zone a criterion is read in: a zone that names no place, such as UTC or Etc/GMT-2</comment>
        <translation>Zeitzone %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the time part, then the zone it is read in</comment>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>Findings</name>
    <message>
        <source>The day interval is %1; it must be at least 1.</source>
        <translation>Der Tagesabstand ist %1; er muss mindestens 1 sein.</translation>
    </message>
    <message>
        <source>No days are specified, so the criterion never triggers.</source>
        <translation>Es sind keine Tage angegeben, daher löst das Kriterium nie aus.</translation>
    </message>
    <message>
        <source>The kind of day specification (%1) is unknown, so these days can never be found.</source>
        <translation>Die Art der Tagesangabe (%1) ist unbekannt, daher können diese Tage nie gefunden werden.</translation>
    </message>
    <message>
        <source>No month is selected, so these days never occur.</source>
        <translation>Es ist kein Monat ausgewählt, daher kommen diese Tage nie vor.</translation>
    </message>
    <message>
        <source>No day of the month is selected.</source>
        <translation>Es ist kein Tag des Monats ausgewählt.</translation>
    </message>
    <message>
        <source>None of the selected days occurs in the selected months.</source>
        <translation>Keiner der ausgewählten Tage kommt in den ausgewählten Monaten vor.</translation>
    </message>
    <message>
        <source>Day 29 occurs in February only in leap years.</source>
        <translation>Tag 29 kommt im Februar nur in Schaltjahren vor.</translation>
    </message>
    <message>
        <source>Day 30 never occurs in February.</source>
        <translation>Tag 30 kommt im Februar nie vor.</translation>
    </message>
    <message>
        <source>No day of the week is selected.</source>
        <translation>Es ist kein Wochentag ausgewählt.</translation>
    </message>
    <message>
        <source>No day of the week is selected; exactly one is needed to count from.</source>
        <translation>Es ist kein Wochentag ausgewählt; zum Zählen wird genau einer gebraucht.</translation>
    </message>
    <message numerus="yes">
        <source>%n days of the week are selected; exactly one is needed to count from.</source>
        <translation>
            <numerusform>%n Wochentag ist ausgewählt; zum Zählen wird genau einer gebraucht.</numerusform>
            <numerusform>%n Wochentage sind ausgewählt; zum Zählen wird genau einer gebraucht.</numerusform>
        </translation>
    </message>
    <message>
        <source>The occurrence %1 is outside the range from Nearest (1) to 31st / Last (32).</source>
        <translation>Das Vorkommen %1 liegt außerhalb des Bereichs von Nächster (1) bis 31. / Letzter (32).</translation>
    </message>
    <message numerus="yes">
        <source>The offset of %n day(s) before the day is more than a year.</source>
        <translation>
            <numerusform>Der Abstand von %n Tag vor dem Tag ist größer als ein Jahr.</numerusform>
            <numerusform>Der Abstand von %n Tagen vor dem Tag ist größer als ein Jahr.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The offset of %n day(s) after the day is more than a year.</source>
        <translation>
            <numerusform>Der Abstand von %n Tag nach dem Tag ist größer als ein Jahr.</numerusform>
            <numerusform>Der Abstand von %n Tagen nach dem Tag ist größer als ein Jahr.</numerusform>
        </translation>
    </message>
    <message>
        <source>The base day is not used: only an n-th weekday is counted from a base day.</source>
        <translation>Der Basistag wird nicht verwendet: Nur ein n-ter Wochentag wird ab einem Basistag gezählt.</translation>
    </message>
    <message>
        <source>The base days loop back on themselves (the day specification is counted from itself), so the day can never be found.</source>
        <translation>Die Basistage führen im Kreis (die Tagesangabe wird ab sich selbst gezählt), daher kann der Tag nie gefunden werden.</translation>
    </message>
    <message>
        <source>The base days loop back on themselves (base day %1 is counted from the day specification), so the day can never be found.</source>
        <translation>Die Basistage führen im Kreis (Basistag %1 wird ab der Tagesangabe gezählt), daher kann der Tag nie gefunden werden.</translation>
    </message>
    <message>
        <source>The base days loop back on themselves (base day %1 is counted from itself), so the day can never be found.</source>
        <translation>Die Basistage führen im Kreis (Basistag %1 wird ab sich selbst gezählt), daher kann der Tag nie gefunden werden.</translation>
    </message>
    <message>
        <source>The base days loop back on themselves (base day %1 is counted from base day %2), so the day can never be found.</source>
        <translation>Die Basistage führen im Kreis (Basistag %1 wird ab Basistag %2 gezählt), daher kann der Tag nie gefunden werden.</translation>
    </message>
    <message>
        <source>Day specification %1</source>
        <translation>Tagesangabe %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>which day specification: the finding</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1, base day %2: %3</source>
        <comment>which day specification, which of its base days: the finding</comment>
        <translation>%1, Basistag %2: %3</translation>
    </message>
    <message>
        <source>Base day %1: %2</source>
        <comment>which base day: the finding</comment>
        <translation>Basistag %1: %2</translation>
    </message>
    <message>
        <source>The time interval is %1; it must be at least 1.</source>
        <translation>Der Zeitabstand ist %1; er muss mindestens 1 sein.</translation>
    </message>
    <message>
        <source>The unit of the time interval (%1) is neither minutes nor hours.</source>
        <translation>Die Einheit des Zeitabstands (%1) ist weder Minuten noch Stunden.</translation>
    </message>
    <message>
        <source>The end of the time range (%1) lies before its start (%2).</source>
        <translation>Das Ende des Zeitbereichs (%1) liegt vor seinem Anfang (%2).</translation>
    </message>
    <message>
        <source>No times are listed, so the criterion never triggers.</source>
        <translation>Es sind keine Uhrzeiten aufgeführt, daher löst das Kriterium nie aus.</translation>
    </message>
    <message>
        <source>The time %1 is listed more than once.</source>
        <translation>Die Uhrzeit %1 ist mehrfach aufgeführt.</translation>
    </message>
    <message>
        <source>The end of the active range lies before its start, so the criterion never triggers.</source>
        <translation>Das Ende des aktiven Zeitraums liegt vor seinem Anfang, daher löst das Kriterium nie aus.</translation>
    </message>
    <message>
        <source>The holiday treatment %1 is unknown.</source>
        <translation>Die Feiertagsregel %1 ist unbekannt.</translation>
    </message>
    <message>
        <source>Each setting is valid, but together they never trigger: there is no date on which the criterion fires.</source>
        <translation>Jede Einstellung ist gültig, aber zusammen lösen sie nie aus: Es gibt kein Datum, an dem das Kriterium auslöst.</translation>
    </message>
    <message>
        <source>Each setting is valid, but together they select no day: these days never occur.</source>
        <translation>Jede Einstellung ist gültig, aber zusammen wählen sie keinen Tag aus: Diese Tage kommen nie vor.</translation>
    </message>
    <message>
        <source>The holiday calendar knows its holidays only up to %1; after that no day counts as a holiday, but the criterion goes on triggering.</source>
        <comment>the last day the calendar covers</comment>
        <translation>Der Feiertagskalender kennt Feiertage nur bis %1; danach gilt kein Tag als Feiertag, das Kriterium löst aber weiter aus.</translation>
    </message>
    <message>
        <source>The holiday calendar knows no holidays at all, so no day counts as a holiday.</source>
        <translation>Der Feiertagskalender kennt überhaupt keine Feiertage, daher gilt kein Tag als Feiertag.</translation>
    </message>
    <message>
        <source>at %1 that day</source>
        <comment>where a time moved out of a gap fires</comment>
        <translation>an diesem Tag um %1</translation>
    </message>
    <message>
        <source>at %1 on %2</source>
        <comment>where a time moved out of a gap fires: the next day</comment>
        <translation>am %2 um %1</translation>
    </message>
    <message>
        <source>%1 does not exist on %2 in %3 (the clocks go forward); it fires %4. With ClockChanges 1 it would be skipped that day.</source>
        <comment>a time of the rule, a day, a place, where it fires</comment>
        <translation>%1 gibt es am %2 in %3 nicht (die Uhren werden vorgestellt); die Zeit wird %4 ausgelöst. Mit ClockChanges 1 entfiele sie an diesem Tag.</translation>
    </message>
    <message>
        <source>%1 does not exist on %2 in %3 (the clocks go forward); it is skipped that day. With ClockChanges 0 it would fire %4.</source>
        <comment>a time of the rule, a day, a place, where it would fire</comment>
        <translation>%1 gibt es am %2 in %3 nicht (die Uhren werden vorgestellt); an diesem Tag entfällt die Zeit. Mit ClockChanges 0 würde sie %4 ausgelöst.</translation>
    </message>
    <message>
        <source>%1 happens twice on %2 in %3 (the clocks go back); it fires once, at the first %1 (%4).</source>
        <comment>a time of the rule, a day, a place, the zone&apos;s abbreviation before the change</comment>
        <translation>%1 gibt es am %2 in %3 zweimal (die Uhren werden zurückgestellt); die Zeit wird einmal ausgelöst, beim ersten %1 (%4).</translation>
    </message>
</context>
</TS>
