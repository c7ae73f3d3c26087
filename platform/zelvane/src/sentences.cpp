// SPDX-License-Identifier: MIT
#include "sentences.h"

#include "dates.h"

#include <i18n/i18n.h>

#include <QDate>
#include <QTime>

#include <array>
#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zelvane::text {

namespace {

std::u16string toU16(const QString& s)
{
    // size() counts UTF-16 units, not characters, so surrogate pairs are copied whole.
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<std::size_t>(s.size()));
}

const i18n::Catalog& catalog()
{
    static const i18n::Catalog translations("zelvane/i18n", "zelvane");
    return translations;
}

bool english()
{
    return i18n::language() == i18n::Language::English;
}

// Descriptions ask for the same few templates again and again: each is looked up once and kept,
// by the address of its literal texts (and the count of a plural one).
struct TemplateKey
{
    // The three pointers are compared by address, not by text. Callers must therefore pass strings
    // that live as long as the program: a reused buffer with new content would get the old
    // translation. Equal texts at two addresses merely take two entries.
    const char* context;
    const char* source;
    const char* comment;
    long long n;
    bool operator==(const TemplateKey&) const = default;
};

struct TemplateKeyHash
{
    std::size_t operator()(const TemplateKey& k) const
    {
        // The cast to const void* hashes the address. The shifts make the result depend on the
        // order of the parts, so swapping context and comment normally gives another hash.
        std::size_t h = std::hash<const void*>()(k.source);
        for (std::size_t part : {std::hash<const void*>()(k.context),
                                 std::hash<const void*>()(k.comment), std::hash<long long>()(k.n)})
            h ^= part + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h;
    }
};

// The separators of the language's lists ("A, B and C"), read once from its locale.
struct ListPattern
{
    std::u16string pair;   // between the two of two
    std::u16string middle; // between all but the last two of more
    std::u16string last;   // between the last two of more
};

const ListPattern& listPattern()
{
    static const ListPattern pattern = [] {
        // Private-use characters stand in for the items because they will not occur in a
        // separator. What lies between two markers is then the separator itself: in English " and
        // " for the pair, ", " for the middle.
        const QChar a(0xE000), b(0xE001), c(0xE002);
        const QString two = i18n::andList({a, b});
        const QString three = i18n::andList({a, b, c});
        auto between = [](const QString& list, QChar from, QChar to) {
            const qsizetype start = list.indexOf(from) + 1;
            return toU16(list.mid(start, list.indexOf(to) - start));
        };
        return ListPattern{between(two, a, b), between(three, a, b), between(three, b, c)};
    }();
    return pattern;
}

} // namespace

