// SPDX-License-Identifier: MIT
// The scheduling engine: criteria (on which days and at which times a job triggers), their
// time parts and day specifications. All interfaces are dual; members follow IUnknown and
// IDispatch in the order declared, index arguments are 1-based.
#pragma once

#include <faultkit/faultkit.h>

namespace zelvane {
// Type library of the engine, version 1.0.
inline constexpr GUID LIBID_Zelvane{
    0xEBF1968A, 0x8A4E, 0x4655, {0xB0, 0xF6, 0x3A, 0x8D, 0xBE, 0x3C, 0x09, 0xD1}};
inline constexpr WORD kTypeLibMajor = 1;
inline constexpr WORD kTypeLibMinor = 0;

// The work one occurrence query (IOccurrences, IDayOccurrences) may do, in steps: a day looked
// at, a month passed, a base day carried up a chain. A query that needs more answers what it
// found so far with SearchLimitReached, a success: the next occurrence, if any, lies later.
inline constexpr LONG kQuerySteps = 50000000;
inline constexpr HRESULT SearchLimitReached = static_cast<HRESULT>(0x00047A60);

// Kinds of a day specification.
enum DaySpecKind : LONG
{
    KindDaysOfMonth = 1,
    KindWeekdays = 2,
    KindFloating = 3,
    KindEndOfMonth = 4,
    KindEaster = 5,
};
// Weekday classes (IDaySpecification::Weekday index).
enum WeekdayClass : LONG
{
    Sunday = 1,
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
    AnyWeekday = 8,         // Monday to Friday
    AnyWeekendDay = 9,      // Saturday and Sunday
    AnyBusinessDay = 10,    // Monday to Friday except holidays
    AnyNonBusinessDay = 11, // Saturday, Sunday and holidays
};
// ITimeInterval::IntervalUnit.
inline constexpr LONG kUnitMinutes = 2;
inline constexpr LONG kUnitHours = 3;
// IDateTimeCriterion::HolidayTreatment.
inline constexpr LONG kHolidaysNormal = 0;
inline constexpr LONG kHolidaysSkip = 1;
inline constexpr LONG kHolidaysOnly = 2;
// IZonedOccurrences::ClockChanges: what a wall-clock time does in a gap (the clocks go
// forward) or a repeated hour (they go back).
// Moved forward by the gap's length (as RFC 5545 reads it); a repeated time fires once, first.
inline constexpr LONG kClockChangesMove = 0;
// Skipped in a gap; a repeated time fires once, first.
inline constexpr LONG kClockChangesSkip = 1;

// DISPIDs (one space for all interfaces, since one object answers to several of them).
enum Dispid : DISPID
{
    DISPID_Clone = 1,
    DISPID_ActiveStart = 2,
    DISPID_ActiveEnd = 3,
    DISPID_TimePart = 4,
    DISPID_HolidayTreatment = 5,
    DISPID_DayInterval = 6,
    DISPID_DaySpecifications = 7,
    DISPID_Description = 8,
    DISPID_FlagWordA = 20,
    DISPID_EditMark = 21,
    DISPID_FlagWordB = 22,
    DISPID_Month = 23,
    DISPID_DayOfMonth = 24,
    DISPID_Weekday = 25,
    DISPID_Kind = 26,
    DISPID_Offset = 27,
    DISPID_Occurrence = 28,
    DISPID_Base = 29,
    DISPID_CopyFrom = 30,
    DISPID_IntervalUnit = 40,
    DISPID_Interval = 41,
    DISPID_RangeStart = 42,
    DISPID_RangeEnd = 43,
    DISPID_Item = 0,
    DISPID_Count = 50,
    DISPID_Remove = 51,
    DISPID_Add = 52,
    DISPID_Validate = 60,
    DISPID_NextOccurrence = 70,
    DISPID_NextOccurrences = 71,
    DISPID_OccurrencesBetween = 72,
    DISPID_Holidays = 73,
    DISPID_IsHoliday = 80,
    DISPID_HolidayName = 81,
    DISPID_CoverageStart = 82,
    DISPID_CoverageEnd = 83,
    DISPID_LoadICalendar = 84,
    DISPID_TimeZone = 90,
    DISPID_ClockChanges = 91,
    DISPID_NextInstant = 92,
    DISPID_NextInstants = 93,
    DISPID_InstantsBetween = 94,
    DISPID_UtcOffsetAt = 95,
    DISPID_ToICalendar = 100,
    DISPID_FromICalendar = 101,
};

// ErrorCode of the findings ISelfValidating::Validate adds. Errors (severity 8) describe what
// can never trigger, warnings (severity 2) what is suspicious.
namespace findings {
inline constexpr LONG DayIntervalTooSmall = static_cast<LONG>(0x80047A01);     // error
inline constexpr LONG TimeIntervalTooSmall = static_cast<LONG>(0x80047A02);    // error
inline constexpr LONG UnknownIntervalUnit = static_cast<LONG>(0x80047A03);     // error
inline constexpr LONG TimeRangeReversed = static_cast<LONG>(0x80047A04);       // error
inline constexpr LONG ActiveRangeReversed = static_cast<LONG>(0x80047A05);     // error
inline constexpr LONG NoDaySpecifications = static_cast<LONG>(0x80047A06);     // error
inline constexpr LONG NoTimes = static_cast<LONG>(0x80047A07);                 // error
inline constexpr LONG UnknownKind = static_cast<LONG>(0x80047A08);             // error
inline constexpr LONG NoMonth = static_cast<LONG>(0x80047A09);                 // error, kinds 1-4
inline constexpr LONG NoDayOfMonth = static_cast<LONG>(0x80047A0A);            // error, kind 1
inline constexpr LONG NoWeekday = static_cast<LONG>(0x80047A0B);               // error, kind 2
inline constexpr LONG NotOneWeekday = static_cast<LONG>(0x80047A0C);           // error, kind 3
inline constexpr LONG OccurrenceOutOfRange = static_cast<LONG>(0x80047A0D);    // error, kind 3
inline constexpr LONG BaseLoop = static_cast<LONG>(0x80047A0E);                // error
inline constexpr LONG UnknownHolidayTreatment = static_cast<LONG>(0x80047A0F); // error
inline constexpr LONG DaysNeverOccur = static_cast<LONG>(0x80047A10);          // error, kind 1
inline constexpr LONG DayMissingInFebruary = static_cast<LONG>(0x80047A41);    // warning, kind 1
inline constexpr LONG DuplicateTime = static_cast<LONG>(0x80047A42);           // warning
inline constexpr LONG OffsetBeyondYear = static_cast<LONG>(0x80047A43);        // warning
inline constexpr LONG BaseNotUsed = static_cast<LONG>(0x80047A44);             // warning
inline constexpr LONG NeverFires = static_cast<LONG>(0x80047A45);              // warning
inline constexpr LONG BeyondHolidayCoverage = static_cast<LONG>(0x80047A46);   // warning
inline constexpr LONG ClockChangeGap = static_cast<LONG>(0x80047A47);          // warning
inline constexpr LONG ClockChangeRepeat = static_cast<LONG>(0x80047A48);       // warning
} // namespace findings
} // namespace zelvane

