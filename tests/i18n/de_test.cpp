// SPDX-License-Identifier: MIT
// The components in German (de_DE.UTF-8): every text of both dialogs and of the viewer, the
// descriptions of every shape of rule and the findings, written out by hand.
#include "languagetest.h"

#include "dlgdatetype_p.h"
#include "dlgdayselect_p.h"
#include "errorlist_p.h"

#include <ui/twips.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTranslator>

namespace languagetest {
namespace {

using namespace zelvane;

// Runs the components with German texts and compares what they produce, word for word, with
// expectations written in the tests. Rules and criteria are built through the helpers and passed
// to describe or validate. The dialogs are loaded and their visible texts collected into a map,
// which must match completely for both selection dialogs. The viewer is modal, so its checks run
// in handlers registered before it opens. The last tests look at the space the captions need and
// at a translator installed by the host application.
class GermanTest : public LanguageTest
{
};

// Occurrence 2 is the 1st, because 1 is taken by the nearest, as the next constant uses it. The
// three constants form the chain of base days in the first test.
const Day kFirstMonday{KindFloating, kAllMonths, 0, bits({2}), 0, 2};
const Day kNearestFriday{KindFloating, kAllMonths, 0, bits({6}), 0, 1};
const Day kEasterPlus3{KindEaster, 0, 0, 0, 3};

// Each row lists a specification followed by its bases, outermost first. The rows cover the places
// where German grammar changes the sentence: 1 Tag against 2 Tage, vor for negative offsets
// against nach for positive ones, and jedes Monats against im with month names. Occurrence 22
// reads as the 21st and 32 as the last. In the chain, the nearest Friday is counted from 3 days
// after Easter instead of the start of the month, so its wording changes as well.
TEST_F(GermanTest, DescriptionsOfEveryShapeOfRule)
{
    expectDescriptions({
        {"one day", {{KindDaysOfMonth, kAllMonths, bits({15})}}, "Tag 15 jedes Monats"},
        {"days and the last day",
         {{KindDaysOfMonth, bits({1, 7}), bits({1, 15, 31})}},
         "Tage 1, 15 und der letzte Tag im Januar und Juli"},
        {"last day", {{KindDaysOfMonth, bits({2}), bits({31})}}, "Der letzte Tag im Februar"},
        {"no day", {{KindDaysOfMonth, kAllMonths, 0}}, "Kein Tag des Monats"},
        {"weekdays",
         {{KindWeekdays, kAllMonths, 0, bits({2, 4, 6})}},
         "Jeden Montag, Mittwoch und Freitag"},
        {"weekday class in a month",
         {{KindWeekdays, bits({12}), 0, bits({8})}},
         "Jeden Wochentag (Montag bis Freitag) im Dezember"},
        {"business days", {{KindWeekdays, kAllMonths, 0, bits({10})}}, "Jeden Arbeitstag"},
        {"1 day before the 1st",
         {{KindFloating, kAllMonths, 0, bits({2}), -1, 2}},
         "1 Tag vor dem 1. Montag jedes Monats"},
        {"2 days before the 2nd",
         {{KindFloating, kAllMonths, 0, bits({8}), -2, 3}},
         "2 Tage vor dem 2. Wochentag (Montag bis Freitag) jedes Monats"},
        {"3rd in some months",
         {{KindFloating, bits({3, 6, 9, 12}), 0, bits({3}), 0, 4}},
         "Der 3. Dienstag im März, Juni, September und Dezember"},
        {"21st",
         {{KindFloating, kAllMonths, 0, bits({10}), 0, 22}},
         "Der 21. Arbeitstag jedes Monats"},
        {"last",
         {{KindFloating, bits({12}), 0, bits({9}), 0, 32}},
         "Der letzte Wochenendtag (Samstag oder Sonntag) im Dezember"},
        {"nearest",
         {{KindFloating, kAllMonths, 0, bits({1}), 0, 1}},
         "Der Sonntag, der dem Monatsanfang am nächsten liegt"},
        {"base chain two deep",
         {kFirstMonday, kNearestFriday, kEasterPlus3},
         "Der 1. Montag, gezählt ab dem Freitag, der dem Tag 3 Tage nach Ostern am nächsten liegt"},
        {"after the last day",
         {{KindEndOfMonth, kAllMonths, 0, 0, 1}},
         "1 Tag nach dem letzten Tag jedes Monats"},
        {"before the last day of quarters",
         {{KindEndOfMonth, bits({3, 6, 9, 12}), 0, 0, -5}},
         "5 Tage vor dem letzten Tag im März, Juni, September und Dezember"},
        {"Easter", {{KindEaster}}, "Ostern"},
        {"after Easter", {{KindEaster, 0, 0, 0, 2}}, "2 Tage nach Ostern"},
        {"before Easter", {{KindEaster, 0, 0, 0, -1}}, "1 Tag vor Ostern"},
    });
}

TEST_F(GermanTest, DescriptionsOfCriteria)
{
    // With an interval of 1, no end and no holiday rule, every optional part drops out and the
    // singular form remains.
    auto daily = editortest::intervalCriterion(1, 0, std::nullopt, 0);
    EXPECT_EQ(describe(daily.get()), "Jeden Tag");

    // Sets every optional part, which fixes their order: days, times, holidays, end. The last
    // argument, 1, excludes holidays.
    auto interval = editortest::intervalCriterion(2, 0, date(2030, 12, 31, 17, 0), 1);
    editortest::setTimePart(
        interval.get(),
        editortest::timeInterval(15, kUnitMinutes, timeOfDay(8, 0), timeOfDay(17, 0)).get());
    EXPECT_EQ(describe(interval.get()),
              "Alle 2 Tage, alle 15 Minuten von 08:00 bis 17:00, außer an Feiertagen, bis "
              "Dienstag, 31. Dezember 2030 um 17:00");

    // A time interval can be described without a criterion, and then its sentence starts with a
    // capital letter.
    auto hourly = editortest::timeInterval(1, kUnitHours, timeOfDay(0, 0), timeOfDay(23, 59));
    EXPECT_EQ(describe(hourly.get()), "Jede Stunde von 00:00 bis 23:59");

    auto day = makeDay({KindDaysOfMonth, kAllMonths, bits({1})});
    auto list = editortest::dayListCriterion({day.get()});
    editortest::setTimePart(list.get(),
                            editortest::timeList({timeOfDay(8, 0), timeOfDay(17, 15)}).get());
    // Value 2 restricts the days to holidays. The parts of a list criterion are joined by
    // semicolons, where the interval criterion above uses commas.
    EXPECT_EQ(list->put_HolidayTreatment(2), S_OK);
    EXPECT_EQ(describe(list.get()), "Tag 1 jedes Monats; um 08:00 und 17:15; nur an Feiertagen");
}

TEST_F(GermanTest, TheZoneInDescriptionsAndFindings)
{
    auto gap = zonedDaily(u"America/New_York", timeOfDay(2, 30));
    EXPECT_EQ(describe(gap.get()), "Jeden Tag, um 02:30, Ortszeit New York");
    std::vector<Finding> found = validate(gap.get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "02:30 gibt es am Sonntag, 14. März 2027 in New York nicht (die "
                                "Uhren werden vorgestellt); die Zeit wird an diesem Tag um 03:30 "
                                "ausgelöst. Mit ClockChanges 1 entfiele sie an diesem Tag.");
    found = validate(zonedDaily(u"America/New_York", timeOfDay(2, 30), 1).get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "02:30 gibt es am Sonntag, 14. März 2027 in New York nicht (die "
                                "Uhren werden vorgestellt); an diesem Tag entfällt die Zeit. Mit "
                                "ClockChanges 0 würde sie an diesem Tag um 03:30 ausgelöst.");
    found = validate(zonedDaily(u"America/New_York", timeOfDay(1, 30)).get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message,
              "01:30 gibt es am Sonntag, 7. November 2027 in New York zweimal (die Uhren werden "
              "zurückgestellt); die Zeit wird einmal ausgelöst, beim ersten 01:30 (EDT).");
    EXPECT_EQ(describe(zonedDaily(u"UTC", timeOfDay(2, 30)).get()),
              "Jeden Tag, um 02:30, Zeitzone UTC");
}

TEST_F(GermanTest, FindingsOfInvalidRules)
{
    auto noDay = makeDay({KindDaysOfMonth, kAllMonths, 0});
    auto found = validate(noDay.get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Es ist kein Tag des Monats ausgewählt.");
    EXPECT_EQ(found[0].appliesTo, "Kein Tag des Monats");

    // Breaks two rules at once, the single weekday and the occurrence range, and expects them in
    // that order. The description still has to be readable: the weekdays are joined by oder, and
    // the unusable occurrence 40 appears in brackets instead of as an ordinal.
    auto twoClasses = makeDay({KindFloating, kAllMonths, 0, bits({2, 6}), 0, 40});
    found = validate(twoClasses.get());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message,
              "2 Wochentage sind ausgewählt; zum Zählen wird genau einer gebraucht.");
    EXPECT_EQ(
        found[1].message,
        "Das Vorkommen 40 liegt außerhalb des Bereichs von Nächster (1) bis 31. / Letzter (32).");
    EXPECT_EQ(found[1].appliesTo, "Der (Vorkommen 40) Montag oder Freitag jedes Monats");

    // Valid fields that together select no day.
    found = validate(makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 7}).get());
    // Occurrence 7 is the 6th Monday. A month of 31 days holds at most five Mondays, so no single
    // field is wrong and only the combination can be reported.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Jede Einstellung ist gültig, aber zusammen wählen sie keinen Tag "
                                "aus: Diese Tage kommen nie vor.");
    EXPECT_EQ(found[0].appliesTo, "Der 6. Montag jedes Monats");

    // The interval of 0 is a fault of the criterion and the repeated time one of its time list, so
    // the first finding is described by the whole criterion, including its invalid number.
    auto criterion = editortest::intervalCriterion(0, 0, std::nullopt, 0);
    editortest::setTimePart(criterion.get(),
                            editortest::timeList({timeOfDay(8, 0), timeOfDay(8, 0)}).get());
    found = validate(criterion.get());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message, "Der Tagesabstand ist 0; er muss mindestens 1 sein.");
    EXPECT_EQ(found[0].appliesTo, "Alle 0 Tage, um 08:00 und 08:00");
    EXPECT_EQ(found[1].message, "Die Uhrzeit 08:00 ist mehrfach aufgeführt.");
}

