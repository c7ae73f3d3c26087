// SPDX-License-Identifier: MIT
#include "dates.h"

#include <com/error.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace zelvane::dates {

DATE today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const sys_days day{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                       static_cast<unsigned>(local.tm_mday)};
    const sys_days epoch{year{1899} / December / 30};
    return static_cast<DATE>((day - epoch).count());
}

int secondOfDay(DATE value)
{
    if (!std::isfinite(value))
        return 0;
    // For -1.25 trunc gives -1 and the fraction is 0.25, which makes 21600 seconds; floor would
    // have given 0.75.
    const double fraction = std::fabs(value - std::trunc(value));
    const long long seconds = std::llround(fraction * 86400.0);
    // 23:59:59.6 rounds up to midnight of the next day: keep it on this day.
    return static_cast<int>(seconds >= 86400 ? 86399 : seconds);
}

CivilDate civilDate(DATE value)
{
    if (!std::isfinite(value))
        return {};
    using namespace std::chrono;
    const sys_days epoch{year{1899} / December / 30};
    const year_month_day ymd{epoch + days{static_cast<long long>(std::trunc(value))}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

DATE fromVariant(const VARIANT& value)
{
    const VARIANT* v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    DATE date = 0;
    if (v->vt == VT_DATE) {
        date = v->date;
    } else {
        com::Variant converted;
        const HRESULT hr = VariantChangeType(converted.put(), v, 0, VT_DATE);
        if (FAILED(hr) || converted.vt != VT_DATE)
            throw com::Error(FAILED(hr) && hr != E_INVALIDARG ? hr : DISP_E_TYPEMISMATCH,
                             u"The value is not a date and time.");
        date = converted.date;
    }
    // Times of 0100-01-01 after midnight lie below DATE_MIN (see timeArgument).
    if (!std::isfinite(date) || date <= DATE_MIN - 1 || date > DATE_MAX)
        throw com::Error(DISP_E_OVERFLOW, u"The date lies outside the years 100 to 9999.");
    return date;
}

com::Variant toVariant(DATE value)
{
    return com::Variant::fromDate(value);
}

} // namespace zelvane::dates