struct ICriterionBase : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0xBEF765AF, 0x31E6, 0x459A, {0x82, 0x8F, 0x3D, 0x9F, 0x9B, 0x11, 0x46, 0xB0}};
    // A new criterion of the same kind and content, sharing nothing with this one.
    virtual HRESULT Clone(ICriterionBase** copy) = 0;

protected:
    ~ICriterionBase() = default;
};

struct ICriterion : ICriterionBase
{
    using Base = ICriterionBase;
    static constexpr IID iid{
        0x7C6DC1F0, 0x3530, 0x4E4E, {0xB9, 0x4E, 0x42, 0x1E, 0x4F, 0xAD, 0x33, 0xCE}};
    // Date-time values as VT_DATE; ActiveEnd VT_NULL means no end.
    virtual HRESULT get_ActiveStart(VARIANT* value) = 0;
    virtual HRESULT put_ActiveStart(VARIANT value) = 0;
    virtual HRESULT get_ActiveEnd(VARIANT* value) = 0;
    virtual HRESULT put_ActiveEnd(VARIANT value) = 0;

protected:
    ~ICriterion() = default;
};

struct ITimeSpecification;

struct IDateTimeCriterion : ICriterion
{
    using Base = ICriterion;
    static constexpr IID iid{
        0x381AD102, 0xF86C, 0x4B8A, {0x82, 0xA0, 0x9C, 0x82, 0x83, 0x68, 0xBF, 0xFB}};
    // May be empty; otherwise it also answers to ITimeInterval or ITimeList.
    virtual HRESULT get_TimePart(ITimeSpecification** value) = 0;
    virtual HRESULT putref_TimePart(ITimeSpecification* value) = 0;
    virtual HRESULT get_HolidayTreatment(LONG* value) = 0;
    virtual HRESULT put_HolidayTreatment(LONG value) = 0;

protected:
    ~IDateTimeCriterion() = default;
};