TEST_F(GermanTest, DateAndTimeSelectionShowsEveryTextInGerman)
{
    auto day = makeDay({KindDaysOfMonth, kAllMonths, bits({15})});
    auto list = editortest::dayListCriterion({day.get()});
    editortest::setTimePart(list.get(),
                            editortest::timeList({timeOfDay(8, 0), timeOfDay(17, 15)}).get());
    zelvane_ui::dlgDateType dialog;
    // The criterion must be set before load, which fills the controls from it. The day and time
    // entries expected below come from this criterion.
    dialog.criterion = com::Ptr<IDateTimeCriterion>(list.get());
    dialog.load();
    // Keys are object names, with the empty key for the window title, _n for a member of a control
    // group and [n] for a list entry. Comparing whole maps means that a missing text fails, and so
    // does an additional visible one.
    const QMap<QString, QString> expected{
        {"", "Datums- und Uhrzeitauswahl"},
        {"Frame1", "Tage"},
        {"Frame2", "Aktiver Zeitraum"},
        {"Frame3", "Uhrzeiten"},
        {"Frame4", "Feiertage"},
        {"everyXDays", "Alle"},
        {"Label1", "Tage"},
        {"specifyDays", "An bestimmten Tagen:"},
        {"daySpecificationList[0]", "Tag 15 jedes Monats"},
        {"timeOption_0", "Alle"},
        {"timeInterval[0]", "Minuten"},
        {"timeInterval[1]", "Stunden"},
        {"Label2", "von"},
        {"Label4", "bis"},
        {"timeOption_1", "Zu diesen Uhrzeiten:"},
        // The time list keeps its fixed form in every language.
        {"timeList[0]", "08:00 AM"},
        {"timeList[1]", "05:15 PM"},
        {"Label3", "Aktiv ab"},
        {"enableActiveEnd", "Nur aktiv bis"},
        {"holidayTreatment_0", "Keine Sonderregel"},
        {"holidayTreatment_1", "Nicht an Feiertagen"},
        {"holidayTreatment_2", "Nur an Feiertagen"},
        {"Help", "&Hilfe"},
        {"OK", "&OK"},
        {"Cancel", "&Abbrechen"},
    };
    EXPECT_EQ(visibleTexts(&dialog), expected);
    // The picture buttons say what they do in their tool tips.
    const std::pair<const char*, const char*> tips[] = {
        {"daySpecAdd", "Tagesangabe hinzufügen"},
        {"daySpecDelete", "Ausgewählte Tagesangabe löschen"},
        {"daySpecEdit", "Ausgewählte Tagesangabe bearbeiten"},
        {"updateTime", "Uhrzeit hinzufügen"},
        {"deleteTime", "Ausgewählte Uhrzeit löschen"},
    };
    // The tool tips are looked up by object name because the map of visible texts does not include
    // them. findChild returns null for an unknown name, so these names must match the dialog's.
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(dialog.findChild<QWidget*>(name)->toolTip(), QString::fromUtf8(tip)) << name;
}

