<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>zelvane-edit</name>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>%1 (see zelvane-edit --help)</source>
        <translation>%1 (voir zelvane-edit --help)</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 demande une valeur</translation>
    </message>
    <message>
        <source>--next: expected a whole number from 1 to %1, not &quot;%2&quot;</source>
        <translation>--next : nombre entier de 1 à %1 attendu, pas « %2 »</translation>
    </message>
    <message>
        <source>--between: FROM &quot;%1&quot; is not a date such as 2027-02-01 or 2027-02-01T08:00</source>
        <translation>--between : DÉBUT « %1 » n’est pas une date comme 2027-02-01 ou 2027-02-01T08:00</translation>
    </message>
    <message>
        <source>--between: TO &quot;%1&quot; is not a date such as 2027-02-28 or 2027-02-28T18:00</source>
        <translation>--between : FIN « %1 » n’est pas une date comme 2027-02-28 ou 2027-02-28T18:00</translation>
    </message>
    <message>
        <source>--between: TO lies before FROM</source>
        <translation>--between : FIN précède DÉBUT</translation>
    </message>
    <message>
        <source>--format: expected text or json, not &quot;%1&quot;</source>
        <translation>--format : text ou json attendu, pas « %1 »</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>option inconnue %1</translation>
    </message>
    <message>
        <source>more than one FILE: %1</source>
        <translation>plus d’un FICHIER : %1</translation>
    </message>
    <message>
        <source>%1 needs a FILE</source>
        <translation>%1 demande un FICHIER</translation>
    </message>
    <message>
        <source>The engine answered no list of dates.</source>
        <translation>Le moteur n’a renvoyé aucune liste de dates.</translation>
    </message>
    <message>
        <source>This engine computes no occurrences.</source>
        <translation>Ce moteur ne calcule aucune occurrence.</translation>
    </message>
    <message>
        <source>zelvane-edit: the search stopped after %1 steps of work; the next occurrence is later than %2</source>
        <translation>zelvane-edit : la recherche s’est arrêtée après %1 étapes de travail ; la prochaine occurrence est postérieure à %2</translation>
    </message>
    <message>
        <source>zelvane-edit: warning: %1</source>
        <translation>zelvane-edit : avertissement : %1</translation>
    </message>
    <message>
        <source>zelvane-edit: only the first %1 occurrences are printed</source>
        <translation>zelvane-edit : seules les %1 premières occurrences sont affichées</translation>
    </message>
    <message>
        <source>The engine has no holiday calendars.</source>
        <translation>Le moteur n’a pas de calendriers de jours fériés.</translation>
    </message>
    <message>
        <source>not an iCalendar file of holidays</source>
        <translation>ce n’est pas un fichier iCalendar de jours fériés</translation>
    </message>
    <message>
        <source>zelvane-edit: the edits are kept in %1</source>
        <translation>zelvane-edit : les modifications sont conservées dans %1</translation>
    </message>
    <message>
        <source>zelvane-edit: the edits cannot be kept beside the file either; they follow on standard output</source>
        <translation>zelvane-edit : les modifications ne peuvent pas non plus être conservées à côté du fichier ; elles suivent sur la sortie standard</translation>
    </message>
    <message>
        <source>Cancelled; nothing was changed.</source>
        <translation>Annulé ; rien n’a été modifié.</translation>
    </message>
    <message>
        <source>zelvane-edit: %1</source>
        <translation>zelvane-edit : %1</translation>
    </message>
    <message>
        <source>zelvane-edit: out of memory</source>
        <translation>zelvane-edit : mémoire insuffisante</translation>
    </message>
    <message>
        <source>zelvane-edit: an unexpected failure</source>
        <translation>zelvane-edit : une défaillance inattendue</translation>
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
        <translation>Fuseaux horaires :
  --tz ZONE          lire le critère dans le fuseau ZONE de la base tz (Europe/Berlin,
                     America/New_York, UTC) au lieu du timeZone du fichier
  --utc              afficher les instants de --next et --between en UTC (Z)
Avec un fuseau, --next et --between affichent des instants avec leur décalage
(2027-03-14T03:30:00-04:00), et DÉBUT et FIN sont lus dans le fuseau sauf s&apos;ils portent un
décalage ou Z (2027-03-14T07:30Z). Sans fuseau, les heures sont des heures murales, telles
qu&apos;enregistrées.

