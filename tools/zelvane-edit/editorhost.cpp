// SPDX-License-Identifier: MIT
#include "editorhost.h"

#include "criterionfile.h"
#include "translation.h"

#include <qtoptions.h>

#include <com/com.h>
#include <ui/comstring.h>
#include <zelvane_ui/zelvane_ui.h>

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <optional>
#include <vector>

namespace zelvane_edit {

namespace {

// Prefers the description the error carries and falls back to the general text for its code when
// that is empty.
QString describeFailure(const com::Error& e)
{
    QString description = e.description().empty() ? ui::toQString(com::describe(e.code()))
                                                  : ui::toQString(e.description());
    // An HRESULT is signed and failures are negative, so it is cast to unsigned first; E_FAIL then
    // reads 0x80004005, padded with zeros to eight digits.
    return QString("%1 (0x%2)")
        .arg(description)
        .arg(static_cast<quint32>(e.code()), 8, 16, QChar('0'));
}

// The whole --help text but the exit statuses, in the user's language.
QString usage()
{
    return translate(
        "zelvane-edit",
        "usage: zelvane-edit [--no-preview] [--holidays ICS] [--] [FILE]\n"
        "       zelvane-edit --next N [--holidays ICS] [--format text|json] [--] FILE\n"
        "       zelvane-edit --between FROM TO [--holidays ICS] [--format text|json] [--] FILE\n"
        "       zelvane-edit --describe [--format text|json] [--] FILE\n"
        "       zelvane-edit --export-ics OUT|- [--horizon DATE] [--holidays ICS] [--] FILE\n"
        "       zelvane-edit --import-ics IN.ics [--force] [--holidays ICS] [--] FILE\n"
        "Opens the criterion editor on the criterion stored in FILE (a new criterion when FILE is\n"
        "absent or does not exist yet). OK writes the criterion back to FILE and prints its\n"
        "description; Cancel changes nothing. Before the editor opens, FILE is read whole and\n"
        "checked: a damaged file is reported with the place of the fault, and a file that cannot\n"
        "be written is reported too. A symbolic link is followed and stays a link.\n"
        "\n"
        "Options:\n"
        "  --no-preview       open the editor without its preview of the next occurrences\n"
        "  --holidays ICS     the holidays of the criterion, from an iCalendar file\n"
        "  --next N           print the next N occurrences (1 to 100000) from now on, one a line,\n"
        "                     as local ISO 8601 times (2027-02-01T08:00), each followed by the\n"
        "                     name of its day's holiday when it is one; needs no display\n"
        "  --between FROM TO  print the occurrences from FROM to TO (2027-02-01 or\n"
        "                     2027-02-01T08:00; a TO without a time means the end of that day),\n"
        "                     the first 100000 of them when there are more\n"
        "  --describe         print the description of FILE's criterion; needs no display\n"
        "  --export-ics OUT   write FILE's criterion as an iCalendar file OUT (- for standard\n"
        "                     output) whose events fire when the criterion fires\n"
        "  --horizon DATE     the last day the iCalendar file covers (2029-01-31); by default\n"
        "                     two years after the later of today and the active start\n"
        "  --import-ics IN    make FILE's criterion from the iCalendar file IN; FILE is written\n"
        "                     only when it does not exist yet or with --force\n"
        "  --force            let --import-ics replace an existing FILE\n"
        "  --format text|json the output of --next, --between and --describe: plain text (the\n"
        "                     default) or JSON for scripts\n"
        "  --                 ends the options, for a FILE whose name starts with '-'\n"
        "  -h, --help         this text\n"
        "\n");
}

// The options of time zones, after the others.
QString zoneUsage()
{
    return translate(
        "zelvane-edit",
        "Time zones:\n"
        "  --tz ZONE          read the criterion in ZONE of the tz database (Europe/Berlin,\n"
        "                     America/New_York, UTC) instead of the file's timeZone\n"
        "  --utc              print the instants of --next and --between in UTC (Z)\n"
        "With a zone in force, --next and --between print instants with their offset\n"
        "(2027-03-14T03:30:00-04:00), and FROM and TO are read in the zone unless they carry an\n"
        "offset or Z (2027-03-14T07:30Z). Without one, times are wall-clock times, as stored.\n"
        "\n");
}

// The most occurrences --next and --between print.
constexpr LONG kMaxListed = 100000;

// FROM or TO of --between: a wall-clock time, with the offset it carries, if any.
struct TimeArgument
{
    DATE local = 0;
    std::optional<int> offsetSeconds;
    bool hasTime = false;
};

bool readTimeArgument(const QString& text, TimeArgument& arg)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}(T\\d{2}:\\d{2}(?::\\d{2})?)?)"
                       "(Z|([+-])(\\d{2})(?::?(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || !dateFromIso(m.captured(1), arg.local))
        return false;
    arg.hasTime = m.hasCaptured(2) && !m.captured(2).isEmpty();
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
        // An offset belongs to a time of day.
        if (!arg.hasTime)
            return false;
        const int hours = m.captured(5).toInt(), minutes = m.captured(6).toInt();
        if (hours > 18 || minutes > 59)
            return false;
        const int seconds = hours * 3600 + minutes * 60;
        arg.offsetSeconds = m.captured(4) == u"-" ? -seconds : seconds;
    }
    // A day alone stands for the whole of it.
    return true;
}