TEST_F(GermanTest, SelectDaysShowsEveryTextInGerman)
{
    zelvane_ui::dlgDaySelect dialog;
    // Set before load for the same reason as in the other dialog. The lists below are expected in
    // full, whatever this rule selects.
    dialog.daySpec = makeDay({KindFloating, kAllMonths, 0, bits({2}), -2, 2});
    dialog.load();
    const QMap<QString, QString> texts = visibleTexts(&dialog);
    // Starts with the texts that occur once. The loops below add the lists, whose indexes follow a
    // pattern, and the map sorts by key, so the order of insertion does not matter.
    QMap<QString, QString> expected{
        {"", "Tage auswählen"},
        {"Frame1", "Monate"},
        {"Frame2", "Tage"},
        {"specificationType_0", "An diesen Tagen des Monats:"},
        {"specificationType_1", "An diesen Wochentagen:"},
        {"specificationType_2", "Tag:"},
        {"specificationType_3", "Tag:"},
        {"specificationType_4", "Tag:"},
        {"Label1", "Tage"},
        {"Label2", "dem"},
        {"Label4", "Tage"},
        {"Label5", "dem Monatsletzten"},
        {"Label6", "Tage"},
        {"Label7", "Ostern"},
        {"selectOffsetBase", "Wahl..."},
        {"offsetFrom[0]", "ab dem Monatsanfang"},
        {"offsetFrom[1]", "ab einem bestimmten Tag..."},
        {"Help", "&Hilfe"},
        {"OK", "OK"},
        {"Cancel", "Abbrechen"},
    };
    const char* const months[] = {"Januar",    "Februar", "März",     "April",
                                  "Mai",       "Juni",    "Juli",     "August",
                                  "September", "Oktober", "November", "Dezember"};
    for (int i = 0; i < 12; ++i)
        expected.insert(QStringLiteral("selectedMonths_%1").arg(i), QString::fromUtf8(months[i]));
    // List entries count from 0, so day d sits at index d - 1. Day 31 is added separately because
    // its entry also stands for the last day of the month.
    for (int d = 1; d <= 30; ++d)
        expected.insert(QStringLiteral("daysOfMonth[%1]").arg(d - 1), QString::number(d));
    expected.insert("daysOfMonth[30]", "31 / Letzter");
    // The order is that of the weekday numbers used in the rules, less one: Sunday is number 1 at
    // index 0, and the business day is number 10 at index 9.
    const char* const classes[] = {"Sonntag",
                                   "Montag",
                                   "Dienstag",
                                   "Mittwoch",
                                   "Donnerstag",
                                   "Freitag",
                                   "Samstag",
                                   "Jeder Wochentag (Mo-Fr)",
                                   "Jeder Wochenendtag (Sa, So)",
                                   "Jeder Arbeitstag (Mo-Fr außer Feiertage)",
                                   "Jeder Nichtarbeitstag (Sa, So und Feiertage)"};
    // The same eleven classes fill two lists, the one for choosing weekdays and the one for
    // choosing the day to count. The bound must equal the length of the array.
    for (int i = 0; i < 11; ++i) {
        expected.insert(QStringLiteral("specifiedWeekdaysList[%1]").arg(i),
                        QString::fromUtf8(classes[i]));
        expected.insert(QStringLiteral("floatingOffsetDayList[%1]").arg(i),
                        QString::fromUtf8(classes[i]));
    }
    for (const char* name :
         {"floatingOffsetBeforeAfter", "eomOffsetBeforeAfter", "EasterOffsetBeforeAfter"}) {
        expected.insert(QStringLiteral("%1[0]").arg(name), "nach");
        expected.insert(QStringLiteral("%1[1]").arg(name), "vor");
    }
    // The index is the occurrence less one: index 0 is the nearest, index 1 the 1st and index 31,
    // occurrence 32, the 31st or last. The two ends have texts of their own, so the loop covers
    // only 1 to 30.
    expected.insert("occurrence[0]", "Nächster");
    for (int n = 1; n <= 30; ++n)
        expected.insert(QStringLiteral("occurrence[%1]").arg(n), QStringLiteral("%1.").arg(n));
    expected.insert("occurrence[31]", "31. / Letzter");
    EXPECT_EQ(texts, expected);
}

