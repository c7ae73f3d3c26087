// SPDX-License-Identifier: MIT
// The preview's content of criteria built from the input: what the dialogs' preview frame shows
// (description, next occurrences, the marks of three months) worked out for day lists of up to
// four DaySpecification objects with base chains, day intervals, time parts, holiday treatments, a
// holiday calendar and a time zone; and of the first DaySpecification alone, as Select Days
// shows it under the criterion's treatment. Any criterion is previewed within 10 seconds (the
// sanitizers slow the engine several times over; a query is bounded in work, so even the worst
// rule ends long before).
//
// Input: a byte choosing the criterion's kind, treatment and time part; the time part's fields;
// a byte of holidays (up to 64, each two bytes of days from 2027-01-01); per DaySpecification
// a byte with its base chain's length, then per link its kind, three flag words, offset and
// occurrence; then a byte choosing the first month shown; then a byte choosing the time zone
// (none for most values) and its policy at clock changes.
//
// Checks, besides not crashing: the content is computed or fails with a com::Error, within the
// time; it lists at most the occurrences asked for; every object is gone afterwards.
#include "fuzzinput.h"
#include "servers.h"

#include "previewcontent_p.h"

#include <com/bstr.h>
#include <com/error.h>
#include <com/ptr.h>
#include <com/variant.h>
#include <zelvane/zelvane.h>

#include <QCoreApplication>

#include <time.h>

#include <cstdio>
#include <iterator>

namespace {

fuzz::Servers g_servers;
constexpr qint64 kMostMilliseconds = 10000;
constexpr int kEntries = 10;
constexpr DATE kFirstOf2027 = 46388;

template <class T> com::Ptr<T> make(const CLSID& clsid)
{
    com::Ptr<T> object;
    if (FAILED(com::createInstance(clsid, object)) || !object)
        fuzz::fail("cannot create an engine object");
    return object;
}

com::Ptr<IDaySpecification> daySpec(fuzz::Input& in)
{
    const unsigned links = 1 + in.pick(4);
    com::Ptr<IDaySpecification> base;
    for (unsigned i = 0; i < links; ++i) {
        auto d = make<IDaySpecification>(CLSID_DaySpecification);
        d->put_Kind(1 + static_cast<LONG>(in.pick(6)));
        d->put_FlagWordA(static_cast<LONG>(in.raw<std::uint16_t>()));
        d->put_EditMark(static_cast<LONG>(in.raw<std::uint32_t>()));
        d->put_FlagWordB(static_cast<LONG>(in.raw<std::uint16_t>()));
        d->put_Offset(static_cast<LONG>(in.raw<std::int16_t>()));
        d->put_Occurrence(static_cast<LONG>(in.pick(34)));
        if (base)
            d->putref_Base(base.get());
        base = d;
    }
    return base;
}

int g_argc = 1;
char g_name[] = "fuzz_preview";
char* g_argv[] = {g_name, nullptr};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    new QCoreApplication(g_argc, g_argv);
    g_servers.start({"faultkit", "zelvane"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    {
        const std::uint8_t shape = in.byte();
        com::Ptr<IDateTimeCriterion> criterion;
        com::Ptr<IDaySpecification> firstDay;
        if (shape & 1) {
            auto list = make<IDayListCriterion>(CLSID_DayListCriterion);
            com::Ptr<IDaySpecifications> specs;
            if (FAILED(list->get_DaySpecifications(specs.put())) || !specs)
                fuzz::fail("no DaySpecifications collection");
            const unsigned count = in.pick(5);
            for (unsigned i = 0; i < count; ++i) {
                com::Ptr<IDaySpecification> day = daySpec(in);
                specs->Add(day.get());
                if (!firstDay)
                    firstDay = day;
            }
            criterion = list.as<IDateTimeCriterion>();
        } else {
            auto interval = make<IDayIntervalCriterion>(CLSID_DayIntervalCriterion);
            interval->put_DayInterval(static_cast<LONG>(in.raw<std::int16_t>()));
            criterion = interval.as<IDateTimeCriterion>();
        }
        if (!criterion)
            fuzz::fail("no IDateTimeCriterion");
        criterion->put_HolidayTreatment(static_cast<LONG>((shape >> 1) % 4));
        criterion->put_ActiveStart(
            com::Variant::fromDate(kFirstOf2027 + static_cast<double>(in.raw<std::int16_t>())));
        if (shape & 8) {
            auto times = make<ITimeInterval>(CLSID_TimeIntervalSpecification);
            times->put_IntervalUnit(2 + static_cast<LONG>(in.pick(2)));
            times->put_Interval(static_cast<LONG>(in.raw<std::int8_t>()));
            times->put_RangeStart(com::Variant::fromDate(in.byte() / 256.0));
            times->put_RangeEnd(com::Variant::fromDate(in.byte() / 256.0));
            criterion->putref_TimePart(times.as<ITimeSpecification>().get());
        }
        const unsigned holidays = in.pick(65);
        if (holidays) {
            auto calendar = make<IHolidayList>(CLSID_HolidayCalendar);
            for (unsigned i = 0; i < holidays; ++i)
                calendar->Add(kFirstOf2027 + in.raw<std::uint16_t>() % 4000, nullptr);
            com::Ptr<IOccurrences> occurrences = criterion.as<IOccurrences>();
            if (occurrences)
                occurrences->putref_Holidays(calendar.as<IHolidayCalendar>().get());
            if (auto own = firstDay ? firstDay.as<IDayOccurrences>() : nullptr)
                own->putref_Holidays(calendar.as<IHolidayCalendar>().get());
        }
        const QDateTime now(QDate(2027, 1, 1), QTime(8, 0));
        const QDate first = in.flag() ? QDate() : QDate(2027, 1 + int(in.pick(12)), 1);
        // Zones with a clock change each way, one of half an hour, one of none.
        static const char16_t* const kZones[] = {u"Europe/Berlin", u"America/New_York",
                                                 u"Australia/Lord_Howe", u"Asia/Kathmandu"};
        const std::uint8_t zone = in.byte();
        if (zone < std::size(kZones) * 2) {
            auto zoned = criterion.as<IZonedOccurrences>();
            if (!zoned)
                fuzz::fail("no IZonedOccurrences");
            zoned->put_TimeZone(com::Bstr(kZones[zone / 2]).get());
            zoned->put_ClockChanges(zone % 2);
        }

        // This thread's processor time: a machine busy with other work does not count.
        timespec started{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &started);
        try {
            const zelvane_ui::PreviewContent content =
                zelvane_ui::criterionPreview(criterion.get(), now, kEntries, first);
            if (content.entries.size() > kEntries)
                fuzz::fail("more occurrences listed than asked for");
        } catch (const com::Error&) {
        }
        if (firstDay) {
            try {
                LONG treatment = 0;
                criterion->get_HolidayTreatment(&treatment);
                const zelvane_ui::PreviewContent content = zelvane_ui::daySpecPreview(
                    firstDay.get(), now.date(), kEntries, first, treatment);
                if (content.entries.size() > kEntries)
                    fuzz::fail("more days listed than asked for");
            } catch (const com::Error&) {
            }
        }
        timespec ended{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ended);
        const long long elapsed =
            (ended.tv_sec - started.tv_sec) * 1000LL + (ended.tv_nsec - started.tv_nsec) / 1000000;
        if (elapsed > kMostMilliseconds) {
            std::fprintf(stderr, "fuzz: the preview took %lld ms\n", elapsed);
            fuzz::fail("the preview's content took more than 10 seconds");
        }
    }
    fuzz::check(g_servers.unused("zelvane"), "objects left alive");
    return 0;
}
