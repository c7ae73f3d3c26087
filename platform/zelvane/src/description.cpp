// SPDX-License-Identifier: MIT
#include "description.h"

#include "occurrences/numbers.h"
#include "sentences.h"
#include "zonedata.h"

namespace zelvane {

namespace {

using text::fill;
using text::Message;
using text::number;

using text::translate;

// How a day is used in the sentence; German and French phrase each differently (article,
// case), English alike.
enum class Role
{
    Subject, // begins the description, or stands on its own
    Object,  // after "before", "after", "counted from", "to"
};

// A template in both roles; the comment tells the translator which one.
struct Forms
{
    Message subject;
    Message object;
};

// The count n selects the plural form; withOffset() is the one caller that passes it.
std::u16string phrase(const Forms& forms, Role role, long long n = text::kNoCount)
{
    return text::translate("Description", role == Role::Subject ? forms.subject : forms.object, n);
}

std::u16string andList(const std::vector<std::u16string>& items)
{
    return text::andList(items);
}

// For a floating day, where the selected classes are alternatives; a row of weekdays joins them
// with "and" instead.
std::u16string orList(const std::vector<std::u16string>& items)
{
    return text::joinList(
        items, translate("Description", "%1 or %2", "the last two of a list of alternatives"));
}

// Bits count from 1, so a mask with 1 and 7 gives "January and July". An empty mask would give an
// empty list, which is why both callers handle 0 first.
std::u16string monthList(std::uint32_t months)
{
    std::vector<std::u16string> names;
    for (int m = 1; m <= 12; ++m)
        if (DayFields::has(months, m))
            names.push_back(text::monthName(m));
    return andList(names);
}

// The months after a day of the month: "of every month", "of January and July".
std::u16string monthsOf(std::uint32_t months)
{
    if (months == kMonthBits)
        return translate("Description", "of every month");
    if (months == 0)
        return translate("Description", "(no month selected)");
    return fill(translate("Description", "of %1", "a list of months"), {monthList(months)});
}

// The months after a day of the week: nothing for every month, "in December".
std::u16string monthsIn(std::uint32_t months)
{
    // A full selection goes unsaid here, but an empty one still leaves a note, so the description
    // cannot read as if it held for every month.
    if (months == kMonthBits)
        return {};
    if (months == 0)
        return translate("Description", "(no month selected)");
    return fill(translate("Description", "in %1", "a list of months"), {monthList(months)});
}

// Indexes 1 to 7 are single days and 8 to 11 are groups. The names used for the groups show the
// numbering: 2 to 6 make up the working week, 7 and 1 the weekend.
std::u16string weekdayClass(int index)
{
    switch (index) {
    case 8:
        return fill(translate("Description", "weekday (%1 to %2)"),
                    {text::weekdayName(2), text::weekdayName(6)});
    case 9:
        return fill(translate("Description", "weekend day (%1 or %2)"),
                    {text::weekdayName(7), text::weekdayName(1)});
    case 10:
        return translate("Description", "business day");
    case 11:
        return translate("Description", "non-business day");
    default:
        return text::weekdayName(index);
    }
}

// The names come in index order, single days before groups. Overlaps are not merged: with 2 and 8
// both set, the day and the group that contains it are both listed.
std::vector<std::u16string> weekdayClasses(std::uint32_t weekdays)
{
    std::vector<std::u16string> names;
    for (int w = 1; w <= 11; ++w)
        if (DayFields::has(weekdays, w))
            names.push_back(weekdayClass(w));
    return names;
}

// Bit 31 stands for the last day of the month, not for the number 31, so it is worded apart from
// the numbers. Days 1 and 15 in every month give "days 1 and 15 of every month"; with bit 31 added
// this becomes "days 1, 15 and the last day of every month".
std::u16string daysOfMonth(const DayFields& f, Role role)
{
    static const Forms none =
        Forms{ZELVANE_MESSAGE("Description", "no day of the month", "subject"),
              ZELVANE_MESSAGE("Description", "no day of the month", "object")};
    static const Forms one = Forms{ZELVANE_MESSAGE("Description", "day %1 %2", "subject"),
                                   ZELVANE_MESSAGE("Description", "day %1 %2", "object")};
    static const Forms several = Forms{ZELVANE_MESSAGE("Description", "days %1 %2", "subject"),
                                       ZELVANE_MESSAGE("Description", "days %1 %2", "object")};
    static const Forms oneAndLast =
        Forms{ZELVANE_MESSAGE("Description", "day %1 and the last day %2", "subject"),
              ZELVANE_MESSAGE("Description", "day %1 and the last day %2", "object")};
    static const Forms severalAndLast =
        Forms{ZELVANE_MESSAGE("Description", "days %1 and the last day %2", "subject"),
              ZELVANE_MESSAGE("Description", "days %1 and the last day %2", "object")};
    static const Forms lastDay = Forms{ZELVANE_MESSAGE("Description", "the last day %1", "subject"),
                                       ZELVANE_MESSAGE("Description", "the last day %1", "object")};
    // Returns before the months are worded, so without a day the text does not mention them.
    if (f.days == 0)
        return phrase(none, role);
    std::vector<std::u16string> numbers;
    for (int d = 1; d <= 30; ++d)
        if (DayFields::has(f.days, d))
            numbers.push_back(number(d));
    const std::u16string months = monthsOf(f.months);
    if (!DayFields::has(f.days, 31))
        return fill(phrase(numbers.size() == 1 ? one : several, role), {andList(numbers), months});
    // From here on bit 31 is set. Without other days it stands alone, and the return also keeps
    // front() below from reading an empty vector.
    if (numbers.empty())
        return fill(phrase(lastDay, role), {months});
    // Joined with commas alone, because the template itself puts "and" before the last day.
    std::u16string commas = numbers.front();
    for (std::size_t i = 1; i < numbers.size(); ++i)
        commas += u", " + numbers[i];
    return fill(phrase(numbers.size() == 1 ? oneAndLast : severalAndLast, role), {commas, months});
}

// Here the months are written even when no day is selected, unlike in daysOfMonth().
std::u16string weekdays(const DayFields& f, Role role)
{
    static const Forms none =
        Forms{ZELVANE_MESSAGE("Description", "no day of the week %1", "subject"),
              ZELVANE_MESSAGE("Description", "no day of the week %1", "object")};
    static const Forms every = Forms{ZELVANE_MESSAGE("Description", "every %1 %2", "subject"),
                                     ZELVANE_MESSAGE("Description", "every %1 %2", "object")};
    if (f.weekdays == 0)
        return fill(phrase(none, role), {monthsIn(f.months)});
    return fill(phrase(every, role), {andList(weekdayClasses(f.weekdays)), monthsIn(f.months)});
}

// `base` is the day counted from, already phrased as an object; null when counted from the
// beginning of the month.
std::u16string nthWeekday(const DayFields& f, Role role, const std::u16string* base)
{
    static const Forms nth = Forms{ZELVANE_MESSAGE("Description", "the %1 %2 %3", "subject"),
                                   ZELVANE_MESSAGE("Description", "the %1 %2 %3", "object")};
    static const Forms last = Forms{ZELVANE_MESSAGE("Description", "the last %1 %2", "subject"),
                                    ZELVANE_MESSAGE("Description", "the last %1 %2", "object")};
    static const Forms nearest =
        Forms{ZELVANE_MESSAGE("Description", "the nearest %1 to the beginning of the month %2",
                              "subject"),
              ZELVANE_MESSAGE("Description", "the nearest %1 to the beginning of the month %2",
                              "object")};
    static const Forms nthFrom =
        Forms{ZELVANE_MESSAGE("Description", "the %1 %2 %3 counted from %4", "subject"),
              ZELVANE_MESSAGE("Description", "the %1 %2 %3 counted from %4", "object")};
    static const Forms lastFrom =
        Forms{ZELVANE_MESSAGE("Description", "the last %1 %2 counted from %3", "subject"),
              ZELVANE_MESSAGE("Description", "the last %1 %2 counted from %3", "object")};
    static const Forms nearestFrom =
        Forms{ZELVANE_MESSAGE("Description", "the nearest %1 %2 to %3", "subject"),
              ZELVANE_MESSAGE("Description", "the nearest %1 %2 to %3", "object")};

    const std::u16string classes = f.weekdays == 0
                                       ? translate("Description", "(no day of the week)")
                                       : orList(weekdayClasses(f.weekdays));
    // Read as the occurrence rules read it.
    const std::optional<occ::Occurrence> o = occ::numbers::occurrence(f.occurrence);
    const bool isNearest = o && o->kind == occ::Occurrence::Kind::Nearest;
    const bool isLast = o && o->kind == occ::Occurrence::Kind::Last;
    std::u16string occurrence;
    if (!o)
        occurrence = fill(translate("Description", "(occurrence %1)"), {number(f.occurrence)});
    else if (o->kind == occ::Occurrence::Kind::Nth)
        occurrence = text::ordinal(o->n);

    if (!base) {
        if (isNearest)
            return fill(phrase(nearest, role), {classes, monthsIn(f.months)});
        if (isLast)
            return fill(phrase(last, role), {classes, monthsOf(f.months)});
        return fill(phrase(nth, role), {occurrence, classes, monthsOf(f.months)});
    }
    const std::u16string months = monthsIn(f.months);
    if (isNearest)
        return fill(phrase(nearestFrom, role), {classes, months, *base});
    if (isLast)
        return fill(phrase(lastFrom, role), {classes, months, *base});
    return fill(phrase(nthFrom, role), {occurrence, classes, months, *base});
}

// The day an offset moves, then the offset around it.
std::u16string withOffset(LONG offset, Role role, std::u16string day)
{
    static const Forms before =
        Forms{ZELVANE_PLURAL_MESSAGE("Description", "%n day(s) before %1", "subject"),
              ZELVANE_PLURAL_MESSAGE("Description", "%n day(s) before %1", "object")};
    static const Forms after =
        Forms{ZELVANE_PLURAL_MESSAGE("Description", "%n day(s) after %1", "subject"),
              ZELVANE_PLURAL_MESSAGE("Description", "%n day(s) after %1", "object")};
    // The day comes back unchanged, so it must already be in the outer role; row() sees to that
    // when it chooses the inner role.
    if (offset == 0)
        return day;
    // Widened before the sign is turned, because the negative of the smallest LONG does not fit
    // into a LONG. An offset of -2 gives 2 days and the "before" template.
    const long long days = offset < 0 ? -static_cast<long long>(offset) : offset;
    return fill(phrase(offset < 0 ? before : after, role, days), {day});
}

// One row; `base` as in nthWeekday().
std::u16string row(const DayFields& f, Role role, const std::u16string* base)
{
    static const Forms lastDay = Forms{ZELVANE_MESSAGE("Description", "the last day %1", "subject"),
                                       ZELVANE_MESSAGE("Description", "the last day %1", "object")};
    static const Forms easter = Forms{ZELVANE_MESSAGE("Description", "Easter", "subject"),
                                      ZELVANE_MESSAGE("Description", "Easter", "object")};
    static const Forms unknown =
        Forms{ZELVANE_MESSAGE("Description", "a day of unknown kind %1", "subject"),
              ZELVANE_MESSAGE("Description", "a day of unknown kind %1", "object")};
    // The offset carries the role; the day it moves follows a preposition.
    const Role inner = f.offset == 0 ? role : Role::Object;
    // Just the last three known kinds are wrapped in their offset, and only the floating kind uses
    // the base. For the other kinds these fields may be set but do not show in the text.
    switch (f.kind) {
    case KindDaysOfMonth:
        return daysOfMonth(f, role);
    case KindWeekdays:
        return weekdays(f, role);
    case KindFloating:
        return withOffset(f.offset, role, nthWeekday(f, inner, base));
    case KindEndOfMonth:
        return withOffset(f.offset, role, fill(phrase(lastDay, inner), {monthsOf(f.months)}));
    case KindEaster:
        return withOffset(f.offset, role, phrase(easter, inner));
    default:
        return fill(phrase(unknown, role), {number(f.kind)});
    }
}

// Index 0 is the described specification itself, so the index of a base day is also the number
// shown for it.
std::u16string chainNodeName(std::size_t i)
{
    return i == 0 ? translate("Description", "the day specification")
                  : fill(translate("Description", "base day %1"), {number(i)});
}

} // namespace

// The base of nodes[i] is nodes[i + 1]. A row counted from its base is written with a marker in
// place of the base and then cut there: the front goes to the output at once and the rest waits in
// closing. If the 1st Monday in December is counted from Easter, the first row adds "the 1st
// Monday in December counted from " and the second adds "Easter".
std::u16string describeChain(const DayChain& chain)
{
    // Each row that is counted from a base day wraps the base's text. The rows are split at the
    // place of their base, so that a chain of any length is written in one pass, without
    // copying the inner text once per level.
    static const std::u16string marker(1, u'\uFFFF');
    std::u16string out;
    std::vector<std::u16string> closing;
    bool reachedLoop = false;
    for (std::size_t i = 0; i < chain.nodes.size(); ++i) {
        const bool counted = chain.countedFromBase(i);
        const std::u16string text =
            row(chain.nodes[i].fields, i == 0 ? Role::Subject : Role::Object,
                counted ? &marker : nullptr);
        const std::size_t at = counted ? text.find(marker) : std::u16string::npos;
        // A row without a marker ends the description, either because it is not counted from a
        // base or because its translated template has no place for one. Rows further down are then
        // left out.
        if (at == std::u16string::npos) {
            out += text;
            break;
        }
        out.append(text, 0, at);
        // The marker is one UTF-16 unit, hence the step of 1. In the English templates nothing
        // follows the base, but a translation may put words there.
        closing.push_back(text.substr(at + 1));
        // Becomes true when the last node is itself counted from a base, which then cannot be a
        // further node. If a later row breaks out of the loop, the value from the row before it is
        // false.
        reachedLoop = i + 1 == chain.nodes.size();
    }
    if (reachedLoop)
        out += translate("Description", "a base day that loops back on itself");
    // The innermost row closes first: for A around B around C the output is the front of A, the
    // front of B, C, the rest of B, the rest of A.
    for (auto it = closing.rbegin(); it != closing.rend(); ++it)
        out += *it;
    return out;
}

// Names the base by its place in the chain instead of spelling it out, so the text does not grow
// with the depth.
std::u16string describeNode(const DayChain& chain, std::size_t i)
{
    if (!chain.countedFromBase(i))
        return row(chain.nodes[i].fields, Role::Subject, nullptr);
    // The base of the last node can only be the node the chain loops back to, so loopsTo must hold
    // a value whenever that node is counted from a base. With three nodes and loopsTo 0, node 2 is
    // counted from "the day specification".
    const std::u16string base = chainNodeName(i + 1 < chain.nodes.size() ? i + 1 : *chain.loopsTo);
    return row(chain.nodes[i].fields, Role::Subject, &base);
}

std::u16string timeText(DATE value)
{
    return text::formatTime(value);
}

std::u16string describeInterval(const TimeIntervalFields& f)
{
    const std::u16string from = timeText(f.start);
    const std::u16string to = timeText(f.end);
    // The singular has a sentence without a number; other values, 0 and negative ones included, go
    // through the plural template with their count.
    const bool one = f.interval == 1;
    switch (f.unit) {
    case kUnitMinutes:
        return one ? fill(translate("Description", "every minute from %1 to %2"), {from, to})
                   : fill(translate("Description", "every %n minutes from %1 to %2", nullptr,
                                    f.interval),
                          {from, to});
    case kUnitHours:
        return one ? fill(translate("Description", "every hour from %1 to %2"), {from, to})
                   : fill(translate("Description", "every %n hours from %1 to %2", nullptr,
                                    f.interval),
                          {from, to});
    // Unknown units are shown as numbers, because validateTimePart() puts this text next to its
    // error about the unit.
    default:
        return fill(translate("Description", "every %1 (unknown unit %2) from %3 to %4"),
                    {number(f.interval), number(f.unit), from, to});
    }
}

// The times keep their order in the list, and repeated ones are written each time.
std::u16string describeTimes(const std::vector<DATE>& times)
{
    if (times.empty())
        return translate("Description", "at no time");
    std::vector<std::u16string> items;
    items.reserve(times.size());
    for (DATE t : times)
        items.push_back(timeText(t));
    return fill(translate("Description", "at %1", "a list of times"), {andList(items)});
}

std::u16string describeTimePart(const TimePartFields& f)
{
    switch (f.kind) {
    case TimePartFields::Kind::Interval:
        return describeInterval(f.interval);
    case TimePartFields::Kind::List:
        return describeTimes(f.times);
    case TimePartFields::Kind::None:
        break;
    }
    return {};
}

std::u16string describeHolidays(LONG treatment)
{
    switch (treatment) {
    case kHolidaysNormal:
        return {};
    case kHolidaysSkip:
        return translate("Description", "except on holidays");
    case kHolidaysOnly:
        return translate("Description", "only on holidays");
    default:
        return fill(translate("Description", "with the unknown holiday treatment %1"),
                    {number(treatment)});
    }
}

// Date and time are both taken from the one DATE value, so a single argument fills both places.
std::u16string describeActiveEnd(const std::optional<DATE>& end)
{
    if (!end)
        return {};
    return fill(
        translate("Description", "until %1 at %2", "the end of the active range: a date, a time"),
        {text::formatDate(*end), timeText(*end)});
}

std::u16string describeZone(std::u16string timePart, std::u16string_view zone)
{
    if (zone.empty())
        return timePart;
    const std::u16string place = zonePlace(zone);
    const std::u16string named =
        zoneNamesPlace(zone)
            ? fill(translate("Description", "%1 time", "the zone a criterion is read in: a place"),
                   {place})
            : fill(translate("Description", "%1 time",
                             "the zone a criterion is read in: a zone that names no place, "
                             "such as UTC or Etc/GMT-2"),
                   {place});
    if (timePart.empty())
        return named;
    return fill(translate("Description", "%1, %2", "the time part, then the zone it is read in"),
                {timePart, named});
}

std::u16string describeDayInterval(LONG days)
{
    return days == 1 ? translate("Description", "every day")
                     : translate("Description", "every %n days", nullptr, days);
}

std::u16string describeNoDays()
{
    return translate("Description", "no days");
}

// The semicolon keeps the parts apart where a day description has commas of its own, as in "days
// 1, 15 and the last day". The parts "every day", an empty one and "only on holidays" give "every
// day, only on holidays" with a day interval.
std::u16string joinCriterionParts(const std::vector<std::u16string>& parts, bool specificDays)
{
    const std::u16string separator =
        specificDays ? translate("Description", "; ",
                                 "between the parts of a criterion with day specifications")
                     : translate("Description", ", ",
                                 "between the parts of a criterion with a day interval");
    std::u16string out;
    for (const std::u16string& part : parts) {
        if (part.empty())
            continue;
        // Looks at the output rather than the position of the part, so empty parts at the front
        // leave no separator at the start.
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

} // namespace zelvane
