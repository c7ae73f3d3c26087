// SPDX-License-Identifier: MIT
#include "criterionfile.h"

#include <com/error.h>
#include <com/variant.h>
#include <i18n/i18n.h>
#include <ui/comstring.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <optional>
#include <unordered_set>

namespace zelvane_edit {

namespace {

QString translate(const char* context, const char* source)
{
    static const i18n::Catalog catalog("criterionfile/i18n", "criterionfile");
    return catalog.translate(context, source);
}

const QDate kEpoch(1899, 12, 30);
constexpr int kMaxBaseDepth = 1000;

template <class T> com::Ptr<T> create(REFCLSID clsid)
{
    com::Ptr<T> p;
    com::check(com::createInstance(clsid, p));
    return p;
}

template <class T, class U> com::Ptr<T> query(U* p)
{
    com::Ptr<T> r;
    if (p)
        p->QueryInterface(T::iid, r.putVoid());
    return r;
}

// --- reading ----------------------------------------------------------------------------------

class Reader
{
public:
    QJsonObject object(const QJsonValue& v, const QString& place)
    {
        if (!v.isObject())
            throw FileError(place, translate("zelvane-edit", "expected an object"));
        return v.toObject();
    }
    // A misspelt member would lose its value on the next save: refuse it.
    void onlyMembers(const QJsonObject& o, const QString& place, const QStringList& known)
    {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key()))
                throw FileError(
                    place + "." + it.key(),
                    translate("zelvane-edit", "not a member of this object; its members are %1")
                        .arg(known.join(", ")));
    }
    LONG integer(const QJsonObject& o, const QString& key, const QString& place, LONG min, LONG max,
                 std::optional<LONG> fallback = std::nullopt)
    {
        QJsonValue v = o.value(key);
        if (v.isUndefined() && fallback)
            return *fallback;
        double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || std::floor(d) != d || d < min || d > max)
            throw FileError(place + "." + key,
                            translate("zelvane-edit", "expected a whole number from %1 to %2")
                                .arg(QString::number(min), QString::number(max)));
        return static_cast<LONG>(d);
    }
    QString text(const QJsonObject& o, const QString& key, const QString& place)
    {
        QJsonValue v = o.value(key);
        if (!v.isString())
            throw FileError(place + "." + key, translate("zelvane-edit", "expected a text"));
        return v.toString();
    }
    QJsonArray array(const QJsonObject& o, const QString& key, const QString& place)
    {
        QJsonValue v = o.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            throw FileError(place + "." + key, translate("zelvane-edit", "expected a list"));
        return v.toArray();
    }
    DATE dateTime(const QJsonValue& v, const QString& place)
    {
        DATE d = 0;
        if (!v.isString() || !dateFromIso(v.toString(), d))
            throw FileError(place, translate("zelvane-edit",
                                             "expected a date and time without a time zone "
                                             "such as \"2026-12-22T08:30:00\""));
        return d;
    }
    DATE time(const QJsonValue& v, const QString& place)
    {
        DATE d = 0;
        if (!v.isString() || !timeFromText(v.toString(), d))
            throw FileError(place,
                            translate("zelvane-edit", "expected a time of day such as \"08:30\""));
        return d;
    }

    // Reads a set of indexes (a list of whole numbers in 1..max) into an indexed flag.
    template <class Put>
    void flags(const QJsonObject& o, const QString& key, const QString& place, LONG max, Put put)
    {
        const QJsonArray list = array(o, key, place);
        for (int i = 0; i < list.size(); ++i) {
            double d = list[i].toDouble(std::nan(""));
            if (!list[i].isDouble() || std::floor(d) != d || d < 1 || d > max)
                throw FileError(
                    QString("%1.%2[%3]").arg(place, key).arg(i),
                    translate("zelvane-edit", "expected a whole number from 1 to %1").arg(max));
            com::check(put(static_cast<LONG>(d), VARIANT_TRUE));
        }
    }

    com::Ptr<IDaySpecification> daySpec(const QJsonValue& v, const QString& place, int depth)
    {
        if (depth > kMaxBaseDepth)
            throw FileError(place, translate("zelvane-edit", "base days are nested too deeply"));
        QJsonObject o = object(v, place);
        onlyMembers(o, place,
                    {"kind", "months", "daysOfMonth", "weekdays", "offset", "occurrence", "base"});
        auto dayEntry = create<IDaySpecification>(CLSID_DaySpecification);
        // Start from empty flag sets: the file lists every flag that is set.
        com::check(dayEntry->put_FlagWordA(0));
        com::check(dayEntry->put_EditMark(0));
        com::check(dayEntry->put_FlagWordB(0));
        com::check(dayEntry->put_Kind(integer(o, "kind", place, 1, 5)));
        flags(o, "months", place, 12,
              [&](LONG i, VARIANT_BOOL b) { return dayEntry->put_Month(i, b); });
        flags(o, "daysOfMonth", place, 31,
              [&](LONG i, VARIANT_BOOL b) { return dayEntry->put_DayOfMonth(i, b); });
        flags(o, "weekdays", place, 11,
              [&](LONG i, VARIANT_BOOL b) { return dayEntry->put_Weekday(i, b); });
        com::check(dayEntry->put_Offset(integer(o, "offset", place, INT32_MIN, INT32_MAX, 0)));
        com::check(dayEntry->put_Occurrence(integer(o, "occurrence", place, 1, 32, 1)));
        QJsonValue base = o.value("base");
        if (!base.isUndefined() && !base.isNull()) {
            auto b = daySpec(base, place + ".base", depth + 1);
            com::check(dayEntry->putref_Base(b.get()));
        }
        return dayEntry;
    }

    void timePart(IDateTimeCriterion* criterion, const QJsonValue& v, const QString& place)
    {
        if (v.isUndefined() || v.isNull()) {
            com::check(criterion->putref_TimePart(nullptr));
            return;
        }
        QJsonObject o = object(v, place);
        if (o.contains("times")) {
            onlyMembers(o, place, {"times"});
            auto list = create<ITimeList>(CLSID_TimeListSpecification);
            while (true) {
                LONG n = 0;
                com::check(list->get_Count(&n));
                if (n == 0)
                    break;
                com::check(list->Remove(1));
            }
            const QJsonArray times = array(o, "times", place);
            for (int i = 0; i < times.size(); ++i)
                com::check(list->Add(com::Variant::fromDate(
                    time(times[i], QString("%1.times[%2]").arg(place).arg(i)))));
            com::check(criterion->putref_TimePart(query<ITimeSpecification>(list.get()).get()));
            return;
        }
        onlyMembers(o, place, {"interval", "unit", "from", "to"});
        auto interval = create<ITimeInterval>(CLSID_TimeIntervalSpecification);
        com::check(interval->put_Interval(integer(o, "interval", place, 1, INT32_MAX)));
        const QString unit = text(o, "unit", place);
        if (unit != "minutes" && unit != "hours")
            throw FileError(place + ".unit",
                            translate("zelvane-edit", "expected \"minutes\" or \"hours\""));
        com::check(interval->put_IntervalUnit(unit == "minutes" ? zelvane::kUnitMinutes
                                                                : zelvane::kUnitHours));
        com::check(interval->put_RangeStart(
            com::Variant::fromDate(time(o.value("from"), place + ".from"))));
        com::check(
            interval->put_RangeEnd(com::Variant::fromDate(time(o.value("to"), place + ".to"))));
        com::check(criterion->putref_TimePart(query<ITimeSpecification>(interval.get()).get()));
    }

    // The optional zone and clock-change policy; without them the criterion floats.
    void zone(IDateTimeCriterion* criterion, const QJsonObject& o)
    {
        const bool hasZone = o.contains("timeZone");
        const QString name = hasZone ? text(o, "timeZone", "criterion") : QString();
        const LONG policy = integer(o, "clockChanges", "criterion", 0, 1, 0);
        if (!hasZone && policy == 0)
            return;
        auto zoned = query<IZonedOccurrences>(criterion);
        if (!zoned)
            throw FileError("criterion.timeZone",
                            translate("zelvane-edit", "this engine has no time zones"));
        try {
            com::check(zoned->put_TimeZone(com::Bstr(name.toStdU16String()).get()));
        } catch (const com::Error& e) {
            throw FileError("criterion.timeZone", QString::fromStdU16String(e.description()));
        }
        com::check(zoned->put_ClockChanges(policy));
    }

    com::Ptr<ICriterion> criterion(const QJsonObject& o)
    {
        const QString kind = text(o, "kind", "criterion");
        com::Ptr<IDateTimeCriterion> dt;
        const QStringList common{"activeStart", "activeEnd", "holidayTreatment",
                                 "time",        "timeZone",  "clockChanges"};
        if (kind == "dayInterval") {
            onlyMembers(o, "criterion", QStringList{"kind", "dayInterval"} + common);
            auto c = create<IDayIntervalCriterion>(CLSID_DayIntervalCriterion);
            com::check(c->put_DayInterval(integer(o, "dayInterval", "criterion", 1, INT32_MAX)));
            dt = query<IDateTimeCriterion>(c.get());
        } else if (kind == "dayList") {
            onlyMembers(o, "criterion", QStringList{"kind", "days"} + common);
            auto c = create<IDayListCriterion>(CLSID_DayListCriterion);
            com::Ptr<IDaySpecifications> specs;
            com::check(c->get_DaySpecifications(specs.put()));
            const QJsonArray days = array(o, "days", "criterion");
            for (int i = 0; i < days.size(); ++i) {
                auto dayEntry = daySpec(days[i], QString("criterion.days[%1]").arg(i), 0);
                com::check(specs->Add(dayEntry.get()));
            }
            dt = query<IDateTimeCriterion>(c.get());
        } else {
            throw FileError("criterion.kind",
                            translate("zelvane-edit", "expected \"dayInterval\" or \"dayList\""));
        }
        if (!dt)
            throw FileError(
                "criterion",
                translate("zelvane-edit", "the engine's criterion lacks its date-time interface"));
        if (o.contains("activeStart"))
            com::check(dt->put_ActiveStart(
                com::Variant::fromDate(dateTime(o.value("activeStart"), "criterion.activeStart"))));
        QJsonValue end = o.value("activeEnd");
        if (end.isUndefined() || end.isNull())
            com::check(dt->put_ActiveEnd(com::Variant::null()));
        else
            com::check(
                dt->put_ActiveEnd(com::Variant::fromDate(dateTime(end, "criterion.activeEnd"))));
        com::check(dt->put_HolidayTreatment(integer(o, "holidayTreatment", "criterion", 0, 2, 0)));
        timePart(dt.get(), o.value("time"), "criterion.time");
        zone(dt.get(), o);
        return query<ICriterion>(dt.get());
    }
};