struct IDayIntervalCriterion : IDateTimeCriterion
{
    using Base = IDateTimeCriterion;
    static constexpr IID iid{
        0x46375EE0, 0x3ACC, 0x4D3E, {0xB8, 0x40, 0xE6, 0xF9, 0x12, 0x10, 0xCC, 0x16}};
    virtual HRESULT get_DayInterval(LONG* value) = 0;
    virtual HRESULT put_DayInterval(LONG value) = 0;
    // "Every 3 days, every hour from 12:00 AM to 11:59 PM", ...
    virtual HRESULT get_Description(BSTR* value) = 0;

protected:
    ~IDayIntervalCriterion() = default;
};

struct IDaySpecification;

struct IDaySpecifications : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x1AC01E30, 0xED65, 0x4A07, {0xBD, 0xBF, 0xA0, 0xB8, 0x64, 0xBC, 0x62, 0x91}};
    // DISP_E_BADINDEX outside 1..Count.
    virtual HRESULT get_Item(LONG index, IDaySpecification** item) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT Remove(LONG index) = 0;
    // Appends the object itself (not a copy); E_POINTER for an empty reference.
    virtual HRESULT Add(IDaySpecification* item) = 0;

protected:
    ~IDaySpecifications() = default;
};

struct IDayListCriterion : IDateTimeCriterion
{
    using Base = IDateTimeCriterion;
    static constexpr IID iid{
        0x67606D52, 0x780C, 0x4018, {0xAF, 0xB0, 0x1C, 0xD7, 0x1D, 0xA7, 0xBA, 0xB8}};
    virtual HRESULT get_DaySpecifications(IDaySpecifications** value) = 0;
    virtual HRESULT get_Description(BSTR* value) = 0;

protected:
    ~IDayListCriterion() = default;
};

// A set of days. The flags are kept in three words, which can be written whole:
// FlagWordA holds the months (bit i-1 = Month(i)), EditMark the days of the month
// (bit i-1 = DayOfMonth(i)) and FlagWordB the weekday classes (bit i-1 = Weekday(i)).
struct IDaySpecification : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x9F547636, 0x5503, 0x4F40, {0x8B, 0x75, 0x09, 0x67, 0xAA, 0xDF, 0x73, 0xFA}};
    virtual HRESULT put_FlagWordA(LONG value) = 0;
    virtual HRESULT put_EditMark(LONG value) = 0;
    virtual HRESULT put_FlagWordB(LONG value) = 0;
    // Indexed flags; DISP_E_BADINDEX outside 1..12, 1..31, 1..11.
    virtual HRESULT get_Month(LONG index, VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Month(LONG index, VARIANT_BOOL value) = 0;
    virtual HRESULT get_DayOfMonth(LONG index, VARIANT_BOOL* value) = 0;
    virtual HRESULT put_DayOfMonth(LONG index, VARIANT_BOOL value) = 0;
    virtual HRESULT get_Weekday(LONG index, VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Weekday(LONG index, VARIANT_BOOL value) = 0;
    // zelvane::DaySpecKind; other values are stored and reported by Validate.
    virtual HRESULT get_Kind(LONG* value) = 0;
    virtual HRESULT put_Kind(LONG value) = 0;
    // Days after (0 or more) or before (negative) the reference day.
    virtual HRESULT get_Offset(LONG* value) = 0;
    virtual HRESULT put_Offset(LONG value) = 0;
    // 1 the nearest, k + 1 the k-th occurrence of the weekday class.
    virtual HRESULT get_Occurrence(LONG* value) = 0;
    virtual HRESULT put_Occurrence(LONG value) = 0;
    // The day counted from (kind 3); empty means the beginning of the month.
    virtual HRESULT get_Base(IDaySpecification** value) = 0;
    virtual HRESULT putref_Base(IDaySpecification* value) = 0;
    virtual HRESULT get_Description(BSTR* value) = 0;
    // Makes this equal to source, with a deep copy of its base chain.
    virtual HRESULT CopyFrom(IDaySpecification* source) = 0;
    virtual HRESULT get_FlagWordA(LONG* value) = 0;
    virtual HRESULT get_EditMark(LONG* value) = 0;
    virtual HRESULT get_FlagWordB(LONG* value) = 0;
    // A deep copy, base chain included.
    virtual HRESULT Clone(IDaySpecification** copy) = 0;

protected:
    ~IDaySpecification() = default;
};

// The type under which a time interval or a time list is set as a criterion's TimePart.
struct ITimeSpecification : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x2F217DA0, 0xDDA7, 0x4C8A, {0xB1, 0x7F, 0x44, 0x78, 0x13, 0x47, 0x16, 0xD0}};

