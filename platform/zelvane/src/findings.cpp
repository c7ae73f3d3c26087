// SPDX-License-Identifier: MIT
#include "findings.h"

#include "dates.h"
#include "description.h"
#include "occurrences/numbers.h"
#include "sentences.h"
#include "zonedata.h"

#include <com/error.h>

#include <algorithm>
#include <bit>
#include <set>

namespace zelvane {

using text::capitalized;
using text::number;
using text::translate;

// The detail is the name of the property concerned, such as "Month", while appliesTo describes the
// rule that contains it.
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

// Returns the number of items added. The list is left as it is, so a second call would add the
// same findings again.
LONG Findings::deliver(ErrorItems* errors) const
{
    // Without findings neither the class object nor the caller's collection is touched.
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
        // Added after its properties are set, so the collection does not receive a half-filled
        // item.
        com::check(errors->Add(item.get()));
        ++added;
    }
    return added;
}

// Warnings do not count: a list that holds nothing else gives false.
bool Findings::hasErrors() const
{
    return std::any_of(m_list.begin(), m_list.end(),
                       [](const Finding& f) { return f.severity == faultkit::kError; });
}

namespace occurrenceTexts {

std::u16string neverFires(bool criterion)
{
    return criterion ? translate("Findings", "Each setting is valid, but together they never "
                                             "trigger: there is no date on which the criterion "
                                             "fires.")
                     : translate("Findings", "Each setting is valid, but together they select no "
                                             "day: these days never occur.");
}

std::u16string beyondHolidayCoverage(long long year, int month, int day)
{
    return text::fill(translate("Findings",
                                "The holiday calendar knows its holidays only up to "
                                "%1; after that no day counts as a holiday, but the "
                                "criterion goes on triggering.",
                                "the last day the calendar covers"),
                      {text::formatDay(year, month, day)});
}

std::u16string noHolidayCoverage()
{
    return translate("Findings", "The holiday calendar knows no holidays at all, so no day "
                                 "counts as a holiday.");
}

} // namespace occurrenceTexts

// The separate flag is needed because an empty string can be a valid result, as for a missing time
// part. It is set after m_make() returns, so a call that throws is tried again next time. The
// reference stays valid as long as this object.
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

using text::translate;

// February has 29 days here, so a day that exists only in leap years still counts as occurring.
// The month must be 1 to 12, as it is used as an index without a check.
int daysInMonth(int month)
{
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1];
}

// True when at least one selected day occurs in a selected month (day 31 is the last day,
// which every month has).
bool anyDayOccurs(const DayFields& f)
{
    // One match is enough. Day 30 with February alone gives false; with April selected as well it
    // gives true.
    for (int m = 1; m <= 12; ++m) {
        if (!DayFields::has(f.months, m))
            continue;
        for (int d = 1; d <= 31; ++d)
            if (DayFields::has(f.days, d) && (d == 31 || d <= daysInMonth(m)))
                return true;
    }
    return false;
}

// Carries what a check needs to report on one node of a chain. It keeps references to the lazy
// description and the list, so it must not outlive the loop step that creates it. The description
// is asked for when a finding is written, not before.
struct NodeContext
{
    // A template in which the last open place takes the sentence of the finding.
    std::u16string label; // "%1" or "Base day 2: %1" or "Day specification 3, base day 2: %1"
    LazyText& appliesTo;
    Findings& out;

    void error(LONG code, std::u16string_view sentence, const char16_t* detail)
    {
        out.error(code, text::fill(label, {sentence}), appliesTo.get(), detail);
    }
    void warning(LONG code, std::u16string_view sentence, const char16_t* detail)
    {
        out.warning(code, text::fill(label, {sentence}), appliesTo.get(), detail);
    }
};

