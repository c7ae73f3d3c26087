<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Help</name>
    <message>
        <source>Help Not Available</source>
        <translation>Aide non disponible</translation>
    </message>
    <message>
        <source>The help file could not be found.</source>
        <translation>Le fichier d&apos;aide est introuvable.</translation>
    </message>
    <message>
        <source>Online help is not available. Please make sure that you selected the online help feature when installing the software, and that you have Internet Explorer 3.0 or later installed.</source>
        <translation>L&apos;aide en ligne n&apos;est pas disponible. Vérifiez que vous avez choisi l&apos;aide en ligne lors de l&apos;installation du logiciel et qu&apos;Internet Explorer 3.0 ou ultérieur est installé.</translation>
    </message>
</context>
<context>
    <name>MiniMonth</name>
    <message>
        <source>Calendar of %1</source>
        <translation>Calendrier de %1</translation>
    </message>
    <message>
        <source>: fires, first at %1</source>
        <translation> : se déclenche, d&apos;abord à %1</translation>
    </message>
    <message>
        <source>: fires</source>
        <translation> : se déclenche</translation>
    </message>
    <message>
        <source>holiday: %1</source>
        <translation>jour férié : %1</translation>
    </message>
    <message>
        <source>left out by the holiday treatment</source>
        <translation>omis en raison du traitement des jours fériés</translation>
    </message>
    <message>
        <source>left out: the days chosen exclude holidays</source>
        <translation>omis : les jours choisis excluent les jours fériés</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Holiday</source>
        <translation>Jour férié</translation>
    </message>
    <message>
        <source>The next occurrence lies after %1, too far ahead to work out.</source>
        <translation>Le prochain déclenchement se situe après le %1, trop loin pour être calculé.</translation>
    </message>
    <message>
        <source>The rule does not fire on or after %1.</source>
        <translation>La règle ne se déclenche pas le %1 ni après.</translation>
    </message>
    <message>
        <source>Each setting is valid, but together they select no day: these days never occur.</source>
        <translation>Chaque réglage est valide, mais ensemble ils ne sélectionnent aucun jour : ces jours n&apos;existent jamais.</translation>
    </message>
    <message>
        <source>These days do not occur on or after %1.</source>
        <translation>Ces jours ne se présentent pas le %1 ni après.</translation>
    </message>
    <message>
        <source>%1, skipped by the clock change</source>
        <translation>%1, sauté par le changement d&apos;heure</translation>
    </message>
    <message>
        <source>%1, moved by the clock change</source>
        <translation>%1, décalé par le changement d&apos;heure</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Description of the rule</source>
        <translation>Description de la règle</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Aujourd&apos;hui</translation>
    </message>
    <message>
        <source>Show this month</source>
        <translation>Afficher ce mois-ci</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Mois suivant</translation>
    </message>
    <message>
        <source>Next occurrences</source>
        <translation>Prochains déclenchements</translation>
    </message>
    <message>
        <source>Why the rule does not fire</source>
        <translation>Pourquoi la règle ne se déclenche pas</translation>
    </message>
    <message>
        <source>The preview cannot be shown (error %1).</source>
        <translation>L&apos;aperçu ne peut pas être affiché (erreur %1).</translation>
    </message>
    <message>
        <source>Still working out when the rule fires…</source>
        <translation>Calcul en cours des déclenchements de la règle…</translation>
    </message>
    <message>
        <source>The preview cannot be shown: %1</source>
        <translation>L&apos;aperçu ne peut pas être affiché : %1</translation>
    </message>
    <message>
        <source>The rule cannot be copied as iCalendar: %1</source>
        <translation>La règle ne peut pas être copiée en iCalendar : %1</translation>
    </message>
    <message>
        <source>The rule cannot be copied as iCalendar.</source>
        <translation>La règle ne peut pas être copiée en iCalendar.</translation>
    </message>
    <message>
        <source>Copy the occurrences</source>
        <translation>Copier les déclenchements</translation>
    </message>
    <message>
        <source>Copy as iCalendar</source>
        <translation>Copier en iCalendar</translation>
    </message>