protected:
    ~ITimeSpecification() = default;
};

struct ITimeInterval : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x83B73322, 0x48F4, 0x4BC5, {0xB4, 0xC5, 0x4D, 0x34, 0x64, 0x72, 0xB3, 0xD4}};
    // zelvane::kUnitMinutes or kUnitHours.
    virtual HRESULT get_IntervalUnit(LONG* value) = 0;
    virtual HRESULT put_IntervalUnit(LONG value) = 0;
    virtual HRESULT get_Interval(LONG* value) = 0;
    virtual HRESULT put_Interval(LONG value) = 0;
    // Times of day as VT_DATE (the date part is ignored).
    virtual HRESULT get_RangeStart(VARIANT* value) = 0;
    virtual HRESULT put_RangeStart(VARIANT value) = 0;
    virtual HRESULT get_RangeEnd(VARIANT* value) = 0;
    virtual HRESULT put_RangeEnd(VARIANT value) = 0;
    virtual HRESULT get_Description(BSTR* value) = 0;

protected:
    ~ITimeInterval() = default;
};

struct ITimeList : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x5C44933D, 0x2817, 0x4B5B, {0x83, 0xA5, 0x07, 0x64, 0xF7, 0xDB, 0x99, 0x46}};
    // Times of day as VT_DATE; DISP_E_BADINDEX outside 1..Count.
    virtual HRESULT get_Item(LONG index, VARIANT* value) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT Remove(LONG index) = 0;
    virtual HRESULT Add(VARIANT time) = 0;
    virtual HRESULT get_Description(BSTR* value) = 0;

protected:
    ~ITimeList() = default;
};

struct ISelfValidating : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0xFE108BD4, 0xDD02, 0x4FAF, {0x9F, 0x29, 0xE8, 0xD7, 0xF9, 0x7E, 0xED, 0x8A}};
    // Adds findings to errors; result is the number of findings added.
    virtual HRESULT Validate(ErrorItems* errors, LONG* result) = 0;

protected:
    ~ISelfValidating() = default;
};

// Holidays as a host or the engine's HolidayCalendar knows them. Days are VT_DATE values whose
// time part is ignored. Outside [CoverageStart, CoverageEnd] no day is a holiday.
struct IHolidayCalendar : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x3D9C2827, 0xA6BD, 0x4655, {0x8A, 0x47, 0x43, 0x6B, 0x96, 0xD7, 0xED, 0x7F}};
    virtual HRESULT IsHoliday(DATE day, VARIANT_BOOL* result) = 0;
    // Empty when the day is no holiday.
    virtual HRESULT HolidayName(DATE day, BSTR* name) = 0;
    virtual HRESULT get_CoverageStart(DATE* value) = 0;
    virtual HRESULT get_CoverageEnd(DATE* value) = 0;

protected:
    ~IHolidayCalendar() = default;
};

