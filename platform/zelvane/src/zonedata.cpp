// SPDX-License-Identifier: MIT
#include "zonedata.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>

#include <map>
#include <mutex>

namespace zelvane {

namespace {

// The changes are taken from the database up to this year; after it the final rule of every
// zone repeats with the 400-year cycle of the calendar.
constexpr int kCycleEndYear = 2500;

occ::Seconds secondsOf(const QDateTime& utc)
{
    return utc.toSecsSinceEpoch() + kUnixEpochSeconds;
}

// Where QTimeZone looks for zone files: a name must be one of them, not a rule in the POSIX TZ
// syntax that QTimeZone would also accept ("Bogus" is a valid zone there, at UTC).
bool isZoneFile(const QString& name)
{
    static const QRegularExpression shape(
        QStringLiteral("^[A-Za-z0-9_+\\-]+(/[A-Za-z0-9_+\\-]+)*$"));
    if (name.size() > 200 || !shape.match(name).hasMatch())
        return false;
    QStringList folders;
    const QString tzdir = qEnvironmentVariable("TZDIR");
    if (!tzdir.isEmpty())
        folders << tzdir;
    folders << QStringLiteral("/usr/share/zoneinfo") << QStringLiteral("/usr/lib/zoneinfo")
            << QStringLiteral("/usr/share/lib/zoneinfo");
    for (const QString& folder : folders) {
        QFile file(folder + u'/' + name);
        if (file.open(QIODevice::ReadOnly))
            return file.read(4) == "TZif";
    }
    return false;
}

std::shared_ptr<const occ::ZoneTable> buildTable(const QTimeZone& zone)
{
    const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime end(QDate(kCycleEndYear + 1, 1, 1), QTime(0, 0), Qt::UTC);
    std::vector<occ::ZoneTransition> changes;
    QTimeZone::OffsetData t = zone.nextTransition(first);
    occ::ZoneTransition initial;
    const QDateTime before = t.atUtc.isValid() ? t.atUtc.addSecs(-1) : first;
    initial.offset = zone.offsetFromUtc(before);
    initial.dstDelta = zone.daylightTimeOffset(before);
    initial.abbreviation = zone.abbreviation(before).toStdString();
    int offset = initial.offset;
    std::string abbreviation = initial.abbreviation;
    while (t.atUtc.isValid() && t.atUtc < end) {
        std::string name = t.abbreviation.toStdString();
        // The database repeats its last offset where its 32-bit data ends: no change.
        if (t.offsetFromUtc != offset || name != abbreviation) {
            changes.push_back({secondsOf(t.atUtc), t.offsetFromUtc, t.daylightTimeOffset, name});
            offset = t.offsetFromUtc;
            abbreviation = std::move(name);
        }
        const QDateTime at = t.atUtc;
        t = zone.nextTransition(at);
        // Asked at the last change of its explicit data, QTimeZone finds none; a second later
        // it goes on with the zone's final rule.
        if (!t.atUtc.isValid())
            t = zone.nextTransition(at.addSecs(1));
        if (t.atUtc.isValid() && t.atUtc <= at)
            break;
    }
    return std::make_shared<const occ::ZoneTable>(
        std::move(initial), std::move(changes),
        secondsOf(QDateTime(QDate(kCycleEndYear, 1, 1), QTime(0, 0), Qt::UTC)));
}

// "+02:00", "UTC+2", "GMT-03": an offset, not a name.
std::optional<int> offsetHours(const QString& name, bool& whole)
{
    static const QRegularExpression offset(
        QStringLiteral("^(?:UTC|GMT|Z)?\\s*([+\\-\u2212])\\s*(\\d{1,2})(?::?(\\d{2}))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = offset.match(name.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int hours = m.captured(2).toInt();
    const int minutes = m.captured(3).toInt();
    whole = minutes == 0 && hours <= 14;
    return m.captured(1) == u"+" ? hours : -hours;
}

} // namespace

std::shared_ptr<const occ::ZoneTable> zoneTable(std::u16string_view name)
{
    static std::mutex mutex;
    static std::map<std::u16string, std::shared_ptr<const occ::ZoneTable>, std::less<>> tables;
    {
        const std::lock_guard lock(mutex);
        if (const auto it = tables.find(name); it != tables.end())
            return it->second;
    }
    const QString id = QString::fromStdU16String(std::u16string(name));
    if (!isZoneFile(id))
        return nullptr;
    const QTimeZone zone(id.toLatin1());
    if (!zone.isValid())
        return nullptr;
    auto table = buildTable(zone);
    const std::lock_guard lock(mutex);
    return tables.emplace(std::u16string(name), std::move(table)).first->second;
}

std::u16string zoneNameProblem(std::u16string_view name)
{
    const QString id = QString::fromStdU16String(std::u16string(name));
    if (zoneTable(name))
        return {};
    bool whole = false;
    if (const std::optional<int> hours = offsetHours(id, whole)) {
        QString text = QStringLiteral("“%1” is an offset from UTC, not a time zone name of the tz "
                                      "database; ")
                           .arg(id);
        if (whole && *hours != 0)
            text += QStringLiteral("use Etc/GMT%1%2 (the sign is reversed there) or a city such "
                                   "as Europe/Berlin, whose clock changes are then followed.")
                        .arg(QLatin1Char(*hours > 0 ? '-' : '+'))
                        .arg(std::abs(*hours));
        else if (whole)
            text += QStringLiteral("use UTC.");
        else
            text += QStringLiteral("use a city such as Asia/Kathmandu.");
        return text.toStdU16String();
    }
    QString text =
        QStringLiteral("The time zone “%1” is not in the system's time zone database").arg(id);
    for (const QByteArray& known : QTimeZone::availableTimeZoneIds()) {
        if (QString::fromLatin1(known).compare(id, Qt::CaseInsensitive) == 0) {
            text += QStringLiteral("; did you mean %1?").arg(QString::fromLatin1(known));
            return text.toStdU16String();
        }
    }
    text += QStringLiteral(" (names are written like Europe/Berlin, America/New_York or UTC).");
    return text.toStdU16String();
}

bool zoneNamesPlace(std::u16string_view name)
{
    return name.find(u'/') != std::u16string_view::npos && !name.starts_with(u"Etc/");
}

std::u16string zonePlace(std::u16string_view name)
{
    if (!zoneNamesPlace(name))
        return std::u16string(name);
    std::u16string place(name.substr(name.rfind(u'/') + 1));
    std::replace(place.begin(), place.end(), u'_', u' ');
    return place;
}

} // namespace zelvane