</translation>
    </message>
    <message>
        <source>--utc goes with --next or --between</source>
        <translation>--utc va avec --next ou --between</translation>
    </message>
    <message>
        <source>The time zone %1 cannot be read.</source>
        <translation>Le fuseau horaire %1 ne peut pas être lu.</translation>
    </message>
    <message>
        <source>--utc: the criterion has no time zone; give it one with --tz or its timeZone</source>
        <translation>--utc : le critère n&apos;a pas de fuseau horaire ; donnez-lui en un avec --tz ou son timeZone</translation>
    </message>
    <message>
        <source>--between: an offset or Z needs a time zone; the criterion has none (give it one with --tz)</source>
        <translation>--between : un décalage ou Z demande un fuseau horaire ; le critère n&apos;en a pas (donnez-lui en un avec --tz)</translation>
    </message>
    <message>
        <source>This engine has no time zones.</source>
        <translation>Ce moteur ne connaît pas de fuseaux horaires.</translation>
    </message>
    <message>
        <source>--tz: %1</source>
        <translation>--tz : %1</translation>
    </message>
    <message>
        <source>zelvane-edit: only %1 of %2 occurrences follow; the holidays are known up to %3</source>
        <translation>zelvane-edit : seules %1 des %2 occurrences suivent ; les jours fériés sont connus jusqu’au %3</translation>
    </message>
    <message>
        <source>zelvane-edit: only %1 of %2 occurrences follow</source>
        <translation>zelvane-edit : seules %1 des %2 occurrences suivent</translation>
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
        <translation>usage : zelvane-edit [--no-preview] [--holidays ICS] [--] [FICHIER]
        zelvane-edit --next N [--holidays ICS] [--format text|json] [--] FICHIER
        zelvane-edit --between DÉBUT FIN [--holidays ICS] [--format text|json] [--] FICHIER
        zelvane-edit --describe [--format text|json] [--] FICHIER
        zelvane-edit --export-ics SORTIE|- [--horizon JOUR] [--holidays ICS] [--] FICHIER
        zelvane-edit --import-ics ENTRÉE.ics [--force] [--holidays ICS] [--] FICHIER
Ouvre l’éditeur de critères sur le critère enregistré dans FICHIER (un nouveau critère si
FICHIER est absent ou n’existe pas encore). OK réécrit le critère dans FICHIER et affiche sa
description ; Annuler ne change rien. Avant l’ouverture de l’éditeur, FICHIER est lu en
entier et vérifié : un fichier endommagé est signalé avec l’endroit de l’erreur, de même
qu’un fichier qui ne peut pas être écrit. Un lien symbolique est suivi et reste un lien.

Options :
  --no-preview       ouvrir l’éditeur sans son aperçu des prochaines occurrences
  --holidays ICS     les jours fériés du critère, tirés d’un fichier iCalendar
  --next N           afficher les N prochaines occurrences (de 1 à 100000) à partir de
                     maintenant, une par ligne, en heures locales ISO 8601
                     (2027-02-01T08:00), chacune suivie du nom du jour férié quand son jour
                     en est un ; ne demande aucun affichage
  --between DÉBUT FIN
                     afficher les occurrences de DÉBUT à FIN (2027-02-01 ou
                     2027-02-01T08:00 ; une FIN sans heure désigne la fin de ce jour),
                     les 100000 premières s’il y en a davantage
  --describe         afficher la description du critère de FICHIER ; ne demande aucun
                     affichage
  --export-ics SORTIE
                     écrire le critère de FICHIER dans le fichier iCalendar SORTIE (- pour
                     la sortie standard), dont les événements ont lieu quand le critère se
                     déclenche
  --horizon JOUR     le dernier jour que couvre le fichier iCalendar (2029-01-31) ; par
                     défaut deux ans après le plus tardif d’aujourd’hui et du début
  --import-ics ENTRÉE
                     former le critère de FICHIER à partir du fichier iCalendar ENTRÉE ;
                     FICHIER n’est écrit que s’il n’existe pas encore ou avec --force
  --force            permettre à --import-ics de remplacer un FICHIER existant
  --format text|json la sortie de --next, --between et --describe : texte brut (par
                     défaut) ou JSON pour les scripts
  --                 termine les options, pour un FICHIER dont le nom commence par « - »
  -h, --help         ce texte

</translation>
    </message>
    <message>
        <source>--horizon: &quot;%1&quot; is not a date such as 2029-01-31 or 2029-01-31T18:00</source>
        <translation>--horizon : « %1 » n’est pas une date comme 2029-01-31 ou 2029-01-31T18:00</translation>
    </message>
    <message>
        <source>--next, --between, --describe, --export-ics and --import-ics go one at a time</source>
        <translation>--next, --between, --describe, --export-ics et --import-ics s’emploient un seul à la fois</translation>
    </message>
    <message>
        <source>--horizon goes with --export-ics</source>
        <translation>--horizon s’emploie avec --export-ics</translation>
    </message>
    <message>
        <source>--force goes with --import-ics</source>
        <translation>--force s’emploie avec --import-ics</translation>
    </message>
    <message>
        <source>This engine writes no iCalendar.</source>
        <translation>Ce moteur n’écrit pas d’iCalendar.</translation>
    </message>
    <message>
        <source>%1 exists already; --force replaces it</source>
        <translation>%1 existe déjà ; --force le remplace</translation>
    </message>
</context>
</TS>
