<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ErrorInfo</name>
    <message>
        <source>Message details</source>
        <translation>Meldungsdetails</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>Informational (for your information only)</source>
        <translation>Information (nur zu Ihrer Kenntnis)</translation>
    </message>
    <message>
        <source>Warning (you may choose to ignore this condition)</source>
        <translation>Warnung (Sie können diesen Zustand übergehen)</translation>
    </message>
    <message>
        <source>Error (this problem must be fixed)</source>
        <translation>Fehler (dieses Problem muss behoben werden)</translation>
    </message>
    <message>
        <source>Exception (an unexpected error has occurred)</source>
        <translation>Ausnahme (ein unerwarteter Fehler ist aufgetreten)</translation>
    </message>
</context>
<context>
    <name>ErrorList</name>
    <message>
        <source>Success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Ausnahme</translation>
    </message>
    <message>
        <source>Severity %1</source>
        <translation>Schweregrad %1</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Help on the selected message</source>
        <translation>Hilfe zur ausgewählten Meldung</translation>
    </message>
    <message>
        <source>&amp;Help on this message</source>
        <translation>&amp;Hilfe zu dieser Meldung</translation>
    </message>
    <message>
        <source>&amp;Detailed information</source>
        <translation>&amp;Ausführliche Informationen</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>More Information</source>
        <translation>Weitere Informationen</translation>
    </message>
    <message>
        <source>Error Code</source>
        <translation>Fehlercode</translation>
    </message>
    <message>
        <source>Additional Code</source>
        <translation>Zusatzcode</translation>
    </message>
    <message>
        <source>Additional Information</source>
        <translation>Zusatzinformationen</translation>
    </message>
    <message>
        <source>Applies To</source>
        <translation>Betrifft</translation>
    </message>
    <message>
        <source>Error Message</source>
        <translation>Fehlermeldung</translation>
    </message>
    <message>
        <source>Severity</source>
        <translation>Schweregrad</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Message Details</source>
        <translation>Meldungsdetails</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
</context>
</TS>