struct Options
{
    bool help = false;
    QByteArrayList qtOptions;
    bool preview = true;
    bool describe = false;
    std::optional<LONG> next;
    std::optional<std::pair<TimeArgument, TimeArgument>> between;
    std::optional<QString> tz;
    bool utc = false;
    bool json = false;
    std::optional<QByteArray> holidays;
    std::optional<QByteArray> exportIcs;
    std::optional<DATE> horizon;
    std::optional<QByteArray> importIcs;
    bool force = false;
    // Kept as the raw bytes of the argument; it is decoded to text just for messages.
    QByteArray file;
    // Separate from file because an empty argument also counts as a given FILE.
    bool haveFile = false;
};

// Throws hostfile::FileFault (BadInput) for a wrong command line.
Options parse(QByteArrayList args)
{
    Options o;
    o.qtOptions = hostfile::takeQtOptions(args);
    auto bad = [](const QString& why) {
        return hostfile::FileFault(
            hostfile::BadInput, translate("zelvane-edit", "%1 (see zelvane-edit --help)").arg(why));
    };
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        auto value = [&](const char* name) -> QByteArray {
            if (++i >= args.size())
                throw bad(translate("zelvane-edit", "%1 needs a value").arg(QLatin1String(name)));
            return args[i];
        };
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "-h" || a == "--help")) {
            o.help = true;
        } else if (options && a == "--no-preview") {
            o.preview = false;
        } else if (options && a == "--holidays") {
            o.holidays = value("--holidays");
        } else if (options && a == "--describe") {
            o.describe = true;
        } else if (options && a == "--export-ics") {
            o.exportIcs = value("--export-ics");
        } else if (options && a == "--import-ics") {
            o.importIcs = value("--import-ics");
        } else if (options && a == "--force") {
            o.force = true;
        } else if (options && a == "--horizon") {
            const QString text = QString::fromLocal8Bit(value("--horizon"));
            DATE horizon = 0;
            if (!dateFromIso(text, horizon))
                throw bad(translate("zelvane-edit",
                                    "--horizon: \"%1\" is not a date such as 2029-01-31 or "
                                    "2029-01-31T18:00")
                              .arg(text));
            // A day alone stands for the whole of it.
            if (!text.contains('T'))
                horizon += 86399.0 / 86400.0;
            o.horizon = horizon;
        } else if (options && a == "--next") {
            bool ok = false;
            const QByteArray n = value("--next");
            const LONG count = n.toInt(&ok);
            if (!ok || count < 1 || count > kMaxListed)
                throw bad(translate("zelvane-edit",
                                    "--next: expected a whole number from 1 to %1, not \"%2\"")
                              .arg(QString::number(kMaxListed), QString::fromLocal8Bit(n)));
            o.next = count;
        } else if (options && a == "--between") {
            const QString from = QString::fromLocal8Bit(value("--between"));
            const QString to = QString::fromLocal8Bit(value("--between"));
            TimeArgument start, end;
            if (!readTimeArgument(from, start))
                throw bad(translate("zelvane-edit",
                                    "--between: FROM \"%1\" is not a date such as 2027-02-01 "
                                    "or 2027-02-01T08:00")
                              .arg(from));
            if (!readTimeArgument(to, end))
                throw bad(translate("zelvane-edit",
                                    "--between: TO \"%1\" is not a date such as 2027-02-28 "
                                    "or 2027-02-28T18:00")
                              .arg(to));
            if (!end.hasTime)
                end.local = dateFromDaySecond({daySecond(end.local).day, 86399});
            // Wall-clock times can be compared now; instants once the zone is known.
            if (!start.offsetSeconds && !end.offsetSeconds &&
                daySecond(end.local) < daySecond(start.local))
                throw bad(translate("zelvane-edit", "--between: TO lies before FROM"));
            o.between = std::make_pair(start, end);
        } else if (options && a == "--tz") {
            o.tz = QString::fromLocal8Bit(value("--tz"));
        } else if (options && a == "--utc") {
            o.utc = true;
        } else if (options && (a == "--format" || a.startsWith("--format="))) {
            const QByteArray format = a == "--format" ? value("--format") : a.mid(9);
            if (format != "text" && format != "json")
                throw bad(translate("zelvane-edit", "--format: expected text or json, not \"%1\"")
                              .arg(QString::fromLocal8Bit(format)));
            o.json = format == "json";
        } else if (options && a.startsWith('-') && a != "-") {
            throw bad(
                translate("zelvane-edit", "unknown option %1").arg(QString::fromLocal8Bit(a)));
        } else if (o.haveFile) {
            throw bad(
                translate("zelvane-edit", "more than one FILE: %1").arg(QString::fromLocal8Bit(a)));
        } else {
            o.file = a;
            o.haveFile = true;
        }
    }
    const int queries = int(o.describe) + int(o.next.has_value()) + int(o.between.has_value()) +
                        int(o.exportIcs.has_value()) + int(o.importIcs.has_value());
    if (queries > 1)
        throw bad(translate("zelvane-edit",
                            "--next, --between, --describe, --export-ics and --import-ics go "
                            "one at a time"));
    if (o.utc && !o.next && !o.between)
        throw bad(translate("zelvane-edit", "--utc goes with --next or --between"));
    if (queries == 1 && !o.haveFile)
        throw bad(translate("zelvane-edit", "%1 needs a FILE")
                      .arg(QLatin1String(o.describe    ? "--describe"
                                         : o.next      ? "--next"
                                         : o.between   ? "--between"
                                         : o.exportIcs ? "--export-ics"
                                                       : "--import-ics")));
    if (o.horizon && !o.exportIcs)
        throw bad(translate("zelvane-edit", "--horizon goes with --export-ics"));
    if (o.force && !o.importIcs)
        throw bad(translate("zelvane-edit", "--force goes with --import-ics"));
    return o;
}

