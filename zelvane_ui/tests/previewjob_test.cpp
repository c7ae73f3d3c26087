// SPDX-License-Identifier: MIT
// The preview's job, in this process: the pane (its worker thread, or a first try on the GUI
// thread) against the synchronous preview, and the sentences of days that cannot be listed.
// Only the engine is loaded as a server here; the dialogs' own tests load the component.
#include "editortest.h"
#include "preview_p.h"
#include "previewrules_p.h"

#include <testsupport/wait.h>

#include <QTimeZone>

#include <string>
#include <vector>

using namespace editortest;

namespace {

using testsupport::waitFor;

class PreviewJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.emplace(std::initializer_list<std::string>{"zelvane", "faultkit"});
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    std::optional<testsupport::TempRegistry> registry;
};

// The three months a pane shows.
std::vector<zelvane_ui::MiniMonth*> shownMonths(const zelvane_ui::PreviewPane& pane)
{
    std::vector<zelvane_ui::MiniMonth*> months;
    for (int i = 0; i < zelvane_ui::kPreviewMonths; ++i)
        months.push_back(
            pane.findChild<zelvane_ui::MiniMonth*>(QStringLiteral("previewMonth_%1").arg(i)));
    return months;
}

} // namespace

// The pane works a rule out on its worker thread (or, for a light rule, within a small bound on
// the GUI thread) and shows what the synchronous preview gives, in its list and in every day of
// its months: for day specifications under each holiday treatment and for criteria read in a
// time zone across its clock changes, light and heavy.
TEST_F(PreviewJobTest, TheWorkersAnswerIsTheSynchronousPreview)
{
    using zelvane_ui::PreviewContent;
    using zelvane_ui::PreviewJob;
    const QDate today(2031, 3, 2);
    const QDateTime now(today, QTime(9, 0), QTimeZone::utc());
    // Heavy from before its calendar's holidays begin: ten links take the engine far more work
    // than the GUI thread's first try, yet it lists its days within its step bound.
    const Heavy heavy = heavyRule(QDate(2032, 1, 1), 10);
    const com::Ptr<IHolidayCalendar> some = holidayList({{date(2031, 3, 9), "Clock Day"},
                                                         {date(2031, 3, 14), "Founders Day"},
                                                         {date(2031, 3, 15), "Ides"},
                                                         {date(2031, 4, 15), nullptr}});
    auto businessDays = [] {
        auto d = make<IDaySpecification>(CLSID_DaySpecification);
        EXPECT_EQ(d->put_Kind(zelvane::KindWeekdays), S_OK);
        EXPECT_EQ(d->put_FlagWordB(1 << (zelvane::AnyBusinessDay - 1)), S_OK);
        return d;
    };
    struct Rule
    {
        const char* name;
        com::Ptr<IDaySpecification> days;  // a day specification, or
        com::Ptr<IDateTimeCriterion> rule; // a criterion
        com::Ptr<IHolidayCalendar> calendar;
        bool heavy = false; // answered by the worker
    };
    auto zoned = [&](const char16_t* zone, LONG policy, com::Ptr<IDateTimeCriterion> c) {
        setTimePart(c.get(), timeList({timeOfDay(2, 30), timeOfDay(14, 0)}).get());
        auto z = c.as<IZonedOccurrences>();
        EXPECT_EQ(z->put_TimeZone(com::Bstr(zone).get()), S_OK);
        EXPECT_EQ(z->put_ClockChanges(policy), S_OK);
        return c;
    };
    auto heavyList = [&] {
        auto c = make<IDayListCriterion>(CLSID_DayListCriterion);
        com::Ptr<IDaySpecifications> specs;
        EXPECT_EQ(c->get_DaySpecifications(specs.put()), S_OK);
        EXPECT_EQ(specs->Add(heavy.chain.get()), S_OK);
        EXPECT_EQ(c->put_ActiveStart(com::Variant::fromDate(date(2032, 1, 1))), S_OK);
        return c.as<IDateTimeCriterion>();
    };
    const std::vector<Rule> rules = {
        {"the 15th", daysOfMonth({15}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), nullptr, some},
        {"business days", businessDays(), nullptr, some},
        {"the 14th and 15th of March", daysOfMonth({14, 15}, {3}), nullptr, some},
        {"the heavy chain", heavy.chain, nullptr, heavy.calendar, true},
        {"daily in New York, moved", nullptr,
         zoned(u"America/New_York", zelvane::kClockChangesMove,
               intervalCriterion(1, date(2031, 3, 7)).as<IDateTimeCriterion>()),
         some},
        {"daily in New York, skipped", nullptr,
         zoned(u"America/New_York", zelvane::kClockChangesSkip,
               intervalCriterion(1, date(2031, 3, 7)).as<IDateTimeCriterion>()),
         some},
        {"the heavy chain in Berlin", nullptr,
         zoned(u"Europe/Berlin", zelvane::kClockChangesMove, heavyList()), heavy.calendar, true},
    };
    for (const Rule& r : rules) {
        for (const LONG treatment :
             {zelvane::kHolidaysNormal, zelvane::kHolidaysSkip, zelvane::kHolidaysOnly}) {
            // (A heavy rule takes the engine long, each time: one treatment.)
            if (r.heavy && treatment != zelvane::kHolidaysSkip)
                continue;
            SCOPED_TRACE(std::string(r.name) + ", treatment " + std::to_string(treatment));
            if (r.days) {
                ASSERT_EQ(r.days.as<IDayOccurrences>()->putref_Holidays(r.calendar.get()), S_OK);
            } else {
                ASSERT_EQ(r.rule->put_HolidayTreatment(treatment), S_OK);
                ASSERT_EQ(r.rule.as<IOccurrences>()->putref_Holidays(r.calendar.get()), S_OK);
            }
            auto job = [&](QDate firstMonth) {
                return r.days ? zelvane_ui::daySpecPreviewJob(r.days.get(), today, 12, firstMonth,
                                                              treatment)
                              : zelvane_ui::criterionPreviewJob(r.rule.get(), now, 12, firstMonth);
            };
            auto synchronous = [&](QDate firstMonth) {
                return r.days ? zelvane_ui::daySpecPreview(r.days.get(), today, 12, firstMonth,
                                                           treatment)
                              : zelvane_ui::criterionPreview(r.rule.get(), now, 12, firstMonth);
            };
            zelvane_ui::PreviewPane pane;
            pane.setProvider(job);
            pane.refresh();
            ASSERT_TRUE(waitFor([&] { return !pane.isRefreshPending(); }, 60000));
            // Opened with no month asked for, then moved on a month.
            for (int move = 0; move < 2; ++move) {
                SCOPED_TRACE(move);
                const PreviewContent expected =
                    synchronous(move == 0 ? QDate() : pane.firstMonth());
                if (move == 0)
                    EXPECT_EQ(pane.firstMonth(), expected.startMonth);
                EXPECT_EQ(pane.listText(), expected.reason.isEmpty()
                                               ? expected.entries.join(QLatin1Char('\n'))
                                               : expected.reason);
                zelvane_ui::MiniMonth reference;
                for (int i = 0; i < 3; ++i) {
                    const QDate month = pane.firstMonth().addMonths(i);
                    reference.setMonth(month, expected.days);
                    for (QDate d = month; d < month.addMonths(1); d = d.addDays(1))
                        EXPECT_EQ(shownMonths(pane)[i]->dayText(d), reference.dayText(d))
                            << d.toString(Qt::ISODate).toStdString();
                }
                pane.showMonth(pane.firstMonth().addMonths(1));
                ASSERT_TRUE(waitFor([&] { return !pane.isRefreshPending(); }, 60000));
            }
        }
    }
}