// The editable list behind Zelvane.HolidayCalendar, ordered by day.
struct IHolidayList : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0xEC9C5177, 0xBCA8, 0x49E7, {0x88, 0x35, 0x1F, 0xC3, 0x67, 0x18, 0x50, 0x20}};
    // A day already listed gets the new name.
    virtual HRESULT Add(DATE day, BSTR name) = 0;
    virtual HRESULT Remove(DATE day) = 0;
    // Every holiday within the coverage, those of recurrence rules too; E_FAIL, with the reason
    // in the error info, for a calendar whose rules take too much work to count (IsHoliday
    // still answers each day).
    virtual HRESULT get_Count(LONG* count) = 0;
    // The index-th day (1-based); DISP_E_BADINDEX outside 1..Count.
    virtual HRESULT get_Item(LONG index, DATE* day) = 0;
    // Replaces the list with the all-day events of an iCalendar file; on failure the list
    // stays as it was and the error info names the place of the fault.
    virtual HRESULT LoadICalendar(BSTR path) = 0;

protected:
    ~IHolidayList() = default;
};

// When a criterion fires: answered by DayIntervalCriterion and DayListCriterion.
struct IOccurrences : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x46E82F87, 0x5FD1, 0x4B30, {0xA1, 0xDD, 0xB4, 0x50, 0x16, 0x6D, 0x09, 0x39}};
    // The first occurrence strictly after `after` (VT_DATE), or VT_NULL when there is none.
    virtual HRESULT NextOccurrence(DATE after, VARIANT* result) = 0;
    // VT_ARRAY | VT_DATE, lower bound 0, at most count elements (fewer when the rule ends).
    virtual HRESULT NextOccurrences(DATE after, LONG count, VARIANT* result) = 0;
    // VT_ARRAY | VT_DATE of the occurrences t with from <= t <= to, at most maxCount.
    virtual HRESULT OccurrencesBetween(DATE from, DATE to, LONG maxCount, VARIANT* result) = 0;
    // May be empty: no holidays.
    virtual HRESULT get_Holidays(IHolidayCalendar** value) = 0;
    virtual HRESULT putref_Holidays(IHolidayCalendar* value) = 0;

protected:
    ~IOccurrences() = default;
};

// The days of one DaySpecification, with the same members; the Dates have no time part.
struct IDayOccurrences : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0xEAA81E1A, 0x71C5, 0x43DB, {0x98, 0xD8, 0xCA, 0xCD, 0xC1, 0x30, 0xB1, 0x13}};
    virtual HRESULT NextOccurrence(DATE after, VARIANT* result) = 0;
    virtual HRESULT NextOccurrences(DATE after, LONG count, VARIANT* result) = 0;
    virtual HRESULT OccurrencesBetween(DATE from, DATE to, LONG maxCount, VARIANT* result) = 0;
    virtual HRESULT get_Holidays(IHolidayCalendar** value) = 0;
    virtual HRESULT putref_Holidays(IHolidayCalendar* value) = 0;

protected:
    ~IDayOccurrences() = default;
};

// When a criterion fires, as instants: answered by DayIntervalCriterion and DayListCriterion.
// The rule is read in TimeZone's wall-clock time; arguments and results are UTC dates.
struct IZonedOccurrences : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x5B0E7C21, 0x9D4A, 0x4F3E, {0xA6, 0x2C, 0x71, 0xE8, 0x0B, 0x93, 0x4D, 0x5F}};
    // A zone of the system's tz database ("Europe/Berlin", "UTC"); empty (the default) means
    // floating wall-clock time, read as UTC. Any other name gives E_INVALIDARG.
    virtual HRESULT get_TimeZone(BSTR* value) = 0;
    virtual HRESULT put_TimeZone(BSTR value) = 0;
    // zelvane::kClockChangesMove (the default) or kClockChangesSkip; others give E_INVALIDARG.
    virtual HRESULT get_ClockChanges(LONG* value) = 0;
    virtual HRESULT put_ClockChanges(LONG value) = 0;
    // The first instant strictly after afterUtc (VT_DATE), or VT_NULL when there is none.
    virtual HRESULT NextInstant(DATE afterUtc, VARIANT* result) = 0;
    // VT_ARRAY | VT_DATE, lower bound 0, at most count instants in order.
    virtual HRESULT NextInstants(DATE afterUtc, LONG count, VARIANT* result) = 0;
    // VT_ARRAY | VT_DATE of the instants t with fromUtc <= t <= toUtc, at most maxCount.
    virtual HRESULT InstantsBetween(DATE fromUtc, DATE toUtc, LONG maxCount, VARIANT* result) = 0;
    // The zone's offset from UTC at an instant, in minutes east (rounded to the minute).
    virtual HRESULT UtcOffsetAt(DATE instantUtc, LONG* minutes) = 0;

