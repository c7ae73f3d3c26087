#include "text.h"

#include <string>

namespace zelvane::text {

std::u16string number(long long value)
{
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::u16string joinList(const std::vector<std::u16string>& items, std::u16string_view conjunction)
{
    std::u16string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            if (i + 1 == items.size()) {
                out += u' ';
                out += conjunction;
                out += u' ';
            } else {
                out += u", ";
            }
        }
        out += items[i];
    }
    return out;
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

std::u16string_view monthName(int month)
{
    static constexpr std::u16string_view names[] = {
        u"January", u"February", u"March",     u"April",   u"May",      u"June",
        u"July",    u"August",   u"September", u"October", u"November", u"December"};
    return month >= 1 && month <= 12 ? names[month - 1] : std::u16string_view(u"?");
}

std::u16string_view weekdayClassName(int index)
{
    static constexpr std::u16string_view names[] = {u"Sunday",
                                                    u"Monday",
                                                    u"Tuesday",
                                                    u"Wednesday",
                                                    u"Thursday",
                                                    u"Friday",
                                                    u"Saturday",
                                                    u"Any Weekday (M-F)",
                                                    u"Any Weekend Day (Sa,Su)",
                                                    u"Any Business Day (M-F except holidays)",
                                                    u"Any Non-Business Day (Sa,Su, and holidays)"};
    return index >= 1 && index <= 11 ? names[index - 1] : std::u16string_view(u"?");
}

} // namespace zelvane::text