</context>
<context>
    <name>dlgDateType</name>
    <message>
        <source>Trigger every number of days</source>
        <translation>Déclencher tous les N jours</translation>
    </message>
    <message>
        <source>Trigger every number of minutes or hours</source>
        <translation>Déclencher toutes les N minutes ou heures</translation>
    </message>
    <message>
        <source>Date and Time Selection</source>
        <translation>Sélection de la date et de l&apos;heure</translation>
    </message>
    <message>
        <source>Date Selection</source>
        <translation>Jours</translation>
    </message>
    <message>
        <source>Day interval</source>
        <translation>Intervalle de jours</translation>
    </message>
    <message>
        <source>days</source>
        <translation>jours</translation>
    </message>
    <message>
        <source>Trigger on specific days:</source>
        <translation>Certains jours :</translation>
    </message>
    <message>
        <source>Day specifications</source>
        <translation>Spécifications de jours</translation>
    </message>
    <message>
        <source>Add a day specification</source>
        <translation>Ajouter une spécification de jours</translation>
    </message>
    <message>
        <source>Delete the selected day specification</source>
        <translation>Supprimer la spécification de jours sélectionnée</translation>
    </message>
    <message>
        <source>Edit the selected day specification</source>
        <translation>Modifier la spécification de jours sélectionnée</translation>
    </message>
    <message>
        <source>Time Selection</source>
        <translation>Heures</translation>
    </message>
    <message>
        <source>Time interval</source>
        <translation>Intervalle de temps</translation>
    </message>
    <message>
        <source>Time interval unit</source>
        <translation>Unité de l&apos;intervalle de temps</translation>
    </message>
    <message>
        <source>between</source>
        <translation>entre</translation>
    </message>
    <message>
        <source>Start of the time range</source>
        <translation>Début de la plage horaire</translation>
    </message>
    <message>
        <source>and</source>
        <translation>et</translation>
    </message>
    <message>
        <source>End of the time range</source>
        <translation>Fin de la plage horaire</translation>
    </message>
    <message>
        <source>Trigger at these times:</source>
        <translation>À ces heures :</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>Heures</translation>
    </message>
    <message>
        <source>Time to add</source>
        <translation>Heure à ajouter</translation>
    </message>
    <message>
        <source>Add the time</source>
        <translation>Ajouter l&apos;heure</translation>
    </message>
    <message>
        <source>Delete the selected time</source>
        <translation>Supprimer l&apos;heure sélectionnée</translation>
    </message>
    <message>
        <source>Active Range</source>
        <translation>Période d&apos;activité</translation>
    </message>
    <message>
        <source>This item is active beginning</source>
        <translation>Actif à partir du</translation>
    </message>
    <message>
        <source>Active from date</source>
        <translation>Actif à partir de la date</translation>
    </message>
    <message>
        <source>Active from time</source>
        <translation>Actif à partir de l&apos;heure</translation>
    </message>
    <message>
        <source>This item is only active until</source>
        <translation>Actif seulement jusqu&apos;au</translation>
    </message>
    <message>
        <source>Active until date</source>
        <translation>Actif jusqu&apos;à la date</translation>
    </message>
    <message>
        <source>Active until time</source>
        <translation>Actif jusqu&apos;à l&apos;heure</translation>
    </message>
    <message>
        <source>Holidays</source>
        <translation>Jours fériés</translation>
    </message>
    <message>
        <source>No special treatment</source>
        <translation>Pas de règle spéciale</translation>
    </message>
    <message>
        <source>Do not trigger on holidays</source>
        <translation>Sauf les jours fériés</translation>
    </message>
    <message>
        <source>Trigger only on holidays</source>
        <translation>Seulement les jours fériés</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Don&apos;t know what to do</source>
        <translation>Type de critère inconnu</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>heures</translation>
    </message>
    <message>
        <source>Save the edited time</source>
        <translation>Enregistrer l&apos;heure modifiée</translation>
    </message>
    <message>
        <source>You must specify a positive number for the day interval.</source>
        <translation>Vous devez indiquer un nombre positif pour l&apos;intervalle de jours.</translation>
    </message>
    <message>
        <source>You must specify a positive number for the time interval.</source>
        <translation>Vous devez indiquer un nombre positif pour l&apos;intervalle de temps.</translation>
    </message>
    <message>
        <source>Trigger every</source>
        <comment>followed by a number of days</comment>
        <translation>Tous les</translation>
    </message>
    <message>
        <source>Trigger every</source>
        <comment>followed by a number of minutes or hours</comment>
        <translation>Toutes les</translation>
    </message>
    <message>
        <source>The day interval is not a number.</source>
        <translation>L&apos;intervalle de jours n&apos;est pas un nombre.</translation>
    </message>
    <message>
        <source>Choose on which days the rule fires.</source>
        <translation>Choisissez les jours où la règle se déclenche.</translation>
    </message>
    <message>
        <source>The time interval is not a number.</source>
        <translation>L&apos;intervalle de temps n&apos;est pas un nombre.</translation>
    </message>
