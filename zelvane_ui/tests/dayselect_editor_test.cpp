// SPDX-License-Identifier: MIT
// The Select Days dialog reached through the criterion editor: base days edited in nested
// dialogs from the day list, and a specific-days criterion built from nothing.
#include "dayspec_testing.h"
#include "editortest.h"

#include <ui/datepicker.h>

#include <QApplication>
#include <QFile>
#include <QTextBrowser>

#include <cmath>

namespace {

using daytest::bit;
using daytest::bits;
using daytest::Fields;

class DaySelectEditorTest : public editortest::EditorTest
{
};

constexpr const char* kSelectDays = "Select Days";

// Null when there is no criterion or it is not a day list; item() and countOf() build on that and
// need no check of their own.
com::Ptr<IDaySpecifications> specificationsOf(ICriterion* criterion)
{
    com::Ptr<IDaySpecifications> specs;
    com::Ptr<IDayListCriterion> list;
    if (criterion && SUCCEEDED(criterion->QueryInterface(IDayListCriterion::iid, list.putVoid())))
        list->get_DaySpecifications(specs.put());
    return specs;
}

// Passes the index on unchanged; the collection counts from 1, so the first entry is item 1.
com::Ptr<IDaySpecification> item(ICriterion* criterion, LONG index)
{
    com::Ptr<IDaySpecification> daySpec;
    if (const auto specs = specificationsOf(criterion))
        specs->get_Item(index, daySpec.put());
    return daySpec;
}

LONG countOf(ICriterion* criterion)
{
    // Remains -1 when there is no day list, which keeps that case apart from a list with no
    // entries, counted as 0.
    LONG count = -1;
    if (const auto specs = specificationsOf(criterion))
        specs->get_Count(&count);
    return count;
}

TEST_F(DaySelectEditorTest, ANestedBaseEditIsKeptOnlyWhenTheListEntryEditIsConfirmed)
{
    struct Case
    {
        const char* name;
        const char* endEdit; // button of the Select Days dialog of the entry
        // The days expected in the base afterwards, as a mask with one bit per day: bit(5) is day
        // 5 alone, bits(5, 6) are days 5 and 6.
        LONG baseDays;
    };
    // The working copy of the entry has a base of its own (the engine copies deeply), so
    // cancelling the entry's edit also drops a base edit confirmed in the nested dialog.
    const Case cases[] = {
        {"entry edit cancelled", "Cancel", bit(5)},
        {"entry edit confirmed", "OK", bits(5, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The base is day 5 and the entry counts from it, so an edit of the base changes what the
        // entry means without touching the entry's own fields.
        const auto base = daytest::newSpec({.kind = 1, .days = bit(5)});
        const auto daySpec =
            daytest::newSpec({.kind = 3, .weekdays = bit(2), .offset = 1, .occurrence = 2});
        daytest::setBase(daySpec.get(), base.get());
        com::Ptr<ICriterion> criterion =
            editortest::asCriterion(editortest::dayListCriterion({daySpec.get()}));

        QString entryBefore, entryAfter;
        driver.when(editortest::kDateTypeTitle, [&](QWidget* dialog) {
            editortest::clickListEntry(dialog, "daySpecificationList", 0);
            entryBefore = editortest::listEntries(dialog, "daySpecificationList").value(0);
            // Returns only when the entry's dialog, and the base's dialog inside it, have closed;
            // the text read next is therefore the list's state after the edit.
            editortest::click(dialog, "daySpecEdit");
            entryAfter = editortest::listEntries(dialog, "daySpecificationList").value(0);
            editortest::click(dialog, "OK");
        });
        // The two Select Days handlers are used in the order queued: this one answers the entry's
        // dialog, the next the base's. The click on selectOffsetBase blocks until the base has
        // been confirmed, and only then is the entry cancelled or confirmed.
        driver.when(kSelectDays, [&](QWidget* entry) {
            daytest::click(entry, "selectOffsetBase");
            daytest::click(entry, c.endEdit);
        });
        driver.when(kSelectDays, [](QWidget* nested) {
            // Rows count from 0 and days from 1: day 5 is row 4, and toggling row 5 adds day 6.
            EXPECT_EQ(daytest::checkedEntries(nested, "daysOfMonth"), QList<int>{4});
            daytest::toggleEntry(nested, "daysOfMonth", 5);
            daytest::click(nested, "OK");
        });
        // Hands the reference to the call, which may replace the object, and adopts whatever comes
        // back. Either way one reference is held and one released.
        ICriterion* raw = criterion.detach();
        LONG result = -1;
        ASSERT_EQ(editor->EditCriterion(&raw, &result), S_OK);
        criterion = com::Ptr<ICriterion>::adopt(raw);
        EXPECT_TRUE(driver.done());
        // Confirmed in both cases: the outer dialog always ends with OK, and only the end of the
        // entry's edit differs.
        ASSERT_EQ(result, zelvane_ui::kConfirmed);

        ASSERT_EQ(countOf(criterion.get()), 1);
        const auto handedBack = item(criterion.get(), 1);
        ASSERT_TRUE(handedBack);
        const auto handedBase = daytest::baseOf(handedBack.get());
        ASSERT_TRUE(handedBase);
        EXPECT_EQ(daytest::read(handedBase.get()).days, c.baseDays);
        EXPECT_EQ(entryAfter, daytest::description(handedBack.get()));
        // The entry's text must change exactly when its base did: cancelled leaves day 5 and the
        // old text, confirmed gives days 5 and 6 and a new one.
        EXPECT_EQ(entryAfter == entryBefore, c.baseDays == bit(5))
            << entryBefore.toStdString() << " / " << entryAfter.toStdString();
        // The host's own objects are never touched.
        EXPECT_EQ(daytest::read(base.get()).days, bit(5));
    }
}

TEST_F(DaySelectEditorTest, ANewCriterionHoldsTheDaysTimesAndEndEnteredAndDescribesThem)
{
    const DATE end = editortest::date(2031, 12, 31);
    // The clicks follow the dialog's own dependencies: the option for specified days before Add,
    // the option for a time list before the times, and enableActiveEnd before the end date.
    driver.when(editortest::kDateTypeTitle, [&](QWidget* dialog) {
        editortest::click(dialog, "specifyDays");
        editortest::click(dialog, "daySpecAdd");
        editortest::click(dialog, "timeOption_1");
        auto* picker = editortest::control<ui::DatePicker>(dialog, "selectedTime");
        ASSERT_TRUE(picker);
        // Each pass sets the picker and then clicks updateTime, so the list should end with two
        // times, not with the second in place of the first.
        for (const DATE time : {editortest::timeOfDay(8, 0), editortest::timeOfDay(17, 15)}) {
            picker->setValue(time);
            editortest::click(dialog, "updateTime");
        }
        editortest::click(dialog, "enableActiveEnd");
        auto* endDate = editortest::control<ui::DatePicker>(dialog, "activeEndDate");
        ASSERT_TRUE(endDate);
        endDate->setValue(end);
        editortest::click(dialog, "OK");
    });
    // "2 days before the 1st Monday", counted from a base day built in the nested dialog.
    driver.when(kSelectDays, [](QWidget* d) {
        daytest::clickOption(d, 2);
        daytest::typeInto(d, "floatingOffset", "2");
        daytest::pick(d, "floatingOffsetBeforeAfter", 1);
        daytest::pick(d, "occurrence", 1);
        daytest::pick(d, "floatingOffsetDayList", 1);
        daytest::pick(d, "offsetFrom", 1);
        // Opens the nested dialog answered by the next handler, so the base is already set when OK
        // confirms the entry.
        daytest::click(d, "selectOffsetBase");
        daytest::click(d, "OK");
    });
    driver.when(kSelectDays, [](QWidget* base) {
        // Row 14 is day 15, since rows count from 0.
        daytest::toggleEntry(base, "daysOfMonth", 14);
        daytest::click(base, "OK");
    });
    ICriterion* raw = nullptr;
    LONG result = -1;
    ASSERT_EQ(editor->NewCriterion(&raw, &result), S_OK);
    const com::Ptr<ICriterion> criterion = com::Ptr<ICriterion>::adopt(raw);
    EXPECT_TRUE(driver.done());
    ASSERT_EQ(result, zelvane_ui::kConfirmed);

    ASSERT_EQ(countOf(criterion.get()), 1);
    const auto daySpec = item(criterion.get(), 1);
    // The dialog takes the offset as a positive number and a direction; the specification keeps
    // one signed value, so 2 with "before" becomes -2.
    EXPECT_EQ(daytest::read(daySpec.get()),
              (Fields{.kind = 3, .weekdays = bit(2), .offset = -2, .occurrence = 2}));
    const auto base = daytest::baseOf(daySpec.get());
    ASSERT_TRUE(base);
    EXPECT_EQ(daytest::read(base.get()), (Fields{.kind = 1, .days = bit(15)}));
    // The chain ends here: the base is a plain day of the month with no base of its own.
    EXPECT_FALSE(daytest::baseOf(base.get()));

    const std::vector<DATE> times = editortest::timesOf(criterion.get());
    ASSERT_EQ(times.size(), 2u);
    // A DATE counts in days, so 8:00 is about 0.333333 and 17:15 is 0.71875. The tolerance of 1e-6
    // day, under a tenth of a second, allows for rounding but not for a wrong minute.
    EXPECT_NEAR(times[0], editortest::timeOfDay(8, 0), 1e-6);
    EXPECT_NEAR(times[1], editortest::timeOfDay(17, 15), 1e-6);
    com::Variant activeEnd;
    ASSERT_EQ(criterion->get_ActiveEnd(activeEnd.put()), S_OK);
    // The whole part of a DATE is the day and the fraction the time, so rounding down compares
    // only the day and ignores any time of day stored with the end.
    EXPECT_EQ(std::floor(editortest::dateOf(activeEnd)), end);

    com::Bstr text;
    ASSERT_EQ(criterion.as<IDayListCriterion>()->get_Description(text.put()), S_OK);
    const QString said = editortest::qstr(text);
    // Looks for fragments, not the full sentence: the entry, its base and both times must each be
    // mentioned, whatever text joins them.
    for (const char* part : {"2 days before the 1st Monday", "day 15", "8:00 AM", "5:15 PM"})
        EXPECT_TRUE(said.contains(QLatin1String(part))) << part << " in: " << said.toStdString();
}

TEST_F(DaySelectEditorTest, HelpShowsTheWindowsTopicCountedFromTheHelpContextBase)
{
    const QString chm =
        QString::fromLatin1(ZELVANE_TEST_BUILD_DIR) + "/lib/zelvaneui/zelvaneui.chm";
    ASSERT_TRUE(QFile::exists(chm)) << chm.toStdString();
    ASSERT_EQ(editor->put_HelpFileName(editortest::bstr(chm).get()), S_OK);
    // The base is read when Help is pressed; one that moves 502 off every topic shows nothing.
    for (const LONG base : {0, 5000}) {
        SCOPED_TRACE(testing::Message() << "help context base " << base);
        QStringList shown;
        driver.when(editortest::kDateTypeTitle, [&](QWidget* dialog) {
            // Set while the dialog is already open, so a base read once when the edit began would
            // give the wrong topic in the second round.
            ASSERT_EQ(editor->put_HelpContextBase(base), S_OK);
            editortest::click(dialog, "daySpecAdd");
            editortest::click(dialog, "Cancel");
        });
        driver.when(kSelectDays, [&](QWidget* selectDays) {
            // Windows open before the click are remembered, so that only those Help brought up are
            // read and closed.
            const QWidgetList before = QApplication::topLevelWidgets();
            daytest::click(selectDays, "Help");
            EXPECT_EQ(QApplication::activeModalWidget(), selectDays) << "no message stopped Help";
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || before.contains(w))
                    continue;
                for (QTextBrowser* page : w->findChildren<QTextBrowser*>())
                    shown << page->toPlainText();
                // Closed in the same round, so that no page from base 0 is still open when base
                // 5000 is tried.
                w->close();
            }
            daytest::click(selectDays, "Cancel");
        });
        com::Ptr<ICriterion> criterion = editortest::asCriterion(editortest::dayListCriterion({}));
        ICriterion* raw = criterion.detach();
        LONG result = -1;
        ASSERT_EQ(editor->EditCriterion(&raw, &result), S_OK);
        criterion = com::Ptr<ICriterion>::adopt(raw);
        EXPECT_TRUE(driver.done());
        // Base 0 must show the window's text. Base 5000 asks for 5502, which has no topic, so the
        // text must be missing.
        EXPECT_EQ(shown.join('|').contains("In this window you describe one set of days"),
                  base == 0)
            << shown.join('|').toStdString();
    }
}

} // namespace
