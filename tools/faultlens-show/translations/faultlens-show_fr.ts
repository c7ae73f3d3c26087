<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>faultlens-show</name>
    <message>
        <source>line %1, column %2: %3</source>
        <translation>ligne %1, colonne %2 : %3</translation>
    </message>
    <message>
        <source>line 1: the file must hold an array of errors</source>
        <translation>ligne 1 : le fichier doit contenir un tableau d’erreurs</translation>
    </message>
    <message>
        <source>error %1: must be an object</source>
        <translation>erreur %1 : doit être un objet</translation>
    </message>
    <message>
        <source>error %1, &quot;%2&quot;: must be a text</source>
        <translation>erreur %1, « %2 » : doit être un texte</translation>
    </message>
    <message>
        <source>error %1, &quot;%2&quot;: must be a whole 32-bit number or a &quot;0x...&quot; hexadecimal text</source>
        <translation>erreur %1, « %2 » : doit être un nombre entier de 32 bits ou un texte hexadécimal « 0x... »</translation>
    </message>
    <message>
        <source>error %1, &quot;%2&quot;: is not a property of an error</source>
        <translation>erreur %1, « %2 » : n’est pas une propriété d’une erreur</translation>
    </message>
    <message>
        <source>The viewer raises no events.</source>
        <translation>La visionneuse ne déclenche aucun événement.</translation>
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
        <translation>usage : faultlens-show [--caption TEXTE] [--modeless] [--ignore-for-warnings] [--] FICHIER|-
Affiche les erreurs d’un fichier JSON (ou de l’entrée standard pour -) dans la visionneuse
d’erreurs et affiche le numéro du bouton qui l’a fermée : 1 Ignorer, 2 Corriger, Fermer ou
la case de fermeture.

Options :
  --caption TEXTE        le titre de la fenêtre
  --modeless             afficher la fenêtre de façon non modale et attendre ViewerClosed
  --ignore-for-warnings  proposer Ignorer quand les erreurs ne sont que des avertissements
  --                     termine les options, pour un FICHIER dont le nom commence par « - »
  -h, --help             ce texte

</translation>
    </message>
    <message>
        <source>--caption needs a TEXT (see faultlens-show --help)</source>
        <translation>--caption demande un TEXTE (voir faultlens-show --help)</translation>
    </message>
    <message>
        <source>unknown option %1 (see faultlens-show --help)</source>
        <translation>option inconnue %1 (voir faultlens-show --help)</translation>
    </message>
    <message>
        <source>expected one FILE (or -), not a second: %1 (see faultlens-show --help)</source>
        <translation>un seul FICHIER (ou -) attendu, pas un second : %1 (voir faultlens-show --help)</translation>
    </message>
    <message>
        <source>expected one FILE (or -) (see faultlens-show --help)</source>
        <translation>un FICHIER (ou -) attendu (voir faultlens-show --help)</translation>
    </message>
    <message>
        <source>%1: the file is empty</source>
        <translation>%1 : le fichier est vide</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>faultlens-show: the COM runtime cannot be initialized</source>
        <translation>faultlens-show : l’environnement d’exécution COM ne peut pas être initialisé</translation>
    </message>
    <message>
        <source>faultlens-show: %1</source>
        <translation>faultlens-show : %1</translation>
    </message>
    <message>
        <source>faultlens-show: out of memory</source>
        <translation>faultlens-show : mémoire insuffisante</translation>
    </message>
    <message>
        <source>faultlens-show: an unexpected failure</source>
        <translation>faultlens-show : une défaillance inattendue</translation>
    </message>
    <message>
        <source>No display is available to show the window.</source>
        <translation>aucun affichage n’est disponible pour montrer la fenêtre.</translation>
    </message>
</context>
</TS>