// --- writing ----------------------------------------------------------------------------------

// Writes the members in the documented order, one per line, lists of numbers on one line: a
// person's layout, the same from one save to the next, so that a diff shows only what changed.
class Writer
{
public:
    QByteArray text() const { return m_out + "\n}\n"; }

    void begin()
    {
        m_out = "{";
        m_first.assign(1, true);
    }

    void member(const char* name, const QByteArray& value)
    {
        next();
        m_out += indent() + quote(QString::fromLatin1(name)) + ": " + value;
    }
    void beginObject(const char* name)
    {
        next();
        m_out += indent();
        if (name)
            m_out += quote(QString::fromLatin1(name)) + ": ";
        m_out += "{";
        m_first.push_back(true);
    }
    void endObject()
    {
        m_first.pop_back();
        m_out += "\n" + indent() + "}";
    }
    void beginList(const char* name)
    {
        next();
        m_out += indent() + quote(QString::fromLatin1(name)) + ": [";
        m_first.push_back(true);
    }
    void endList()
    {
        const bool empty = m_first.back();
        m_first.pop_back();
        m_out += empty ? QByteArray("]") : "\n" + indent() + "]";
    }

    static QByteArray quote(const QString& s)
    {
        QByteArray out = "\"";
        for (QChar c : s) {
            const char16_t u = c.unicode();
            if (u == '"' || u == '\\')
                out += '\\' + QByteArray(1, static_cast<char>(u));
            else if (u == '\n')
                out += "\\n";
            else if (u == '\t')
                out += "\\t";
            else if (u < 0x20)
                out += QByteArray("\\u") + QByteArray::number(u, 16).rightJustified(4, '0');
            else
                out += QString(c).toUtf8();
        }
        return out + "\"";
    }
    static QByteArray numbers(const QList<int>& list)
    {
        QByteArrayList items;
        for (int n : list)
            items << QByteArray::number(n);
        return "[" + items.join(", ") + "]";
    }
    static QByteArray texts(const QStringList& list)
    {
        QByteArrayList items;
        for (const QString& t : list)
            items << quote(t);
        return "[" + items.join(", ") + "]";
    }

private:
    void next()
    {
        m_out += m_first.back() ? "\n" : ",\n";
        m_first.back() = false;
    }
    QByteArray indent() const { return QByteArray(4 * static_cast<int>(m_first.size()), ' '); }

