<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>zelvane-edit</name>
    <message>
        <source>expected an object</source>
        <translation>objet attendu</translation>
    </message>
    <message>
        <source>not a member of this object; its members are %1</source>
        <translation>n’est pas un membre de cet objet ; ses membres sont %1</translation>
    </message>
    <message>
        <source>expected a whole number from %1 to %2</source>
        <translation>nombre entier de %1 à %2 attendu</translation>
    </message>
    <message>
        <source>expected a text</source>
        <translation>texte attendu</translation>
    </message>
    <message>
        <source>expected a list</source>
        <translation>liste attendue</translation>
    </message>
    <message>
        <source>expected a date and time without a time zone such as &quot;2026-12-22T08:30:00&quot;</source>
        <translation>date et heure sans fuseau horaire attendues, par exemple « 2026-12-22T08:30:00 »</translation>
    </message>
    <message>
        <source>expected a time of day such as &quot;08:30&quot;</source>
        <translation>heure du jour attendue, par exemple « 08:30 »</translation>
    </message>
    <message>
        <source>expected a whole number from 1 to %1</source>
        <translation>nombre entier de 1 à %1 attendu</translation>
    </message>
    <message>
        <source>base days are nested too deeply</source>
        <translation>les jours de base sont imbriqués trop profondément</translation>
    </message>
    <message>
        <source>expected &quot;minutes&quot; or &quot;hours&quot;</source>
        <translation>« minutes » ou « hours » attendu</translation>
    </message>
    <message>
        <source>expected &quot;dayInterval&quot; or &quot;dayList&quot;</source>
        <translation>« dayInterval » ou « dayList » attendu</translation>
    </message>
    <message>
        <source>the engine&apos;s criterion lacks its date-time interface</source>
        <translation>il manque au critère du moteur son interface de date et d’heure</translation>
    </message>
    <message>
        <source>The base days of a day specification loop back on themselves.</source>
        <translation>Les jours de base d’une spécification de jours reviennent sur eux-mêmes.</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>le fichier est vide</translation>
    </message>
    <message>
        <source>line %1, column %2</source>
        <translation>ligne %1, colonne %2</translation>
    </message>
    <message>
        <source>The criterion is not a date-and-time criterion.</source>
        <translation>Le critère n’est pas un critère de date et d’heure.</translation>
    </message>
    <message>
        <source>The criterion is neither every-N-days nor specific-days.</source>
        <translation>Le critère n’est ni « tous les N jours » ni « jours précis ».</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>this engine has no time zones</source>
        <translation>ce moteur ne connaît pas de fuseaux horaires</translation>
    </message>
</context>
</TS>
