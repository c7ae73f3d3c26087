// SPDX-License-Identifier: MIT
// What the preview shows of a rule: its description, the next occurrences, and the marks of the
// days of three months. The rule is read through the engine's COM interfaces and worked out by
// the engine's plain core (previewrules_p.h).
#pragma once

#include <zelvane/zelvane.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <utility>

namespace zelvane_ui {

inline constexpr int kPreviewMonths = 3;

struct DayMark
{
    bool fires = false;
    // A holiday on which the rule would fire but for the holiday treatment.
    bool removed = false;
    // A holiday on which the days themselves leave it out (business days have no holidays).
    bool removedByDays = false;
    QString holiday; // the holiday's name; empty on other days
    QTime firstTime; // the first occurrence of the day; invalid for the days of a day specification
    // In a time zone: a time of the day moved or skipped by a clock change, as a sentence.
    QString clockChange;
};

struct PreviewContent
{
    QString description;
    // When set, the one sentence shown instead of the occurrences.
    QString reason;
    QStringList entries;
    // The month of the first day looked at (now, or a later active start).
    QDate startMonth;
    // Days of the three months from the requested first month that fire or are holidays.
    QHash<QDate, DayMark> days;

    // Only the sentence, for controls that say no rule.
    static PreviewContent unreadable(QString why)
    {
        PreviewContent content;
        content.reason = std::move(why);
        return content;
    }

    bool operator==(const PreviewContent&) const = default;
};

// The preview of a criterion from its own IOccurrences (holidays included), `count`
// occurrences at or after `now` or at or after the active start when that is later, and the
// marks of the three months from `firstMonth` (the list's first month when invalid). A criterion
// read in a time zone (IZonedOccurrences) is shown in that zone's wall-clock time, from its
// instants, with the zone's abbreviation wherever it changes and the times clock changes move or
// skip. The three steps of the preview's job at once, on the calling thread. Engine failures are
// thrown as com::Error.
PreviewContent criterionPreview(IDateTimeCriterion* criterion, const QDateTime& now, int count,
                                QDate firstMonth);

// The same for the days of one day specification, from `today` on, as a criterion with the
// holiday treatment `treatment` fires them: the days it takes out are marked removed.
PreviewContent daySpecPreview(IDaySpecification* daySpec, QDate today, int count, QDate firstMonth,
                              LONG treatment = zelvane::kHolidaysNormal);

// The criterion as iCalendar (ICalendarExchange), up to two years after the later of `today`
// and its active start. Engine failures are thrown as com::Error.
QString criterionCalendar(IDateTimeCriterion* criterion, QDate today);
// The same for a day specification alone: a specific-days criterion of that one day
// specification, from `today` on.
QString daySpecCalendar(IDaySpecification* daySpec, QDate today);

// The first day of the month of `day`.
QDate monthOf(QDate day);

// Parts of the content asked of the engine on the GUI thread.
// The first error among the findings, else the first "never fires" warning; empty when neither.
QString validationReason(IUnknown* object);
// The name of the holiday on `day` ("Holiday" when it has none); empty on other days.
QString holidayName(IHolidayCalendar* calendar, QDate day);
// The holidays among the days from `first` to `last`, by day.
void markHolidays(IHolidayCalendar* calendar, QDate first, QDate last, PreviewContent& content);
// A line of the list: the day, its time when `withTime`, and the holiday's name.
QString entryText(const QLocale& locale, const QDateTime& at, bool withTime,
                  const QString& holiday);

} // namespace zelvane_ui
