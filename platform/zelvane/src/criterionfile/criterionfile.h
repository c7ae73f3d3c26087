// SPDX-License-Identifier: MIT
// Reading and writing a criterion of the scheduling engine as a small JSON document, through the
// engine's public interfaces only.
#pragma once

#include <com/ptr.h>
#include <zelvane/zelvane.h>

#include <QString>

#include <stdexcept>

namespace zelvane_edit {

// A fault in a criterion file: where it is ("criterion.days[1].kind", "line 3, column 7", or
// nothing when it concerns the whole file) and what.
class FileError : public std::runtime_error
{
public:
    FileError(const QString& place, const QString& message)
        : std::runtime_error(join(place, message).toStdString()), m_place(place), m_message(message)
    {
    }
    const QString& place() const noexcept { return m_place; }
    const QString& message() const noexcept { return m_message; }
    // "place: message" in the user's language, or the message alone.
    QString text() const { return join(m_place, m_message); }
    // The same fault, placed in a file.
    FileError in(const QString& file) const { return FileError(join(file, m_place), m_message); }

private:
    static QString join(const QString& a, const QString& b);

    QString m_place;
    QString m_message;
};

// Builds engine objects from the JSON text. Throws FileError for a damaged document and
// com::Error when the engine refuses a value.
com::Ptr<ICriterion> criterionFromJson(const QByteArray& json);
// The JSON text of a criterion (every-N-days or specific-days), members in the documented order.
QByteArray criterionToJson(ICriterion* criterion);

// The engine's description of a criterion.
QString describeCriterion(ICriterion* criterion);

// Date values of the engine (days since 1899-12-30, fraction = time of day) and ISO text
// ("2026-12-22T08:30:00"; a time of day alone is "08:30" or "08:30:15"). They are wall-clock
// times with no zone, the same in every time zone.
// A DATE as the engine counts it: whole days from 1899-12-30 and the second of that day. Before
// 1899-12-30 a later time is a more negative DATE, so DATEs are compared and stepped this way.
struct DaySecond
{
    qint64 day = 0;
    int second = 0; // 0..86399, rounded to the nearest second
    auto operator<=>(const DaySecond&) const = default;
};
DaySecond daySecond(DATE value);
DATE dateFromDaySecond(DaySecond value);

QString dateToIso(DATE value);
QString timeToText(DATE value);
bool dateFromIso(const QString& text, DATE& value);
bool timeFromText(const QString& text, DATE& value);

} // namespace zelvane_edit
