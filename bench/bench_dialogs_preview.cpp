// SPDX-License-Identifier: MIT
// The preview of the Date and Time Selection dialog: opening the dialog with it against opening
// it without, and against opening it without and adding the preview a Qt developer would write
// (three QCalendarWidgets, a QListWidget and a QLabel in a group box, filled from the engine
// with the same firing days and lines); and one change in a number box until the preview has
// repainted against bare QCalendarWidgets repainting three months with the same marked days.
#include "bench_dialogs.h"

#include <com/com.h>
#include <com/variant.h>
#include <zelvane_ui/zelvane_ui.h>

#include <testsupport/failure.h>
#include <testsupport/modaldriver.h>
#include <testsupport/wait.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QTextCharFormat>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

namespace {

constexpr int kDaySpecifications = 10;
// 2031-03-03, an active start ahead of any clock the benchmark runs on.
constexpr DATE kActiveStart = 47910;

template <class T> com::Ptr<T> make(REFCLSID clsid)
{
    com::Ptr<T> object;
    if (FAILED(com::createInstance(clsid, object)) || !object) {
        std::fprintf(stderr, "cannot create a server object (is the registry set up?)\n");
        std::exit(1);
    }
    return object;
}

com::Ptr<ICriterionEditorOptions> options(_CriterionEditor* editor)
{
    com::Ptr<ICriterionEditorOptions> o;
    if (FAILED(editor->QueryInterface(ICriterionEditorOptions::iid, o.putVoid())) || !o) {
        std::fprintf(stderr, "the editor has no options\n");
        std::exit(1);
    }
    return o;
}

// Ten days-of-month DaySpecification objects; `variant` moves the days so that no two openings show
// the same rule.
com::Ptr<ICriterion> dayListCriterion(int variant)
{
    auto criterion = make<IDayListCriterion>(CLSID_DayListCriterion);
    com::Ptr<IDaySpecifications> specs;
    criterion->get_DaySpecifications(specs.put());
    for (int i = 0; i < kDaySpecifications; ++i) {
        auto daySpec = make<IDaySpecification>(CLSID_DaySpecification);
        daySpec->put_Kind(zelvane::KindDaysOfMonth);
        daySpec->put_DayOfMonth(1 + (i + variant) % 28, VARIANT_TRUE);
        daySpec->put_Month(1 + i % 12, VARIANT_TRUE);
        specs->Add(daySpec.get());
    }
    criterion->put_ActiveStart(com::Variant::fromDate(kActiveStart));
    return com::Ptr<ICriterion>(criterion.get());
}

// Two days before the 1st Monday after the 2nd Friday after the 3rd Wednesday of every month:
// a three-deep base chain, every `minutes` from 08:00 to 18:00.
com::Ptr<ICriterion> chainCriterion()
{
    auto floating = [](LONG weekday, LONG occurrence, LONG offset, IDaySpecification* base) {
        auto d = make<IDaySpecification>(CLSID_DaySpecification);
        d->put_Kind(zelvane::KindFloating);
        d->put_FlagWordA(0xFFF);
        d->put_FlagWordB(0);
        d->put_Weekday(weekday, VARIANT_TRUE);
        d->put_Occurrence(occurrence);
        d->put_Offset(offset);
        if (base)
            d->putref_Base(base);
        return d;
    };
    auto third = floating(zelvane::Wednesday, 4, 0, nullptr);
    auto second = floating(zelvane::Friday, 3, 0, third.get());
    auto first = floating(zelvane::Monday, 2, -2, second.get());
    auto criterion = make<IDayListCriterion>(CLSID_DayListCriterion);
    com::Ptr<IDaySpecifications> specs;
    criterion->get_DaySpecifications(specs.put());
    specs->Add(first.get());
    criterion->put_ActiveStart(com::Variant::fromDate(kActiveStart));
    auto times = make<ITimeInterval>(CLSID_TimeIntervalSpecification);
    times->put_IntervalUnit(zelvane::kUnitMinutes);
    times->put_Interval(30);
    times->put_RangeStart(com::Variant::fromDate(8.0 / 24));
    times->put_RangeEnd(com::Variant::fromDate(18.0 / 24));
    com::Ptr<ITimeSpecification> part = times.as<ITimeSpecification>();
    criterion->putref_TimePart(part.get());
    return com::Ptr<ICriterion>(criterion.get());
}

QWidget* previewOf(QWidget* window)
{
    return window ? window->findChild<QWidget*>(QStringLiteral("preview")) : nullptr;
}

// True once the preview (if any) has shown what the controls say.
bool previewCaughtUp(QWidget* window)
{
    QWidget* preview = previewOf(window);
    return !preview || (preview->property("refreshCount").toInt() > 0 &&
                        !preview->property("refreshPending").toBool());
}

// Time from EditCriterion until the dialog is shown, its preview filled and its events
// processed; the dialog is then closed.
double timeOpening(_CriterionEditor* editor, com::Ptr<ICriterion> criterion)
{
    ICriterion* raw = criterion.detach();
    LONG result = 0;
    const double seconds = bench_dialogs::timeUntilShownAndIdle(
        [&] { editor->EditCriterion(&raw, &result); }, previewCaughtUp);
    if (raw)
        raw->Release();
    return seconds;
}

// What the preview of `criterion` shows, asked of the engine: its description, its firing
// days in the three months from its active start, and its next ten occurrences.
bench_dialogs::PreviewContent contentOf(ICriterion* criterion)
{
    bench_dialogs::PreviewContent c;
    const QDate epoch(1899, 12, 30);
    const QDate start = epoch.addDays(static_cast<qint64>(kActiveStart));
    c.firstMonth = QDate(start.year(), start.month(), 1);
    com::Ptr<IDayListCriterion> list(criterion
                                         ? com::Ptr<ICriterion>(criterion).as<IDayListCriterion>()
                                         : com::Ptr<IDayListCriterion>());
    com::Bstr description;
    if (list && SUCCEEDED(list->get_Description(description.put())))
        c.description = QString::fromStdU16String(description.str());
    auto occurrences = com::Ptr<ICriterion>(criterion).as<IOccurrences>();
    const DATE first = static_cast<DATE>(epoch.daysTo(c.firstMonth));
    const DATE last = static_cast<DATE>(epoch.daysTo(c.firstMonth.addMonths(3)));
    com::Variant days, next;
    if (!occurrences || FAILED(occurrences->OccurrencesBetween(first, last, 100000, days.put())) ||
        FAILED(occurrences->NextOccurrences(kActiveStart - 1e-6, 10, next.put())))
        return c;
    auto each = [](const com::Variant& v, const std::function<void(DATE)>& f) {
        if (v.vt != (VT_ARRAY | VT_DATE))
            return;
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(v.parray, 1, &lower);
        SafeArrayGetUBound(v.parray, 1, &upper);
        for (LONG i = lower; i <= upper; ++i) {
            DATE d = 0;
            SafeArrayGetElement(v.parray, &i, &d);
            f(d);
        }
    };
    each(days, [&](DATE d) { c.firing.push_back(epoch.addDays(static_cast<qint64>(d))); });
    const QLocale locale;
    each(next, [&](DATE d) {
        const qint64 seconds = std::llround(d * 86400.0);
        c.lines << locale.toString(QDateTime(epoch, QTime(0, 0)).addSecs(seconds),
                                   QLocale::ShortFormat);
    });
    return c;
}

// Time from EditCriterion without the preview until the dialog is shown, with a stock preview
// added, filled from the engine and its events processed.
double timeOpeningWithStockPreview(_CriterionEditor* editor, com::Ptr<ICriterion> criterion)
{
    com::Ptr<ICriterion> asked = criterion;
    ICriterion* raw = criterion.detach();
    LONG result = 0;
    bool added = false;
    const double seconds = bench_dialogs::timeUntilShownAndIdle(
        [&] { editor->EditCriterion(&raw, &result); },
        [&](QWidget* window) {
            if (!added) {
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    bench_dialogs::addStockPreview(dialog, contentOf(asked.get()));
                added = true;
            }
            return true;
        });
    if (raw)
        raw->Release();
    return seconds;
}

void open_with_stock_preview(benchmark::State& state)
{
    auto editor = make<_CriterionEditor>(CLSID_CriterionEditor);
    options(editor.get())->put_ShowPreview(VARIANT_FALSE);
    int variant = 0;
    timeOpeningWithStockPreview(editor.get(), dayListCriterion(variant++));
    for (auto _ : state)
        state.SetIterationTime(
            timeOpeningWithStockPreview(editor.get(), dayListCriterion(variant++)));
}
BENCHMARK(open_with_stock_preview)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void openDateTime(benchmark::State& state, bool preview)
{
    auto editor = make<_CriterionEditor>(CLSID_CriterionEditor);
    auto o = options(editor.get());
    o->put_ShowPreview(preview ? VARIANT_TRUE : VARIANT_FALSE);
    // One opening first, untimed, so neither side pays for what the process loads once.
    int variant = 0;
    timeOpening(editor.get(), dayListCriterion(variant++));
    for (auto _ : state)
        state.SetIterationTime(timeOpening(editor.get(), dayListCriterion(variant++)));
    o->put_ShowPreview(VARIANT_FALSE);
}

void open_with_preview(benchmark::State& state)
{
    openDateTime(state, true);
}
BENCHMARK(open_with_preview)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void open_without_preview(benchmark::State& state)
{
    openDateTime(state, false);
}
BENCHMARK(open_without_preview)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Runs `f` inside the modal loop of the Date and Time Selection dialog opened on `criterion`,
// then closes the dialog.
void insideDialog(_CriterionEditor* editor, com::Ptr<ICriterion> criterion,
                  const std::function<void(QWidget*)>& f)
{
    testsupport::ModalDriver driver(bench_dialogs::kWindowTimeout, std::chrono::milliseconds(0));
    driver.whenModal([&](QWidget* window) {
        if (!testsupport::waitFor([&] { return previewCaughtUp(window); },
                                  int(bench_dialogs::kWindowTimeout.count())))
            testsupport::reportFailure("the preview did not catch up");
        f(window);
        window->close();
    });
    ICriterion* raw = criterion.detach();
    LONG result = 0;
    editor->EditCriterion(&raw, &result);
    if (raw)
        raw->Release();
}

void preview_update(benchmark::State& state)
{
    auto editor = make<_CriterionEditor>(CLSID_CriterionEditor);
    auto o = options(editor.get());
    o->put_ShowPreview(VARIANT_TRUE);
    o->put_PreviewCount(10);
    insideDialog(editor.get(), chainCriterion(), [&](QWidget* dialog) {
        auto* timeX = dialog->findChild<QLineEdit*>(QStringLiteral("timeX"));
        QWidget* preview = previewOf(dialog);
        if (!timeX || !preview) {
            state.SkipWithError("no time interval box or no preview");
            return;
        }
        int minutes = 1;
        for (auto _ : state) {
            // Another interval each time, so every update computes new times.
            minutes = minutes % 120 + 1;
            QElapsedTimer clock;
            clock.start();
            const int before = preview->property("refreshCount").toInt();
            timeX->setText(QString::number(minutes));
            while (preview->property("refreshCount").toInt() == before ||
                   preview->property("refreshPending").toBool())
                QCoreApplication::processEvents();
            preview->repaint();
            state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        }
    });
    o->put_ShowPreview(VARIANT_FALSE);
}
BENCHMARK(preview_update)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The days of three months from the active start on which the chain fires, from the engine.
std::set<QDate> chainDays()
{
    com::Ptr<ICriterion> criterion = chainCriterion();
    std::set<QDate> days;
    auto occurrences = criterion.as<IOccurrences>();
    com::Variant list;
    if (!occurrences ||
        FAILED(
            occurrences->OccurrencesBetween(kActiveStart, kActiveStart + 92, 100000, list.put())) ||
        list.vt != (VT_ARRAY | VT_DATE))
        return days;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        DATE d = 0;
        SafeArrayGetElement(list.parray, &i, &d);
        days.insert(QDate(1899, 12, 30).addDays(static_cast<qint64>(d)));
    }
    return days;
}