void validateNode(const ChainNode& node, NodeContext& c)
{
    const DayFields& f = node.fields;
    if (!occ::numbers::dayKind(f.kind)) {
        c.error(
            findings::UnknownKind,
            text::fill(translate("Findings",
                                 "The kind of day specification (%1) is unknown, so these days can "
                                 "never be found."),
                       {number(f.kind)}),
            u"Kind");
        return;
    }
    if (f.kind != KindEaster && f.months == 0)
        c.error(findings::NoMonth,
                translate("Findings", "No month is selected, so these days never occur."),
                u"Month");

    switch (f.kind) {
    case KindDaysOfMonth:
        if (f.days == 0) {
            c.error(findings::NoDayOfMonth,
                    translate("Findings", "No day of the month is selected."), u"DayOfMonth");
        } else if (f.months != 0 && !anyDayOccurs(f)) {
            c.error(
                findings::DaysNeverOccur,
                translate("Findings", "None of the selected days occurs in the selected months."),
                u"DayOfMonth");
        } else if (DayFields::has(f.months, kFebruary)) {
            if (DayFields::has(f.days, 29))
                c.warning(findings::DayMissingInFebruary,
                          translate("Findings", "Day 29 occurs in February only in leap years."),
                          u"DayOfMonth");
            if (DayFields::has(f.days, 30))
                c.warning(findings::DayMissingInFebruary,
                          translate("Findings", "Day 30 never occurs in February."), u"DayOfMonth");
        }
        break;
    case KindWeekdays:
        if (f.weekdays == 0)
            c.error(findings::NoWeekday, translate("Findings", "No day of the week is selected."),
                    u"Weekday");
        break;
    case KindFloating: {
        const int classes = std::popcount(f.weekdays);
        if (classes == 0)
            c.error(
                findings::NotOneWeekday,
                translate("Findings",
                          "No day of the week is selected; exactly one is needed to count from."),
                u"Weekday");
        else if (classes > 1)
            c.error(
                findings::NotOneWeekday,
                translate("Findings",
                          "%n days of the week are selected; exactly one is needed to count from.",
                          nullptr, classes),
                u"Weekday");
        if (!occ::numbers::occurrence(f.occurrence))
            c.error(
                findings::OccurrenceOutOfRange,
                text::fill(translate("Findings",
                                     "The occurrence %1 is outside the range from Nearest (1) to "
                                     "31st / Last (32)."),
                           {number(f.occurrence)}),
                u"Occurrence");
        break;
    }
    default:
        break;
    }

    if (f.kind >= KindFloating && (f.offset > kMaxOffset || f.offset < -kMaxOffset)) {
        const long long days = f.offset < 0 ? -static_cast<long long>(f.offset) : f.offset;
        c.warning(findings::OffsetBeyondYear,
                  f.offset < 0
                      ? translate("Findings",
                                  "The offset of %n day(s) before the day is more than a year.",
                                  nullptr, days)
                      : translate("Findings",
                                  "The offset of %n day(s) after the day is more than a year.",
                                  nullptr, days),
                  u"Offset");
    }
    if (node.hasBase && f.kind != KindFloating)
        c.warning(
            findings::BaseNotUsed,
            translate("Findings",
                      "The base day is not used: only an n-th weekday is counted from a base day."),
            u"Base");
}

// The parameter last is the index of the node whose base closes the loop, and target the index
// that base leads to. With last 2 and target 1 the text says that base day 2 is counted from base
// day 1.
std::u16string loopMessage(std::size_t last, std::size_t target)
{
    // Must come first: for a single node target is 0 as well, and the next case would then speak
    // of a base day 0.
    if (last == 0)
        return translate(
            "Findings",
            "The base days loop back on themselves (the day specification is counted from "
            "itself), so the day can never be found.");
    if (target == 0)
        return text::fill(
            translate("Findings",
                      "The base days loop back on themselves (base day %1 is counted from "
                      "the day specification), so the day can never be found."),
            {number(static_cast<long long>(last))});
    if (target == last)
        return text::fill(
            translate("Findings",
                      "The base days loop back on themselves (base day %1 is counted from "
                      "itself), so the day can never be found."),
            {number(static_cast<long long>(last))});
    return text::fill(
        translate("Findings", "The base days loop back on themselves (base day %1 is counted from "
                              "base day %2), so the day can never be found."),
        {number(static_cast<long long>(last)), number(static_cast<long long>(target))});
}

std::u16string daySpecificationLabel(std::size_t owner)
{
    return text::fill(translate("Findings", "Day specification %1"),
                      {number(static_cast<long long>(owner))});
}

} // namespace

// Gives a finding the same prefix that validateDayChain() puts before those of a chain's first
// node, so that findings made elsewhere read alike.
std::u16string ownedFinding(std::size_t owner, std::u16string_view sentence)
{
    return text::fill(translate("Findings", "%1: %2", "which day specification: the finding"),
                      {daySpecificationLabel(owner), sentence});
}

