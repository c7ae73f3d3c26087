#include "findings.h"

#include "dates.h"
#include "description.h"
#include "text.h"

#include <com/error.h>

#include <algorithm>
#include <bit>
#include <set>

namespace zelvane {

using text::capitalized;
using text::number;

void Findings::error(LONG code, std::u16string message, std::u16string appliesTo,
                     std::u16string detail)
{
    m_list.push_back(
        {faultkit::kError, code, std::move(message), std::move(appliesTo), std::move(detail)});
}

void Findings::warning(LONG code, std::u16string message, std::u16string appliesTo,
                       std::u16string detail)
{
    m_list.push_back(
        {faultkit::kWarning, code, std::move(message), std::move(appliesTo), std::move(detail)});
}

LONG Findings::deliver(ErrorItems* errors) const
{
    if (m_list.empty())
        return 0;
    // One class object for all findings: a registry lookup per finding would dominate.
    com::Ptr<IClassFactory> factory;
    com::check(CoGetClassObject(CLSID_ErrorItem, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid,
                                factory.putVoid()));
    static const com::Bstr source(u"Zelvane");
    LONG added = 0;
    for (const Finding& f : m_list) {
        com::Ptr<ErrorItem> item;
        com::check(factory->CreateInstance(nullptr, ErrorItem::iid, item.putVoid()));
        com::check(item->put_Severity(f.severity));
        com::check(item->put_ErrorCode(f.code));
        com::check(item->put_Message(com::Bstr(f.message).get()));
        com::check(item->put_AppliesTo(com::Bstr(f.appliesTo).get()));
        com::check(item->put_AppliesToDetail(com::Bstr(f.detail).get()));
        com::check(item->put_Source(source.get()));
        com::check(errors->Add(item.get()));
        ++added;
    }
    return added;
}

bool Findings::hasErrors() const
{
    return std::any_of(m_list.begin(), m_list.end(),
                       [](const Finding& f) { return f.severity == faultkit::kError; });
}

namespace occurrenceTexts {

std::u16string neverFires(bool criterion)
{
    return criterion ? u"Each setting is valid, but together they never trigger: there is no "
                       u"date on which the criterion fires."
                     : u"Each setting is valid, but together they select no day: these days "
                       u"never occur.";
}

std::u16string beyondHolidayCoverage(long long year, int month, int day)
{
    auto two = [](int n) { return std::u16string{char16_t(u'0' + n / 10), char16_t(u'0' + n % 10)}; };
    return u"The holiday calendar knows its holidays only up to " + number(year) + u"-" +
           two(month) + u"-" + two(day) +
           u"; after that no day counts as a holiday, but the criterion goes on triggering.";
}

std::u16string noHolidayCoverage()
{
    return u"The holiday calendar knows no holidays at all, so no day counts as a holiday.";
}

} // namespace occurrenceTexts

const std::u16string& LazyText::get()
{
    if (!m_done) {
        m_text = m_make();
        m_done = true;
    }
    return m_text;
}

namespace {

constexpr LONG kMaxOffset = 366;
constexpr int kFebruary = 2;

int daysInMonth(int month)
{
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1];
}

// True when at least one selected day occurs in a selected month (day 31 is the last day,
// which every month has).
bool anyDayOccurs(const DayFields& f)
{
    for (int m = 1; m <= 12; ++m) {
        if (!DayFields::has(f.months, m))
            continue;
        for (int d = 1; d <= 31; ++d)
            if (DayFields::has(f.days, d) && (d == 31 || d <= daysInMonth(m)))
                return true;
    }
    return false;
}

struct NodeContext
{
    std::u16string label; // "", "Base day 2: ", "Day specification 3, base day 2: "
    LazyText& appliesTo;
    Findings& out;