// Three bare calendars in a window, given the marked days again and repainted: what the widget
// part of the preview would cost with Qt's own calendar.
void preview_update_baseline(benchmark::State& state)
{
    const std::set<QDate> days = chainDays();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    QCalendarWidget* calendars[3];
    for (int i = 0; i < 3; ++i) {
        calendars[i] = new QCalendarWidget(&window);
        calendars[i]->setCurrentPage(2031, 3 + i);
        calendars[i]->setNavigationBarVisible(true);
        layout->addWidget(calendars[i]);
    }
    window.show();
    QCoreApplication::processEvents();
    QTextCharFormat marked;
    marked.setBackground(QColor(0x30, 0x8C, 0xC6));
    marked.setForeground(Qt::white);
    marked.setFontWeight(QFont::Bold);
    int round = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (QCalendarWidget* calendar : calendars) {
            calendar->setDateTextFormat(QDate(), QTextCharFormat());
            for (const QDate& day : days) {
                QTextCharFormat f = marked;
                // Vary the tooltips as the preview's times vary.
                f.setToolTip(QStringLiteral("fires, first at 08:%1").arg(round % 60));
                calendar->setDateTextFormat(day, f);
            }
        }
        ++round;
        for (QCalendarWidget* calendar : calendars)
            calendar->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(preview_update_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

const bench_dialogs::Ratio openRatio("open_with_preview", "open_with_preview",
                                     "open_without_preview");
const bench_dialogs::Ratio stockRatio("open_with_preview_vs_stock", "open_with_preview",
                                      "open_with_stock_preview");
const bench_dialogs::Ratio updateRatio("preview_update", "preview_update",
                                       "preview_update_baseline");
const bench_dialogs::Figure updateFigure("preview_update_ms", "preview_update");

} // namespace