    QByteArray m_out;
    // Per open object or list: nothing written in it yet.
    std::vector<bool> m_first;
};

QByteArray dateValue(const VARIANT& v, bool timeOnly)
{
    com::Variant d;
    if (v.vt == VT_NULL || v.vt == VT_EMPTY)
        return "null";
    com::check(VariantChangeType(d.put(), &v, 0, VT_DATE));
    return Writer::quote(timeOnly ? timeToText(d.date) : dateToIso(d.date));
}

QList<int> flagList(LONG max, const std::function<HRESULT(LONG, VARIANT_BOOL*)>& get)
{
    QList<int> list;
    for (LONG i = 1; i <= max; ++i) {
        VARIANT_BOOL b = VARIANT_FALSE;
        com::check(get(i, &b));
        if (b)
            list.append(static_cast<int>(i));
    }
    return list;
}

// The members of a day specification, into the object the writer has open.
void writeDaySpec(Writer& w, IDaySpecification* dayEntry, std::unordered_set<IUnknown*>& seen)
{
    com::Ptr<IUnknown> id = query<IUnknown>(dayEntry);
    if (!seen.insert(id.get()).second)
        throw com::Error(E_INVALIDARG,
                         translate("zelvane-edit",
                                   "The base days of a day specification loop back on themselves.")
                             .toStdU16String());
    LONG kind = 0, offset = 0, occurrence = 0;
    com::check(dayEntry->get_Kind(&kind));
    com::check(dayEntry->get_Offset(&offset));
    com::check(dayEntry->get_Occurrence(&occurrence));
    w.member("kind", QByteArray::number(kind));
    w.member("months", Writer::numbers(flagList(12, [&](LONG i, VARIANT_BOOL* b) {
                 return dayEntry->get_Month(i, b);
             })));
    w.member("daysOfMonth", Writer::numbers(flagList(31, [&](LONG i, VARIANT_BOOL* b) {
                 return dayEntry->get_DayOfMonth(i, b);
             })));
    w.member("weekdays", Writer::numbers(flagList(11, [&](LONG i, VARIANT_BOOL* b) {
                 return dayEntry->get_Weekday(i, b);
             })));
    w.member("offset", QByteArray::number(offset));
    w.member("occurrence", QByteArray::number(occurrence));
    com::Ptr<IDaySpecification> base;
    com::check(dayEntry->get_Base(base.put()));
    if (!base) {
        w.member("base", "null");
        return;
    }
    w.beginObject("base");
    writeDaySpec(w, base.get(), seen);
    w.endObject();
}

} // namespace

