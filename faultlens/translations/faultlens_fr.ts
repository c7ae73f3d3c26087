<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>ErrorInfo</name>
    <message>
        <source>Message details</source>
        <translation>Détails du message</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Succès</translation>
    </message>
    <message>
        <source>Informational (for your information only)</source>
        <translation>Information (pour votre information seulement)</translation>
    </message>
    <message>
        <source>Warning (you may choose to ignore this condition)</source>
        <translation>Avertissement (vous pouvez ignorer cette situation)</translation>
    </message>
    <message>
        <source>Error (this problem must be fixed)</source>
        <translation>Erreur (ce problème doit être corrigé)</translation>
    </message>
    <message>
        <source>Exception (an unexpected error has occurred)</source>
        <translation>Exception (une erreur inattendue s&apos;est produite)</translation>
    </message>
</context>
<context>
    <name>ErrorList</name>
    <message>
        <source>Success</source>
        <translation>Réussite</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Exception</translation>
    </message>
    <message>
        <source>Severity %1</source>
        <translation>Gravité %1</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Help on the selected message</source>
        <translation>Aide sur le message sélectionné</translation>
    </message>
    <message>
        <source>&amp;Help on this message</source>
        <translation>&amp;Aide sur ce message</translation>
    </message>
    <message>
        <source>&amp;Detailed information</source>
        <translation>&amp;Informations détaillées</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>More Information</source>
        <translation>Plus d&apos;informations</translation>
    </message>
    <message>
        <source>Error Code</source>
        <translation>Code d&apos;erreur</translation>
    </message>
    <message>
        <source>Additional Code</source>
        <translation>Code supplémentaire</translation>
    </message>
    <message>
        <source>Additional Information</source>
        <translation>Informations supplémentaires</translation>
    </message>
    <message>
        <source>Applies To</source>
        <translation>S&apos;applique à</translation>
    </message>
    <message>
        <source>Error Message</source>
        <translation>Message d&apos;erreur</translation>
    </message>
    <message>
        <source>Severity</source>
        <translation>Gravité</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Message Details</source>
        <translation>Détails du message</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
</context>
</TS>