// The error is a warning with its code left unset, so the details must show 0 and the German
// wording for a state the user may pass over. Its message is supplied by the test and must come
// through unchanged.
TEST_F(GermanTest, ViewerShowsItsTextsInGermanAndItsCaptionPropertiesAsTheyAre)
{
    auto errors = editortest::make<ErrorItems>(CLSID_ErrorItems);
    auto error = editortest::make<ErrorItem>(CLSID_ErrorItem);
    ASSERT_EQ(error->put_Severity(2), S_OK);
    ASSERT_EQ(error->put_Message(editortest::bstr("Tag 30 kommt im Februar nie vor.").get()), S_OK);
    ASSERT_EQ(errors->Add(error.get()), S_OK);
    auto viewer = editortest::make<_Viewer>(CLSID_Viewer);
    ASSERT_EQ(viewer->put_ShowIgnoreForWarnings(VARIANT_TRUE), S_OK);

    QString details;
    // Registered before ShowErrors, which does not return until the window closes, so the checks
    // have to run from inside that call. The handler must also close the window itself, or the
    // test would wait for ever.
    driver.when("Meldungen", [&](QWidget* w) {
        const QMap<QString, QString> texts = visibleTexts(w);
        EXPECT_EQ(texts.value(""), "Meldungen");
        EXPECT_EQ(texts.value("help"), "&Hilfe");
        // The captions are the viewer's properties, which hosts read and set.
        EXPECT_EQ(texts.value("OKButton"), "&Ignore");
        EXPECT_EQ(texts.value("CancelButton"), "&Fix");
        QStringList menu;
        for (QAction* a : w->findChild<QMenu*>("mnuPopup")->actions())
            menu << a->text();
        EXPECT_EQ(menu, QStringList({"&Hilfe zu dieser Meldung", "&Ausführliche Informationen"}));
        // The details window is opened by the trigger below, so its handler has to be in place
        // first.
        driver.when("Meldungsdetails", [&](QWidget* d) {
            EXPECT_EQ(visibleTexts(d).value("OKButton"), "Schließen");
            // The text is copied out before the click closes the window, and is compared after the
            // viewer has returned.
            details = d->findChild<QPlainTextEdit*>("ErrorInfo")->toPlainText();
            testsupport::ModalDriver::clickButton(d, "OKButton");
        });
        w->findChild<QAction*>("mnuErrorDetails")->trigger();
        testsupport::ModalDriver::clickButton(w, "CancelButton");
    });
    // ShowErrors takes the address of an interface pointer. This plain copy provides one, while
    // errors keeps the collection alive.
    ErrorItems* raw = errors.get();
    LONG result = 0;
    ASSERT_EQ(viewer->ShowErrors(&raw, &result), S_OK);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(details, "Fehlercode\t\t0\nFehlermeldung\t\tTag 30 kommt im Februar nie vor.\n"
                       "Schweregrad\t\t\tWarnung (Sie können diesen Zustand übergehen)\n"
                       "Zusatzcode\t\t0\nZusatzinformationen\t\n");
}

