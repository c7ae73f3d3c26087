<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Help</name>
    <message>
        <source>Help Not Available</source>
        <translation>Hilfe nicht verfügbar</translation>
    </message>
    <message>
        <source>The help file could not be found.</source>
        <translation>Die Hilfedatei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Online help is not available. Please make sure that you selected the online help feature when installing the software, and that you have Internet Explorer 3.0 or later installed.</source>
        <translation>Die Online-Hilfe ist nicht verfügbar. Bitte stellen Sie sicher, dass Sie bei der Installation der Software die Online-Hilfe ausgewählt haben und dass Internet Explorer 3.0 oder neuer installiert ist.</translation>
    </message>
</context>
<context>
    <name>MiniMonth</name>
    <message>
        <source>Calendar of %1</source>
        <translation>Kalender für %1</translation>
    </message>
    <message>
        <source>: fires, first at %1</source>
        <translation>: löst aus, zuerst um %1</translation>
    </message>
    <message>
        <source>: fires</source>
        <translation>: löst aus</translation>
    </message>
    <message>
        <source>holiday: %1</source>
        <translation>Feiertag: %1</translation>
    </message>
    <message>
        <source>left out by the holiday treatment</source>
        <translation>wegen der Feiertagsregel ausgelassen</translation>
    </message>
    <message>
        <source>left out: the days chosen exclude holidays</source>
        <translation>ausgelassen: die gewählten Tage schließen Feiertage aus</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Holiday</source>
        <translation>Feiertag</translation>
    </message>
    <message>
        <source>The next occurrence lies after %1, too far ahead to work out.</source>
        <translation>Die nächste Auslösung liegt nach %1, zu weit voraus, um sie zu berechnen.</translation>
    </message>
    <message>
        <source>The rule does not fire on or after %1.</source>
        <translation>Die Regel löst am %1 und danach nicht aus.</translation>
    </message>
    <message>
        <source>Each setting is valid, but together they select no day: these days never occur.</source>
        <translation>Jede Einstellung ist gültig, aber zusammen wählen sie keinen Tag aus: Diese Tage kommen nie vor.</translation>
    </message>
    <message>
        <source>These days do not occur on or after %1.</source>
        <translation>Diese Tage kommen am %1 und danach nicht vor.</translation>
    </message>
    <message>
        <source>%1, skipped by the clock change</source>
        <translation>%1, wegen der Zeitumstellung ausgelassen</translation>
    </message>
    <message>
        <source>%1, moved by the clock change</source>
        <translation>%1, durch die Zeitumstellung verschoben</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Description of the rule</source>
        <translation>Beschreibung der Regel</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Vorheriger Monat</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Show this month</source>
        <translation>Diesen Monat zeigen</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>Next occurrences</source>
        <translation>Nächste Auslösungen</translation>
    </message>
    <message>
        <source>Why the rule does not fire</source>
        <translation>Warum die Regel nicht auslöst</translation>
    </message>
    <message>
        <source>The preview cannot be shown (error %1).</source>
        <translation>Die Vorschau kann nicht angezeigt werden (Fehler %1).</translation>
    </message>
    <message>
        <source>Still working out when the rule fires…</source>
        <translation>Es wird noch berechnet, wann die Regel auslöst…</translation>
    </message>
    <message>
        <source>The preview cannot be shown: %1</source>
        <translation>Die Vorschau kann nicht angezeigt werden: %1</translation>
    </message>
    <message>
        <source>The rule cannot be copied as iCalendar: %1</source>
        <translation>Die Regel kann nicht als iCalendar kopiert werden: %1</translation>
    </message>
    <message>
        <source>The rule cannot be copied as iCalendar.</source>
        <translation>Die Regel kann nicht als iCalendar kopiert werden.</translation>
    </message>
    <message>
        <source>Copy the occurrences</source>
        <translation>Die Auslösungen kopieren</translation>
    </message>
    <message>
        <source>Copy as iCalendar</source>
        <translation>Als iCalendar kopieren</translation>
    </message>
