/*
 * Makes the phrases of descriptions from translated templates, with fill inserting what the other
 * helpers produce. Apart from the catalog object nothing is kept between calls: each text is
 * fetched again and so follows the language that i18n reports at that moment. The date and time
 * functions branch on English, which has fixed layouts here, and leave other languages to the
 * locale.
 */
#include "text.h"

#include "dates.h"

#include <i18n/i18n.h>

#include <QDate>
#include <QTime>

#include <cmath>
#include <string>

namespace zelvane::text {

namespace {

std::u16string toU16(const QString& s)
{
    // The pointer belongs to the QString, often a temporary of the caller, so the text is copied
    // before that goes away.
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<std::size_t>(s.size()));
}

const i18n::Catalog& catalog()
{
    // Created on the first call and shared by all later ones; C++ makes this initialization happen
    // once even with several threads.
    static const i18n::Catalog translations("zelvane/i18n", "zelvane");
    return translations;
}

bool english()
{
    return i18n::language() == i18n::Language::English;
}

} // namespace

std::u16string translate(const char* context, const char* source, const char* comment, long long n)
{
    // kNoCount becomes an empty optional, so that 0 remains a real count with its own plural
    // wording.
    return toU16(catalog().translate(context, source, comment,
                                     n == kNoCount ? std::nullopt : std::optional<qint64>(n)));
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
            // "%1" gives index 0. An index past the arguments adds nothing, yet the digit is still
            // skipped below.
            const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - u'1');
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
        // Spaces are dropped at the start and after another space: "on %1 days" with an empty
        // argument becomes "on days".
        if (c == u' ' && (tidy.empty() || tidy.back() == u' '))
            continue;
        if (c == u',' && !tidy.empty() && tidy.back() == u' ' && tidy.size() >= 2 &&
            tidy[tidy.size() - 2] != u' ')
            tidy.pop_back();
        tidy += c;
    }
    // An empty argument at the end leaves a space behind, which goes here.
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
    QStringList list;
    for (const std::u16string& item : items)
        list << QString::fromUtf16(item.data(), static_cast<qsizetype>(item.size()));
    return toU16(i18n::andList(list));
}

std::u16string joinList(const std::vector<std::u16string>& items, std::u16string_view pair)
{
    if (items.empty())
        return {};
    std::u16string head = items.front();
    // Stops before the last item, which the pair template adds. For A, B, C and D the head grows
    // to "A, B, C", and "%1 or %2" makes it "A, B, C or D". With one or two items the loop does
    // not run.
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
    return toU16(i18n::monthName(month));
}

std::u16string weekdayName(int day)
{
    return toU16(i18n::weekdayName(day));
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
    // QDate takes an int year, hence the cast; the English form below keeps the full long long.
    if (!english())
        return toU16(i18n::locale().toString(QDate(static_cast<int>(year), month, day),
                                             QLocale::LongFormat));
    auto two = [](int n) {
        // Tens and units are taken apart so that month 3 becomes "03" and the parts keep their
        // width.
        return std::u16string{char16_t(u'0' + n / 10), char16_t(u'0' + n % 10)};
    };
    return number(year) + u"-" + two(month) + u"-" + two(day);
}

std::u16string formatTime(DATE value)
{
    const int seconds = dates::secondOfDay(value);
    const int hour = seconds / 3600;
    const int minute = seconds / 60 % 60;
    if (!english())
        return toU16(i18n::locale().toString(QTime(hour, minute), QLocale::ShortFormat));
    // The first hour of the day is written as 12: 300 seconds give hour 0 and minute 5, so "12:05
    // AM".
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::u16string out = number(hour12);
    out += u':';
    out += static_cast<char16_t>(u'0' + minute / 10);
    out += static_cast<char16_t>(u'0' + minute % 10);
    out += hour < 12 ? u" AM" : u" PM";
    return out;
}

} // namespace zelvane::text
