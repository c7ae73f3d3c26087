// SPDX-License-Identifier: MIT
// The components in French (fr_FR.UTF-8): every text of both dialogs and of the viewer, the
// descriptions of every shape of rule and the findings, written out by hand.
#include "languagetest.h"

#include "dlgdatetype_p.h"
#include "dlgdayselect_p.h"
#include "errorlist_p.h"

#include <QLabel>
#include <ui/twips.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTranslator>

namespace languagetest {
namespace {

using namespace zelvane;

class FrenchTest : public LanguageTest
{
};

// These three form the base chain below, outermost rule first. Weekday bit 2 is Monday and
// occurrence 2 is the 1st; for the Friday, bit 6 goes with occurrence 1, the nearest.
const Day kFirstMonday{KindFloating, kAllMonths, 0, bits({2}), 0, 2};
const Day kNearestFriday{KindFloating, kAllMonths, 0, bits({6}), 0, 1};
const Day kEasterPlus3{KindEaster, 0, 0, 0, 3};

TEST_F(FrenchTest, DescriptionsOfEveryShapeOfRule)
{
    // The cases cover the places where French changes form: "1 jour" against "2 jours", "1er"
    // against "2e", and "de chaque mois" for all months against "du mois en ..." for some. Day 31
    // and occurrence 32 both read as the last, and a rule with no day still gets a description. A
    // nearest weekday without a base is counted from the start of the month; with one, the text
    // says "avant ou après", since the nearest may lie on either side.
    expectDescriptions({
        {"one day", {{KindDaysOfMonth, kAllMonths, bits({15})}}, "Le jour 15 de chaque mois"},
        {"days and the last day",
         {{KindDaysOfMonth, bits({1, 7}), bits({1, 15, 31})}},
         "Les jours 1, 15 et le dernier jour du mois en janvier et juillet"},
        {"last day",
         {{KindDaysOfMonth, bits({2}), bits({31})}},
         "Le dernier jour du mois en février"},
        {"no day", {{KindDaysOfMonth, kAllMonths, 0}}, "Aucun jour du mois"},
        {"weekdays",
         {{KindWeekdays, kAllMonths, 0, bits({2, 4, 6})}},
         "Chaque lundi, mercredi et vendredi"},
        {"weekday class in a month",
         {{KindWeekdays, bits({12}), 0, bits({8})}},
         "Chaque jour de semaine (lundi à vendredi) en décembre"},
        {"business days", {{KindWeekdays, kAllMonths, 0, bits({10})}}, "Chaque jour ouvré"},
        {"1 day before the 1st",
         {{KindFloating, kAllMonths, 0, bits({2}), -1, 2}},
         "1 jour avant le 1er lundi de chaque mois"},
        {"2 days before the 2nd",
         {{KindFloating, kAllMonths, 0, bits({8}), -2, 3}},
         "2 jours avant le 2e jour de semaine (lundi à vendredi) de chaque mois"},
        {"3rd in some months",
         {{KindFloating, bits({3, 6, 9, 12}), 0, bits({3}), 0, 4}},
         "Le 3e mardi du mois en mars, juin, septembre et décembre"},
        {"21st",
         {{KindFloating, kAllMonths, 0, bits({10}), 0, 22}},
         "Le 21e jour ouvré de chaque mois"},
        {"last",
         {{KindFloating, bits({12}), 0, bits({9}), 0, 32}},
         "Le dernier jour de week-end (samedi ou dimanche) du mois en décembre"},
        {"nearest",
         {{KindFloating, kAllMonths, 0, bits({1}), 0, 1}},
         "Le dimanche le plus proche du début du mois"},
        {"base chain two deep",
         {kFirstMonday, kNearestFriday, kEasterPlus3},
         "Le 1er lundi compté depuis le vendredi le plus proche, avant ou après 3 jours après "
         "Pâques"},
        {"after the last day",
         {{KindEndOfMonth, kAllMonths, 0, 0, 1}},
         "1 jour après le dernier jour de chaque mois"},
        {"before the last day of quarters",
         {{KindEndOfMonth, bits({3, 6, 9, 12}), 0, 0, -5}},
         "5 jours avant le dernier jour du mois en mars, juin, septembre et décembre"},
        {"Easter", {{KindEaster}}, "Pâques"},
        {"after Easter", {{KindEaster, 0, 0, 0, 2}}, "2 jours après Pâques"},
        {"before Easter", {{KindEaster, 0, 0, 0, -1}}, "1 jour avant Pâques"},
    });
}

TEST_F(FrenchTest, DescriptionsOfCriteria)
{
    // An interval of 1 drops the number, and with no end date, holiday treatment 0 and no time
    // part, nothing follows the day phrase.
    auto daily = editortest::intervalCriterion(1, 0, std::nullopt, 0);
    EXPECT_EQ(describe(daily.get()), "Tous les jours");

    // The same rule as in the English test. In French the end date also names its weekday, and
    // times use the 24-hour clock, so 5:00 PM becomes 17:00.
    auto interval = editortest::intervalCriterion(2, 0, date(2030, 12, 31, 17, 0), 1);
    editortest::setTimePart(
        interval.get(),
        editortest::timeInterval(15, kUnitMinutes, timeOfDay(8, 0), timeOfDay(17, 0)).get());
    EXPECT_EQ(describe(interval.get()),
              "Tous les 2 jours, toutes les 15 minutes de 08:00 à 17:00, sauf les jours fériés, "
              "jusqu'au mardi 31 décembre 2030 à 17:00");

    // A time part can be described without a criterion around it. As with days, an interval of 1
    // leaves out the number.
    auto hourly = editortest::timeInterval(1, kUnitHours, timeOfDay(0, 0), timeOfDay(23, 59));
    EXPECT_EQ(describe(hourly.get()), "Toutes les heures de 00:00 à 23:59");

    auto day = makeDay({KindDaysOfMonth, kAllMonths, bits({1})});
    auto list = editortest::dayListCriterion({day.get()});
    editortest::setTimePart(list.get(),
                            editortest::timeList({timeOfDay(8, 0), timeOfDay(17, 15)}).get());
    // Treatment 2 reads as "only on holidays". The phrase comes last, after days and times, and a
    // day list separates its parts with semicolons where an interval uses commas.
    EXPECT_EQ(list->put_HolidayTreatment(2), S_OK);
    EXPECT_EQ(describe(list.get()),
              "Le jour 1 de chaque mois ; à 08:00 et 17:15 ; uniquement les jours fériés");
}

TEST_F(FrenchTest, TheZoneInDescriptionsAndFindings)
{
    auto gap = zonedDaily(u"America/New_York", timeOfDay(2, 30));
    EXPECT_EQ(describe(gap.get()), "Tous les jours, à 02:30, heure de New York");
    std::vector<Finding> found = validate(gap.get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(
        found[0].message,
        "02:30 n'existe pas le dimanche 14 mars 2027 à New York (on avance les horloges) ; l'heure "
        "se déclenche ce jour-là à 03:30. Avec ClockChanges 1, elle serait sautée ce jour-là.");
    found = validate(zonedDaily(u"America/New_York", timeOfDay(2, 30), 1).get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(
        found[0].message,
        "02:30 n'existe pas le dimanche 14 mars 2027 à New York (on avance les horloges) ; l'heure "
        "est sautée ce jour-là. Avec ClockChanges 0, elle se déclencherait ce jour-là à 03:30.");
    found = validate(zonedDaily(u"America/New_York", timeOfDay(1, 30)).get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message,
              "01:30 a lieu deux fois le dimanche 7 novembre 2027 à New York (on recule les "
              "horloges) ; l'heure se déclenche une seule fois, au premier 01:30 (EDT).");
    EXPECT_EQ(describe(zonedDaily(u"UTC", timeOfDay(2, 30)).get()),
              "Tous les jours, à 02:30, fuseau UTC");
}

TEST_F(FrenchTest, FindingsOfInvalidRules)
{
    auto noDay = makeDay({KindDaysOfMonth, kAllMonths, 0});
    auto found = validate(noDay.get());
    // Stops the test on a wrong count, so that indexing the findings below stays within the
    // vector.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Aucun jour du mois n'est sélectionné.");
    // A finding names the rule it applies to by that rule's own description, here the same text as
    // the "no day" case above.
    EXPECT_EQ(found[0].appliesTo, "Aucun jour du mois");

    // Two independent errors in one rule: bits 2 and 6 select two weekdays, and 40 is beyond the
    // highest occurrence, 32. Both are reported, the weekday finding first.
    auto twoClasses = makeDay({KindFloating, kAllMonths, 0, bits({2, 6}), 0, 40});
    found = validate(twoClasses.get());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message,
              "2 jours de la semaine sont sélectionnés ; il en faut exactement un pour compter.");
    EXPECT_EQ(found[1].message,
              "L'occurrence 40 est en dehors de la plage allant de Le plus proche (1) à 31e / "
              "Dernier (32).");
    // An occurrence with no ordinal is shown as its raw number, and the two weekdays are joined by
    // "ou", so even an invalid rule can be named in a finding.
    EXPECT_EQ(found[1].appliesTo, "Le (occurrence 40) lundi ou vendredi de chaque mois");

    // Valid fields that together select no day.
    found = validate(makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 7}).get());
    // Occurrence 7 means the 6th Monday. The first Monday falls on day 1 at the earliest, so a
    // sixth would fall on day 36 or later, past the end of the longest month.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Chaque réglage est valide, mais ensemble ils ne sélectionnent "
                                "aucun jour : ces jours n'existent jamais.");
    EXPECT_EQ(found[0].appliesTo, "Le 6e lundi de chaque mois");

