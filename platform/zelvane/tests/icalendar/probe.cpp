// SPDX-License-Identifier: MIT
// The engine's side of the iCalendar checks, through its COM interfaces as a host has them.
//
//   probe export DIR HOLIDAYS   for each line "NAME HORIZON" of DIR/cases.txt: DIR/NAME.json
//                               is the criterion; writes DIR/NAME.ics (ToICalendar up to
//                               HORIZON), DIR/NAME.occ (its occurrences up to the horizon, one
//                               ISO time a line), DIR/NAME.back (the criterion file of the
//                               calendar imported again) and, when libical, reading NAME.ics
//                               again, flags anything (X-LIC-ERROR, icalrestriction_check),
//                               DIR/NAME.invalid
//   probe import DIR HOLIDAYS   for each line "NAME HORIZON": imports DIR/NAME.ics and writes
//                               DIR/NAME.occ, or DIR/NAME.err with the refusal
//
// HOLIDAYS lists the holidays, one ISO day a line; every criterion gets that calendar.
#include <com/com.h>
#include <ui/comstring.h>

#include <criterionfile.h>
#include <testsupport/scratchregistry.h>

#include <libical/ical.h>

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QString lastError(HRESULT hr)
{
    com::Ptr<IErrorInfo> info;
    com::Bstr why;
    if (GetErrorInfo(0, info.put()) == S_OK && info)
        info->GetDescription(why.put());
    return why.empty() ? QString::number(static_cast<quint32>(hr), 16) : ui::toQString(why.view());
}

void collectErrors(icalcomponent* c, QByteArray& out)
{
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        out += QByteArray(icalproperty_get_xlicerror(p)) + "\n";
    for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        collectErrors(child, out);
}

// What libical finds wrong with a calendar it reads again; empty when nothing.
QByteArray libicalFindings(const QByteArray& text)
{
    icalcomponent* root = icalparser_parse_string(text.constData());
    if (!root)
        return "libical cannot parse it\n";
    QByteArray out;
    if (!icalrestriction_check(root))
        out += "icalrestriction_check fails\n";
    collectErrors(root, out);
    icalcomponent_free(root);
    return out;
}

// An answer of dates, one ISO time a line, each followed by `suffix`.
QByteArray lines(const com::Variant& answer, const char* suffix)
{
    QByteArray out;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(answer.parray, 1, &lower);
    SafeArrayGetUBound(answer.parray, 1, &upper);
    void* data = nullptr;
    SafeArrayAccessData(answer.parray, &data);
    for (LONG i = 0; i <= upper - lower; ++i)
        out += zelvane_edit::dateToIso(static_cast<const DATE*>(data)[i]).toUtf8() + suffix + "\n";
    SafeArrayUnaccessData(answer.parray);
    return out;
}

// A criterion in a time zone: its instants in UTC ("...Z") from a day before its active start
// to a day after the horizon; the reader cuts them by their wall-clock time.
QByteArray zonedInstants(ICriterion* criterion, DATE horizon)
{
    com::Ptr<IZonedOccurrences> z;
    if (FAILED(criterion->QueryInterface(IZonedOccurrences::iid, z.putVoid())) || !z)
        return {};
    com::Bstr zone;
    com::check(z->get_TimeZone(zone.put()));
    if (zone.empty())
        return {};
    com::Variant start;
    com::check(criterion->get_ActiveStart(start.put()));
    com::Variant answer;
    com::check(z->InstantsBetween(start.date - 1, horizon + 1, 10000000, answer.put()));
    return lines(answer, "Z");
}

QByteArray occurrences(ICriterion* criterion, DATE horizon)
{
    if (QByteArray zoned = zonedInstants(criterion, horizon); !zoned.isEmpty())
        return zoned;
    com::Ptr<IOccurrences> o;
    com::check(criterion->QueryInterface(IOccurrences::iid, o.putVoid()));
    com::Variant start;
    com::check(criterion->get_ActiveStart(start.put()));
    com::Variant answer;
    com::check(o->OccurrencesBetween(start.date, horizon, 10000000, answer.put()));
    return lines(answer, "");
}