QString FileError::join(const QString& a, const QString& b)
{
    return a.isEmpty() ? b : b.isEmpty() ? a : translate("zelvane-edit", "%1: %2").arg(a, b);
}

DaySecond daySecond(DATE value)
{
    const double whole = std::trunc(value);
    qint64 secs = std::llround(std::fabs(value - whole) * 86400.0);
    qint64 day = static_cast<qint64>(whole);
    if (secs >= 86400) {
        // Rounded up to the next day, which is the later one on either side of 1899-12-30.
        secs -= 86400;
        ++day;
    }
    return {day, static_cast<int>(secs)};
}

DATE dateFromDaySecond(DaySecond value)
{
    const double frac = value.second / 86400.0;
    return value.day >= 0 ? value.day + frac : value.day - frac;
}

QString dateToIso(DATE value)
{
    const DaySecond at = daySecond(value);
    const QDate day = kEpoch.addDays(at.day);
    const QTime t = QTime(0, 0).addSecs(at.second);
    return day.toString(Qt::ISODate) + "T" + t.toString("HH:mm:ss");
}

QString timeToText(DATE value)
{
    double frac = std::fabs(value - std::trunc(value));
    qint64 secs = std::llround(frac * 86400.0) % 86400;
    QTime t = QTime(0, 0).addSecs(static_cast<int>(secs));
    return t.toString(t.second() ? "HH:mm:ss" : "HH:mm");
}

bool dateFromIso(const QString& text, DATE& value)
{
    // A wall-clock time with no zone: read field by field, never through the local time zone,
    // where a time the clock skips would not exist.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:T(\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!day.isValid() || !time.isValid() || day.year() < 100)
        return false;
    value = dateFromDaySecond({kEpoch.daysTo(day), QTime(0, 0).secsTo(time)});
    return true;
}

bool timeFromText(const QString& text, DATE& value)
{
    QTime t = QTime::fromString(text, "HH:mm:ss");
    if (!t.isValid())
        t = QTime::fromString(text, "HH:mm");
    if (!t.isValid())
        return false;
    value = QTime(0, 0).secsTo(t) / 86400.0;
    return true;
}