std::u16string translate(const char* context, const char* source, const char* comment, long long n)
{
    // Having no count differs from a count of 0, which still selects a plural form.
    const std::optional<qint64> count = n == kNoCount ? std::nullopt : std::optional<qint64>(n);
    // Counts beyond these are rare; they are not kept.
    if (count && (*count < 0 || *count > 1000))
        return toU16(catalog().translate(context, source, comment, count));
    static std::mutex lock;
    static std::unordered_map<TemplateKey, std::u16string, TemplateKeyHash> known;
    const TemplateKey key{context, source, comment, n};
    {
        // The lock is released before the catalog is asked, so a slow lookup does not hold up
        // other threads. Two threads may then look up the same template; emplace keeps the first
        // entry and both return their own equal text.
        const std::lock_guard<std::mutex> guard(lock);
        if (const auto it = known.find(key); it != known.end())
            return it->second;
    }
    std::u16string text = toU16(catalog().translate(context, source, comment, count));
    const std::lock_guard<std::mutex> guard(lock);
    known.emplace(key, text);
    return text;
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
        // Only %1 to %9 are placeholders: "%10" is argument 1 followed by a 0, and "%n" stays as
        // it is. Inserted arguments are not scanned again, so a "%2" inside one survives.
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - u'1');
            // A placeholder without an argument vanishes, just like one with an empty argument.
            if (index < args.size())
                out += *(args.begin() + index);
            ++i;
            continue;
        }
        out += c;
    }
    // An empty argument leaves a double space or a space before a comma.
    std::u16string tidy;
    tidy.reserve(out.size());
    for (char16_t c : out) {
        // This also drops leading spaces, and it runs over the arguments' own text too. "%1 at %2,
        // %3" with A, nothing and B first gives "A at , B" and ends as "A at, B".
        if (c == u' ' && (tidy.empty() || tidy.back() == u' '))
            continue;
        if (c == u',' && !tidy.empty() && tidy.back() == u' ' && tidy.size() >= 2 &&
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

std::u16string andList(const std::vector<std::u16string>& items)
{
    const ListPattern& pattern = listPattern();
    std::u16string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A list of exactly two has its own separator, since a language may write it differently
        // from the end of a longer list. Four items use middle, middle, last: "A, B, C and D".
        if (i > 0)
            out += items.size() == 2       ? pattern.pair
                   : i + 1 == items.size() ? pattern.last
                                           : pattern.middle;
        out += items[i];
    }
    return out;
}

std::u16string joinList(const std::vector<std::u16string>& items, std::u16string_view pair)
{
    if (items.empty())
        return {};
    // All items but the last are joined by commas and become %1 of the pair template. A, B and C
    // with "%1 or %2" give the head "A, B" and then "A, B or C". A single item skips the template.
    std::u16string head = items.front();
    for (std::size_t i = 1; i + 1 < items.size(); ++i) {
        head += u", ";
        head += items[i];
    }
    return items.size() == 1 ? head : fill(pair, {head, items.back()});
}

std::u16string capitalized(std::u16string s)
{
    // "à 08:00" as well as "every day".
    if (!s.empty())
        s[0] = QChar(s[0]).toUpper().unicode();
    return s;
}

std::u16string ordinal(long long n)
{
    return toU16(i18n::ordinal(n));
}

std::u16string monthName(int month)
{
    // Slot 0 stays empty so that the month is the index itself; the range check below must come
    // before the access.
    static const std::array<std::u16string, 13> names = [] {
        std::array<std::u16string, 13> all;
        for (int m = 1; m <= 12; ++m)
            all[m] = toU16(i18n::monthName(m));
        return all;
    }();
    return month >= 1 && month <= 12 ? names[month] : std::u16string(u"?");
}

std::u16string weekdayName(int day)
{
    static const std::array<std::u16string, 8> names = [] {
        std::array<std::u16string, 8> all;
        for (int d = 1; d <= 7; ++d)
            all[d] = toU16(i18n::weekdayName(d));
        return all;
    }();
    return day >= 1 && day <= 7 ? names[day] : std::u16string(u"?");
}

std::u16string formatDate(DATE value)
{
    const dates::CivilDate d = dates::civilDate(value);
    if (!english())
        return toU16(i18n::locale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat));
    return monthName(d.month) + u' ' + number(d.day) + u", " + number(d.year);
}

std::u16string formatDay(long long year, int month, int day)
{
    if (!english())
        return toU16(i18n::locale().toString(QDate(static_cast<int>(year), month, day),
                                             QLocale::LongFormat));
    // Pads to two digits, 7 to "07"; it needs a value from 0 to 99.
    auto two = [](int n) {
        return std::u16string{char16_t(u'0' + n / 10), char16_t(u'0' + n % 10)};
    };
    return number(year) + u"-" + two(month) + u"-" + two(day);
}

std::u16string formatTime(DATE value)
{
    // Seconds are dropped, not rounded. 48900 gives hour 13 and minute 815 % 60 = 35, so English
    // writes "1:35 PM".
    const int seconds = dates::secondOfDay(value);
    const int hour = seconds / 3600;
    const int minute = seconds / 60 % 60;
    if (!english())
        return toU16(i18n::locale().toString(QTime(hour, minute), QLocale::ShortFormat));
    // Hours 0 and 12 both show as 12; AM or PM tells them apart.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::u16string out = number(hour12);
    out += u':';
    out += static_cast<char16_t>(u'0' + minute / 10);
    out += static_cast<char16_t>(u'0' + minute % 10);
    out += hour < 12 ? u" AM" : u" PM";
    return out;
}

} // namespace zelvane::text