bool isQuery(const Options& o)
{
    return o.describe || o.next || o.between || o.exportIcs;
}

// The local wall-clock time now: the engine's dates have no zone.
DATE now()
{
    const QDateTime local = QDateTime::currentDateTime();
    DATE value = 0;
    // The text has whole seconds, so the fraction of the current second is dropped: 08:00:00.7
    // becomes 08:00:00.
    dateFromIso(local.toString("yyyy-MM-dd'T'HH:mm:ss"), value);
    return value;
}

// "2027-02-01T08:00", with the seconds only when there are any.
QString occurrenceText(DATE value)
{
    QString iso = dateToIso(value);
    // Relies on dateToIso writing the seconds: "2027-02-01T08:00:00" becomes "2027-02-01T08:00",
    // while "2027-02-01T08:00:15" stays. Without seconds in its input this would cut off the
    // minutes of a full hour.
    if (iso.endsWith(":00"))
        iso.chop(3);
    return iso;
}

// Copies the engine's array into a vector, so the result no longer depends on the VARIANT.
// Anything but a plain array of DATE is refused, since the memory is read directly as DATE below.
std::vector<DATE> dates(const VARIANT& v)
{
    if (v.vt != (VT_ARRAY | VT_DATE) || !v.parray)
        throw com::Error(
            E_UNEXPECTED,
            translate("zelvane-edit", "The engine answered no list of dates.").toStdU16String());
    // These start values describe an empty array.
    LONG lower = 0, upper = -1;
    com::check(SafeArrayGetLBound(v.parray, 1, &lower));
    com::check(SafeArrayGetUBound(v.parray, 1, &upper));
    void* data = nullptr;
    com::check(SafeArrayAccessData(v.parray, &data));
    const DATE* first = static_cast<const DATE*>(data);
    // Both bounds are inclusive: 0 and 4 make five elements, 0 and -1 none. The data pointer
    // already stands at the element of the lower bound, so that bound is not added to it.
    std::vector<DATE> out(first, first + (upper - lower + 1));
    SafeArrayUnaccessData(v.parray);
    return out;
}

// The end of a list of --next or --between: the JSON document (`head` and the occurrences), and
// a word when the list was cut.
// `laterThan`: the engine stopped its search after its step bound; the next occurrence lies
// after this time (empty when the search ended).
int finishList(const Options& o, QJsonObject head, const QJsonArray& json, std::size_t listed,
               bool cut, IHolidayCalendar* holidays, const QString& laterThan, QTextStream& out,
               QTextStream& err)
{
    if (o.json) {
        head["occurrences"] = json;
        out << QJsonDocument(head).toJson(QJsonDocument::Compact) << "\n";
    }
    if (cut)
        err << translate("zelvane-edit", "zelvane-edit: only the first %1 occurrences are printed")
                   .arg(QString::number(kMaxListed))
            << "\n";
    else if (!laterThan.isEmpty())
        err << translate("zelvane-edit",
                         "zelvane-edit: the search stopped after %1 steps of work; the next "
                         "occurrence is later than %2")
                   .arg(QString::number(zelvane::kQuerySteps), laterThan)
            << "\n";
    else if (o.next && listed < static_cast<std::size_t>(*o.next)) {
        const QString count = QString::number(listed);
        const QString asked = QString::number(*o.next);
        DATE coverageEnd = 0;
        if (holidays && SUCCEEDED(holidays->get_CoverageEnd(&coverageEnd)))
            err << translate("zelvane-edit", "zelvane-edit: only %1 of %2 occurrences follow; the "
                                             "holidays are known up to %3")
                       .arg(count, asked, dateToIso(coverageEnd).left(10))
                << "\n";
        else
            err << translate("zelvane-edit", "zelvane-edit: only %1 of %2 occurrences follow")
                       .arg(count, asked)
                << "\n";
    }
    return hostfile::Confirmed;
}

