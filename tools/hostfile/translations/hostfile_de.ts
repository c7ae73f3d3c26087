<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>hostfile</name>
    <message>
        <source>Qt&apos;s options (before or among the others), for example:
  -platform NAME     the window system plugin (xcb, wayland, offscreen)
  -style NAME        the widget style (Fusion, Windows)
  -reverse           lay the windows out from right to left
  -stylesheet FILE   a style sheet for the windows
  -display DISPLAY   the X display (with xcb)

</source>
        <translation>Optionen von Qt (vor oder zwischen den anderen), zum Beispiel:
  -platform NAME     das Fenstersystem-Plugin (xcb, wayland, offscreen)
  -style NAME        der Stil der Bedienelemente (Fusion, Windows)
  -reverse           die Fenster von rechts nach links anordnen
  -stylesheet DATEI  ein Stylesheet für die Fenster
  -display DISPLAY   das X-Display (mit xcb)

</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>%1: kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1: the file is larger than 64 MiB</source>
        <translation>%1: die Datei ist größer als 64 MiB</translation>
    </message>
    <message>
        <source>%1: cannot be opened for writing: %2; the file was left as it was</source>
        <translation>%1: kann nicht zum Schreiben geöffnet werden: %2; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2; the file was left as it was</source>
        <translation>%1: kann nicht geschrieben werden: %2; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2; its old content could not be written back either</source>
        <translation>%1: kann nicht geschrieben werden: %2; auch ihr alter Inhalt konnte nicht zurückgeschrieben werden</translation>
    </message>
    <message>
        <source>%1: no file can be made in its folder: %2; the file was left as it was</source>
        <translation>%1: in ihrem Ordner kann keine Datei angelegt werden: %2; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>%1: cannot be replaced: %2; the file was left as it was</source>
        <translation>%1: kann nicht ersetzt werden: %2; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>%1: another program created the file while it was edited; it was left as that program wrote it</source>
        <translation>%1: ein anderes Programm hat die Datei während der Bearbeitung angelegt; sie blieb, wie jenes Programm sie geschrieben hat</translation>
    </message>
    <message>
        <source>%1: cannot be made: %2; the file was left as it was</source>
        <translation>%1: kann nicht angelegt werden: %2; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: not a file name</source>
        <translation>„%1“: kein Dateiname</translation>
    </message>
    <message>
        <source>%1: is a symbolic link to a missing file</source>
        <translation>%1: ist ein symbolischer Link auf eine fehlende Datei</translation>
    </message>
    <message>
        <source>%1: is a folder, not a file</source>
        <translation>%1: ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>%1: is not a regular file</source>
        <translation>%1: ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1: kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1: cannot be written: its folder %2: %3</source>
        <translation>%1: kann nicht geschrieben werden: ihr Ordner %2: %3</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2 is not a folder</source>
        <translation>%1: kann nicht geschrieben werden: %2 ist kein Ordner</translation>
    </message>
    <message>
        <source>%1: another program changed the file while it was edited; it was left as that program wrote it</source>
        <translation>%1: ein anderes Programm hat die Datei während der Bearbeitung geändert; sie blieb, wie jenes Programm sie geschrieben hat</translation>
    </message>
    <message>
        <source>%1: cannot be examined: %2; the file was left as it was</source>
        <translation>%1: kann nicht untersucht werden: %2; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>Exit status:
  0  Ignore closed the window
  1  Fix, Close or the close box closed the window
  2  a wrong command line, or a file that cannot be read, is damaged or empty, is no
     regular file or is larger than 64 MiB; no window is opened
  5  no display, or the viewer or the runtime failed
</source>
        <translation>Exit-Status:
  0  Ignorieren hat das Fenster geschlossen
  1  Beheben, Schließen oder das Schließfeld hat das Fenster geschlossen
  2  eine falsche Befehlszeile oder eine Datei, die nicht gelesen werden kann, beschädigt
     oder leer ist, keine reguläre Datei ist oder größer als 64 MiB ist; kein Fenster
     wird geöffnet
  5  keine Anzeige vorhanden, oder die Anzeige oder die Laufzeitumgebung ist
     fehlgeschlagen
</translation>
    </message>
    <message>
        <source>Exit status:
  0  confirmed: OK (the file is written), or a query answered
  1  cancelled: Cancel or the close box (nothing is written)
  2  a wrong command line, or a file that cannot be read, is damaged or empty, is no
     regular file or is larger than 64 MiB; nothing is opened
  3  the file cannot be written: said before any window opens; when writing fails
     after OK, the edits are kept in FILE.unsaved (or printed) and the message says where
  4  another program changed the file while the editor was open: it is left as that
     program wrote it and the edits are kept as for 3
  5  no display, or a component or the runtime failed
</source>
        <translation>Exit-Status:
  0  bestätigt: OK (die Datei wird geschrieben) oder eine Abfrage beantwortet
  1  abgebrochen: Abbrechen oder das Schließfeld (nichts wird geschrieben)
  2  eine falsche Befehlszeile oder eine Datei, die nicht gelesen werden kann, beschädigt
     oder leer ist, keine reguläre Datei ist oder größer als 64 MiB ist; nichts wird
     geöffnet
  3  die Datei kann nicht geschrieben werden: das wird gemeldet, bevor sich ein Fenster
     öffnet; schlägt das Schreiben nach OK fehl, werden die Änderungen in DATEI.unsaved
     aufbewahrt (oder ausgegeben), und die Meldung sagt, wo
  4  ein anderes Programm hat die Datei geändert, während der Editor offen war: sie bleibt,
     wie jenes Programm sie geschrieben hat, und die Änderungen werden wie bei 3 aufbewahrt
  5  keine Anzeige vorhanden, oder eine Komponente oder die Laufzeitumgebung ist
     fehlgeschlagen
</translation>
    </message>
</context>
</TS>