    // The interval of 0 breaks the minimum of 1, and the same time is listed twice. The
    // description keeps both copies of 08:00, so the duplicate stays visible to the reader of the
    // finding.
    auto criterion = editortest::intervalCriterion(0, 0, std::nullopt, 0);
    editortest::setTimePart(criterion.get(),
                            editortest::timeList({timeOfDay(8, 0), timeOfDay(8, 0)}).get());
    found = validate(criterion.get());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message, "L'intervalle de jours est de 0 ; il doit être d'au moins 1.");
    EXPECT_EQ(found[0].appliesTo, "Tous les 0 jours, à 08:00 et 08:00");
    EXPECT_EQ(found[1].message, "L'heure 08:00 figure plus d'une fois.");
}

TEST_F(FrenchTest, DateAndTimeSelectionShowsEveryTextInFrench)
{
    auto day = makeDay({KindDaysOfMonth, kAllMonths, bits({15})});
    auto list = editortest::dayListCriterion({day.get()});
    editortest::setTimePart(list.get(),
                            editortest::timeList({timeOfDay(8, 0), timeOfDay(17, 15)}).get());
    zelvane_ui::dlgDateType dialog;
    dialog.criterion = com::Ptr<IDateTimeCriterion>(list.get());
    dialog.load();
    // "Trigger every" is one English text on two controls, but French needs "Tous les" for days
    // and "Toutes les" for minutes and hours, so the two captions must be translated separately.
    const QMap<QString, QString> expected{
        {"", "Sélection de la date et de l'heure"},
        {"Frame1", "Jours"},
        {"Frame2", "Période d'activité"},
        {"Frame3", "Heures"},
        {"Frame4", "Jours fériés"},
        {"everyXDays", "Tous les"},
        {"Label1", "jours"},
        {"specifyDays", "Certains jours :"},
        {"daySpecificationList[0]", "Le jour 15 de chaque mois"},
        {"timeOption_0", "Toutes les"},
        {"timeInterval[0]", "minutes"},
        {"timeInterval[1]", "heures"},
        {"Label2", "entre"},
        {"Label4", "et"},
        {"timeOption_1", "À ces heures :"},
        // The time list keeps its fixed form in every language.
        {"timeList[0]", "08:00 AM"},
        {"timeList[1]", "05:15 PM"},
        {"Label3", "Actif à partir du"},
        {"enableActiveEnd", "Actif seulement jusqu'au"},
        {"holidayTreatment_0", "Pas de règle spéciale"},
        {"holidayTreatment_1", "Sauf les jours fériés"},
        {"holidayTreatment_2", "Seulement les jours fériés"},
        {"Help", "&Aide"},
        {"OK", "&OK"},
        {"Cancel", "A&nnuler"},
    };
    // Comparing whole maps also fails on a control that is missing or on one added without an
    // entry here.
    EXPECT_EQ(visibleTexts(&dialog), expected);
    // The picture buttons say what they do in their tool tips.
    const std::pair<const char*, const char*> tips[] = {
        {"daySpecAdd", "Ajouter une spécification de jours"},
        {"daySpecDelete", "Supprimer la spécification de jours sélectionnée"},
        {"daySpecEdit", "Modifier la spécification de jours sélectionnée"},
        {"updateTime", "Ajouter l'heure"},
        {"deleteTime", "Supprimer l'heure sélectionnée"},
    };
    // None of these buttons has an entry in the map above, so their tool tips need this separate
    // check. The names must match existing children, because findChild returns null for an unknown
    // one.
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(dialog.findChild<QWidget*>(name)->toolTip(), QString::fromUtf8(tip)) << name;
}