com::Ptr<ICriterion> criterionFromJson(const QByteArray& json)
{
    if (json.trimmed().isEmpty())
        throw FileError(QString(), translate("zelvane-edit", "the file is empty"));
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // The parser reports a character offset; people look for lines and columns.
        int line = 1, column = 1;
        for (int i = 0; i < error.offset && i < json.size(); ++i) {
            if (json[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw FileError(translate("zelvane-edit", "line %1, column %2")
                            .arg(QString::number(line), QString::number(column)),
                        error.errorString());
    }
    if (!doc.isObject())
        throw FileError("criterion", translate("zelvane-edit", "expected an object"));
    Reader reader;
    return reader.criterion(doc.object());
}

QByteArray criterionToJson(ICriterion* criterion)
{
    com::Ptr<IDateTimeCriterion> dt = query<IDateTimeCriterion>(criterion);
    if (!dt)
        throw com::Error(E_INVALIDARG, translate("zelvane-edit",
                                                 "The criterion is not a date-and-time criterion.")
                                           .toStdU16String());
    Writer w;
    w.begin();
    if (auto c = query<IDayIntervalCriterion>(criterion)) {
        LONG n = 0;
        com::check(c->get_DayInterval(&n));
        w.member("kind", "\"dayInterval\"");
        w.member("dayInterval", QByteArray::number(n));
    } else if (auto c = query<IDayListCriterion>(criterion)) {
        w.member("kind", "\"dayList\"");
        com::Ptr<IDaySpecifications> specs;
        com::check(c->get_DaySpecifications(specs.put()));
        LONG n = 0;
        com::check(specs->get_Count(&n));
        w.beginList("days");
        for (LONG i = 1; i <= n; ++i) {
            com::Ptr<IDaySpecification> dayEntry;
            com::check(specs->get_Item(i, dayEntry.put()));
            std::unordered_set<IUnknown*> seen;
            w.beginObject(nullptr);
            writeDaySpec(w, dayEntry.get(), seen);
            w.endObject();
        }
        w.endList();
    } else {
        throw com::Error(
            E_INVALIDARG,
            translate("zelvane-edit", "The criterion is neither every-N-days nor specific-days.")
                .toStdU16String());
    }
    com::Variant start, end;
    com::check(dt->get_ActiveStart(start.put()));
    com::check(dt->get_ActiveEnd(end.put()));
    w.member("activeStart", dateValue(start, false));
    w.member("activeEnd", dateValue(end, false));
    LONG holidays = 0;
    com::check(dt->get_HolidayTreatment(&holidays));
    w.member("holidayTreatment", QByteArray::number(holidays));
    // Only a zoned criterion has the members, so that other files stay as they were.
    if (auto zoned = query<IZonedOccurrences>(criterion)) {
        com::Bstr name;
        LONG policy = 0;
        com::check(zoned->get_TimeZone(name.put()));
        com::check(zoned->get_ClockChanges(&policy));
        if (!name.empty())
            w.member("timeZone",
                     Writer::quote(QString::fromStdU16String(std::u16string(name.view()))));
        if (policy != 0)
            w.member("clockChanges", QByteArray::number(policy));
    }

    com::Ptr<ITimeSpecification> timePart;
    com::check(dt->get_TimePart(timePart.put()));
    if (auto interval = query<ITimeInterval>(timePart.get())) {
        LONG n = 0, unit = 0;
        com::Variant from, to;
        com::check(interval->get_Interval(&n));
        com::check(interval->get_IntervalUnit(&unit));
        com::check(interval->get_RangeStart(from.put()));
        com::check(interval->get_RangeEnd(to.put()));
        w.beginObject("time");
        w.member("interval", QByteArray::number(n));
        w.member("unit", unit == zelvane::kUnitMinutes ? "\"minutes\"" : "\"hours\"");
        w.member("from", dateValue(from, true));
        w.member("to", dateValue(to, true));
        w.endObject();
    } else if (auto list = query<ITimeList>(timePart.get())) {
        LONG n = 0;
        com::check(list->get_Count(&n));
        QByteArrayList times;
        for (LONG i = 1; i <= n; ++i) {
            com::Variant v;
            com::check(list->get_Item(i, v.put()));
            times << dateValue(v, true);
        }
        w.beginObject("time");
        w.member("times", "[" + times.join(", ") + "]");
        w.endObject();
    } else {
        w.member("time", "null");
    }
    return w.text();
}

QString describeCriterion(ICriterion* criterion)
{
    com::Bstr text;
    if (auto c = query<IDayIntervalCriterion>(criterion))
        com::check(c->get_Description(text.put()));
    else if (auto c = query<IDayListCriterion>(criterion))
        com::check(c->get_Description(text.put()));
    return ui::toQString(text);
}

} // namespace zelvane_edit
