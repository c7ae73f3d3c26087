// SPDX-License-Identifier: MIT
// A list of holidays (class "Zelvane.HolidayCalendar"), and the holiday oracle the occurrence
// rules use for any IHolidayCalendar, the engine's own or a host's.
#pragma once

#include "editcounted.h"
#include "facet.h"
#include "holidaystorage.h"
#include "occurrences/holidays.h"
#include "occurrences/recurringholidays.h"
#include <com/supporterrorinfo.h>

#include <com/dispatch.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zelvane {

class HolidayCalendar;

// A holiday of a calendar's list: the day and the number of its name among the list's names.
struct HolidayEntry
{
    std::int32_t day;
    std::uint32_t name;
};

// IHolidayList, the second dual interface of a HolidayCalendar.
class HolidayListFacet final : public Facet<HolidayCalendar, IHolidayList>
{
public:
    using Facet::Facet;
    HRESULT Add(DATE day, BSTR name) override;
    HRESULT Remove(DATE day) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, DATE* day) override;
    HRESULT LoadICalendar(BSTR path) override;
};

// IHolidayStorage, for the engine's own tests.
class HolidayStorageFacet final : public IHolidayStorage
{
public:
    explicit HolidayStorageFacet(HolidayCalendar& owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Stored(LONG* days, LONG* rules) override;

private:
    HolidayCalendar& m_owner;
};

class HolidayCalendar final : public com::Object<HolidayCalendar, IHolidayCalendar,
                                                 com::SupportsErrorInfo<HolidayCalendar>>,
                              public EditCounted
{
public:
    // Answered by the engine's own calendars only, with the object itself.
    static constexpr IID kImplementation{
        0x5B0E4C61, 0x2D7A, 0x4E3B, {0x9C, 0x11, 0x7A, 0x52, 0xE8, 0x03, 0x6F, 0x94}};

    COM_DISPATCH_MEMBERS(HolidayCalendar)
    static std::span<const com::disp::Entry> dispatchEntries();
    bool queryExtra(REFIID riid, void** ppv);

    HRESULT IsHoliday(DATE day, VARIANT_BOOL* result) override;
    HRESULT HolidayName(DATE day, BSTR* name) override;
    HRESULT get_CoverageStart(DATE* value) override;
    HRESULT get_CoverageEnd(DATE* value) override;

    // IHolidayList (through its facet).
    HRESULT Add(DATE day, BSTR name);
    HRESULT Remove(DATE day);
    HRESULT get_Count(LONG* count);
    HRESULT get_Item(LONG index, DATE* day);
    HRESULT LoadICalendar(BSTR path);

    // The holidays as they are now, for one user: the work of the rules it works out is
    // charged to `steps` (no bound when null).
    std::shared_ptr<const occ::HolidayOracle> oracle(const occ::StepBudget* steps);

    // Replaces the list (sorted by day, one entry a day, names indexing `names`), the rules
    // (their tags index `names`) and the days it covers (an empty list covers nothing). With
    // rules, `events` may give the order of each day of the list against the rules' (0 for all
    // when empty).
    void replace(std::vector<HolidayEntry> days, std::vector<std::u16string> names,
                 occ::Day coverageStart, occ::Day coverageEnd,
                 std::vector<occ::RecurringHoliday> rules = {},
                 std::vector<std::uint32_t> events = {});

    // The days and rules kept.
    std::pair<std::size_t, std::size_t> stored();

private:
    void changed();
    std::vector<HolidayEntry>::iterator find(occ::Day day);
    std::pair<occ::Day, occ::Day> coverage() const;
    std::vector<std::int32_t> listedDays() const;
    // The holidays as they are now; shared until the list changes. Without rules only.
    std::shared_ptr<const occ::HolidaySet> snapshot();
    // With rules: the list and the rules, and the view the calendar's own members ask.
    std::shared_ptr<const occ::RecurringHolidays> recurring();
    const occ::RecurringHolidayView& view();
    // The number of holidays a calendar with rules lists (com::Error when it cannot).
    std::size_t listed();

    // Compact, as files may list a million days: 8 bytes a day, each name kept once.
    std::vector<HolidayEntry> m_days;
    std::vector<std::u16string> m_names{std::u16string()};
    // From the list: the years of its first and last day; from a file: the years it describes.
    std::optional<std::pair<occ::Day, occ::Day>> m_coverage;
    std::shared_ptr<const occ::HolidaySet> m_snapshot;
    // Rules kept as rules, and the days of theirs removed from the list.
    std::shared_ptr<const std::vector<occ::RecurringHoliday>> m_rules;
    std::vector<std::int32_t> m_removed;
    // With rules: for each day of the list, the event of the file that gives it (in the file's
    // order; 0 for a day added, and for all when empty), of which the first names a day.
    std::vector<std::uint32_t> m_events;
    std::shared_ptr<const occ::RecurringHolidays> m_recurring;
    std::unique_ptr<occ::RecurringHolidayView> m_view;
    bool m_unlistable = false;
    HolidayListFacet m_list{*this};
    HolidayStorageFacet m_storage{*this};
};

// The oracle for a calendar: the engine's own give their list and rules (the work of the rules
// charged to `steps`), a host's is asked day by day (each day once). Throws com::Error when the
// host's calendar fails.
std::shared_ptr<const occ::HolidayOracle> holidayOracle(IHolidayCalendar* calendar,
                                                        const occ::StepBudget* steps = nullptr);

// A date argument as a day number; E_INVALIDARG for NaN or a value outside the years 100 to
// 9999.
occ::Day dayArgument(DATE value);
// The same for a date-time, in seconds.
occ::Seconds timeArgument(DATE value);
// A UTC instant, in seconds: local times of the years 100 to 9999 lie up to a day of offset
// beyond them.
occ::Seconds instantArgument(DATE value);

} // namespace zelvane