TEST_F(FrenchTest, SelectDaysShowsEveryTextInFrench)
{
    zelvane_ui::dlgDaySelect dialog;
    dialog.daySpec = makeDay({KindFloating, kAllMonths, 0, bits({2}), -2, 2});
    dialog.load();
    const QMap<QString, QString> texts = visibleTexts(&dialog);
    QMap<QString, QString> expected{
        {"", "Sélection des jours"},
        {"Frame1", "Mois"},
        {"Frame2", "Jours"},
        {"specificationType_0", "Ces jours du mois :"},
        {"specificationType_1", "Ces jours de la semaine :"},
        {"specificationType_2", "Jour :"},
        {"specificationType_3", "Jour :"},
        {"specificationType_4", "Jour :"},
        {"Label1", "j"},
        {"Label2", "le"},
        {"Label4", "j"},
        {"Label5", "la fin du mois"},
        {"Label6", "j"},
        {"Label7", "Pâques"},
        {"selectOffsetBase", "Choix..."},
        {"offsetFrom[0]", "depuis le début du mois"},
        {"offsetFrom[1]", "depuis un jour précis..."},
        {"Help", "&Aide"},
        {"OK", "OK"},
        {"Cancel", "Annuler"},
    };
    const char* const months[] = {"janvier",   "février", "mars",     "avril",
                                  "mai",       "juin",    "juillet",  "août",
                                  "septembre", "octobre", "novembre", "décembre"};
    for (int i = 0; i < 12; ++i)
        expected.insert(QStringLiteral("selectedMonths_%1").arg(i), QString::fromUtf8(months[i]));
    for (int d = 1; d <= 30; ++d)
        expected.insert(QStringLiteral("daysOfMonth[%1]").arg(d - 1), QString::number(d));
    expected.insert("daysOfMonth[30]", "31 / Dernier");
    const char* const classes[] = {"dimanche",
                                   "lundi",
                                   "mardi",
                                   "mercredi",
                                   "jeudi",
                                   "vendredi",
                                   "samedi",
                                   "Tout jour de semaine (lun.-ven.)",
                                   "Tout jour de week-end (sam., dim.)",
                                   "Tout jour ouvré (lun.-ven. sauf fériés)",
                                   "Tout jour non ouvré (sam., dim. et fériés)"};
    for (int i = 0; i < 11; ++i) {
        expected.insert(QStringLiteral("specifiedWeekdaysList[%1]").arg(i),
                        QString::fromUtf8(classes[i]));
        expected.insert(QStringLiteral("floatingOffsetDayList[%1]").arg(i),
                        QString::fromUtf8(classes[i]));
    }
    for (const char* name :
         {"floatingOffsetBeforeAfter", "eomOffsetBeforeAfter", "EasterOffsetBeforeAfter"}) {
        expected.insert(QStringLiteral("%1[0]").arg(name), "après");
        expected.insert(QStringLiteral("%1[1]").arg(name), "avant");
    }
    expected.insert("occurrence[0]", "Plus proche");
    for (int n = 1; n <= 30; ++n)
        expected.insert(QStringLiteral("occurrence[%1]").arg(n),
                        n == 1 ? QStringLiteral("1er") : QStringLiteral("%1e").arg(n));
    expected.insert("occurrence[31]", "31e / Dernier");
    EXPECT_EQ(texts, expected);
}

