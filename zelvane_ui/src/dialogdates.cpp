// SPDX-License-Identifier: MIT
#include "dialogdates_p.h"

#include <com/api.h>
#include <com/bstr.h>
#include <com/variant.h>
#include <ui/comstring.h>

#include <cmath>

namespace zelvane_ui {

namespace {

SYSTEMTIME split(DATE value)
{
    // The third field is the day of the week, so the fallback reads Saturday, 1899-12-30,
    // midnight: the date 0.
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(value, &st))
        st = SYSTEMTIME{1899, 12, 6, 30, 0, 0, 0, 0};
    return st;
}

DATE join(const SYSTEMTIME& st)
{
    DATE value = 0;
    if (!SystemTimeToVariantTime(&st, &value))
        return 0;
    return value;
}

} // namespace

DATE datePart(DATE value)
{
    // For -1.25 this gives -1, where rounding down would give -2, the day before.
    SYSTEMTIME st = split(value);
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    return join(st);
}

DATE timeOfDay(DATE value)
{
    const SYSTEMTIME st = split(value);
    return makeTime(st.wHour, st.wMinute, st.wSecond);
}

DATE combineDateTime(DATE date, DATE time)
{
    // Plain addition fails for early dates: -1 plus 0.25 is -0.75, which means 1899-12-30 18:00.
    // By fields the result is -1.25, 1899-12-29 06:00.
    SYSTEMTIME d = split(date);
    const SYSTEMTIME t = split(time);
    d.wHour = t.wHour;
    d.wMinute = t.wMinute;
    d.wSecond = t.wSecond;
    d.wMilliseconds = 0;
    return join(d);
}

DATE TruncateToMinute(DATE value)
{
    const SYSTEMTIME st = split(value);
    return makeTime(st.wHour, st.wMinute);
}

DATE makeTime(int hour, int minute, int second)
{
    // 18:30 is 66600 of 86400 seconds, about 0.7708.
    return (hour * 3600 + minute * 60 + second) / 86400.0;
}

DATE makeDate(int year, int month, int day)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    return join(st);
}

QString FormatTime(DATE value)
{
    com::Bstr text;
    if (FAILED(VarFormatTime(value, u"hh:mm AM/PM", text.put()))) {
        const SYSTEMTIME st = split(value);
        // Hours 0 and 12 both show as 12; 13 shows as 1.
        const int h12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
        return QStringLiteral("%1:%2 %3")
            .arg(h12, 2, 10, QLatin1Char('0'))
            .arg(st.wMinute, 2, 10, QLatin1Char('0'))
            .arg(st.wHour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    return ui::toQString(text);
}

std::optional<DATE> parseFormattedTime(const QString& text)
{
    const QString t = text.trimmed();
    // hh:mm AM|PM
    if (t.size() != 8 || t[2] != QLatin1Char(':') || t[5] != QLatin1Char(' '))
        return std::nullopt;
    bool okHour = false, okMinute = false;
    int hour = t.mid(0, 2).toInt(&okHour);
    const int minute = t.mid(3, 2).toInt(&okMinute);
    const QString marker = t.mid(6, 2).toUpper();
    if (!okHour || !okMinute || hour < 1 || hour > 12 || minute < 0 || minute > 59)
        return std::nullopt;
    // "12:00 AM" becomes hour 0, "12:30 PM" stays at 12 and "01:05 PM" becomes 13.
    if (marker == QLatin1String("AM"))
        hour = hour == 12 ? 0 : hour;
    else if (marker == QLatin1String("PM"))
        hour = hour == 12 ? 12 : hour + 12;
    else
        return std::nullopt;
    return makeTime(hour, minute);
}

std::optional<DATE> variantDate(const VARIANT& value)
{
    if (value.vt == VT_DATE)
        return value.date;
    // Tested before the conversion, which would turn Empty into 0, a valid date.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return std::nullopt;
    com::Variant converted;
    if (FAILED(VariantChangeTypeEx(converted.put(), &value, LOCALE_USER_DEFAULT, 0, VT_DATE)))
        return std::nullopt;
    return converted.date;
}

} // namespace zelvane_ui