    void error(LONG code, std::u16string_view sentence, const char16_t* detail)
    {
        out.error(code, label + std::u16string(sentence), appliesTo.get(), detail);
    }
    void warning(LONG code, std::u16string_view sentence, const char16_t* detail)
    {
        out.warning(code, label + std::u16string(sentence), appliesTo.get(), detail);
    }
};

void validateNode(const ChainNode& node, NodeContext& c)
{
    const DayFields& f = node.fields;
    if (f.kind < KindDaysOfMonth || f.kind > KindEaster) {
        c.error(findings::UnknownKind,
                u"The kind of day specification (" + number(f.kind) +
                    u") is unknown, so these days can never be found.",
                u"Kind");
        return;
    }
    if (f.kind != KindEaster && f.months == 0)
        c.error(findings::NoMonth, u"No month is selected, so these days never occur.", u"Month");

    switch (f.kind) {
    case KindDaysOfMonth:
        if (f.days == 0) {
            c.error(findings::NoDayOfMonth, u"No day of the month is selected.", u"DayOfMonth");
        } else if (f.months != 0 && !anyDayOccurs(f)) {
            c.error(findings::DaysNeverOccur,
                    u"None of the selected days occurs in the selected months.", u"DayOfMonth");
        } else if (DayFields::has(f.months, kFebruary)) {
            if (DayFields::has(f.days, 29))
                c.warning(findings::DayMissingInFebruary,
                          u"Day 29 occurs in February only in leap years.", u"DayOfMonth");
            if (DayFields::has(f.days, 30))
                c.warning(findings::DayMissingInFebruary, u"Day 30 never occurs in February.",
                          u"DayOfMonth");
        }
        break;
    case KindWeekdays:
        if (f.weekdays == 0)
            c.error(findings::NoWeekday, u"No day of the week is selected.", u"Weekday");
        break;
    case KindFloating: {
        const int classes = std::popcount(f.weekdays);
        if (classes == 0)
            c.error(findings::NotOneWeekday,
                    u"No day of the week is selected; exactly one is needed to count from.",
                    u"Weekday");
        else if (classes > 1)
            c.error(findings::NotOneWeekday,
                    number(classes) +
                        u" days of the week are selected; exactly one is needed to count from.",
                    u"Weekday");
        if (f.occurrence < 1 || f.occurrence > 32)
            c.error(findings::OccurrenceOutOfRange,
                    u"The occurrence " + number(f.occurrence) +
                        u" is outside the range from Nearest (1) to 31st / Last (32).",
                    u"Occurrence");
        break;
    }
    default:
        break;
    }

    if (f.kind >= KindFloating && (f.offset > kMaxOffset || f.offset < -kMaxOffset)) {
        const long long days = f.offset < 0 ? -static_cast<long long>(f.offset) : f.offset;
        c.warning(findings::OffsetBeyondYear,
                  u"The offset of " + number(days) + u" days " +
                      (f.offset < 0 ? u"before" : u"after") + u" the day is more than a year.",
                  u"Offset");
    }
    if (node.hasBase && f.kind != KindFloating)
        c.warning(findings::BaseNotUsed,
                  u"The base day is not used: only an n-th weekday is counted from a base day.",
                  u"Base");
}

} // namespace

void validateDayChain(const DayChain& chain, std::u16string_view owner, Findings& out)
{
    LazyText description([&] { return capitalized(describeChain(chain)); });
    for (std::size_t i = 0; i < chain.nodes.size(); ++i) {
        // Findings of a base day name it by its own row, so their texts stay short however deep
        // the chain is.
        std::u16string label;
        if (!owner.empty())
            label = std::u16string(owner) + (i == 0 ? u": " : u", base day " + number(i) + u": ");
        else if (i > 0)
            label = u"Base day " + number(i) + u": ";
        LazyText row([&] { return capitalized(describeNode(chain, i)); });
        NodeContext c{std::move(label), i == 0 ? description : row, out};
        validateNode(chain.nodes[i], c);
    }
    if (chain.loopsTo) {
        const std::size_t last = chain.nodes.size() - 1;
        std::u16string message = owner.empty() ? std::u16string() : std::u16string(owner) + u": ";
        message +=
            u"The base days loop back on themselves (" + chainNodeName(last) +
            u" is counted from " +
            (*chain.loopsTo == last ? std::u16string(u"itself") : chainNodeName(*chain.loopsTo)) +
            u"), so the day can never be found.";
        out.error(findings::BaseLoop, std::move(message), description.get(), u"Base");
    }
}

