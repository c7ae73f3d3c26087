<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>zelvane-edit</name>
    <message>
        <source>expected an object</source>
        <translation>ein Objekt erwartet</translation>
    </message>
    <message>
        <source>not a member of this object; its members are %1</source>
        <translation>kein Element dieses Objekts; seine Elemente sind %1</translation>
    </message>
    <message>
        <source>expected a whole number from %1 to %2</source>
        <translation>eine ganze Zahl von %1 bis %2 erwartet</translation>
    </message>
    <message>
        <source>expected a text</source>
        <translation>ein Text erwartet</translation>
    </message>
    <message>
        <source>expected a list</source>
        <translation>eine Liste erwartet</translation>
    </message>
    <message>
        <source>expected a date and time without a time zone such as &quot;2026-12-22T08:30:00&quot;</source>
        <translation>ein Datum mit Uhrzeit ohne Zeitzone erwartet, etwa „2026-12-22T08:30:00“</translation>
    </message>
    <message>
        <source>expected a time of day such as &quot;08:30&quot;</source>
        <translation>eine Uhrzeit erwartet, etwa „08:30“</translation>
    </message>
    <message>
        <source>expected a whole number from 1 to %1</source>
        <translation>eine ganze Zahl von 1 bis %1 erwartet</translation>
    </message>
    <message>
        <source>base days are nested too deeply</source>
        <translation>die Basistage sind zu tief verschachtelt</translation>
    </message>
    <message>
        <source>expected &quot;minutes&quot; or &quot;hours&quot;</source>
        <translation>„minutes“ oder „hours“ erwartet</translation>
    </message>
    <message>
        <source>expected &quot;dayInterval&quot; or &quot;dayList&quot;</source>
        <translation>„dayInterval“ oder „dayList“ erwartet</translation>
    </message>
    <message>
        <source>the engine&apos;s criterion lacks its date-time interface</source>
        <translation>dem Kriterium des Moduls fehlt seine Datum-Uhrzeit-Schnittstelle</translation>
    </message>
    <message>
        <source>The base days of a day specification loop back on themselves.</source>
        <translation>Die Basistage einer Tagesangabe verweisen im Kreis auf sich selbst.</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>line %1, column %2</source>
        <translation>Zeile %1, Spalte %2</translation>
    </message>
    <message>
        <source>The criterion is not a date-and-time criterion.</source>
        <translation>Das Kriterium ist kein Datum-und-Uhrzeit-Kriterium.</translation>
    </message>
    <message>
        <source>The criterion is neither every-N-days nor specific-days.</source>
        <translation>Das Kriterium ist weder „alle N Tage“ noch „bestimmte Tage“.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>this engine has no time zones</source>
        <translation>diese Engine kennt keine Zeitzonen</translation>
    </message>
</context>
</TS>
