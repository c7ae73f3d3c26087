<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>faultlens-show</name>
    <message>
        <source>line %1, column %2: %3</source>
        <translation>Zeile %1, Spalte %2: %3</translation>
    </message>
    <message>
        <source>line 1: the file must hold an array of errors</source>
        <translation>Zeile 1: die Datei muss ein Array von Fehlern enthalten</translation>
    </message>
    <message>
        <source>error %1: must be an object</source>
        <translation>Fehler %1: muss ein Objekt sein</translation>
    </message>
    <message>
        <source>error %1, &quot;%2&quot;: must be a text</source>
        <translation>Fehler %1, „%2“: muss ein Text sein</translation>
    </message>
    <message>
        <source>error %1, &quot;%2&quot;: must be a whole 32-bit number or a &quot;0x...&quot; hexadecimal text</source>
        <translation>Fehler %1, „%2“: muss eine ganze 32-Bit-Zahl oder ein hexadezimaler Text „0x...“ sein</translation>
    </message>
    <message>
        <source>error %1, &quot;%2&quot;: is not a property of an error</source>
        <translation>Fehler %1, „%2“: ist keine Eigenschaft eines Fehlers</translation>
    </message>
    <message>
        <source>The viewer raises no events.</source>
        <translation>Die Fehleranzeige löst keine Ereignisse aus.</translation>
    </message>
    <message>
        <source>usage: faultlens-show [--caption TEXT] [--modeless] [--ignore-for-warnings] [--] FILE|-
Shows the errors of a JSON file (or of standard input for -) in the error viewer and
prints the number of the button that closed it: 1 Ignore, 2 Fix, Close or the close box.

Options:
  --caption TEXT         the window&apos;s caption
  --modeless             show the window modelessly and wait for ViewerClosed
  --ignore-for-warnings  offer Ignore when the errors are only warnings
  --                     ends the options, for a FILE whose name starts with &apos;-&apos;
  -h, --help             this text

</source>
        <translation>Aufruf: faultlens-show [--caption TEXT] [--modeless] [--ignore-for-warnings] [--] DATEI|-
Zeigt die Fehler einer JSON-Datei (oder der Standardeingabe bei -) in der Fehleranzeige
und gibt die Nummer der Schaltfläche aus, die sie geschlossen hat: 1 Ignorieren, 2 Beheben,
Schließen oder das Schließfeld.

Optionen:
  --caption TEXT         der Titel des Fensters
  --modeless             das Fenster nicht modal zeigen und auf ViewerClosed warten
  --ignore-for-warnings  Ignorieren anbieten, wenn die Fehler nur Warnungen sind
  --                     beendet die Optionen, für eine DATEI, deren Name mit „-“ beginnt
  -h, --help             dieser Text

</translation>
    </message>
    <message>
        <source>--caption needs a TEXT (see faultlens-show --help)</source>
        <translation>--caption braucht einen TEXT (siehe faultlens-show --help)</translation>
    </message>
    <message>
        <source>unknown option %1 (see faultlens-show --help)</source>
        <translation>unbekannte Option %1 (siehe faultlens-show --help)</translation>
    </message>
    <message>
        <source>expected one FILE (or -), not a second: %1 (see faultlens-show --help)</source>
        <translation>eine DATEI (oder -) erwartet, keine zweite: %1 (siehe faultlens-show --help)</translation>
    </message>
    <message>
        <source>expected one FILE (or -) (see faultlens-show --help)</source>
        <translation>eine DATEI (oder -) erwartet (siehe faultlens-show --help)</translation>
    </message>
    <message>
        <source>%1: the file is empty</source>
        <translation>%1: die Datei ist leer</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>faultlens-show: the COM runtime cannot be initialized</source>
        <translation>faultlens-show: die COM-Laufzeitumgebung kann nicht initialisiert werden</translation>
    </message>
    <message>
        <source>faultlens-show: %1</source>
        <translation>faultlens-show: %1</translation>
    </message>
    <message>
        <source>faultlens-show: out of memory</source>
        <translation>faultlens-show: nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>faultlens-show: an unexpected failure</source>
        <translation>faultlens-show: ein unerwarteter Fehler</translation>
    </message>
    <message>
        <source>No display is available to show the window.</source>
        <translation>Es ist keine Anzeige vorhanden, um das Fenster zu zeigen.</translation>
    </message>
</context>
</TS>
