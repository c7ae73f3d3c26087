#include "text.h"

#include "dates.h"

#include <cmath>
#include <string>

namespace zelvane::text {

namespace {

std::u16string fromLatin1(const char* s)
{
    std::u16string out;
    for (; s && *s; ++s)
        out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

void replaceAll(std::u16string& s, std::u16string_view what, std::u16string_view with)
{
    for (std::size_t at = s.find(what); at != std::u16string::npos;
         at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

} // namespace

std::u16string translate(const char* context, const char* source, const char* comment, long long n)
{
    std::u16string out = fromLatin1(source);
    if (n != kNoCount) {
        replaceAll(out, u"(s)", n == 1 ? u"" : u"s");
        replaceAll(out, u"%n", number(n));
    }
    return out;
}

std::u16string translate(const char* context, const Message& message, long long n)
{
    return translate(context, message.source, message.comment, n);
}

std::u16string fill(std::u16string_view pattern, std::initializer_list<std::u16string_view> args)
{
    std::u16string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - u'1');
            if (index < args.size())
                out += *(args.begin() + index);
            ++i;
            continue;
        }
        out += c;
    }
    // An empty argument leaves a double space or a space before a closing mark.
    std::u16string tidy;
    tidy.reserve(out.size());
    for (char16_t c : out) {
        if (c == u' ' && (tidy.empty() || tidy.back() == u' '))
            continue;
        if ((c == u',' || c == u';') && !tidy.empty() && tidy.back() == u' ' && tidy.size() >= 2 &&
            tidy[tidy.size() - 2] != u' ')
            tidy.pop_back();
        tidy += c;
    }
    while (!tidy.empty() && tidy.back() == u' ')
        tidy.pop_back();
    return tidy;
}

std::u16string number(long long value)
{
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::u16string joinList(const std::vector<std::u16string>& items, std::u16string_view pair)
{
    if (items.empty())
        return {};
    std::u16string head = items.front();
    for (std::size_t i = 1; i + 1 < items.size(); ++i) {
        head += u", ";
        head += items[i];
    }
    return items.size() == 1 ? head : fill(pair, {head, items.back()});
}

std::u16string capitalized(std::u16string s)
{
    if (!s.empty() && s[0] >= u'a' && s[0] <= u'z')
        s[0] = static_cast<char16_t>(s[0] - u'a' + u'A');
    return s;
}

std::u16string ordinal(long long n)
{
    const long long lastTwo = (n < 0 ? -n : n) % 100;
    const long long last = lastTwo % 10;
    const char16_t* suffix = u"th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1)
            suffix = u"st";
        else if (last == 2)
            suffix = u"nd";
        else if (last == 3)
            suffix = u"rd";
    }
    return number(n) + suffix;
}

std::u16string monthName(int month)
{
    static constexpr std::u16string_view names[] = {
        u"January", u"February", u"March",     u"April",   u"May",      u"June",
        u"July",    u"August",   u"September", u"October", u"November", u"December"};
    return std::u16string(month >= 1 && month <= 12 ? names[month - 1] : u"?");
}

std::u16string weekdayName(int day)
{
    static constexpr std::u16string_view names[] = {
        u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
    return std::u16string(day >= 1 && day <= 7 ? names[day - 1] : u"?");
}

std::u16string formatDate(DATE value)
{
    const dates::CivilDate d = dates::civilDate(value);
    return monthName(d.month) + u' ' + number(d.day) + u", " + number(d.year);
}

std::u16string formatTime(DATE value)
{
    const int seconds = dates::secondOfDay(value);
    const int hour = seconds / 3600;
    const int minute = seconds / 60 % 60;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::u16string out = number(hour12);
    out += u':';
    out += static_cast<char16_t>(u'0' + minute / 10);
    out += static_cast<char16_t>(u'0' + minute % 10);
    out += hour < 12 ? u" AM" : u" PM";
    return out;
}

} // namespace zelvane::text