// Days that cannot be listed say why, in the engine's words where its findings have them: fields
// that select no day, days that never occur, and days that do not occur from today on under the
// treatment.
TEST_F(PreviewJobTest, DaysThatCannotBeListedSayWhy)
{
    const QDate today(2031, 3, 2);
    auto ninthMonday = [] {
        auto d = make<IDaySpecification>(CLSID_DaySpecification);
        EXPECT_EQ(d->put_Kind(zelvane::KindFloating), S_OK);
        EXPECT_EQ(d->put_FlagWordA(0xFFF), S_OK);
        EXPECT_EQ(d->put_FlagWordB(1 << 1), S_OK); // Monday
        EXPECT_EQ(d->put_Occurrence(10), S_OK);    // the 9th
        return d;
    };
    const com::Ptr<IHolidayCalendar> past = holidayList({{date(2020, 1, 15), "Long Ago"}});
    struct Case
    {
        const char* name;
        com::Ptr<IDaySpecification> days;
        LONG treatment;
        const char* reason;
    };
    const Case cases[] = {
        {"the 30th of February", daysOfMonth({30}, {2}), zelvane::kHolidaysNormal,
         "None of the selected days occurs in the selected months."},
        {"no month", daysOfMonth({1}, {}), zelvane::kHolidaysNormal,
         "No month is selected, so these days never occur."},
        {"the 9th Monday", ninthMonday(), zelvane::kHolidaysSkip,
         "Each setting is valid, but together they select no day: these days never occur."},
        {"the 15th, only on holidays that are past", daysOfMonth({15}, {1}), zelvane::kHolidaysOnly,
         "These days do not occur on or after 2 Mar 2031."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.days.as<IDayOccurrences>()->putref_Holidays(past.get()), S_OK);
        const zelvane_ui::PreviewContent content =
            zelvane_ui::daySpecPreview(c.days.get(), today, 5, QDate(), c.treatment);
        EXPECT_EQ(content.reason, c.reason);
        EXPECT_TRUE(content.entries.isEmpty());
    }
}
