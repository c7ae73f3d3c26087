#include "description.h"

#include "dates.h"
#include "text.h"

namespace zelvane {

namespace {

using text::joinList;
using text::number;

std::vector<std::u16string> monthNames(std::uint32_t months)
{
    std::vector<std::u16string> names;
    for (int m = 1; m <= 12; ++m)
        if (DayFields::has(months, m))
            names.emplace_back(text::monthName(m));
    return names;
}

// "every month", "no month", "January and July".
std::u16string monthsPhrase(std::uint32_t months)
{
    if (months == kMonthBits)
        return u"every month";
    if (months == 0)
        return u"no month";
    return joinList(monthNames(months), u"and");
}

std::vector<std::u16string> weekdayNames(std::uint32_t weekdays)
{
    std::vector<std::u16string> names;
    for (int w = 1; w <= 11; ++w)
        if (DayFields::has(weekdays, w))
            names.emplace_back(text::weekdayClassName(w));
    return names;
}

// "3 days before ", "1 day after ", nothing for 0.
void appendOffset(std::u16string& out, LONG offset)
{
    if (offset == 0)
        return;
    const long long days = offset < 0 ? -static_cast<long long>(offset) : offset;
    out += number(days);
    out += days == 1 ? u" day " : u" days ";
    out += offset < 0 ? u"before " : u"after ";
}

void appendDaysOfMonth(std::u16string& out, const DayFields& f)
{
    if (f.days == 0) {
        out += u"no day of the month";
        return;
    }
    std::vector<std::u16string> items;
    for (int d = 1; d <= 30; ++d)
        if (DayFields::has(f.days, d))
            items.push_back(number(d));
    const bool last = DayFields::has(f.days, 31);
    if (last)
        items.emplace_back(u"the last day");
    if (items.size() == 1)
        out += last ? u"" : u"day ";
    else
        out += u"days ";
    out += joinList(items, u"and");
    out += u" of ";
    out += monthsPhrase(f.months);
}

void appendWeekdays(std::u16string& out, const DayFields& f)
{
    out += f.weekdays == 0 ? u"no day of the week" : joinList(weekdayNames(f.weekdays), u"and");
    out += u", ";
    if (f.months != kMonthBits)
        out += u"in ";
    out += monthsPhrase(f.months);
}

void appendFloating(std::u16string& out, const DayFields& f, bool countedFromBase)
{
    appendOffset(out, f.offset);
    const bool nearest = f.occurrence == 1;
    out += u"the ";
    if (nearest)
        out += u"nearest ";
    else if (f.occurrence == 32)
        out += u"last ";
    else if (f.occurrence >= 2 && f.occurrence <= 31)
        out += text::ordinal(f.occurrence - 1) + u' ';
    else
        out += u"(occurrence " + number(f.occurrence) + u") ";
    out += f.weekdays == 0 ? u"(no day of the week)" : joinList(weekdayNames(f.weekdays), u"or");
    if (countedFromBase) {
        if (f.months != kMonthBits)
            out += u" in " + monthsPhrase(f.months);
        out += nearest ? u" to " : u" counted from ";
    } else {
        out += nearest ? u" to the beginning of " : u" of ";
        out += monthsPhrase(f.months);
    }
}

// One row; a row counted from a base day ends with its connector (" counted from ").
void appendRow(std::u16string& out, const DayFields& f, bool countedFromBase)
{
    switch (f.kind) {
    case KindDaysOfMonth:
        appendDaysOfMonth(out, f);
        break;
    case KindWeekdays:
        appendWeekdays(out, f);
        break;
    case KindFloating:
        appendFloating(out, f, countedFromBase);
        break;
    case KindEndOfMonth:
        appendOffset(out, f.offset);
        out += u"the last day of ";
        out += monthsPhrase(f.months);
        break;
    case KindEaster:
        appendOffset(out, f.offset);
        out += u"Easter";
        break;
    default:
        out += u"a day of unknown kind " + number(f.kind);
        break;
    }
}

std::u16string timeUnit(LONG unit, LONG interval)
{
    const bool one = interval == 1;
    switch (unit) {
    case kUnitMinutes:
        return one ? u"minute" : number(interval) + u" minutes";
    case kUnitHours:
        return one ? u"hour" : number(interval) + u" hours";
    default:
        return number(interval) + u" (unknown unit " + number(unit) + u")";
    }
}

} // namespace

std::u16string describeChain(const DayChain& chain)
{
    std::u16string out;
    for (std::size_t i = 0; i < chain.nodes.size(); ++i)
        appendRow(out, chain.nodes[i].fields, chain.countedFromBase(i));
    if (chain.loopsTo)
        out += u"a base day that loops back on itself";
    return out;
}

std::u16string chainNodeName(std::size_t i)
{
    return i == 0 ? std::u16string(u"the day specification") : u"base day " + number(i);
}

std::u16string describeNode(const DayChain& chain, std::size_t i)
{
    std::u16string out;
    const bool counted = chain.countedFromBase(i);
    appendRow(out, chain.nodes[i].fields, counted);
    if (counted)
        out += chainNodeName(i + 1 < chain.nodes.size() ? i + 1 : *chain.loopsTo);
    return out;
}

std::u16string describeInterval(const TimeIntervalFields& f)
{
    return u"every " + timeUnit(f.unit, f.interval) + u" from " + dates::formatTime(f.start) +
           u" to " + dates::formatTime(f.end);
}

std::u16string describeTimes(const std::vector<DATE>& times)
{
    if (times.empty())
        return u"at no time";
    std::vector<std::u16string> items;
    items.reserve(times.size());
    for (DATE t : times)
        items.push_back(dates::formatTime(t));
    return u"at " + joinList(items, u"and");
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
        return u"except on holidays";
    case kHolidaysOnly:
        return u"only on holidays";
    default:
        return u"with the unknown holiday treatment " + number(treatment);
    }
}

} // namespace zelvane