int run(const QString& mode, const QString& dir, const QString& holidayFile)
{
    com::Ptr<IHolidayList> list;
    com::check(com::createInstance(CLSID_HolidayCalendar, list));
    for (const QByteArray& line : readAll(holidayFile).split('\n')) {
        DATE day = 0;
        if (!line.trimmed().isEmpty() && zelvane_edit::dateFromIso(QString::fromUtf8(line), day))
            com::check(list->Add(day, com::Bstr(u"Holiday").get()));
    }
    com::Ptr<IHolidayCalendar> holidays;
    com::check(list->QueryInterface(IHolidayCalendar::iid, holidays.putVoid()));
    com::Ptr<ICriterion> any;
    com::check(com::createInstance(CLSID_DayListCriterion, any));
    com::Ptr<ICalendarExchange> importer;
    com::check(any->QueryInterface(ICalendarExchange::iid, importer.putVoid()));

    int failures = 0;
    for (const QByteArray& line : readAll(dir + "/cases.txt").split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 2)
            continue;
        const QString name = dir + "/" + QString::fromUtf8(fields[0]);
        DATE horizon = 0;
        zelvane_edit::dateFromIso(QString::fromUtf8(fields[1]), horizon);
        try {
            if (mode == "export") {
                com::Ptr<ICriterion> criterion =
                    zelvane_edit::criterionFromJson(readAll(name + ".json"));
                com::Ptr<IOccurrences> o;
                com::check(criterion->QueryInterface(IOccurrences::iid, o.putVoid()));
                com::check(o->putref_Holidays(holidays.get()));
                com::Ptr<ICalendarExchange> exchange;
                com::check(criterion->QueryInterface(ICalendarExchange::iid, exchange.putVoid()));
                com::Bstr text;
                const com::Bstr summary;
                const HRESULT hr = exchange->ToICalendar(horizon, summary.get(), text.put());
                if (FAILED(hr)) {
                    writeAll(name + ".err", lastError(hr).toUtf8());
                    continue;
                }
                const QByteArray bytes = ui::toQString(text.view()).toUtf8();
                writeAll(name + ".ics", bytes);
                if (const QByteArray findings = libicalFindings(bytes); !findings.isEmpty())
                    writeAll(name + ".invalid", findings);
                writeAll(name + ".occ", occurrences(criterion.get(), horizon));
                com::Ptr<ICriterion> back;
                const HRESULT again =
                    importer->FromICalendar(text.get(), holidays.get(), back.put());
                writeAll(name + ".back", SUCCEEDED(again)
                                             ? zelvane_edit::criterionToJson(back.get())
                                             : lastError(again).toUtf8());
                writeAll(name + ".json", zelvane_edit::criterionToJson(criterion.get()));
            } else {
                const com::Bstr text = ui::toBstr(QString::fromUtf8(readAll(name + ".ics")));
                com::Ptr<ICriterion> criterion;
                const HRESULT hr =
                    importer->FromICalendar(text.get(), holidays.get(), criterion.put());
                if (FAILED(hr)) {
                    writeAll(name + ".err", lastError(hr).toUtf8());
                    continue;
                }
                writeAll(name + ".occ", occurrences(criterion.get(), horizon));
                writeAll(name + ".json", zelvane_edit::criterionToJson(criterion.get()));
            }
        } catch (const com::Error& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name),
                         qPrintable(ui::toQString(e.description())));
            ++failures;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: probe export|import DIR HOLIDAYS\n");
        return 2;
    }
    testsupport::ScratchRegistry registry;
    std::string error;
    if (!registry.addAll({"zelvane", "faultkit"}, &error)) {
        std::fprintf(stderr, "probe: %s\n", error.c_str());
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    try {
        status = run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                     QString::fromLocal8Bit(argv[3]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "probe: %s\n", e.what());
        status = 2;
    }
    CoUninitialize();
    return status;
}