TEST_F(FrenchTest, ViewerShowsItsTextsInFrenchAndItsCaptionPropertiesAsTheyAre)
{
    auto errors = editortest::make<ErrorItems>(CLSID_ErrorItems);
    auto error = editortest::make<ErrorItem>(CLSID_ErrorItem);
    // Severity 2 is a warning, as the details text at the end shows. Code, additional code and
    // additional information are left unset and appear there as 0, 0 and blank.
    ASSERT_EQ(error->put_Severity(2), S_OK);
    ASSERT_EQ(error->put_Message(editortest::bstr("Le jour 30 n'existe jamais en février.").get()),
              S_OK);
    ASSERT_EQ(errors->Add(error.get()), S_OK);
    auto viewer = editortest::make<_Viewer>(CLSID_Viewer);
    ASSERT_EQ(viewer->put_ShowIgnoreForWarnings(VARIANT_TRUE), S_OK);

    // Declared outside the handlers so that the text outlives the details window and can be
    // compared after the viewer has closed.
    QString details;
    // Registered before ShowErrors, which does not return until the viewer is closed; the handler
    // works on the open window from inside that call.
    driver.when("Messages", [&](QWidget* w) {
        const QMap<QString, QString> texts = visibleTexts(w);
        EXPECT_EQ(texts.value(""), "Messages");
        EXPECT_EQ(texts.value("help"), "&Aide");
        // The captions are the viewer's properties, which hosts read and set.
        EXPECT_EQ(texts.value("OKButton"), "&Ignore");
        EXPECT_EQ(texts.value("CancelButton"), "&Fix");
        QStringList menu;
        for (QAction* a : w->findChild<QMenu*>("mnuPopup")->actions())
            menu << a->text();
        // An exact list, so an extra action or a separator in the menu would fail as well.
        EXPECT_EQ(menu, QStringList({"&Aide sur ce message", "&Informations détaillées"}));
        // The details window needs its own handler in place before the action below opens it. That
        // handler closes the window, after which the outer one goes on to close the viewer.
        driver.when("Détails du message", [&](QWidget* d) {
            EXPECT_EQ(visibleTexts(d).value("OKButton"), "Fermer");
            details = d->findChild<QPlainTextEdit*>("ErrorInfo")->toPlainText();
            testsupport::ModalDriver::clickButton(d, "OKButton");
        });
        w->findChild<QAction*>("mnuErrorDetails")->trigger();
        testsupport::ModalDriver::clickButton(w, "CancelButton");
    });
    // ShowErrors takes the address of a plain interface pointer, so the pointer is copied to a
    // local variable while errors keeps its reference.
    ErrorItems* raw = errors.get();
    LONG result = 0;
    ASSERT_EQ(viewer->ShowErrors(&raw, &result), S_OK);
    // Without this, a window that never appeared would leave the checks inside its handler
    // silently unrun.
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(details, "Code d'erreur\t\t0\nMessage d'erreur\t\tLe jour 30 n'existe jamais en "
                       "février.\nGravité\t\t\tAvertissement (vous pouvez ignorer cette "
                       "situation)\nCode supplémentaire\t\t0\nInformations supplémentaires\t\n");
}

