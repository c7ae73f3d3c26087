// SPDX-License-Identifier: MIT
#include <ui/oledate.h>

#include <cmath>
#include <limits>

namespace ui {

namespace {

constexpr qint64 msPerDay = 86400000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

QDateTime dateTimeFromOle(DATE date)
{
    // The bound keeps the cast to an integer and the day arithmetic in range.
    if (!std::isfinite(date) || std::fabs(date) > 1e9)
        return QDateTime();
    const double whole = std::trunc(date);
    qint64 days = static_cast<qint64>(whole);
    qint64 ms = std::llround(std::fabs(date - whole) * msPerDay);
    if (ms >= msPerDay) {
        // Rounded up to the next midnight: one day on, in the direction of the time.
        ms -= msPerDay;
        days += 1;
    }
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)),
                     Qt::UTC);
}

DATE oleFromDateTime(const QDateTime& dateTime)
{
    // NaN stands for an invalid date, and dateTimeFromOle() turns it back into one.
    if (!dateTime.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    const qint64 days = epoch().daysTo(dateTime.date());
    const double time = static_cast<double>(dateTime.time().msecsSinceStartOfDay()) / msPerDay;
    // Before the epoch the time is subtracted: day -1 at 06:00 gives -1 - 0.25 = -1.25.
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

} // namespace ui