void validateTimePart(const TimePartFields& part, Findings& out)
{
    LazyText appliesTo([&] { return capitalized(describeTimePart(part)); });
    switch (part.kind) {
    case TimePartFields::Kind::None:
        break;
    case TimePartFields::Kind::Interval: {
        const TimeIntervalFields& f = part.interval;
        if (f.interval < 1)
            out.error(findings::TimeIntervalTooSmall,
                      u"The time interval is " + number(f.interval) + u"; it must be at least 1.",
                      appliesTo.get(), u"Interval");
        if (f.unit != kUnitMinutes && f.unit != kUnitHours)
            out.error(findings::UnknownIntervalUnit,
                      u"The unit of the time interval (" + number(f.unit) +
                          u") is neither minutes nor hours.",
                      appliesTo.get(), u"IntervalUnit");
        if (dates::secondOfDay(f.end) < dates::secondOfDay(f.start))
            out.error(findings::TimeRangeReversed,
                      u"The end of the time range (" + dates::formatTime(f.end) +
                          u") lies before its start (" + dates::formatTime(f.start) + u").",
                      appliesTo.get(), u"RangeEnd");
        break;
    }
    case TimePartFields::Kind::List: {
        if (part.times.empty()) {
            out.error(findings::NoTimes, u"No times are listed, so the criterion never triggers.",
                      appliesTo.get(), u"Item");
            break;
        }
        std::set<int> seen, reported;
        for (DATE t : part.times) {
            const int second = dates::secondOfDay(t);
            if (!seen.insert(second).second && reported.insert(second).second)
                out.warning(findings::DuplicateTime,
                            u"The time " + dates::formatTime(t) + u" is listed more than once.",
                            appliesTo.get(), u"Item");
        }
        break;
    }
    }
}

void validateCriterionRange(DATE start, const std::optional<DATE>& end, LONG holidayTreatment,
                            LazyText& appliesTo, Findings& out)
{
    if (end && *end < start)
        out.error(findings::ActiveRangeReversed,
                  u"The end of the active range lies before its start, so the criterion never "
                  u"triggers.",
                  appliesTo.get(), u"ActiveEnd");
    if (holidayTreatment < kHolidaysNormal || holidayTreatment > kHolidaysOnly)
        out.error(findings::UnknownHolidayTreatment,
                  u"The holiday treatment " + number(holidayTreatment) + u" is unknown.",
                  appliesTo.get(), u"HolidayTreatment");
}

void validateHolidayCoverage(const occ::HolidayOracle* calendar,
                             const std::function<bool(occ::Day)>& firesAfter,
                             const std::u16string& appliesTo, Findings& out)
{
    if (!calendar)
        return;
    const occ::Day start = calendar->coverageStart(), end = calendar->coverageEnd();
    if (end < start) {
        if (firesAfter(occ::kFirstDay - 1))
            out.warning(findings::BeyondHolidayCoverage, occurrenceTexts::noHolidayCoverage(),
                        appliesTo, u"Holidays");
        return;
    }
    if (end < occ::kLastDay && firesAfter(end)) {
        const occ::Civil c = occ::civilFromDay(end);
        out.warning(findings::BeyondHolidayCoverage,
                    occurrenceTexts::beyondHolidayCoverage(c.year, c.month, c.day), appliesTo,
                    u"Holidays");
    }
}

} // namespace zelvane
