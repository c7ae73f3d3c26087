<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Description</name>
    <message>
        <source>no day of the month</source>
        <comment>subject</comment>
        <translation>aucun jour du mois</translation>
    </message>
    <message>
        <source>no day of the month</source>
        <comment>object</comment>
        <translation>aucun jour du mois</translation>
    </message>
    <message>
        <source>day %1 %2</source>
        <comment>subject</comment>
        <translation>le jour %1 %2</translation>
    </message>
    <message>
        <source>day %1 %2</source>
        <comment>object</comment>
        <translation>le jour %1 %2</translation>
    </message>
    <message>
        <source>days %1 %2</source>
        <comment>subject</comment>
        <translation>les jours %1 %2</translation>
    </message>
    <message>
        <source>days %1 %2</source>
        <comment>object</comment>
        <translation>les jours %1 %2</translation>
    </message>
    <message>
        <source>day %1 and the last day %2</source>
        <comment>subject</comment>
        <translation>le jour %1 et le dernier jour %2</translation>
    </message>
    <message>
        <source>day %1 and the last day %2</source>
        <comment>object</comment>
        <translation>le jour %1 et le dernier jour %2</translation>
    </message>
    <message>
        <source>days %1 and the last day %2</source>
        <comment>subject</comment>
        <translation>les jours %1 et le dernier jour %2</translation>
    </message>
    <message>
        <source>days %1 and the last day %2</source>
        <comment>object</comment>
        <translation>les jours %1 et le dernier jour %2</translation>
    </message>
    <message>
        <source>the last day %1</source>
        <comment>subject</comment>
        <translation>le dernier jour %1</translation>
    </message>
    <message>
        <source>the last day %1</source>
        <comment>object</comment>
        <translation>le dernier jour %1</translation>
    </message>
    <message>
        <source>no day of the week %1</source>
        <comment>subject</comment>
        <translation>aucun jour de la semaine %1</translation>
    </message>
    <message>
        <source>no day of the week %1</source>
        <comment>object</comment>
        <translation>aucun jour de la semaine %1</translation>
    </message>
    <message>
        <source>every %1 %2</source>
        <comment>subject</comment>
        <translation>chaque %1 %2</translation>
    </message>
    <message>
        <source>every %1 %2</source>
        <comment>object</comment>
        <translation>chaque %1 %2</translation>
    </message>
    <message>
        <source>the %1 %2 %3</source>
        <comment>subject</comment>
        <translation>le %1 %2 %3</translation>
    </message>
    <message>
        <source>the %1 %2 %3</source>
        <comment>object</comment>
        <translation>le %1 %2 %3</translation>
    </message>
    <message>
        <source>the last %1 %2</source>
        <comment>subject</comment>
        <translation>le dernier %1 %2</translation>
    </message>
    <message>
        <source>the last %1 %2</source>
        <comment>object</comment>
        <translation>le dernier %1 %2</translation>
    </message>
    <message>
        <source>the nearest %1 to the beginning of the month %2</source>
        <comment>subject</comment>
        <translation>le %1 le plus proche du début du mois %2</translation>
    </message>
    <message>
        <source>the nearest %1 to the beginning of the month %2</source>
        <comment>object</comment>
        <translation>le %1 le plus proche du début du mois %2</translation>
    </message>
    <message>
        <source>the %1 %2 %3 counted from %4</source>
        <comment>subject</comment>
        <translation>le %1 %2 %3 compté depuis %4</translation>
    </message>
    <message>
        <source>the %1 %2 %3 counted from %4</source>
        <comment>object</comment>
        <translation>le %1 %2 %3 compté depuis %4</translation>
    </message>
    <message>
        <source>the last %1 %2 counted from %3</source>
        <comment>subject</comment>
        <translation>le dernier %1 %2 compté depuis %3</translation>
    </message>
    <message>
        <source>the last %1 %2 counted from %3</source>
        <comment>object</comment>
        <translation>le dernier %1 %2 compté depuis %3</translation>
    </message>
    <message>
        <source>the nearest %1 %2 to %3</source>
        <comment>subject</comment>
        <translation>le %1 %2 le plus proche, avant ou après %3</translation>
    </message>
    <message>
        <source>the nearest %1 %2 to %3</source>
        <comment>object</comment>
        <translation>le %1 %2 le plus proche, avant ou après %3</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) before %1</source>
        <comment>subject</comment>
        <translation>
            <numerusform>%n jour avant %1</numerusform>
            <numerusform>%n jours avant %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) before %1</source>
        <comment>object</comment>
        <translation>
            <numerusform>%n jour avant %1</numerusform>
            <numerusform>%n jours avant %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) after %1</source>
        <comment>subject</comment>
        <translation>
            <numerusform>%n jour après %1</numerusform>
            <numerusform>%n jours après %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) after %1</source>
        <comment>object</comment>
        <translation>
            <numerusform>%n jour après %1</numerusform>
            <numerusform>%n jours après %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Easter</source>
        <comment>subject</comment>
        <translation>Pâques</translation>
    </message>
    <message>
        <source>Easter</source>
        <comment>object</comment>
        <translation>Pâques</translation>
    </message>
    <message>
        <source>a day of unknown kind %1</source>
        <comment>subject</comment>
        <translation>un jour de type inconnu %1</translation>
    </message>
    <message>
        <source>a day of unknown kind %1</source>
        <comment>object</comment>
        <translation>un jour de type inconnu %1</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <comment>the last two of a list of alternatives</comment>
        <translation>%1 ou %2</translation>
    </message>
    <message>
        <source>of every month</source>
        <translation>de chaque mois</translation>
    </message>
    <message>
        <source>(no month selected)</source>
        <translation>(aucun mois sélectionné)</translation>
    </message>
    <message>
        <source>of %1</source>
        <comment>a list of months</comment>
        <translation>du mois en %1</translation>
    </message>
    <message>
        <source>in %1</source>
        <comment>a list of months</comment>
        <translation>en %1</translation>
    </message>
    <message>
        <source>weekday (%1 to %2)</source>
        <translation>jour de semaine (%1 à %2)</translation>
    </message>
    <message>
        <source>weekend day (%1 or %2)</source>
        <translation>jour de week-end (%1 ou %2)</translation>
    </message>
    <message>
        <source>business day</source>
        <translation>jour ouvré</translation>
    </message>
    <message>
        <source>non-business day</source>
        <translation>jour non ouvré</translation>
    </message>
    <message>
        <source>(no day of the week)</source>
        <translation>(aucun jour de la semaine)</translation>
    </message>
    <message>
        <source>(occurrence %1)</source>
        <translation>(occurrence %1)</translation>
    </message>
    <message>
        <source>the day specification</source>
        <translation>la spécification de jours</translation>
    </message>
    <message>
        <source>base day %1</source>
        <translation>le jour de base %1</translation>
    </message>
    <message>
        <source>a base day that loops back on itself</source>
        <translation>un jour de base qui renvoie à lui-même</translation>
    </message>
    <message>
        <source>every minute from %1 to %2</source>
        <translation>toutes les minutes de %1 à %2</translation>
    </message>
    <message numerus="yes">
        <source>every %n minutes from %1 to %2</source>
        <translation>
            <numerusform>toutes les %n minutes de %1 à %2</numerusform>
            <numerusform>toutes les %n minutes de %1 à %2</numerusform>
        </translation>
    </message>
    <message>
        <source>every hour from %1 to %2</source>
        <translation>toutes les heures de %1 à %2</translation>
    </message>
    <message numerus="yes">
        <source>every %n hours from %1 to %2</source>
        <translation>
            <numerusform>toutes les %n heures de %1 à %2</numerusform>
            <numerusform>toutes les %n heures de %1 à %2</numerusform>
        </translation>
    </message>
    <message>
        <source>every %1 (unknown unit %2) from %3 to %4</source>
        <translation>tous les %1 (unité inconnue %2) de %3 à %4</translation>
    </message>
    <message>
        <source>at no time</source>
        <translation>à aucune heure</translation>
    </message>
    <message>
        <source>at %1</source>
        <comment>a list of times</comment>
        <translation>à %1</translation>
    </message>
    <message>
        <source>except on holidays</source>
        <translation>sauf les jours fériés</translation>
    </message>
    <message>
        <source>only on holidays</source>
        <translation>uniquement les jours fériés</translation>
    </message>
    <message>
        <source>with the unknown holiday treatment %1</source>
        <translation>avec le traitement inconnu des jours fériés %1</translation>
    </message>
    <message>
        <source>until %1 at %2</source>
        <comment>the end of the active range: a date, a time</comment>
        <translation>jusqu&apos;au %1 à %2</translation>
    </message>
    <message>
        <source>every day</source>
        <translation>tous les jours</translation>
    </message>
    <message numerus="yes">
        <source>every %n days</source>
        <translation>
            <numerusform>tous les %n jours</numerusform>
            <numerusform>tous les %n jours</numerusform>
        </translation>
    </message>
    <message>
        <source>no days</source>
        <translation>aucun jour</translation>
    </message>
    <message>
        <source>; </source>
        <comment>between the parts of a criterion with day specifications</comment>
        <translation> ; </translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the parts of a criterion with a day interval</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 time</source>
        <comment>the zone a criterion is read in: a place</comment>
        <translation>heure de %1</translation>
    </message>
    <message>
        <source>%1 time</source>
        <comment>the zone a criterion is read in: a zone that names no place, such as UTC or Etc/GMT-2</comment>
        <translation>fuseau %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the time part, then the zone it is read in</comment>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>Findings</name>
    <message>
        <source>The day interval is %1; it must be at least 1.</source>
        <translation>L&apos;intervalle de jours est de %1 ; il doit être d&apos;au moins 1.</translation>
    </message>
    <message>
        <source>No days are specified, so the criterion never triggers.</source>
        <translation>Aucun jour n&apos;est indiqué, le critère ne se déclenche donc jamais.</translation>
    </message>
    <message>
        <source>The kind of day specification (%1) is unknown, so these days can never be found.</source>
        <translation>Le type de spécification de jours (%1) est inconnu, ces jours ne peuvent donc jamais être trouvés.</translation>
    </message>
    <message>
        <source>No month is selected, so these days never occur.</source>
        <translation>Aucun mois n&apos;est sélectionné, ces jours n&apos;existent donc jamais.</translation>
    </message>
    <message>
        <source>No day of the month is selected.</source>
        <translation>Aucun jour du mois n&apos;est sélectionné.</translation>
    </message>
    <message>
        <source>None of the selected days occurs in the selected months.</source>
        <translation>Aucun des jours sélectionnés n&apos;existe dans les mois sélectionnés.</translation>
    </message>
    <message>
        <source>Day 29 occurs in February only in leap years.</source>
        <translation>Le jour 29 n&apos;existe en février que les années bissextiles.</translation>
    </message>
    <message>
        <source>Day 30 never occurs in February.</source>
        <translation>Le jour 30 n&apos;existe jamais en février.</translation>
    </message>
    <message>
        <source>No day of the week is selected.</source>
        <translation>Aucun jour de la semaine n&apos;est sélectionné.</translation>
    </message>
    <message>
        <source>No day of the week is selected; exactly one is needed to count from.</source>
        <translation>Aucun jour de la semaine n&apos;est sélectionné ; il en faut exactement un pour compter.</translation>
    </message>
    <message numerus="yes">
        <source>%n days of the week are selected; exactly one is needed to count from.</source>
        <translation>
            <numerusform>%n jour de la semaine est sélectionné ; il en faut exactement un pour compter.</numerusform>
            <numerusform>%n jours de la semaine sont sélectionnés ; il en faut exactement un pour compter.</numerusform>
        </translation>
    </message>
    <message>
        <source>The occurrence %1 is outside the range from Nearest (1) to 31st / Last (32).</source>
        <translation>L&apos;occurrence %1 est en dehors de la plage allant de Le plus proche (1) à 31e / Dernier (32).</translation>
    </message>
    <message numerus="yes">
        <source>The offset of %n day(s) before the day is more than a year.</source>
        <translation>
            <numerusform>Le décalage de %n jour avant le jour dépasse un an.</numerusform>
            <numerusform>Le décalage de %n jours avant le jour dépasse un an.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The offset of %n day(s) after the day is more than a year.</source>
        <translation>
            <numerusform>Le décalage de %n jour après le jour dépasse un an.</numerusform>
            <numerusform>Le décalage de %n jours après le jour dépasse un an.</numerusform>
        </translation>
    </message>
    <message>
        <source>The base day is not used: only an n-th weekday is counted from a base day.</source>
        <translation>Le jour de base n&apos;est pas utilisé : seul un n-ième jour de la semaine est compté depuis un jour de base.</translation>
    </message>
    <message>
        <source>The base days loop back on themselves (the day specification is counted from itself), so the day can never be found.</source>
        <translation>Les jours de base forment une boucle (la spécification de jours est comptée depuis elle-même), le jour ne peut donc jamais être trouvé.</translation>
    </message>
    <message>
        <source>The base days loop back on themselves (base day %1 is counted from the day specification), so the day can never be found.</source>
        <translation>Les jours de base forment une boucle (le jour de base %1 est compté depuis la spécification de jours), le jour ne peut donc jamais être trouvé.</translation>
    </message>
    <message>
        <source>The base days loop back on themselves (base day %1 is counted from itself), so the day can never be found.</source>
        <translation>Les jours de base forment une boucle (le jour de base %1 est compté depuis lui-même), le jour ne peut donc jamais être trouvé.</translation>
    </message>
    <message>
        <source>The base days loop back on themselves (base day %1 is counted from base day %2), so the day can never be found.</source>
        <translation>Les jours de base forment une boucle (le jour de base %1 est compté depuis le jour de base %2), le jour ne peut donc jamais être trouvé.</translation>
    </message>
    <message>
        <source>Day specification %1</source>
        <translation>Spécification de jours %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>which day specification: the finding</comment>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>%1, base day %2: %3</source>
        <comment>which day specification, which of its base days: the finding</comment>
        <translation>%1, jour de base %2 : %3</translation>
    </message>
    <message>
        <source>Base day %1: %2</source>
        <comment>which base day: the finding</comment>
        <translation>Jour de base %1 : %2</translation>
    </message>
    <message>
        <source>The time interval is %1; it must be at least 1.</source>
        <translation>L&apos;intervalle de temps est de %1 ; il doit être d&apos;au moins 1.</translation>
    </message>
    <message>
        <source>The unit of the time interval (%1) is neither minutes nor hours.</source>
        <translation>L&apos;unité de l&apos;intervalle de temps (%1) n&apos;est ni les minutes ni les heures.</translation>
    </message>
    <message>
        <source>The end of the time range (%1) lies before its start (%2).</source>
        <translation>La fin de la plage horaire (%1) précède son début (%2).</translation>
    </message>
    <message>
        <source>No times are listed, so the criterion never triggers.</source>
        <translation>Aucune heure n&apos;est indiquée, le critère ne se déclenche donc jamais.</translation>
    </message>
    <message>
        <source>The time %1 is listed more than once.</source>
        <translation>L&apos;heure %1 figure plus d&apos;une fois.</translation>
    </message>
    <message>
        <source>The end of the active range lies before its start, so the criterion never triggers.</source>
        <translation>La fin de la période d&apos;activité précède son début, le critère ne se déclenche donc jamais.</translation>
    </message>
    <message>
        <source>The holiday treatment %1 is unknown.</source>
        <translation>Le traitement des jours fériés %1 est inconnu.</translation>
    </message>
    <message>
        <source>Each setting is valid, but together they never trigger: there is no date on which the criterion fires.</source>
        <translation>Chaque réglage est valide, mais ensemble ils ne se déclenchent jamais : il n&apos;existe aucune date à laquelle le critère se déclenche.</translation>
    </message>
    <message>
        <source>Each setting is valid, but together they select no day: these days never occur.</source>
        <translation>Chaque réglage est valide, mais ensemble ils ne sélectionnent aucun jour : ces jours n&apos;existent jamais.</translation>
    </message>
    <message>
        <source>The holiday calendar knows its holidays only up to %1; after that no day counts as a holiday, but the criterion goes on triggering.</source>
        <comment>the last day the calendar covers</comment>
        <translation>Le calendrier des jours fériés ne connaît les jours fériés que jusqu&apos;au %1 ; ensuite, aucun jour ne compte comme férié, mais le critère continue de se déclencher.</translation>
    </message>
    <message>
        <source>The holiday calendar knows no holidays at all, so no day counts as a holiday.</source>
        <translation>Le calendrier des jours fériés ne connaît aucun jour férié, aucun jour ne compte donc comme férié.</translation>
    </message>
    <message>
        <source>at %1 that day</source>
        <comment>where a time moved out of a gap fires</comment>
        <translation>ce jour-là à %1</translation>
    </message>
    <message>
        <source>at %1 on %2</source>
        <comment>where a time moved out of a gap fires: the next day</comment>
        <translation>le %2 à %1</translation>
    </message>
    <message>
        <source>%1 does not exist on %2 in %3 (the clocks go forward); it fires %4. With ClockChanges 1 it would be skipped that day.</source>
        <comment>a time of the rule, a day, a place, where it fires</comment>
        <translation>%1 n&apos;existe pas le %2 à %3 (on avance les horloges) ; l&apos;heure se déclenche %4. Avec ClockChanges 1, elle serait sautée ce jour-là.</translation>
    </message>
    <message>
        <source>%1 does not exist on %2 in %3 (the clocks go forward); it is skipped that day. With ClockChanges 0 it would fire %4.</source>
        <comment>a time of the rule, a day, a place, where it would fire</comment>
        <translation>%1 n&apos;existe pas le %2 à %3 (on avance les horloges) ; l&apos;heure est sautée ce jour-là. Avec ClockChanges 0, elle se déclencherait %4.</translation>
    </message>
    <message>
        <source>%1 happens twice on %2 in %3 (the clocks go back); it fires once, at the first %1 (%4).</source>
        <comment>a time of the rule, a day, a place, the zone&apos;s abbreviation before the change</comment>
        <translation>%1 a lieu deux fois le %2 à %3 (on recule les horloges) ; l&apos;heure se déclenche une seule fois, au premier %1 (%4).</translation>
    </message>
</context>
</TS>