TEST_F(GermanTest, NoCaptionIsClippedAt96And120Dpi)
{
    // An inch has 1440 twips, so 15 twips per pixel give 96 dpi and 12 give 120 dpi.
    for (int twips : {15, 12}) {
        SCOPED_TRACE(twips);
        // Must precede the creation of the dialogs, which are to be laid out at this scale. That
        // is why they are built anew in each round.
        ui::setTwipsPerPixel(twips);
        zelvane_ui::dlgDateType dateType;
        dateType.load();
        EXPECT_EQ(clippedCaptions(&dateType), QStringList());
        zelvane_ui::dlgDaySelect daySelect;
        daySelect.daySpec = makeDay({KindFloating});
        daySelect.load();
        EXPECT_EQ(clippedCaptions(&daySelect), QStringList());
        faultlens::ErrorList list;
        EXPECT_EQ(clippedCaptions(&list), QStringList());
    }
    // The scale is not tied to a dialog and outlasts the loop, so this call keeps the 12 from the
    // last round out of tests that run later in the same process.
    ui::setTwipsPerPixel(0);
}

// A host's own translator that claims every text: the components never ask it, and it keeps
// answering for the host.
class HostTranslator : public QTranslator
{
public:
    // Qt treats a translator without loaded data as empty, and installTranslator then returns
    // false. This one has no file behind it, so it must say that it has content.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char*, const char*, int) const override
    {
        return QStringLiteral("host");
    }
};

TEST_F(GermanTest, AHostsTranslatorIsNeitherAskedNorDisplaced)
{
    HostTranslator host;
    // Qt asks the translator installed last first, so from here on any component text looked up
    // through the application would come back as host.
    ASSERT_TRUE(QCoreApplication::installTranslator(&host));
    {
        zelvane_ui::dlgDateType dialog;
        dialog.load();
        EXPECT_EQ(dialog.windowTitle(), "Datums- und Uhrzeitauswahl");
        EXPECT_EQ(describe(makeDay({KindEaster}).get()), "Ostern");
    }
    // Asked after the components have done their work, this shows that using them left the host's
    // translator installed and still first in line.
    EXPECT_EQ(QCoreApplication::translate("Host", "Open"), "host");
    QCoreApplication::removeTranslator(&host);
}

TEST_F(GermanTest, HelpPagesAreTheLanguagesOwn)
{
    EXPECT_EQ(helpPageTitles(),
              (QStringList{"Datums- und Uhrzeitauswahl - Help", "Minuten oder Stunden - Help"}));
}

} // namespace
} // namespace languagetest