// An instant of the engine (a UTC date value) as a QDateTime, and back.
QDateTime utcDateTime(DATE value)
{
    QDateTime t = QDateTime::fromString(dateToIso(value), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

DATE utcDate(const QDateTime& t)
{
    DATE value = 0;
    dateFromIso(t.toUTC().toString("yyyy-MM-dd'T'HH:mm:ss"), value);
    return value;
}

// The instant of a wall-clock time in a zone as the engine reads it: a time that happens twice
// is its first instant, a time in a gap is read with the offset from before the gap.
DATE instantOf(DATE local, const QTimeZone& zone)
{
    const QDateTime wall = utcDateTime(local);
    const int before = zone.offsetFromUtc(wall.addSecs(-86400));
    const int after = zone.offsetFromUtc(wall.addSecs(86400));
    std::optional<QDateTime> first;
    for (int offset : {before, after}) {
        const QDateTime at = wall.addSecs(-offset);
        if (zone.offsetFromUtc(at) == offset && (!first || at < *first))
            first = at;
    }
    return utcDate(first ? *first : wall.addSecs(-std::min(before, after)));
}

DATE instantArgument(const TimeArgument& arg, const std::optional<QTimeZone>& zone)
{
    if (arg.offsetSeconds)
        return utcDate(utcDateTime(arg.local).addSecs(-*arg.offsetSeconds));
    return zone ? instantOf(arg.local, *zone) : arg.local;
}

// "-04:00", "+05:45"; the seconds of a local mean time too.
QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int a = std::abs(seconds);
    QString text = QString("%1%2:%3")
                       .arg(sign)
                       .arg(a / 3600, 2, 10, QChar('0'))
                       .arg(a / 60 % 60, 2, 10, QChar('0'));
    if (a % 60)
        text += QString(":%1").arg(a % 60, 2, 10, QChar('0'));
    return text;
}

// The zone the criterion is read in: --tz, else its own; none when it floats.
std::optional<QTimeZone> zoneOf(ICriterion* criterion)
{
    com::Ptr<IZonedOccurrences> zoned;
    if (!criterion || FAILED(criterion->QueryInterface(IZonedOccurrences::iid, zoned.putVoid())) ||
        !zoned)
        return std::nullopt;
    com::Bstr name;
    com::check(zoned->get_TimeZone(name.put()));
    if (name.empty())
        return std::nullopt;
    const QTimeZone zone(QString::fromStdU16String(std::u16string(name.view())).toLatin1());
    if (!zone.isValid())
        throw com::Error(E_INVALIDARG, translate("zelvane-edit", "The time zone %1 cannot be read.")
                                           .arg(ui::toQString(name.view()))
                                           .toStdU16String());
    return zone;
}

// Prints the instants --next or --between asks for in a zone.
int listInstants(const Options& o, IZonedOccurrences* zoned, const QTimeZone& zone,
                 IHolidayCalendar* holidays, QTextStream& out, QTextStream& err)
{
    com::Variant answer;
    HRESULT found = S_OK;
    DATE from = 0;
    if (o.next) {
        from = utcDate(QDateTime::currentDateTimeUtc()) - 1.0 / 86400.0;
        found = com::check(zoned->NextInstants(from, *o.next, answer.put()));
    } else {
        from = instantArgument(o.between->first, zone);
        const DATE to = instantArgument(o.between->second, zone);
        if (daySecond(to) < daySecond(from))
            throw hostfile::FileFault(hostfile::BadInput,
                                      translate("zelvane-edit", "--between: TO lies before FROM"));
        found = com::check(zoned->InstantsBetween(from, to, kMaxListed + 1, answer.put()));
    }
    std::vector<DATE> list = dates(answer);
    const bool cut = list.size() > static_cast<std::size_t>(kMaxListed);
    if (cut)
        list.resize(kMaxListed);
    QJsonArray json;
    for (DATE d : list) {
        const QDateTime utc = utcDateTime(d);
        const int offset = zone.offsetFromUtc(utc);
        const QString wall = utc.addSecs(offset).toString("yyyy-MM-dd'T'HH:mm:ss");
        const QString utcText = utc.toString("yyyy-MM-dd'T'HH:mm:ss") + 'Z';
        const QString text = o.utc ? utcText : wall + offsetText(offset);
        com::Bstr name;
        if (holidays) {
            DATE day = 0;
            dateFromIso(wall.left(10), day);
            com::check(holidays->HolidayName(day, name.put()));
        }
        const QString holiday = ui::toQString(name.view());
        if (o.json) {
            QJsonObject entry{{"time", text},
                              {"local", wall},
                              {"offset", offsetText(offset)},
                              {"abbreviation", zone.abbreviation(utc)},
                              {"utc", utcText}};
            if (!holiday.isEmpty())
                entry["holiday"] = holiday;
            json.append(entry);
        } else {
            out << text << (holiday.isEmpty() ? QString() : "  " + hostfile::visible(holiday))
                << "\n";
        }
    }
    const QString laterThan =
        found == zelvane::SearchLimitReached
            ? utcDateTime(list.empty() ? from : list.back()).toString("yyyy-MM-dd'T'HH:mm:ss") + 'Z'
            : QString();
    return finishList(o, QJsonObject{{"timeZone", QString::fromLatin1(zone.id())}}, json,
                      list.size(), cut, holidays, laterThan, out, err);
}

// Prints the occurrences --next or --between asks for.
int listOccurrences(const Options& o, ICriterion* criterion, IHolidayCalendar* holidays,
                    QTextStream& out, QTextStream& err)
{
    com::Ptr<IOccurrences> occurrences;
    if (FAILED(criterion->QueryInterface(IOccurrences::iid, occurrences.putVoid())) || !occurrences)
        throw com::Error(
            E_NOINTERFACE,
            translate("zelvane-edit", "This engine computes no occurrences.").toStdU16String());
    if (holidays)
        com::check(occurrences->putref_Holidays(holidays));
    if (const std::optional<QTimeZone> zone = zoneOf(criterion))
        return listInstants(o, occurrences.as<IZonedOccurrences>().get(), *zone, holidays, out,
                            err);
    if (o.utc)
        throw hostfile::FileFault(hostfile::BadInput,
                                  translate("zelvane-edit",
                                            "--utc: the criterion has no time zone; give it "
                                            "one with --tz or its timeZone"));
    for (const TimeArgument* arg :
         {o.between ? &o.between->first : nullptr, o.between ? &o.between->second : nullptr})
        if (arg && arg->offsetSeconds)
            throw hostfile::FileFault(hostfile::BadInput,
                                      translate("zelvane-edit",
                                                "--between: an offset or Z needs a time zone; the "
                                                "criterion has none (give it one with --tz)"));
    com::Variant answer;
    bool cut = false;
    // An occurrence exactly now is still to come.
    const DATE from = o.next ? now() - 1.0 / 86400.0 : o.between->first.local;
    const HRESULT found =
        o.next ? com::check(occurrences->NextOccurrences(from, *o.next, answer.put()))
               : com::check(occurrences->OccurrencesBetween(from, o.between->second.local,
                                                            kMaxListed + 1, answer.put()));
    std::vector<DATE> list = dates(answer);
    if (list.size() > static_cast<std::size_t>(kMaxListed)) {
        list.resize(kMaxListed);
        cut = true;
    }
    QJsonArray json;
    for (DATE d : list) {
        com::Bstr name;
        if (holidays)
            com::check(holidays->HolidayName(dateFromDaySecond({daySecond(d).day, 0}), name.put()));
        const QString holiday = ui::toQString(name.view());
        if (o.json) {
            QJsonObject entry{{"time", occurrenceText(d)}};
            if (!holiday.isEmpty())
                entry["holiday"] = holiday;
            json.append(entry);
        } else {
            out << occurrenceText(d)
                << (holiday.isEmpty() ? QString() : "  " + hostfile::visible(holiday)) << "\n";
        }
    }
    const QString laterThan = found == zelvane::SearchLimitReached
                                  ? occurrenceText(list.empty() ? from : list.back())
                                  : QString();
    return finishList(o, QJsonObject(), json, list.size(), cut, holidays, laterThan, out, err);
}

void useHolidays(ICriterion* criterion, IHolidayCalendar* holidays);

// The later of today and the active start, plus two years, at the end of that day.
DATE defaultHorizon(ICriterion* criterion)
{
    com::Variant start;
    com::check(criterion->get_ActiveStart(start.put()));
    com::Variant date;
    com::check(VariantChangeType(date.put(), &start, 0, VT_DATE));
    DATE from = std::max(std::floor(now()), std::floor(date.date));
    DATE horizon = 0;
    const QString iso = dateToIso(from).left(10);
    const QDate day = QDate::fromString(iso, Qt::ISODate).addYears(2);
    dateFromIso(day.toString(Qt::ISODate), horizon);
    return horizon + 86399.0 / 86400.0;
}

com::Ptr<ICalendarExchange> exchangeOf(ICriterion* criterion)
{
    com::Ptr<ICalendarExchange> exchange;
    if (!criterion ||
        FAILED(criterion->QueryInterface(ICalendarExchange::iid, exchange.putVoid())) || !exchange)
        throw com::Error(
            E_NOINTERFACE,
            translate("zelvane-edit", "This engine writes no iCalendar.").toStdU16String());
    return exchange;
}

// The engine's reason for a refusal, from the error info.
QString refusal(HRESULT hr)
{
    com::Ptr<IErrorInfo> info;
    com::Bstr why;
    if (GetErrorInfo(0, info.put()) == S_OK && info)
        info->GetDescription(why.put());
    return why.empty() ? ui::toQString(com::describe(hr)) : ui::toQString(why.view());
}

int exportCalendar(const Options& o, ICriterion* criterion, IHolidayCalendar* holidays,
                   QTextStream& out)
{
    com::Ptr<ICalendarExchange> exchange = exchangeOf(criterion);
    useHolidays(criterion, holidays);
    const DATE horizon = o.horizon ? *o.horizon : defaultHorizon(criterion);
    com::Bstr text;
    const com::Bstr summary;
    const HRESULT hr = exchange->ToICalendar(horizon, summary.get(), text.put());
    if (FAILED(hr))
        throw hostfile::FileFault(
            hr == E_INVALIDARG ? hostfile::BadInput : hostfile::Failed,
            translate("zelvane-edit", "%1: %2").arg(hostfile::displayName(o.file), refusal(hr)));
    const QByteArray bytes = ui::toQString(text.view()).toUtf8();
    if (*o.exportIcs == "-") {
        out << QString::fromUtf8(bytes);
        out.flush();
        return hostfile::Confirmed;
    }
    const hostfile::Snapshot target = hostfile::readFile(*o.exportIcs, true);
    hostfile::save(target, bytes);
    return hostfile::Confirmed;
}

int importCalendar(const Options& o, IHolidayCalendar* holidays, QTextStream& out)
{
    const hostfile::Snapshot source = hostfile::readFile(*o.importIcs, false);
    const hostfile::Snapshot target = hostfile::readFile(o.file, true);
    if (target.existed && !o.force)
        throw hostfile::FileFault(
            hostfile::BadInput, translate("zelvane-edit", "%1 exists already; --force replaces it")
                                    .arg(hostfile::displayName(o.file)));
    hostfile::checkWritable(target);
    CLSID clsid{};
    com::check(CLSIDFromProgID(u"Zelvane.DayListCriterion", &clsid));
    com::Ptr<ICriterion> any;
    com::check(com::createInstance(clsid, any));
    com::Ptr<ICalendarExchange> exchange = exchangeOf(any.get());
    const com::Bstr text = ui::toBstr(QString::fromUtf8(source.content));
    com::Ptr<ICriterion> criterion;
    const HRESULT hr = exchange->FromICalendar(text.get(), holidays, criterion.put());
    if (FAILED(hr) || !criterion)
        throw hostfile::FileFault(hr == E_INVALIDARG ? hostfile::BadInput : hostfile::Failed,
                                  translate("zelvane-edit", "%1: %2")
                                      .arg(hostfile::displayName(*o.importIcs), refusal(hr)));
    hostfile::save(target, criterionToJson(criterion.get()));
    out << hostfile::visible(describeCriterion(criterion.get())) << "\n";
    return hostfile::Confirmed;
}

com::Ptr<IHolidayCalendar> loadHolidays(const QByteArray& path, QTextStream& err)
{
    // The engine reads the file; it must at least be one that may be read.
    hostfile::readFile(path, false);
    CLSID clsid{};
    com::Ptr<IHolidayList> list;
    if (FAILED(CLSIDFromProgID(u"Zelvane.HolidayCalendar", &clsid)) ||
        FAILED(com::createInstance(clsid, list)))
        throw com::Error(
            REGDB_E_CLASSNOTREG,
            translate("zelvane-edit", "The engine has no holiday calendars.").toStdU16String());
    // The name as bytes: the engine opens the file the checks above were run on.
    const com::Bstr bstr = ui::toBstr(hostfile::nameForEngine(path));
    const HRESULT loaded = list->LoadICalendar(bstr.get());
    if (loaded == S_FALSE) {
        // Read up to a day only: the description says which, and why.
        com::Ptr<IErrorInfo> info;
        com::Bstr why;
        if (GetErrorInfo(0, info.put()) == S_OK && info)
            info->GetDescription(why.put());
        err << translate("zelvane-edit", "zelvane-edit: warning: %1")
                   .arg(hostfile::visible(ui::toQString(why.view())))
            << "\n";
    }
    if (FAILED(loaded)) {
        // The error info names the place of the fault.
        com::Ptr<IErrorInfo> info;
        com::Bstr why;
        if (GetErrorInfo(0, info.put()) == S_OK && info)
            info->GetDescription(why.put());
        const QString name = hostfile::displayName(path);
        const QString fault = why.empty()
                                  ? translate("zelvane-edit", "not an iCalendar file of holidays")
                                  : ui::toQString(why.view());
        throw hostfile::FileFault(
            hostfile::BadInput,
            fault.contains(name) ? fault : translate("zelvane-edit", "%1: %2").arg(name, fault));
    }
    com::Ptr<IHolidayCalendar> calendar;
    list->QueryInterface(IHolidayCalendar::iid, calendar.putVoid());
    return calendar;
}

// Gives the criterion the holidays, when it takes any.
void useHolidays(ICriterion* criterion, IHolidayCalendar* holidays)
{
    // A new criterion is still null at this point and is passed over, as is one that does not
    // offer IOccurrences.
    com::Ptr<IOccurrences> occurrences;
    if (holidays && criterion &&
        SUCCEEDED(criterion->QueryInterface(IOccurrences::iid, occurrences.putVoid())))
        com::check(occurrences->putref_Holidays(holidays));
}

// --tz: the zone replaces the file's; the engine refuses a name that is no zone, and says why.
void overrideZone(ICriterion* criterion, const QString& zone)
{
    com::Ptr<IZonedOccurrences> zoned;
    if (FAILED(criterion->QueryInterface(IZonedOccurrences::iid, zoned.putVoid())) || !zoned)
        throw com::Error(
            E_NOINTERFACE,
            translate("zelvane-edit", "This engine has no time zones.").toStdU16String());
    if (FAILED(zoned->put_TimeZone(ui::toBstr(zone).get()))) {
        com::Ptr<IErrorInfo> info;
        com::Bstr why;
        if (GetErrorInfo(0, info.put()) == S_OK && info)
            info->GetDescription(why.put());
        throw hostfile::FileFault(
            hostfile::BadInput,
            translate("zelvane-edit", "--tz: %1").arg(ui::toQString(why.view())));
    }
}

// Keeps edits that could not be saved, and says where.
void keepEdits(const hostfile::Snapshot& file, const QByteArray& json, QTextStream& out,
               QTextStream& err)
{
    // An empty name means that no copy could be made.
    const QByteArray kept = hostfile::keepBeside(file.path, json);
    if (!kept.isEmpty()) {
        err << translate("zelvane-edit", "zelvane-edit: the edits are kept in %1")
                   .arg(hostfile::displayName(kept))
            << "\n";
        return;
    }
    err << translate("zelvane-edit",
                     "zelvane-edit: the edits cannot be kept beside the file either; they "
                     "follow on standard output")
        << "\n";
    // The description is not printed after a failed save, so out holds the JSON and nothing else
    // from this run.
    out << json;
}

// Qt takes its own options in the application the host makes, as in any Qt program. Without a
// display the editor is left to say so itself. Kept for the life of the process, as the editor
// keeps the application it would have made.
void startApplication(const QByteArrayList& qtOptions)
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !hostfile::choosesPlatform(qtOptions))
        return;
    static hostfile::QtArguments arguments("zelvane-edit", qtOptions);
    new QApplication(arguments.argc(), arguments.argv());
}