</context>
<context>
    <name>dlgDateType</name>
    <message>
        <source>Trigger every number of days</source>
        <translation>Alle paar Tage auslösen</translation>
    </message>
    <message>
        <source>Trigger every number of minutes or hours</source>
        <translation>Alle paar Minuten oder Stunden auslösen</translation>
    </message>
    <message>
        <source>Date and Time Selection</source>
        <translation>Datums- und Uhrzeitauswahl</translation>
    </message>
    <message>
        <source>Date Selection</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>Day interval</source>
        <translation>Tagesabstand</translation>
    </message>
    <message>
        <source>days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>Trigger on specific days:</source>
        <translation>An bestimmten Tagen:</translation>
    </message>
    <message>
        <source>Day specifications</source>
        <translation>Tagesangaben</translation>
    </message>
    <message>
        <source>Add a day specification</source>
        <translation>Tagesangabe hinzufügen</translation>
    </message>
    <message>
        <source>Delete the selected day specification</source>
        <translation>Ausgewählte Tagesangabe löschen</translation>
    </message>
    <message>
        <source>Edit the selected day specification</source>
        <translation>Ausgewählte Tagesangabe bearbeiten</translation>
    </message>
    <message>
        <source>Time Selection</source>
        <translation>Uhrzeiten</translation>
    </message>
    <message>
        <source>Time interval</source>
        <translation>Zeitabstand</translation>
    </message>
    <message>
        <source>Time interval unit</source>
        <translation>Einheit des Zeitabstands</translation>
    </message>
    <message>
        <source>between</source>
        <translation>von</translation>
    </message>
    <message>
        <source>Start of the time range</source>
        <translation>Anfang des Zeitbereichs</translation>
    </message>
    <message>
        <source>and</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>End of the time range</source>
        <translation>Ende des Zeitbereichs</translation>
    </message>
    <message>
        <source>Trigger at these times:</source>
        <translation>Zu diesen Uhrzeiten:</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>Uhrzeiten</translation>
    </message>
    <message>
        <source>Time to add</source>
        <translation>Hinzuzufügende Uhrzeit</translation>
    </message>
    <message>
        <source>Add the time</source>
        <translation>Uhrzeit hinzufügen</translation>
    </message>
    <message>
        <source>Delete the selected time</source>
        <translation>Ausgewählte Uhrzeit löschen</translation>
    </message>
    <message>
        <source>Active Range</source>
        <translation>Aktiver Zeitraum</translation>
    </message>
    <message>
        <source>This item is active beginning</source>
        <translation>Aktiv ab</translation>
    </message>
    <message>
        <source>Active from date</source>
        <translation>Aktiv ab Datum</translation>
    </message>
    <message>
        <source>Active from time</source>
        <translation>Aktiv ab Uhrzeit</translation>
    </message>
    <message>
        <source>This item is only active until</source>
        <translation>Nur aktiv bis</translation>
    </message>
    <message>
        <source>Active until date</source>
        <translation>Aktiv bis Datum</translation>
    </message>
    <message>
        <source>Active until time</source>
        <translation>Aktiv bis Uhrzeit</translation>
    </message>
    <message>
        <source>Holidays</source>
        <translation>Feiertage</translation>
    </message>
    <message>
        <source>No special treatment</source>
        <translation>Keine Sonderregel</translation>
    </message>
    <message>
        <source>Do not trigger on holidays</source>
        <translation>Nicht an Feiertagen</translation>
    </message>
    <message>
        <source>Trigger only on holidays</source>
        <translation>Nur an Feiertagen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Don&apos;t know what to do</source>
        <translation>Unbekannte Art von Kriterium</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Save the edited time</source>
        <translation>Bearbeitete Uhrzeit speichern</translation>
    </message>
    <message>
        <source>You must specify a positive number for the day interval.</source>
        <translation>Sie müssen eine positive Zahl als Tagesabstand angeben.</translation>
    </message>
    <message>
        <source>You must specify a positive number for the time interval.</source>
        <translation>Sie müssen eine positive Zahl als Zeitabstand angeben.</translation>
    </message>
    <message>
        <source>Trigger every</source>
        <comment>followed by a number of days</comment>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Trigger every</source>
        <comment>followed by a number of minutes or hours</comment>
        <translation>Alle</translation>
    </message>
    <message>
        <source>The day interval is not a number.</source>
        <translation>Der Tagesabstand ist keine Zahl.</translation>
    </message>
    <message>
        <source>Choose on which days the rule fires.</source>
        <translation>Wählen Sie, an welchen Tagen die Regel auslöst.</translation>
    </message>
    <message>
        <source>The time interval is not a number.</source>
        <translation>Der Zeitabstand ist keine Zahl.</translation>
    </message>