protected:
    ~IZonedOccurrences() = default;
};

// A criterion as iCalendar (RFC 5545) and back: answered by DayIntervalCriterion and
// DayListCriterion. How the rules map is written down in docs/icalendar.md.
struct ICalendarExchange : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x5B0E2C61, 0x9A47, 0x4F1D, {0x8C, 0x3E, 0x71, 0xD2, 0x4A, 0x96, 0x0B, 0xE5}};
    // A VCALENDAR whose events fire when the criterion fires, from its active start up to its
    // active end or horizonEnd, whichever comes first. An empty summary gives the description.
    virtual HRESULT ToICalendar(DATE horizonEnd, BSTR summary, BSTR* result) = 0;
    // A new criterion from iCalendar text; calendar (may be empty) gives the holidays that an
    // EXDATE may name. A calendar that cannot be expressed is refused whole, with the reason in
    // the error info.
    virtual HRESULT FromICalendar(BSTR text, IHolidayCalendar* calendar, ICriterion** result) = 0;

protected:
    ~ICalendarExchange() = default;
};

// Creatable classes (ProgID "Zelvane.<name>"; default interface in brackets).
inline constexpr CLSID CLSID_DayIntervalCriterion{
    0x3FAA0C7F,
    0xE6C6,
    0x409D,
    {0x96, 0x37, 0xC0, 0x10, 0x03, 0x32, 0x1D, 0x59}}; // IDayIntervalCriterion
inline constexpr CLSID CLSID_DayListCriterion{
    0x03CBCF06,
    0xAF13,
    0x4E15,
    {0xB7, 0x2F, 0x6F, 0xA1, 0xFD, 0xD3, 0x6B, 0xA8}}; // IDayListCriterion
inline constexpr CLSID CLSID_TimeIntervalSpecification{
    0xA8CB2D75, 0xFFAE, 0x4C8F, {0xA0, 0x0F, 0xE5, 0x6E, 0x15, 0xDC, 0x14, 0x6F}}; // ITimeInterval
inline constexpr CLSID CLSID_TimeListSpecification{
    0x40F441D5, 0x6921, 0x4A95, {0x92, 0xE0, 0xB8, 0x22, 0x7E, 0x8D, 0x97, 0xBB}}; // ITimeList
inline constexpr CLSID CLSID_DaySpecification{
    0x67CA54D8,
    0x5149,
    0x4DBA,
    {0xAE, 0x80, 0x1F, 0x14, 0x55, 0xCB, 0xC1, 0x26}}; // IDaySpecification
inline constexpr CLSID CLSID_HolidayCalendar{
    0x7CDCA41C,
    0x06E7,
    0x47E4,
    {0xB4, 0xBE, 0x55, 0x25, 0x76, 0xA4, 0x2C, 0xDE}}; // IHolidayCalendar, IHolidayList

// The interfaces' identifiers under their usual COM names.
inline constexpr IID IID_ICriterionBase = ICriterionBase::iid;
inline constexpr IID IID_ICriterion = ICriterion::iid;
inline constexpr IID IID_IDateTimeCriterion = IDateTimeCriterion::iid;
inline constexpr IID IID_IDayIntervalCriterion = IDayIntervalCriterion::iid;
inline constexpr IID IID_IDaySpecifications = IDaySpecifications::iid;
inline constexpr IID IID_IDayListCriterion = IDayListCriterion::iid;
inline constexpr IID IID_IDaySpecification = IDaySpecification::iid;
inline constexpr IID IID_ITimeSpecification = ITimeSpecification::iid;
inline constexpr IID IID_ITimeInterval = ITimeInterval::iid;
inline constexpr IID IID_ITimeList = ITimeList::iid;
inline constexpr IID IID_ISelfValidating = ISelfValidating::iid;
inline constexpr IID IID_IHolidayCalendar = IHolidayCalendar::iid;
inline constexpr IID IID_IHolidayList = IHolidayList::iid;
inline constexpr IID IID_IOccurrences = IOccurrences::iid;
inline constexpr IID IID_IDayOccurrences = IDayOccurrences::iid;
inline constexpr IID IID_IZonedOccurrences = IZonedOccurrences::iid;
inline constexpr IID IID_ICalendarExchange = ICalendarExchange::iid;