</context>
<context>
    <name>dlgDaySelect</name>
    <message>
        <source>Select Days</source>
        <translation>Sélection des jours</translation>
    </message>
    <message>
        <source>Months</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Jours</translation>
    </message>
    <message>
        <source>Trigger on these days of the month:</source>
        <translation>Ces jours du mois :</translation>
    </message>
    <message>
        <source>Days of the month</source>
        <translation>Jours du mois</translation>
    </message>
    <message>
        <source>Trigger on these days of the week:</source>
        <translation>Ces jours de la semaine :</translation>
    </message>
    <message>
        <source>Days of the week</source>
        <translation>Jours de la semaine</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Jour :</translation>
    </message>
    <message>
        <source>Trigger on a weekday of the month</source>
        <translation>Un jour de la semaine du mois</translation>
    </message>
    <message>
        <source>Days from the weekday</source>
        <translation>Jours depuis le jour de la semaine</translation>
    </message>
    <message>
        <source>days</source>
        <translation>j</translation>
    </message>
    <message>
        <source>After or before the weekday</source>
        <translation>Après ou avant le jour de la semaine</translation>
    </message>
    <message>
        <source>the</source>
        <translation>le</translation>
    </message>
    <message>
        <source>Occurrence of the weekday</source>
        <translation>Occurrence du jour de la semaine</translation>
    </message>
    <message>
        <source>Weekday</source>
        <translation>Jour de la semaine</translation>
    </message>
    <message>
        <source>Counted from</source>
        <translation>Compté depuis</translation>
    </message>
    <message>
        <source>Select...</source>
        <translation>Choix...</translation>
    </message>
    <message>
        <source>Select the day counted from</source>
        <translation>Choisir le jour depuis lequel compter</translation>
    </message>
    <message>
        <source>Trigger relative to the last day of the month</source>
        <translation>Par rapport à la fin du mois</translation>
    </message>
    <message>
        <source>Days from the last day of the month</source>
        <translation>Jours depuis la fin du mois</translation>
    </message>
    <message>
        <source>After or before the last day of the month</source>
        <translation>Après ou avant la fin du mois</translation>
    </message>
    <message>
        <source>the last day of the month</source>
        <translation>la fin du mois</translation>
    </message>
    <message>
        <source>Trigger relative to Easter</source>
        <translation>Par rapport à Pâques</translation>
    </message>
    <message>
        <source>Days from Easter</source>
        <translation>Jours depuis Pâques</translation>
    </message>
    <message>
        <source>After or before Easter</source>
        <translation>Après ou avant Pâques</translation>
    </message>
    <message>
        <source>Easter</source>
        <translation>Pâques</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Any Weekday (M-F)</source>
        <translation>Tout jour de semaine (lun.-ven.)</translation>
    </message>
    <message>
        <source>Any Weekend Day (Sa,Su)</source>
        <translation>Tout jour de week-end (sam., dim.)</translation>
    </message>
    <message>
        <source>Any Business Day (M-F except holidays)</source>
        <translation>Tout jour ouvré (lun.-ven. sauf fériés)</translation>
    </message>
    <message>
        <source>Any Non-Business Day (Sa,Su, and holidays)</source>
        <translation>Tout jour non ouvré (sam., dim. et fériés)</translation>
    </message>
    <message>
        <source>You must specify a number of days</source>
        <translation>Vous devez indiquer un nombre de jours</translation>
    </message>
    <message>
        <source>You must choose an occurrence and a day of the week.</source>
        <translation>Vous devez choisir une occurrence et un jour de la semaine.</translation>
    </message>
    <message>
        <source>Nearest</source>
        <comment>the occurrence of a day of the week</comment>
        <translation>Plus proche</translation>
    </message>
    <message>
        <source>%1 / Last</source>
        <comment>the last occurrence: the 31st, or the last</comment>
        <translation>%1 / Dernier</translation>
    </message>
    <message>
        <source>After</source>
        <translation>après</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>avant</translation>
    </message>
    <message>
        <source>31 / Last Day</source>
        <translation>31 / Dernier</translation>
    </message>
    <message>
        <source>relative to the beginning of the month</source>
        <translation>depuis le début du mois</translation>
    </message>
    <message>
        <source>relative to a specified day...</source>
        <translation>depuis un jour précis...</translation>
    </message>
    <message>
        <source>The number of days is not a number.</source>
        <translation>Le nombre de jours n&apos;est pas un nombre.</translation>
    </message>
    <message>
        <source>Choose an occurrence and a day of the week.</source>
        <translation>Choisissez une occurrence et un jour de la semaine.</translation>
    </message>
    <message>
        <source>Choose a kind of days.</source>
        <translation>Choisissez un type de jours.</translation>
    </message>
</context>
</TS>