// The owner is the number shown for the day specification, or 0 when it is checked by itself; with
// 0 the messages have no such prefix.
void validateDayChain(const DayChain& chain, std::size_t owner, Findings& out)
{
    // Built at most once and shared by the first node and the loop error. It refers to the chain,
    // which must stay unchanged until the function returns.
    LazyText description([&] { return capitalized(describeChain(chain)); });
    const std::u16string ownerLabel = owner ? daySpecificationLabel(owner) : std::u16string();
    for (std::size_t i = 0; i < chain.nodes.size(); ++i) {
        // Findings of a base day name it by its own row, so their texts stay short however deep
        // the chain is.
        std::u16string label = u"%1";
        // The sentence is not known yet, so the last place is filled with a literal "%1", which
        // NodeContext fills later. Owner 3 and node 2 give "Day specification 3, base day 2: %1".
        if (owner && i == 0)
            label =
                text::fill(translate("Findings", "%1: %2", "which day specification: the finding"),
                           {ownerLabel, u"%1"});
        else if (owner)
            label = text::fill(
                translate("Findings", "%1, base day %2: %3",
                          "which day specification, which of its base days: the finding"),
                {ownerLabel, number(static_cast<long long>(i)), u"%1"});
        else if (i > 0)
            label =
                text::fill(translate("Findings", "Base day %1: %2", "which base day: the finding"),
                           {number(static_cast<long long>(i)), u"%1"});
        // Refers to the loop variable, so it may be read only within this step.
        LazyText row([&] { return capitalized(describeNode(chain, i)); });
        NodeContext c{std::move(label), i == 0 ? description : row, out};
        validateNode(chain.nodes[i], c);
    }
    // Reported once, after the findings of the single nodes. The node that closes the loop is the
    // last one, as the chain stores no node beyond it.
    if (chain.loopsTo) {
        const std::u16string sentence = loopMessage(chain.nodes.size() - 1, *chain.loopsTo);
        std::u16string message = owner
                                     ? text::fill(translate("Findings", "%1: %2",
                                                            "which day specification: the finding"),
                                                  {ownerLabel, sentence})
                                     : sentence;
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
            out.error(
                findings::TimeIntervalTooSmall,
                text::fill(translate("Findings", "The time interval is %1; it must be at least 1."),
                           {number(f.interval)}),
                appliesTo.get(), u"Interval");
        if (!occ::numbers::timeUnit(f.unit))
            out.error(
                findings::UnknownIntervalUnit,
                text::fill(translate("Findings",
                                     "The unit of the time interval (%1) is neither minutes nor "
                                     "hours."),
                           {number(f.unit)}),
                appliesTo.get(), u"IntervalUnit");
        if (dates::secondOfDay(f.end) < dates::secondOfDay(f.start))
            out.error(
                findings::TimeRangeReversed,
                text::fill(translate("Findings",
                                     "The end of the time range (%1) lies before its start (%2)."),
                           {timeText(f.end), timeText(f.start)}),
                appliesTo.get(), u"RangeEnd");
        break;
    }
    case TimePartFields::Kind::List: {
        if (part.times.empty()) {
            out.error(
                findings::NoTimes,
                translate("Findings", "No times are listed, so the criterion never triggers."),
                appliesTo.get(), u"Item");
            break;
        }
        std::set<int> seen, reported;
        for (DATE t : part.times) {
            const int second = dates::secondOfDay(t);
            if (!seen.insert(second).second && reported.insert(second).second)
                out.warning(
                    findings::DuplicateTime,
                    text::fill(translate("Findings", "The time %1 is listed more than once."),
                               {timeText(t)}),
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
        out.error(
            findings::ActiveRangeReversed,
            translate("Findings",
                      "The end of the active range lies before its start, so the criterion never "
                      "triggers."),
            appliesTo.get(), u"ActiveEnd");
    if (!occ::numbers::holidayTreatment(holidayTreatment))
        out.error(findings::UnknownHolidayTreatment,
                  text::fill(translate("Findings", "The holiday treatment %1 is unknown."),
                             {number(holidayTreatment)}),
                  appliesTo.get(), u"HolidayTreatment");
}

// Warns when a criterion still fires on days for which the calendar has no holidays. The callback
// may need a search, so it is asked only if the coverage leaves such days.
void validateHolidayCoverage(const occ::HolidayOracle* calendar,
                             const std::function<bool(occ::Day)>& firesAfter,
                             const std::u16string& appliesTo, Findings& out)
{
    if (!calendar)
        return;
    const occ::Day start = calendar->coverageStart(), end = calendar->coverageEnd();
    // An end before the start means that nothing is covered, so there is no last day to name.
    // Asking from the day before kFirstDay checks whether the criterion fires at all.
    if (end < start) {
        if (firesAfter(occ::kFirstDay - 1))
            out.warning(findings::BeyondHolidayCoverage, occurrenceTexts::noHolidayCoverage(),
                        appliesTo, u"Holidays");
        return;
    }
    // A calendar that reaches kLastDay leaves no day beyond it, and the callback is then not
    // called.
    if (end < occ::kLastDay && firesAfter(end)) {
        const occ::Civil c = occ::civilFromDay(end);
        out.warning(findings::BeyondHolidayCoverage,
                    occurrenceTexts::beyondHolidayCoverage(c.year, c.month, c.day), appliesTo,
                    u"Holidays");
    }
}

void validateClockChanges(const occ::ZonedOccurrences& instants, std::u16string_view zone,
                          occ::Seconds fromLocal, const std::u16string& appliesTo, Findings& out)
{
    const occ::ZoneTable& table = instants.zone();
    const occ::Occurrences& rule = instants.occurrences();
    const occ::Seconds end = fromLocal + occ::Seconds(3653) * occ::kSecondsPerDay;
    const std::u16string place = zonePlace(zone);
    auto dateOf = [](occ::Seconds local) { return occ::dateFromSeconds(local); };
    auto dayText = [&](occ::Seconds local) { return text::formatDate(dateOf(local)); };
    bool gapFound = false, repeatFound = false;
    for (auto change = table.nextChange(table.utcOf(fromLocal));
         change && change->utc + change->before < end && !(gapFound && repeatFound);
         change = table.nextChange(change->utc)) {
        const bool gap = change->after > change->before;
        if (gap ? gapFound : repeatFound)
            continue;
        // The wall-clock times that do not exist, or that happen twice.
        const occ::Seconds low = change->utc + std::min(change->before, change->after);
        const occ::Seconds high = change->utc + std::max(change->before, change->after);
        const auto hit = rule.next(low - 1);
        if (!hit || *hit >= high)
            continue;
        const std::u16string at = timeText(dateOf(*hit));
        if (gap) {
            gapFound = true;
            const occ::Seconds moved = *hit + (change->after - change->before);
            const bool sameDay = occ::dayOfSeconds(moved) == occ::dayOfSeconds(*hit);
            const std::u16string movedText =
                sameDay ? text::fill(translate("Findings", "at %1 that day",
                                               "where a time moved out of a gap fires"),
                                     {timeText(dateOf(moved))})
                        : text::fill(translate("Findings", "at %1 on %2",
                                               "where a time moved out of a gap fires: the "
                                               "next day"),
                                     {timeText(dateOf(moved)), dayText(moved)});
            const std::u16string message =
                instants.policy() == occ::ClockChanges::Move
                    ? text::fill(translate("Findings",
                                           "%1 does not exist on %2 in %3 (the clocks go "
                                           "forward); it fires %4. With ClockChanges 1 it would "
                                           "be skipped that day.",
                                           "a time of the rule, a day, a place, where it fires"),
                                 {at, dayText(*hit), place, movedText})
                    : text::fill(translate("Findings",
                                           "%1 does not exist on %2 in %3 (the clocks go "
                                           "forward); it is skipped that day. With "
                                           "ClockChanges 0 it would fire %4.",
                                           "a time of the rule, a day, a place, where it would "
                                           "fire"),
                                 {at, dayText(*hit), place, movedText});
            out.warning(findings::ClockChangeGap, message, appliesTo, u"TimeZone");
        } else {
            repeatFound = true;
            out.warning(findings::ClockChangeRepeat,
                        text::fill(translate("Findings",
                                             "%1 happens twice on %2 in %3 (the clocks go "
                                             "back); it fires once, at the first %1 (%4).",
                                             "a time of the rule, a day, a place, the zone's "
                                             "abbreviation before the change"),
                                   {at, dayText(*hit), place,
                                    std::u16string(change->abbreviationBefore.begin(),
                                                   change->abbreviationBefore.end())}),
                        appliesTo, u"TimeZone");
        }
    }
}

} // namespace zelvane
