#include "editorhost.h"

#include "criterionfile.h"
#include "translation.h"

#include <com/com.h>
#include <ui/comstring.h>
#include <zelvane_ui/zelvane_ui.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>
#include <vector>

namespace zelvane_edit {

namespace {

QString describeFailure(const com::Error& e)
{
    QString description = e.description().empty() ? ui::toQString(com::describe(e.code()))
                                                  : ui::toQString(e.description());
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
        "                     2027-02-01T08:00; a TO without a time means the end of that day)\n"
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

// The most occurrences --next and --between print.
constexpr LONG kMaxListed = 100000;

struct Options
{
    bool help = false;
    bool preview = true;
    bool describe = false;
    std::optional<LONG> next;
    std::optional<std::pair<DATE, DATE>> between;
    bool json = false;
    std::optional<QByteArray> holidays;
    std::optional<QByteArray> exportIcs;
    std::optional<DATE> horizon;
    std::optional<QByteArray> importIcs;
    bool force = false;
    QByteArray file;
    bool haveFile = false;
};

// Throws hostfile::FileFault (BadInput) for a wrong command line.
Options parse(const QByteArrayList& args)
{
    Options o;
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
            DATE start = 0, end = 0;
            if (!dateFromIso(from, start))
                throw bad(translate("zelvane-edit",
                                    "--between: FROM \"%1\" is not a date such as 2027-02-01 "
                                    "or 2027-02-01T08:00")
                              .arg(from));
            if (!dateFromIso(to, end))
                throw bad(translate("zelvane-edit",
                                    "--between: TO \"%1\" is not a date such as 2027-02-28 "
                                    "or 2027-02-28T18:00")
                              .arg(to));
            // A day alone stands for the whole of it.
            if (!to.contains('T'))
                end += 86399.0 / 86400.0;
            if (end < start)
                throw bad(translate("zelvane-edit", "--between: TO lies before FROM"));
            o.between = std::make_pair(start, end);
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
    dateFromIso(local.toString("yyyy-MM-dd'T'HH:mm:ss"), value);
    return value;
}

// "2027-02-01T08:00", with the seconds only when there are any.
QString occurrenceText(DATE value)
{
    QString iso = dateToIso(value);
    if (iso.endsWith(":00"))
        iso.chop(3);
    return iso;
}

std::vector<DATE> dates(const VARIANT& v)
{
    if (v.vt != (VT_ARRAY | VT_DATE) || !v.parray)
        throw com::Error(
            E_UNEXPECTED,
            translate("zelvane-edit", "The engine answered no list of dates.").toStdU16String());
    LONG lower = 0, upper = -1;
    com::check(SafeArrayGetLBound(v.parray, 1, &lower));
    com::check(SafeArrayGetUBound(v.parray, 1, &upper));
    void* data = nullptr;
    com::check(SafeArrayAccessData(v.parray, &data));
    const DATE* first = static_cast<const DATE*>(data);
    std::vector<DATE> out(first, first + (upper - lower + 1));
    SafeArrayUnaccessData(v.parray);
    return out;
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
    com::Variant answer;
    bool cut = false;
    if (o.next) {
        // An occurrence exactly now is still to come.
        com::check(occurrences->NextOccurrences(now() - 1.0 / 86400.0, *o.next, answer.put()));
    } else {
        com::check(occurrences->OccurrencesBetween(o.between->first, o.between->second,
                                                   kMaxListed + 1, answer.put()));
    }
    std::vector<DATE> list = dates(answer);
    if (list.size() > static_cast<std::size_t>(kMaxListed)) {
        list.resize(kMaxListed);
        cut = true;
    }
    QJsonArray json;
    for (DATE d : list) {
        com::Bstr name;
        if (holidays)
            com::check(holidays->HolidayName(std::floor(d), name.put()));
        const QString holiday = ui::toQString(name.view());
        if (o.json) {
            QJsonObject entry{{"time", occurrenceText(d)}};
            if (!holiday.isEmpty())
                entry["holiday"] = holiday;
            json.append(entry);
        } else {
            out << occurrenceText(d) << (holiday.isEmpty() ? QString() : "  " + holiday) << "\n";
        }
    }
    if (o.json)
        out << QJsonDocument(QJsonObject{{"occurrences", json}}).toJson(QJsonDocument::Compact)
            << "\n";
    if (cut)
        err << translate("zelvane-edit", "zelvane-edit: only the first %1 occurrences are printed")
                   .arg(QString::number(kMaxListed))
            << "\n";
    return hostfile::Confirmed;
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
    out << describeCriterion(criterion.get()) << "\n";
    return hostfile::Confirmed;
}

com::Ptr<IHolidayCalendar> loadHolidays(const QByteArray& path)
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
    const QString file = QString::fromLocal8Bit(path);
    const com::Bstr bstr = ui::toBstr(file);
    if (FAILED(list->LoadICalendar(bstr.get()))) {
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
    com::Ptr<IOccurrences> occurrences;
    if (holidays && criterion &&
        SUCCEEDED(criterion->QueryInterface(IOccurrences::iid, occurrences.putVoid())))
        com::check(occurrences->putref_Holidays(holidays));
}

// Keeps edits that could not be saved, and says where.
void keepEdits(const hostfile::Snapshot& file, const QByteArray& json, QTextStream& out,
               QTextStream& err)
{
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
    out << json;
}

int edit(const Options& o, QTextStream& out, QTextStream& err)
{
    com::Ptr<IHolidayCalendar> holidays;
    if (o.importIcs) {
        if (o.holidays)
            holidays = loadHolidays(*o.holidays);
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
    if (o.holidays)
        holidays = loadHolidays(*o.holidays);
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
            out << description << "\n";
        return hostfile::Confirmed;
    }
    // Found now, not after the user's work.
    if (o.haveFile)
        hostfile::checkWritable(file);
    useHolidays(criterion.get(), holidays.get());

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
        ~OptionsInUse()
        {
            if (options) {
                options->put_ShowPreview(preview);
                options->putref_Holidays(holidays.get());
            }
        }
    } inUse;
    com::Ptr<ICriterionEditorOptions> options;
    if (SUCCEEDED(editor->QueryInterface(ICriterionEditorOptions::iid, options.putVoid())) &&
        options && SUCCEEDED(options->get_ShowPreview(&inUse.preview)) &&
        SUCCEEDED(options->get_Holidays(inUse.holidays.put()))) {
        inUse.options = options;
        options->put_ShowPreview(o.preview ? VARIANT_TRUE : VARIANT_FALSE);
        if (holidays)
            options->putref_Holidays(holidays.get());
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
            err << translate("zelvane-edit", "zelvane-edit: %1").arg(fault.message()) << "\n";
            keepEdits(file, json, out, err);
            return fault.status();
        }
    }
    out << describeCriterion(criterion.get()) << "\n";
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
            out << usage() << hostfile::statusHelp();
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
            err << translate("zelvane-edit", "zelvane-edit: %1").arg(e.text()) << "\n";
            return hostfile::BadInput;
        } catch (const hostfile::FileFault& e) {
            err << translate("zelvane-edit", "zelvane-edit: %1").arg(e.message()) << "\n";
            return e.status();
        } catch (const com::Error& e) {
            err << translate("zelvane-edit", "zelvane-edit: %1").arg(describeFailure(e)) << "\n";
            return hostfile::Failed;
        }
    } catch (const hostfile::FileFault& e) {
        err << translate("zelvane-edit", "zelvane-edit: %1").arg(e.message()) << "\n";
        return e.status();
    } catch (const std::bad_alloc&) {
        err << translate("zelvane-edit", "zelvane-edit: out of memory") << "\n";
        return hostfile::Failed;
    } catch (const std::exception& e) {
        err << translate("zelvane-edit", "zelvane-edit: %1").arg(QString::fromUtf8(e.what()))
            << "\n";
        return hostfile::Failed;
    } catch (...) {
        err << translate("zelvane-edit", "zelvane-edit: an unexpected failure") << "\n";
        return hostfile::Failed;
    }
}

} // namespace zelvane_edit