TEST_F(FrenchTest, NoCaptionIsClippedAt96And120Dpi)
{
    // Twips per pixel follow from 1440 twips to the inch: 1440 / 96 = 15 and 1440 / 120 = 12.
    for (int twips : {15, 12}) {
        SCOPED_TRACE(twips);
        // Set before the dialogs are constructed, so that they are laid out at this scale.
        ui::setTwipsPerPixel(twips);
        zelvane_ui::dlgDateType dateType;
        dateType.load();
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the captions that are clipped.
        EXPECT_EQ(clippedCaptions(&dateType), QStringList());
        zelvane_ui::dlgDaySelect daySelect;
        daySelect.daySpec = makeDay({KindFloating});
        daySelect.load();
        EXPECT_EQ(clippedCaptions(&daySelect), QStringList());
        faultlens::ErrorList list;
        EXPECT_EQ(clippedCaptions(&list), QStringList());
    }
    // The setting is not tied to any dialog, so 12 would otherwise carry over to later tests. The
    // checks in the loop are non-fatal, so a clipped caption does not skip this reset.
    ui::setTwipsPerPixel(0);
}

// Labels whose box reaches under the control after them: the names of those whose text comes
// within three pixels of it, where it touches that control once the window is scaled to 120 dpi.
QStringList captionsTouchingTheNextControl(QWidget* window)
{
    QStringList touching;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const int textEnd = label->x() + label->contentsMargins().left() +
                            label->fontMetrics().horizontalAdvance(label->text());
        for (QWidget* next :
             label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (next == label || qobject_cast<QLabel*>(next) ||
                !next->geometry().intersects(label->geometry()) || next->x() <= label->x())
                continue;
            if (textEnd + 3 > next->x())
                touching << label->objectName() + QLatin1Char('>') + next->objectName();
        }
    }
    return touching;
}