</context>
<context>
    <name>dlgDaySelect</name>
    <message>
        <source>Select Days</source>
        <translation>Tage auswählen</translation>
    </message>
    <message>
        <source>Months</source>
        <translation>Monate</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>Trigger on these days of the month:</source>
        <translation>An diesen Tagen des Monats:</translation>
    </message>
    <message>
        <source>Days of the month</source>
        <translation>Tage des Monats</translation>
    </message>
    <message>
        <source>Trigger on these days of the week:</source>
        <translation>An diesen Wochentagen:</translation>
    </message>
    <message>
        <source>Days of the week</source>
        <translation>Wochentage</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Tag:</translation>
    </message>
    <message>
        <source>Trigger on a weekday of the month</source>
        <translation>An einem Wochentag des Monats</translation>
    </message>
    <message>
        <source>Days from the weekday</source>
        <translation>Tage ab dem Wochentag</translation>
    </message>
    <message>
        <source>days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>After or before the weekday</source>
        <translation>Nach oder vor dem Wochentag</translation>
    </message>
    <message>
        <source>the</source>
        <translation>dem</translation>
    </message>
    <message>
        <source>Occurrence of the weekday</source>
        <translation>Vorkommen des Wochentags</translation>
    </message>
    <message>
        <source>Weekday</source>
        <translation>Wochentag</translation>
    </message>
    <message>
        <source>Counted from</source>
        <translation>Gezählt ab</translation>
    </message>
    <message>
        <source>Select...</source>
        <translation>Wahl...</translation>
    </message>
    <message>
        <source>Select the day counted from</source>
        <translation>Tag wählen, ab dem gezählt wird</translation>
    </message>
    <message>
        <source>Trigger relative to the last day of the month</source>
        <translation>Bezogen auf den letzten Tag des Monats</translation>
    </message>
    <message>
        <source>Days from the last day of the month</source>
        <translation>Tage ab dem letzten Tag des Monats</translation>
    </message>
    <message>
        <source>After or before the last day of the month</source>
        <translation>Nach oder vor dem letzten Tag des Monats</translation>
    </message>
    <message>
        <source>the last day of the month</source>
        <translation>dem Monatsletzten</translation>
    </message>
    <message>
        <source>Trigger relative to Easter</source>
        <translation>Bezogen auf Ostern</translation>
    </message>
    <message>
        <source>Days from Easter</source>
        <translation>Tage ab Ostern</translation>
    </message>
    <message>
        <source>After or before Easter</source>
        <translation>Nach oder vor Ostern</translation>
    </message>
    <message>
        <source>Easter</source>
        <translation>Ostern</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Any Weekday (M-F)</source>
        <translation>Jeder Wochentag (Mo-Fr)</translation>
    </message>
    <message>
        <source>Any Weekend Day (Sa,Su)</source>
        <translation>Jeder Wochenendtag (Sa, So)</translation>
    </message>
    <message>
        <source>Any Business Day (M-F except holidays)</source>
        <translation>Jeder Arbeitstag (Mo-Fr außer Feiertage)</translation>
    </message>
    <message>
        <source>Any Non-Business Day (Sa,Su, and holidays)</source>
        <translation>Jeder Nichtarbeitstag (Sa, So und Feiertage)</translation>
    </message>
    <message>
        <source>You must specify a number of days</source>
        <translation>Sie müssen eine Anzahl von Tagen angeben</translation>
    </message>
    <message>
        <source>You must choose an occurrence and a day of the week.</source>
        <translation>Sie müssen ein Vorkommen und einen Wochentag wählen.</translation>
    </message>
    <message>
        <source>Nearest</source>
        <comment>the occurrence of a day of the week</comment>
        <translation>Nächster</translation>
    </message>
    <message>
        <source>%1 / Last</source>
        <comment>the last occurrence: the 31st, or the last</comment>
        <translation>%1 / Letzter</translation>
    </message>
    <message>
        <source>After</source>
        <translation>nach</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>vor</translation>
    </message>
    <message>
        <source>31 / Last Day</source>
        <translation>31 / Letzter</translation>
    </message>
    <message>
        <source>relative to the beginning of the month</source>
        <translation>ab dem Monatsanfang</translation>
    </message>
    <message>
        <source>relative to a specified day...</source>
        <translation>ab einem bestimmten Tag...</translation>
    </message>
    <message>
        <source>The number of days is not a number.</source>
        <translation>Die Anzahl der Tage ist keine Zahl.</translation>
    </message>
    <message>
        <source>Choose an occurrence and a day of the week.</source>
        <translation>Wählen Sie ein Vorkommen und einen Wochentag.</translation>
    </message>
    <message>
        <source>Choose a kind of days.</source>
        <translation>Wählen Sie eine Art von Tagen.</translation>
    </message>
</context>
</TS>