int edit(const Options& o, QTextStream& out, QTextStream& err)
{
    com::Ptr<IHolidayCalendar> holidays;
    if (o.importIcs) {
        if (o.holidays)
            holidays = loadHolidays(*o.holidays, err);
        return importCalendar(o, holidays.get(), out);
    }
    hostfile::Snapshot file;
    com::Ptr<ICriterion> criterion;
    if (o.haveFile) {
        file = hostfile::readFile(o.file, !isQuery(o));
        if (file.existed) {
            try {
                criterion = criterionFromJson(file.content);
            } catch (const FileError& e) {
                throw e.in(hostfile::displayName(o.file));
            }
        }
    }
    if (o.tz) {
        // Without a criterion yet, one of the engine's says whether the name is a zone.
        com::Ptr<ICriterion> target = criterion;
        if (!target)
            com::check(com::createInstance(CLSID_DayIntervalCriterion, target));
        overrideZone(target.get(), *o.tz);
    }
    if (o.holidays)
        holidays = loadHolidays(*o.holidays, err);
    if (o.exportIcs)
        return exportCalendar(o, criterion.get(), holidays.get(), out);
    if (o.next || o.between)
        return listOccurrences(o, criterion.get(), holidays.get(), out, err);
    if (o.describe) {
        const QString description = describeCriterion(criterion.get());
        if (o.json)
            out << QJsonDocument(QJsonObject{{"description", description}})
                       .toJson(QJsonDocument::Compact)
                << "\n";
        else
            out << hostfile::visible(description) << "\n";
        return hostfile::Confirmed;
    }
    // Found now, not after the user's work.
    if (o.haveFile)
        hostfile::checkWritable(file);
    useHolidays(criterion.get(), holidays.get());

    startApplication(o.qtOptions);
    CLSID clsid{};
    com::check(CLSIDFromProgID(u"ZelvaneUI.CriterionEditor", &clsid));
    com::Ptr<_CriterionEditor> editor;
    com::check(com::createInstance(clsid, editor));
    // An editor without these options still edits; the preview is a help, not a need.
    // The options are the thread's: they are put back as they were when the editor closes.
    struct OptionsInUse
    {
        com::Ptr<ICriterionEditorOptions> options;
        VARIANT_BOOL preview = VARIANT_FALSE;
        com::Ptr<IHolidayCalendar> holidays;
        com::Bstr timeZone;
        ~OptionsInUse()
        {
            if (options) {
                options->put_ShowPreview(preview);
                options->putref_Holidays(holidays.get());
                options->put_TimeZone(timeZone.get());
            }
        }
    } inUse;
    com::Ptr<ICriterionEditorOptions> options;
    if (SUCCEEDED(editor->QueryInterface(ICriterionEditorOptions::iid, options.putVoid())) &&
        options && SUCCEEDED(options->get_ShowPreview(&inUse.preview)) &&
        SUCCEEDED(options->get_Holidays(inUse.holidays.put())) &&
        SUCCEEDED(options->get_TimeZone(inUse.timeZone.put()))) {
        inUse.options = options;
        options->put_ShowPreview(o.preview ? VARIANT_TRUE : VARIANT_FALSE);
        if (holidays)
            options->putref_Holidays(holidays.get());
        // A new criterion is read in --tz's zone; the name was checked when it was parsed.
        if (o.tz && !criterion)
            com::check(options->put_TimeZone(ui::toBstr(*o.tz).get()));
    }

    LONG result = 0;
    // In/out argument: the editor releases what it replaces.
    ICriterion* raw = criterion.detach();
    const bool existing = raw != nullptr;
    HRESULT hr =
        existing ? editor->EditCriterion(&raw, &result) : editor->NewCriterion(&raw, &result);
    criterion = com::Ptr<ICriterion>::adopt(raw);
    com::check(hr);
    if (result != zelvane_ui::kConfirmed || !criterion) {
        err << translate("zelvane-edit", "Cancelled; nothing was changed.") << "\n";
        return hostfile::Cancelled;
    }
    const QByteArray json = criterionToJson(criterion.get());
    if (o.haveFile) {
        try {
            hostfile::save(file, json);
        } catch (const hostfile::FileFault& fault) {
            err << translate("zelvane-edit", "zelvane-edit: %1")
                       .arg(hostfile::visible(fault.message()))
                << "\n";
            keepEdits(file, json, out, err);
            return fault.status();
        }
    }
    out << hostfile::visible(describeCriterion(criterion.get())) << "\n";
    return hostfile::Confirmed;
}

} // namespace