TEST_F(FrenchTest, NoCaptionTouchesTheControlAfterIt)
{
    for (int twips : {15, 12}) {
        SCOPED_TRACE(twips);
        ui::setTwipsPerPixel(twips);
        zelvane_ui::dlgDaySelect daySelect;
        daySelect.daySpec = makeDay({KindFloating});
        daySelect.load();
        EXPECT_EQ(captionsTouchingTheNextControl(&daySelect), QStringList());
    }
    ui::setTwipsPerPixel(0);
}

// A host's own translator that claims every text: the components never ask it, and it keeps
// answering for the host.
class HostTranslator : public QTranslator
{
public:
    // A translator with nothing loaded counts as empty, and installTranslator returns false for
    // it; this override lets the installation succeed.
    bool isEmpty() const override { return false; }
    // Ignores context, source text, disambiguation and count, so any lookup that reaches it is
    // recognisable by its answer.
    QString translate(const char*, const char*, const char*, int) const override
    {
        return QStringLiteral("host");
    }
};

TEST_F(FrenchTest, AHostsTranslatorIsNeitherAskedNorDisplaced)
{
    HostTranslator host;
    // Qt asks the most recently installed translator first, so a component text looked up through
    // the application would come back as "host".
    ASSERT_TRUE(QCoreApplication::installTranslator(&host));
    {
        zelvane_ui::dlgDateType dialog;
        dialog.load();
        EXPECT_EQ(dialog.windowTitle(), "Sélection de la date et de l'heure");
        EXPECT_EQ(describe(makeDay({KindEaster}).get()), "Pâques");
    }
    // Asked after the dialog is gone, so this covers both its creation and its destruction:
    // neither may remove the host's translator or take precedence over it.
    EXPECT_EQ(QCoreApplication::translate("Host", "Open"), "host");
    // Translators belong to the application, not to the test, so "host" must not remain as an
    // answer for the tests that follow.
    QCoreApplication::removeTranslator(&host);
}

TEST_F(FrenchTest, HelpPagesAreTheLanguagesOwn)
{
    EXPECT_EQ(helpPageTitles(), (QStringList{"Sélection de la date et de l’heure - Help",
                                             "Minutes ou heures - Help"}));
}

} // namespace
} // namespace languagetest
