// SPDX-License-Identifier: MIT
#include "holidaycalendar.h"

#include "occurrences/schedule.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zelvane {

namespace {

// Coverage of no day is written as a start after the end, since no d satisfies 1 <= d <= 0.
// LoadICalendar passes the same pair to replace.
constexpr occ::Day kNoCoverageStart = 1;
constexpr occ::Day kNoCoverageEnd = 0;

occ::Day yearStart(occ::Day d)
{
    return occ::dayFromCivil(occ::civilFromDay(d).year, 1, 1);
}

occ::Day yearEnd(occ::Day d)
{
    return occ::dayFromCivil(occ::civilFromDay(d).year, 12, 31);
}

// A host's calendar coverage end, clamped to the range of dates; NaN covers nothing.
std::optional<occ::Day> coverageDay(DATE value)
{
    if (std::isnan(value))
        return std::nullopt;
    return std::min(occ::kLastDay,
                    occ::dayOfSeconds(occ::secondsFromDate(std::clamp(value, DATE_MIN, DATE_MAX))));
}

// The host calendars being asked on this thread, innermost first, each on the stack of the
// call that asks it: one that calls back into the engine and is asked again before it answers
// would recurse without end. (A plain pointer: a thread_local with a destructor would outlive
// the server once it is unloaded.)
struct Asking
{
    IHolidayCalendar* calendar;
    bool again;
    Asking* outer;
};
thread_local Asking* t_asking = nullptr;

// A host's calendar, asked once per day.
class ForeignOracle final : public occ::HolidayOracle
{
public:
    explicit ForeignOracle(IHolidayCalendar* calendar) : m_calendar(calendar)
    {
        DATE start = 0, end = 0;
        com::check(calendar->get_CoverageStart(&start));
        com::check(calendar->get_CoverageEnd(&end));
        const auto first = coverageDay(start), last = coverageDay(end);
        if (first && last) {
            m_start = *first;
            m_end = *last;
        }
    }
    occ::Day coverageStart() const override { return m_start; }
    occ::Day coverageEnd() const override { return m_end; }
    bool isHoliday(occ::Day day) const override
    {
        if (auto it = m_known.find(day); it != m_known.end())
            return it->second;
        IHolidayCalendar* const self = m_calendar.get();
        for (Asking* a = t_asking; a; a = a->outer)
            if (a->calendar == self) {
                a->again = true; // the outer question fails too, whatever the host does
                throw reentered();
            }
        Asking asking{self, false, t_asking};
        t_asking = &asking;
        VARIANT_BOOL answer = VARIANT_FALSE;
        const HRESULT hr = m_calendar->IsHoliday(static_cast<DATE>(day), &answer);
        t_asking = asking.outer;
        if (asking.again)
            throw reentered();
        com::check(hr);
        return m_known[day] = answer != VARIANT_FALSE;
    }

private:
    static com::Error reentered()
    {
        return com::Error(E_FAIL, u"The holiday calendar called back into the engine while it "
                                  u"was asked about a day.");
    }

    com::Ptr<IHolidayCalendar> m_calendar;
    occ::Day m_start = kNoCoverageStart;
    occ::Day m_end = kNoCoverageEnd;
    mutable std::unordered_map<occ::Day, bool> m_known;
};

} // namespace

// Drops the time of day: noon and midnight of a date give the same day number.
occ::Day dayArgument(DATE value)
{
    return occ::dayOfSeconds(timeArgument(value));
}

occ::Seconds timeArgument(DATE value)
{
    // Times of 0100-01-01 after midnight lie below DATE_MIN: before 1899-12-30 a later time of
    // the day is a more negative date.
    if (!std::isfinite(value) || value <= DATE_MIN - 1 || value > DATE_MAX)
        throw com::Error(E_INVALIDARG, u"The date is not a date between the years 100 and 9999.");
    const occ::Seconds s = occ::secondsFromDate(value);
    // 9999-12-31 23:59:59.6 would round into the year 10000.
    return std::min(s, (occ::kLastDay + 1) * occ::kSecondsPerDay - 1);
}

occ::Seconds instantArgument(DATE value)
{
    if (!std::isfinite(value) || value < DATE_MIN - 2 || value > DATE_MAX + 2)
        throw com::Error(E_INVALIDARG, u"The date is not a date between the years 100 and 9999.");
    return occ::secondsFromDate(value);
}

std::shared_ptr<const occ::HolidayOracle> holidayOracle(IHolidayCalendar* calendar)
{
    // Without a calendar there is no oracle, so callers must expect null.
    if (!calendar)
        return nullptr;
    com::Ptr<HolidayCalendar> own;
    // Only the engine's own class answers this IID, which makes the typed pointer valid. The
    // snapshot it gives does not follow later edits of the list.
    if (SUCCEEDED(calendar->QueryInterface(HolidayCalendar::kImplementation, own.putVoid())) && own)
        return own->snapshot();
    return std::make_shared<ForeignOracle>(calendar);
}

std::span<const com::disp::Entry> HolidayCalendar::dispatchEntries()
{
    using B = com::disp::Builder<HolidayCalendar>;
    using I = IHolidayCalendar;
    static const com::disp::Entry entries[] = {
        B::methodRet<&I::IsHoliday>(u"IsHoliday", DISPID_IsHoliday, VT_DATE).named(u"day"),
        B::methodRet<&I::HolidayName>(u"HolidayName", DISPID_HolidayName, VT_DATE).named(u"day"),
        B::get<&I::get_CoverageStart>(u"CoverageStart", DISPID_CoverageStart, VT_DATE),
        B::get<&I::get_CoverageEnd>(u"CoverageEnd", DISPID_CoverageEnd, VT_DATE),
        B::method<&HolidayCalendar::Add>(u"Add", DISPID_Add, VT_DATE).named(u"day,name"),
        B::method<&HolidayCalendar::Remove>(u"Remove", DISPID_Remove, VT_DATE).named(u"day"),
        B::get<&HolidayCalendar::get_Count>(u"Count", DISPID_Count),
        B::get<&HolidayCalendar::get_Item>(u"Item", DISPID_Item, VT_DATE),
        B::method<&HolidayCalendar::LoadICalendar>(u"LoadICalendar", DISPID_LoadICalendar)
            .named(u"path"),
    };
    return entries;
}