com::Ptr<ICriterion> readCriterionFile(const QByteArray& path)
{
    const hostfile::Snapshot file = hostfile::readFile(path, false);
    try {
        return criterionFromJson(file.content);
    } catch (const FileError& e) {
        throw e.in(hostfile::displayName(path));
    }
}

int runEditor(const QByteArrayList& args, QTextStream& out, QTextStream& err)
{
    try {
        const Options o = parse(args);
        if (o.help) {
            out << usage() << zoneUsage() << hostfile::qtOptionsHelp()
                << hostfile::statusHelp(hostfile::Host::Editor);
            return hostfile::Confirmed;
        }
        HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        struct Uninit
        {
            bool on;
            ~Uninit()
            {
                if (on)
                    CoUninitialize();
            }
        } uninit{SUCCEEDED(init)};
        try {
            return edit(o, out, err);
        } catch (const FileError& e) {
            err << translate("zelvane-edit", "zelvane-edit: %1").arg(hostfile::visible(e.text()))
                << "\n";
            return hostfile::BadInput;
        } catch (const hostfile::FileFault& e) {
            err << translate("zelvane-edit", "zelvane-edit: %1").arg(hostfile::visible(e.message()))
                << "\n";
            return e.status();
        } catch (const com::Error& e) {
            err << translate("zelvane-edit", "zelvane-edit: %1")
                       .arg(hostfile::visible(describeFailure(e)))
                << "\n";
            return hostfile::Failed;
        }
    } catch (const hostfile::FileFault& e) {
        err << translate("zelvane-edit", "zelvane-edit: %1").arg(hostfile::visible(e.message()))
            << "\n";
        return e.status();
    } catch (const std::bad_alloc&) {
        err << translate("zelvane-edit", "zelvane-edit: out of memory") << "\n";
        return hostfile::Failed;
    } catch (const std::exception& e) {
        err << translate("zelvane-edit", "zelvane-edit: %1")
                   .arg(hostfile::visible(QString::fromUtf8(e.what())))
            << "\n";
        return hostfile::Failed;
    } catch (...) {
        err << translate("zelvane-edit", "zelvane-edit: an unexpected failure") << "\n";
        return hostfile::Failed;
    }
}

} // namespace zelvane_edit
