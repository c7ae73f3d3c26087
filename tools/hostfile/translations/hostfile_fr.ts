<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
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
        <translation>Options de Qt (avant ou parmi les autres), par exemple :
  -platform NOM      le greffon du système de fenêtres (xcb, wayland, offscreen)
  -style NOM         le style des contrôles (Fusion, Windows)
  -reverse           disposer les fenêtres de droite à gauche
  -stylesheet FICHIER une feuille de style pour les fenêtres
  -display ÉCRAN     l&apos;écran X (avec xcb)

</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>%1 : lecture impossible : %2</translation>
    </message>
    <message>
        <source>%1: the file is larger than 64 MiB</source>
        <translation>%1 : le fichier dépasse 64 Mio</translation>
    </message>
    <message>
        <source>%1: cannot be opened for writing: %2; the file was left as it was</source>
        <translation>%1 : ouverture en écriture impossible : %2 ; le fichier est resté tel quel</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2; the file was left as it was</source>
        <translation>%1 : écriture impossible : %2 ; le fichier est resté tel quel</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2; its old content could not be written back either</source>
        <translation>%1 : écriture impossible : %2 ; son ancien contenu n’a pas pu être réécrit non plus</translation>
    </message>
    <message>
        <source>%1: no file can be made in its folder: %2; the file was left as it was</source>
        <translation>%1 : aucun fichier ne peut être créé dans son dossier : %2 ; le fichier est resté tel quel</translation>
    </message>
    <message>
        <source>%1: cannot be replaced: %2; the file was left as it was</source>
        <translation>%1 : remplacement impossible : %2 ; le fichier est resté tel quel</translation>
    </message>
    <message>
        <source>%1: another program created the file while it was edited; it was left as that program wrote it</source>
        <translation>%1 : un autre programme a créé le fichier pendant son édition ; il est resté tel que ce programme l’a écrit</translation>
    </message>
    <message>
        <source>%1: cannot be made: %2; the file was left as it was</source>
        <translation>%1 : création impossible : %2 ; le fichier est resté tel quel</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: not a file name</source>
        <translation>« %1 » : ce n’est pas un nom de fichier</translation>
    </message>
    <message>
        <source>%1: is a symbolic link to a missing file</source>
        <translation>%1 : est un lien symbolique vers un fichier absent</translation>
    </message>
    <message>
        <source>%1: is a folder, not a file</source>
        <translation>%1 : est un dossier, pas un fichier</translation>
    </message>
    <message>
        <source>%1: is not a regular file</source>
        <translation>%1 : n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1 : écriture impossible : %2</translation>
    </message>
    <message>
        <source>%1: cannot be written: its folder %2: %3</source>
        <translation>%1 : écriture impossible : son dossier %2 : %3</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2 is not a folder</source>
        <translation>%1 : écriture impossible : %2 n’est pas un dossier</translation>
    </message>
    <message>
        <source>%1: another program changed the file while it was edited; it was left as that program wrote it</source>
        <translation>%1 : un autre programme a modifié le fichier pendant son édition ; il est resté tel que ce programme l’a écrit</translation>
    </message>
    <message>
        <source>%1: cannot be examined: %2; the file was left as it was</source>
        <translation>%1 : examen impossible : %2 ; le fichier est resté tel quel</translation>
    </message>
    <message>
        <source>Exit status:
  0  Ignore closed the window
  1  Fix, Close or the close box closed the window
  2  a wrong command line, or a file that cannot be read, is damaged or empty, is no
     regular file or is larger than 64 MiB; no window is opened
  5  no display, or the viewer or the runtime failed
</source>
        <translation>Code de sortie :
  0  Ignorer a fermé la fenêtre
  1  Corriger, Fermer ou la case de fermeture a fermé la fenêtre
  2  une ligne de commande erronée, ou un fichier illisible, endommagé ou vide, qui n’est
     pas un fichier ordinaire ou qui dépasse 64 Mio ; aucune fenêtre n’est ouverte
  5  pas d’affichage, ou la visionneuse ou l’environnement d’exécution a échoué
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
        <translation>Code de sortie :
  0  confirmé : OK (le fichier est écrit), ou une requête a reçu sa réponse
  1  annulé : Annuler ou la case de fermeture (rien n’est écrit)
  2  une ligne de commande erronée, ou un fichier illisible, endommagé ou vide, qui
     n’est pas un fichier ordinaire ou qui dépasse 64 Mio ; rien n’est ouvert
  3  le fichier ne peut pas être écrit : c’est signalé avant l’ouverture de toute
     fenêtre ; si l’écriture échoue après OK, les modifications sont conservées dans
     FICHIER.unsaved (ou affichées) et le message indique où
  4  un autre programme a modifié le fichier pendant que l’éditeur était ouvert : il
     reste tel que ce programme l’a écrit et les modifications sont conservées comme
     pour 3
  5  aucun affichage, ou un composant ou l’environnement d’exécution a échoué
</translation>
    </message>
</context>
</TS>