bool HolidayCalendar::queryExtra(REFIID riid, void** ppv)
{
    if (riid == kImplementation) {
        *ppv = this;
        return true;
    }
    return m_list.answer(riid, ppv) || EditCounted::answer(riid, ppv);
}

void HolidayCalendar::changed()
{
    edited();
    m_snapshot.reset();
}

void HolidayCalendar::replace(std::vector<HolidayEntry> days, std::vector<std::u16string> names,
                              occ::Day coverageStart, occ::Day coverageEnd)
{
    m_days = std::move(days);
    m_names = std::move(names);
    if (m_names.empty())
        m_names.emplace_back();
    m_coverage = std::make_pair(coverageStart, coverageEnd);
    changed();
}

std::vector<HolidayEntry>::iterator HolidayCalendar::find(occ::Day day)
{
    return std::lower_bound(m_days.begin(), m_days.end(), day,
                            [](const HolidayEntry& e, occ::Day d) { return e.day < d; });
}

std::shared_ptr<const occ::HolidaySet> HolidayCalendar::snapshot()
{
    if (!m_snapshot) {
        std::vector<std::int32_t> days;
        days.reserve(m_days.size());
        for (const HolidayEntry& entry : m_days)
            days.push_back(entry.day);
        occ::Day start = kNoCoverageStart, end = kNoCoverageEnd;
        if (m_coverage) {
            start = m_coverage->first;
            end = m_coverage->second;
        } else if (!m_days.empty()) {
            start = yearStart(m_days.front().day);
            end = yearEnd(m_days.back().day);
        }
        m_snapshot = std::make_shared<occ::HolidaySet>(std::move(days), start, end);
    }
    return m_snapshot;
}

HRESULT HolidayCalendar::IsHoliday(DATE day, VARIANT_BOOL* result)
{
    return call([&] {
        *com::out(result) = VARIANT_FALSE;
        *result = toVariantBool(snapshot()->holiday(dayArgument(day)));
    });
}

HRESULT HolidayCalendar::HolidayName(DATE day, BSTR* name)
{
    return call([&] {
        *com::out(name) = nullptr;
        const occ::Day d = dayArgument(day);
        const auto it = find(d);
        if (it != m_days.end() && it->day == d && snapshot()->holiday(d))
            *name = com::Bstr(m_names[it->name]).detach();
    });
}

HRESULT HolidayCalendar::get_CoverageStart(DATE* value)
{
    return call([&] { *com::out(value) = static_cast<DATE>(snapshot()->coverageStart()); });
}

HRESULT HolidayCalendar::get_CoverageEnd(DATE* value)
{
    return call([&] { *com::out(value) = static_cast<DATE>(snapshot()->coverageEnd()); });
}

HRESULT HolidayCalendar::Add(DATE day, BSTR name)
{
    return call([&] {
        const occ::Day d = dayArgument(day);
        const std::u16string_view text = com::view(name);
        // Days added one after another mostly repeat the name before.
        if (m_names.back() != text)
            m_names.emplace_back(text);
        const auto index = static_cast<std::uint32_t>(m_names.size() - 1);
        const auto it = find(d);
        if (it != m_days.end() && it->day == d)
            it->name = index;
        else
            m_days.insert(it, HolidayEntry{static_cast<std::int32_t>(d), index});
        // A day added after a file was read widens what the calendar covers.
        if (m_coverage) {
            m_coverage->first = std::min(m_coverage->first, yearStart(d));
            m_coverage->second = std::max(m_coverage->second, yearEnd(d));
        }
        changed();
    });
}

HRESULT HolidayCalendar::Remove(DATE day)
{
    return call([&] {
        const occ::Day d = dayArgument(day);
        const auto it = find(d);
        if (it == m_days.end() || it->day != d)
            throw com::Error(E_INVALIDARG, u"The day is not in the list of holidays.");
        m_days.erase(it);
        changed();
    });
}

HRESULT HolidayCalendar::get_Count(LONG* count)
{
    return call([&] { *com::out(count) = static_cast<LONG>(m_days.size()); });
}

HRESULT HolidayCalendar::get_Item(LONG index, DATE* day)
{
    return call([&] {
        *com::out(day) = 0;
        if (index < 1 || static_cast<std::size_t>(index) > m_days.size())
            throw com::Error(DISP_E_BADINDEX, u"There is no holiday at this position.");
        *day = static_cast<DATE>(m_days[static_cast<std::size_t>(index - 1)].day);
    });
}

// The facet holds no list of its own; its methods forward to the owner, so both interfaces see the
// same holidays.
HRESULT HolidayListFacet::Add(DATE day, BSTR name)
{
    return owner().Add(day, name);
}
HRESULT HolidayListFacet::Remove(DATE day)
{
    return owner().Remove(day);
}
HRESULT HolidayListFacet::get_Count(LONG* count)
{
    return owner().get_Count(count);
}
HRESULT HolidayListFacet::get_Item(LONG index, DATE* day)
{
    return owner().get_Item(index, day);
}
HRESULT HolidayListFacet::LoadICalendar(BSTR path)
{
    return owner().LoadICalendar(path);
}

} // namespace zelvane
