// SPDX-License-Identifier: MIT
// The editor's options and the preview of both dialogs, through CriterionEditor and the real
// windows: what the preview lists and marks for the rule on screen, how it follows each kind of
// change, and that with the preview off the dialogs are as they always were.
#include "editortest.h"

#include <testsupport/wait.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <map>

using namespace editortest;

namespace {

// The modal driver recognises windows by their title, so this text has to match the caption of the
// dialog that "daySpecAdd" and "selectOffsetBase" open, or the steps queued for it are not
// matched.
constexpr const char* kDaySelectTitle = "Select Days";

using testsupport::waitFor;

// What the preview of a window shows once it has caught up with the controls.
struct Shown
{
    QString description;
    // Filled only while the sentence's label is not hidden, so an empty text means that the
    // preview has nothing to explain.
    QString reason;
    QStringList entries;
};

// Takes a snapshot without waiting; the wait helpers below call it once the preview has settled or
// poll it until it has. A missing or hidden control leaves its field empty. isHidden() is asked
// because it speaks of the widget's own state, whereas isVisible() would also be false when a
// parent is not on screen.
Shown shownBy(QWidget* window)
{
    Shown s;
    if (auto* d = window->findChild<QLabel*>("previewDescription"))
        s.description = d->text();
    auto* reason = window->findChild<QLabel*>("previewReason");
    auto* list = window->findChild<QListWidget*>("previewList");
    if (reason && !reason->isHidden())
        s.reason = reason->text();
    if (list && !list->isHidden())
        s.entries = listEntries(window, "previewList");
    return s;
}

// Waits until the preview's first entry is `first` (or its sentence is shown when `first` is
// empty) and answers what it shows.
Shown waitForFirst(QWidget* window, const QString& first)
{
    Shown s;
    // Each poll overwrites `s`, so after a timeout the message below still reports what was last
    // on screen. The emptiness test must come before entries[0], because indexing an empty list is
    // not allowed; value(0) in the message gives an empty string instead.
    const bool reached = waitFor([&] {
        s = shownBy(window);
        return first.isEmpty() ? !s.reason.isEmpty()
                               : (!s.entries.isEmpty() && s.entries[0] == first);
    });
    EXPECT_TRUE(reached) << "first entry " << s.entries.value(0).toStdString() << ", sentence "
                         << s.reason.toStdString() << ", wanted " << first.toStdString();
    return s;
}

// The words a mini-month calendar gives for a day (its tooltip and what it reads out); empty
// when no calendar shows the day's month. The calendars are found by name and called through
// their meta-objects, since the dialogs live in the loaded component.
QString dayText(QWidget* window, QDate day)
{
    for (int i = 0; i < 3; ++i) {
        // A calendar gives its month as the first day of that month, so 15 April 2031 is looked up
        // as 1 April 2031. The calendars that show another month are passed over.
        QWidget* month = window->findChild<QWidget*>(QStringLiteral("previewMonth_%1").arg(i));
        if (!month || month->property("month").toDate() != QDate(day.year(), day.month(), 1))
            continue;
        QString text;
        // The call goes by method name, so dayText has to stay invokable with exactly one QDate
        // and a QString result. If the call fails, the text stays empty.
        QMetaObject::invokeMethod(month, "dayText", Q_RETURN_ARG(QString, text), Q_ARG(QDate, day));
        return text;
    }
    return {};
}

// Makes a change and waits until the preview has caught up with it.
Shown afterChange(QWidget* window, const std::function<void()>& change)
{
    QWidget* preview = window->findChild<QWidget*>("preview");
    EXPECT_NE(preview, nullptr);
    if (!preview)
        return {};
    // The count is read before the change so that a refresh which runs inside change() is noticed
    // too. A higher count alone is not enough: a change made of several edits can be refreshed
    // part way, so the wait also needs refreshPending to be false. A change that causes no refresh
    // runs into the timeout and fails.
    const int before = preview->property("refreshCount").toInt();
    change();
    EXPECT_TRUE(waitFor([&] {
        return preview->property("refreshCount").toInt() > before &&
               !preview->property("refreshPending").toBool();
    }));
    return shownBy(window);
}

// The first day of this month.
QDate thisMonth()
{
    // The date is read once, so that year and month belong to the same day even if midnight passes
    // between the two uses.
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

class PreviewTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        QLocale::setDefault(QLocale::c());
        options = editor.as<ICriterionEditorOptions>();
        ASSERT_TRUE(options);
        ASSERT_EQ(options->put_ShowPreview(VARIANT_TRUE), S_OK);
    }
    void TearDown() override
    {
        // The options belong to the thread: the next test must find the defaults.
        if (options) {
            EXPECT_EQ(options->put_ShowPreview(VARIANT_FALSE), S_OK);
            EXPECT_EQ(options->putref_Holidays(nullptr), S_OK);
            EXPECT_EQ(options->put_PreviewCount(zelvane_ui::kDefaultPreviewCount), S_OK);
            EXPECT_EQ(options->put_TimeZone(nullptr), S_OK);
        }
        options = nullptr;
        QLocale::setDefault(QLocale::system());
        EditorTest::TearDown();
    }

    // Every day at 08:00 from Monday 2031-03-03 (far enough ahead to be independent of today).
    static com::Ptr<IDayIntervalCriterion> daily(LONG treatment = zelvane::kHolidaysNormal)
    {
        // An interval of one day without an end gives an unlimited series: 3 March 08:00, 4 March
        // 08:00 and so on. Tests that need a known second entry rely on this.
        auto c = intervalCriterion(1, date(2031, 3, 3), std::nullopt, treatment);
        auto times = timeList({timeOfDay(8, 0)});
        setTimePart(c.get(), times.get());
        return c;
    }

    com::Ptr<IHolidayCalendar> holidays(std::initializer_list<std::pair<DATE, const char*>> days)
    {
        return holidayList(days);
    }

    // A specific-days criterion of the heavy chain, active from `activeStart`.
    static com::Ptr<IDayListCriterion> heavyCriterion(const Heavy& heavy, QDate activeStart)
    {
        auto criterion = make<IDayListCriterion>(CLSID_DayListCriterion);
        com::Ptr<IDaySpecifications> specs;
        EXPECT_EQ(criterion->get_DaySpecifications(specs.put()), S_OK);
        EXPECT_EQ(specs->Add(heavy.chain.get()), S_OK);
        EXPECT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(
                      date(activeStart.year(), activeStart.month(), activeStart.day()))),
                  S_OK);
        return criterion;
    }
    // Edits of the Date and Time Selection dialog that keep the heavy rule heavy.
    static std::vector<std::function<void()>> treatmentEdits(QWidget* dialog)
    {
        std::vector<std::function<void()>> edits;
        for (const char* option :
             {"holidayTreatment_1", "holidayTreatment_0", "holidayTreatment_1"})
            edits.push_back([dialog, option] { click(dialog, option); });
        return edits;
    }

    // The gaps of a 5 ms timer, from its making on.
    class StallMeter
    {
    public:
        StallMeter()
        {
            m_tick.setInterval(5);
            QObject::connect(&m_tick, &QTimer::timeout, [this] {
                const qint64 now = m_clock.elapsed();
                m_longest = std::max(m_longest, now - m_last);
                m_last = now;
            });
            m_clock.start();
            m_tick.start();
        }
        // The longest stall judged so far.
        qint64 longest() const { return m_worst; }

        // Measures a window whose preview works out a heavy rule, and edits that keep it heavy.
        void measure(QWidget* window, const std::vector<std::function<void()>>& edits)
        {
            QWidget* preview = window->findChild<QWidget*>("preview");
            ASSERT_NE(preview, nullptr);
            // The window has opened (waiting at most about 100 ms for the preview): from here
            // on nothing may stall it.
            restart();
            bool sawWorking = false;
            auto settled = [&] {
                sawWorking = sawWorking || preview->property("working").toBool();
                return !preview->property("refreshPending").toBool();
            };
            EXPECT_TRUE(waitFor(settled, 60000));
            // Edits, each measured from the click until its answer is shown. A machine busy
            // with other work can hold any thread for a while; a preview worked out on the GUI
            // thread stalls every edit for a second or more, so the best of the edits is judged.
            qint64 best = std::numeric_limits<qint64>::max();
#ifdef __SANITIZE_ADDRESS__
            // Instrumented, each answer takes the heavy rule seconds: one edit shows the pane
            // working and never stale, and the stall is judged in the build users run.
            const std::size_t editsMeasured = std::min<std::size_t>(edits.size(), 1);
#else
            const std::size_t editsMeasured = edits.size();
#endif
            for (std::size_t i = 0; i < editsMeasured; ++i) {
                SCOPED_TRACE(i);
                restart();
                const int before = preview->property("refreshCount").toInt();
                edits[i]();
                QApplication::processEvents();
                // Until the new answer is there, the pane says it is working, never the old
                // answer.
                const Shown meanwhile = shownBy(window);
                if (preview->property("refreshCount").toInt() == before)
                    EXPECT_TRUE(meanwhile.reason.startsWith("Still working"))
                        << meanwhile.reason.toStdString();
                EXPECT_TRUE(waitFor(
                    [&] { return settled() && preview->property("refreshCount").toInt() > before; },
                    60000));
                // The timer's next tick, which measures a stall that ended with the answer.
                const qint64 answered = m_clock.elapsed();
                EXPECT_TRUE(waitFor([&] { return m_last >= answered; }));
                best = std::min(best, m_longest);
            }
            EXPECT_TRUE(sawWorking);
#ifndef __SANITIZE_ADDRESS__
            // (Instrumented for the sanitizers, every line the GUI thread runs is several times
            // slower: the bound holds for the build users run.)
            EXPECT_LT(best, 50) << "the event loop stalled " << best << " ms";
#endif
            m_worst = std::max(m_worst, best);
        }

    private:
        void restart()
        {
            m_longest = 0;
            m_last = m_clock.elapsed();
        }

        QElapsedTimer m_clock;
        QTimer m_tick;
        qint64 m_last = 0;
        qint64 m_longest = 0;
        qint64 m_worst = 0;
    };

    // The heavy criterion from next year on, read in `zone` unless null, opened and edited.
    void expectTheHeavyCriterionNeverFreezesTheWindow(const char16_t* zone);

    // A second interface of the object in `editor`, with settings that all editors of the thread
    // share.
    com::Ptr<ICriterionEditorOptions> options;
};

// --- The options interface -------------------------------------------------------------------

TEST_F(PreviewTest, OptionsStartAtTheirDefaultsAndAreSharedByTheThreadsEditors)
{
    // SetUp has already switched the preview on, so it is switched off again here; the count and
    // the calendar are read as the test finds them.
    ASSERT_EQ(options->put_ShowPreview(VARIANT_FALSE), S_OK);
    // The variables start with values other than the expected ones, so a getter that answers S_OK
    // without writing its result fails the test.
    VARIANT_BOOL show = VARIANT_TRUE;
    LONG count = 0;
    com::Ptr<IHolidayCalendar> calendar;
    EXPECT_EQ(options->get_ShowPreview(&show), S_OK);
    EXPECT_EQ(show, VARIANT_FALSE);
    EXPECT_EQ(options->get_PreviewCount(&count), S_OK);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(options->get_Holidays(calendar.put()), S_OK);
    EXPECT_FALSE(calendar);

    // A second editor of the thread sees what the first one set.
    const auto given = holidays({{date(2031, 3, 17), "Saint Patrick's Day"}});
    // Each value differs from what was read above, so the second editor cannot pass by merely
    // answering the defaults.
    ASSERT_EQ(options->put_ShowPreview(VARIANT_TRUE), S_OK);
    ASSERT_EQ(options->put_PreviewCount(42), S_OK);
    ASSERT_EQ(options->putref_Holidays(given.get()), S_OK);
    auto second = make<_CriterionEditor>(CLSID_CriterionEditor).as<ICriterionEditorOptions>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get_ShowPreview(&show), S_OK);
    EXPECT_EQ(show, VARIANT_TRUE);
    EXPECT_EQ(second->get_PreviewCount(&count), S_OK);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(second->get_Holidays(calendar.put()), S_OK);
    EXPECT_EQ(calendar.get(), given.get());
    // One object: the options answer the editor's identity.
    EXPECT_EQ(com::Ptr<IUnknown>(second.as<IUnknown>()).get(),
              com::Ptr<IUnknown>(second.as<_CriterionEditor>().as<IUnknown>()).get());
}

TEST_F(PreviewTest, PreviewCountOutsideOneToHundredIsRefusedWithErrorInfo)
{
    // 0 and 101 lie directly beside the allowed range; the good values further down are its two
    // ends.
    for (const LONG bad : {0, -1, 101, 1000000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(options->put_PreviewCount(bad), E_INVALIDARG);
        com::Ptr<IErrorInfo> info;
        // GetErrorInfo takes the error object off the thread, so each round has to find one set by
        // its own refused call and not a leftover of the round before.
        ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
        com::Bstr text;
        info->GetDescription(text.put());
        EXPECT_FALSE(text.view().empty());
        LONG count = 0;
        EXPECT_EQ(options->get_PreviewCount(&count), S_OK);
        // A refused value must not be stored: the count is still the default of 10 after each
        // attempt.
        EXPECT_EQ(count, 10);
    }
    for (const LONG good : {1, 100}) {
        EXPECT_EQ(options->put_PreviewCount(good), S_OK);
    }
}

TEST_F(PreviewTest, OptionsAreLateBoundThroughTheirOwnDispatchTable)
{
    // Answers DISPID_UNKNOWN for a name that the interface does not know, so a failed lookup can
    // be compared like an id. The cast is needed because GetIDsOfNames takes its names as
    // non-const strings.
    auto dispatchId = [](IDispatch* d, const char16_t* name) {
        DISPID id = DISPID_UNKNOWN;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        const HRESULT hr = d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
        return SUCCEEDED(hr) ? id : DISPID_UNKNOWN;
    };
    EXPECT_EQ(dispatchId(options.get(), u"ShowPreview"), zelvane_ui::DISPID_ShowPreview);
    // The small first letter is deliberate: names are looked up without regard to case.
    EXPECT_EQ(dispatchId(options.get(), u"holidays"), zelvane_ui::DISPID_Holidays);
    EXPECT_EQ(dispatchId(options.get(), u"PreviewCount"), zelvane_ui::DISPID_PreviewCount);
    // The editor's own table is as it was.
    EXPECT_EQ(dispatchId(editor.get(), u"PreviewCount"), DISPID_UNKNOWN);
    EXPECT_EQ(dispatchId(editor.get(), u"EditCriterion"), zelvane_ui::DISPID_EditCriterion);

    com::Variant value = com::Variant::fromLong(25);
    // Automation expects the new value of a property put as an argument named DISPID_PROPERTYPUT.
    // That is why DISPPARAMS counts one argument and one named argument, while the property get
    // below passes none.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&value, &named, 1, 1};
    EXPECT_EQ(options->Invoke(zelvane_ui::DISPID_PreviewCount, GUID_NULL, 0, DISPATCH_PROPERTYPUT,
                              &put, nullptr, nullptr, nullptr),
              S_OK);
    com::Variant result;
    DISPPARAMS none{};
    EXPECT_EQ(options->Invoke(zelvane_ui::DISPID_PreviewCount, GUID_NULL, 0, DISPATCH_PROPERTYGET,
                              &none, result.put(), nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 25);

    com::Variant tooMany = com::Variant::fromLong(101);
    DISPPARAMS bad{&tooMany, &named, 1, 1};
    EXCEPINFO info{};
    // Through Invoke a failing setter is reported as DISP_E_EXCEPTION, and its own code,
    // E_INVALIDARG, arrives in the scode of EXCEPINFO.
    EXPECT_EQ(options->Invoke(zelvane_ui::DISPID_PreviewCount, GUID_NULL, 0, DISPATCH_PROPERTYPUT,
                              &bad, nullptr, &info, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_INVALIDARG);
    // The caller of Invoke owns the strings in EXCEPINFO. SysFreeString accepts null, so fields
    // that were not filled need no test.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
}

TEST_F(PreviewTest, TheEditorsTimeZoneIsCheckedAndGivenToNewCriteria)
{
    com::Bstr zone;
    ASSERT_EQ(options->get_TimeZone(zone.put()), S_OK);
    EXPECT_TRUE(zone.empty());
    for (const char16_t* bad : {u"Europe/Berln", u"+02:00", u"Bogus"}) {
        EXPECT_EQ(options->put_TimeZone(com::Bstr(bad).get()), E_INVALIDARG);
        com::Ptr<IErrorInfo> info;
        ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
        com::Bstr text;
        info->GetDescription(text.put());
        EXPECT_NE(text.view().find(bad), std::u16string_view::npos);
    }
    ASSERT_EQ(options->get_TimeZone(zone.put()), S_OK);
    EXPECT_TRUE(zone.empty());
    ASSERT_EQ(options->put_TimeZone(com::Bstr(u"Asia/Kathmandu").get()), S_OK);
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"TimeZone")};
    ASSERT_EQ(options->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, zelvane_ui::DISPID_TimeZone);

    driver.when("Date and Time Selection", [](QWidget* dialog) { click(dialog, "OK"); });
    ICriterion* raw = nullptr;
    LONG result = -1;
    ASSERT_EQ(editor->NewCriterion(&raw, &result), S_OK);
    com::Ptr<ICriterion> created = com::Ptr<ICriterion>::adopt(raw);
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    ASSERT_EQ(created.as<IZonedOccurrences>()->get_TimeZone(zone.put()), S_OK);
    EXPECT_EQ(zone.view(), u"Asia/Kathmandu");
}

TEST_F(PreviewTest, SwitchingTheKindKeepsTheZoneAndThePolicy)
{
    // Specific days, the 1st of every month, read in Kathmandu (no clock changes, so no warning
    // on OK) and skipping gaps; it leaves the dialog as every N days.
    auto day = daysOfMonth({1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    auto list = dayListCriterion({day.get()});
    auto zoned = list.as<IZonedOccurrences>();
    ASSERT_EQ(zoned->put_TimeZone(com::Bstr(u"Asia/Kathmandu").get()), S_OK);
    ASSERT_EQ(zoned->put_ClockChanges(zelvane::kClockChangesSkip), S_OK);
    com::Ptr<ICriterion> criterion = asCriterion(list);
    const LONG result = edit(criterion, [](QWidget* dialog) {
        click(dialog, "everyXDays");
        click(dialog, "OK");
    });
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    ASSERT_TRUE(criterion.as<IDayIntervalCriterion>());
    com::Bstr zone;
    LONG policy = 0;
    ASSERT_EQ(criterion.as<IZonedOccurrences>()->get_TimeZone(zone.put()), S_OK);
    ASSERT_EQ(criterion.as<IZonedOccurrences>()->get_ClockChanges(&policy), S_OK);
    EXPECT_EQ(zone.view(), u"Asia/Kathmandu");
    EXPECT_EQ(policy, zelvane::kClockChangesSkip);
}

TEST_F(PreviewTest, InAZoneTheListShowsWallClockTimesAbbreviationsAndClockChanges)
{
    // Every day at 2:30 from Saturday 8 March 2031; New York's clocks go forward on the 9th.
    ASSERT_EQ(options->put_PreviewCount(3), S_OK);
    for (const LONG policy : {zelvane::kClockChangesMove, zelvane::kClockChangesSkip}) {
        SCOPED_TRACE(policy);
        auto c = intervalCriterion(1, date(2031, 3, 8), std::nullopt, zelvane::kHolidaysNormal);
        setTimePart(c.get(), timeList({timeOfDay(2, 30)}).get());
        auto zoned = c.as<IZonedOccurrences>();
        ASSERT_EQ(zoned->put_TimeZone(com::Bstr(u"America/New_York").get()), S_OK);
        ASSERT_EQ(zoned->put_ClockChanges(policy), S_OK);
        inspect(asCriterion(c), [policy](QWidget* dialog) {
            const Shown s = waitForFirst(dialog, "Saturday, 8 Mar 2031 02:30:00 EST");
            const QString change =
                policy == zelvane::kClockChangesMove
                    ? "Sunday, 9 Mar 2031 03:30:00 EDT, moved by the clock change"
                    : "Sunday, 9 Mar 2031 02:30:00, skipped by the clock change";
            // The abbreviation again only where it changes.
            const QString after = policy == zelvane::kClockChangesMove
                                      ? "Monday, 10 Mar 2031 02:30:00"
                                      : "Monday, 10 Mar 2031 02:30:00 EDT";
            EXPECT_EQ(s.entries, QStringList({"Saturday, 8 Mar 2031 02:30:00 EST", change, after}));
            EXPECT_NE(s.description.indexOf("New York time"), -1) << s.description.toStdString();
            const QString tip = dayText(dialog, QDate(2031, 3, 9));
            EXPECT_NE(tip.indexOf(policy == zelvane::kClockChangesMove
                                      ? "03:30:00 EDT, moved by the clock change"
                                      : "02:30:00, skipped by the clock change"),
                      -1)
                << tip.toStdString();
            EXPECT_EQ(tip.indexOf("fires") != -1, policy == zelvane::kClockChangesMove)
                << tip.toStdString();
            EXPECT_NE(dayText(dialog, QDate(2031, 3, 10)).indexOf("fires, first at 02:30:00"), -1);
        });
    }
}

// --- Preview off and on ----------------------------------------------------------------------

std::map<QString, QRect> geometries(QWidget* window)
{
    std::map<QString, QRect> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Leaves out the controls that only the preview adds, and Qt's internal helper widgets,
        // whose names begin with "qt_". What remains can be compared as a whole: a control that is
        // missing, added, moved or resized makes two maps unequal. Positions are relative to the
        // parent widget.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("preview")) &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            found[w->objectName()] = w->geometry();
    }
    return found;
}

TEST_F(PreviewTest, WithoutPreviewTheDialogsHaveNoneAndWithItTheControlsKeepTheirPlaces)
{
    struct Look
    {
        QSize size;
        std::map<QString, QRect> controls;
        bool preview = false;
        QSize daysSize;
        std::map<QString, QRect> daysControls;
        bool daysPreview = false;
    };
    // Opens both dialogs once with the given setting and returns what was measured. The option is
    // set before inspect() so that the dialog is built with it. `seen` may be filled by reference
    // from the steps, because inspect() comes back only after the windows have closed.
    auto look = [&](bool show) {
        Look seen;
        EXPECT_EQ(options->put_ShowPreview(show ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
        inspect(
            asCriterion(daily()),
            [&](QWidget* dialog) {
                // The measuring comes before the clicks, so that the state of the dialog is the
                // one it opened with.
                seen.size = dialog->size();
                seen.controls = geometries(dialog);
                seen.preview = dialog->findChild<QWidget*>("preview") != nullptr;
                click(dialog, "specifyDays");
                click(dialog, "daySpecAdd");
            },
            [&] {
                driver.when(kDaySelectTitle, [&](QWidget* days) {
                    seen.daysSize = days->size();
                    seen.daysControls = geometries(days);
                    seen.daysPreview = days->findChild<QWidget*>("preview") != nullptr;
                    click(days, "Cancel");
                });
            });
        return seen;
    };
    const Look off = look(false);
    const Look on = look(true);
    EXPECT_FALSE(off.preview);
    EXPECT_FALSE(off.daysPreview);
    EXPECT_TRUE(on.preview);
    EXPECT_TRUE(on.daysPreview);
    // The preview may only make the dialogs wider. Equal heights and equal control maps show that
    // it takes its room beside the existing controls and pushes none of them away.
    EXPECT_GT(on.size.width(), off.size.width());
    EXPECT_EQ(on.size.height(), off.size.height());
    EXPECT_GT(on.daysSize.width(), off.daysSize.width());
    EXPECT_EQ(on.daysSize.height(), off.daysSize.height());
    EXPECT_EQ(on.controls, off.controls);
    EXPECT_EQ(on.daysControls, off.daysControls);
}

TEST_F(PreviewTest, ListsTheNextOccurrencesFromAFutureActiveStart)
{
    // With three entries the whole list can be compared, which also shows that nothing follows the
    // third.
    ASSERT_EQ(options->put_PreviewCount(3), S_OK);
    inspect(asCriterion(daily()), [](QWidget* dialog) {
        const Shown s = waitForFirst(dialog, "Monday, 3 Mar 2031 08:00:00");
        EXPECT_EQ(s.entries,
                  QStringList({"Monday, 3 Mar 2031 08:00:00", "Tuesday, 4 Mar 2031 08:00:00",
                               "Wednesday, 5 Mar 2031 08:00:00"}));
        EXPECT_FALSE(s.description.isEmpty());
        EXPECT_TRUE(s.reason.isEmpty());
        EXPECT_NE(dayText(dialog, QDate(2031, 3, 4)).indexOf("fires"), -1);
        // The months from the start's month, marked from the active start on.
        EXPECT_EQ(dayText(dialog, QDate(2031, 3, 2)).indexOf("fires"), -1);
        // The last day of the third calendar lies far behind the three listed entries, so the
        // marks in the calendars do not depend on the preview count.
        EXPECT_NE(dayText(dialog, QDate(2031, 5, 31)).indexOf("fires"), -1);
    });
}

TEST_F(PreviewTest, ARuleFiringEveryMinuteMarksEveryDayOfTheThreeMonths)
{
    // The rule fires 1440 times a day, which makes 129,600 occurrences in the 90 days from 3 March
    // to 31 May. The ten listed entries cover only the first ten minutes, so the marks of the
    // later days must be found in another way than from the list.
    auto c = intervalCriterion(1, date(2031, 3, 3));
    auto times = timeInterval(1, zelvane::kUnitMinutes, timeOfDay(0, 0), timeOfDay(23, 59));
    setTimePart(c.get(), times.get());
    inspect(asCriterion(c), [](QWidget* dialog) {
        const Shown s = waitForFirst(dialog, "Monday, 3 Mar 2031 00:00:00");
        EXPECT_EQ(s.entries.value(1), "Monday, 3 Mar 2031 00:01:00");
        for (const QDate day : {QDate(2031, 3, 3), QDate(2031, 4, 15), QDate(2031, 5, 31)}) {
            EXPECT_NE(dayText(dialog, day).indexOf("fires, first at 00:00"), -1)
                << dayText(dialog, day).toStdString();
        }
    });
}

TEST_F(PreviewTest, FollowsEveryKindOfChange)
{
    // One edit and the list expected after it. An empty `second` is not checked, and an empty
    // `first` means that a sentence has to replace the list.
    struct Case
    {
        const char* name;
        std::function<void(QWidget*)> change;
        QString first;  // the first entry afterwards, or empty for a sentence
        QString second; // the second entry, when it tells the change apart
    };
    // Every case starts from daily(). An interval of 7 moves the second entry from 4 to 10 March.
    // A start time of 09:00 comes after the 08:00 of 3 March, so that occurrence drops out and 4
    // March becomes the first.
    const Case cases[] = {
        {"day interval typed", [](QWidget* d) { typeInto(d, "daysX", "7"); },
         "Monday, 3 Mar 2031 08:00:00", "Monday, 10 Mar 2031 08:00:00"},
        {"active start", [](QWidget* d) { setPickerValue(d, "activeStartDate", date(2031, 3, 7)); },
         "Friday, 7 Mar 2031 08:00:00", "Saturday, 8 Mar 2031 08:00:00"},
        {"active start time",
         [](QWidget* d) { setPickerValue(d, "activeStartTime", timeOfDay(9, 0)); },
         "Tuesday, 4 Mar 2031 08:00:00",
         {}},
        {"time added to the list",
         [](QWidget* d) {
             // The new time joins the existing one and the preview sorts by time, so 3 March now
             // fires at 06:30 and again at 08:00.
             setPickerValue(d, "selectedTime", timeOfDay(6, 30));
             click(d, "updateTime");
         },
         "Monday, 3 Mar 2031 06:30:00", "Monday, 3 Mar 2031 08:00:00"},
        {"time deleted from the list",
         [](QWidget* d) {
             setPickerValue(d, "selectedTime", timeOfDay(6, 30));
             click(d, "updateTime");
             // Row 0 is the 08:00 entry, as the expected result keeps 06:30 on both days. The rows
             // of the list box therefore do not follow the time of day.
             clickListEntry(d, "timeList", 0);
             click(d, "deleteTime");
         },
         "Monday, 3 Mar 2031 06:30:00", "Tuesday, 4 Mar 2031 06:30:00"},
        {"time interval option",
         [](QWidget* d) {
             // The interval replaces the time list, so 08:00 no longer decides anything. Six units
             // of the entry with index 1 lead from 00:00 to 06:00, which shows that this entry
             // means hours.
             click(d, "timeOption_0");
             typeInto(d, "timeX", "6");
             control<QComboBox>(d, "timeInterval")->setCurrentIndex(1);
             setPickerValue(d, "rangeStartTime", timeOfDay(0, 0));
             setPickerValue(d, "rangeEndTime", timeOfDay(23, 59));
         },
         "Monday, 3 Mar 2031 00:00:00", "Monday, 3 Mar 2031 06:00:00"},
        {"active end before the start",
         [](QWidget* d) {
             // An end on 1 January 2031 lies before the start on 3 March, so there is no
             // occurrence left to list.
             click(d, "enableActiveEnd");
             setPickerValue(d, "activeEndDate", date(2031, 1, 1));
         },
         {},
         {}},
        {"day interval not a number", [](QWidget* d) { typeInto(d, "daysX", "x"); }, {}, {}},
        {"specific days without any", [](QWidget* d) { click(d, "specifyDays"); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new criterion and a new dialog, so no edit carries over into the next
        // case.
        inspect(asCriterion(daily()), [&](QWidget* dialog) {
            // The refresh made on opening has to be finished first; otherwise afterChange() could
            // take it for the answer to the edit.
            waitForFirst(dialog, "Monday, 3 Mar 2031 08:00:00");
            const Shown s = afterChange(dialog, [&] { c.change(dialog); });
            if (c.first.isEmpty()) {
                EXPECT_FALSE(s.reason.isEmpty());
                EXPECT_TRUE(s.entries.isEmpty());
            } else {
                EXPECT_EQ(s.entries.value(0), c.first);
                EXPECT_TRUE(s.reason.isEmpty()) << s.reason.toStdString();
            }
            if (!c.second.isEmpty()) {
                EXPECT_EQ(s.entries.value(1), c.second);
            }
        });
    }
}

TEST_F(PreviewTest, SaysWhyInOneSentenceInsteadOfAMessageBox)
{
    QString interval;
    inspect(asCriterion(daily()), [&](QWidget* dialog) {
        interval = afterChange(dialog, [&] { typeInto(dialog, "daysX", "abc"); }).reason;
        // No message box: the dialog is still the active modal window.
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    });
    EXPECT_EQ(interval, "The day interval is not a number.");
}

TEST_F(PreviewTest, HolidaysAreNamedMarkedAndLeftOutByTheTreatment)
{
    ASSERT_EQ(options->putref_Holidays(holidays({{date(2031, 3, 4), "Carnival"}}).get()), S_OK);
    ASSERT_EQ(options->put_PreviewCount(2), S_OK);
    inspect(asCriterion(daily(zelvane::kHolidaysNormal)), [](QWidget* dialog) {
        // 4 March is an ordinary occurrence under this treatment: it stays in the list and only
        // gets the holiday's name after a dash.
        Shown s = waitForFirst(dialog, "Monday, 3 Mar 2031 08:00:00");
        EXPECT_EQ(s.entries.value(1),
                  QString::fromUtf8("Tuesday, 4 Mar 2031 08:00:00 \u2013 Carnival"));
        EXPECT_NE(dayText(dialog, QDate(2031, 3, 4)).indexOf("holiday: Carnival"), -1);

        // This treatment skips holidays, so the second entry jumps from 4 to 5 March, and the
        // calendar gives the reason for the gap.
        s = afterChange(dialog, [&] { click(dialog, "holidayTreatment_1"); });
        EXPECT_EQ(s.entries.value(1), "Wednesday, 5 Mar 2031 08:00:00");
        const QString removed = dayText(dialog, QDate(2031, 3, 4));
        EXPECT_EQ(removed.indexOf("fires"), -1);
        EXPECT_NE(removed.indexOf("left out by the holiday treatment"), -1);

        // Now the rule fires on holidays only. The calendar knows a single one, so the list ends
        // after one entry although two are allowed.
        s = afterChange(dialog, [&] { click(dialog, "holidayTreatment_2"); });
        EXPECT_EQ(s.entries,
                  QStringList({QString::fromUtf8("Tuesday, 4 Mar 2031 08:00:00 \u2013 Carnival")}));
    });
}

// A calendar whose rules take too much work to list (400 rules of every day, without end) is
// asked day by day, as a host's calendar is.
TEST_F(PreviewTest, ACalendarTooLargeToListIsAskedDayByDay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 400; ++i)
        text += "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:01000101\r\nRRULE:FREQ=DAILY\r\n"
                "SUMMARY:Rest\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    const QString path = dir.filePath("rest.ics");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.data(), static_cast<qint64>(text.size()));
    out.close();
    auto list = make<IHolidayList>(CLSID_HolidayCalendar);
    ASSERT_EQ(list->LoadICalendar(bstr(path).get()), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), E_FAIL) << "the case this test is about";
    ASSERT_EQ(options->putref_Holidays(list.as<IHolidayCalendar>().get()), S_OK);
    ASSERT_EQ(options->put_PreviewCount(1), S_OK);
    inspect(asCriterion(daily(zelvane::kHolidaysNormal)), [](QWidget* dialog) {
        waitForFirst(dialog, QString::fromUtf8("Monday, 3 Mar 2031 08:00:00 \u2013 Rest"));
        EXPECT_NE(dayText(dialog, QDate(2031, 3, 4)).indexOf("holiday: Rest"), -1);
    });
}

void PreviewTest::expectTheHeavyCriterionNeverFreezesTheWindow(const char16_t* zone)
{
    const QDate first(QDate::currentDate().year() + 1, 1, 1);
    const Heavy heavy = heavyRule(first);
    ASSERT_EQ(options->putref_Holidays(heavy.calendar.get()), S_OK);
    auto criterion = heavyCriterion(heavy, first);
    if (zone)
        ASSERT_EQ(criterion.as<IZonedOccurrences>()->put_TimeZone(com::Bstr(zone).get()), S_OK);
    StallMeter meter;
    inspect(asCriterion(criterion),
            [&](QWidget* dialog) { meter.measure(dialog, treatmentEdits(dialog)); });
    RecordProperty("longest_stall_ms", static_cast<int>(meter.longest()));
}

// A rule that takes the engine long: 999 chained day specifications, each the 1st business day
// counted from its base and then back to the first day of a calendar where every day of next
// year and the six after it is a holiday, the rule active from that first day. The preview is
// worked out off the GUI thread: a timer every 5 ms keeps running on time (no gap of 50 ms or more)
// while the window is open and after an edit, the pane says it is still working until the answer is
// there, and never shows the old rule's answer meanwhile.
TEST_F(PreviewTest, AHeavyRuleNeverFreezesTheWindow)
{
    expectTheHeavyCriterionNeverFreezesTheWindow(nullptr);
}

// The same criterion read in a time zone: its instants are worked out off the GUI thread too.
TEST_F(PreviewTest, AHeavyRuleReadInAZoneNeverFreezesTheWindow)
{
    expectTheHeavyCriterionNeverFreezesTheWindow(u"Europe/Berlin");
}

// The chain alone in Select Days, opened from a criterion that leaves holidays out: from today
// on, every day the chain gives is a holiday for seven years. March is ticked and unticked,
// which keeps the rule as heavy.
TEST_F(PreviewTest, AHeavySelectDaysRuleNeverFreezesTheWindow)
{
    const QDate first(QDate::currentDate().year() + 1, 1, 1);
    const Heavy heavy = heavyRule(first);
    ASSERT_EQ(options->putref_Holidays(heavy.calendar.get()), S_OK);
    // Active after the holidays, where the criterion itself is light.
    auto criterion = heavyCriterion(heavy, first.addYears(8));
    ASSERT_EQ(criterion.as<IDateTimeCriterion>()->put_HolidayTreatment(zelvane::kHolidaysSkip),
              S_OK);
    StallMeter meter;
    bool measured = false;
    inspect(
        asCriterion(criterion),
        [&](QWidget* dialog) {
            clickListEntry(dialog, "daySpecificationList", 0);
            click(dialog, "daySpecEdit");
        },
        [&] {
            driver.when(kDaySelectTitle, [&](QWidget* days) {
                auto* march = control<QCheckBox>(days, "selectedMonths_2");
                std::vector<std::function<void()>> edits;
                for (int i = 0; i < 3; ++i)
                    edits.push_back([march] { march->click(); });
                meter.measure(days, edits);
                measured = true;
                click(days, "Cancel");
            });
        });
    EXPECT_TRUE(measured);
    RecordProperty("longest_stall_ms", static_cast<int>(meter.longest()));
}

TEST_F(PreviewTest, ACriterionsOwnCalendarComesBeforeTheEditors)
{
    // Both calendars name the same day differently, so the text of the entry tells which of them
    // was asked.
    ASSERT_EQ(options->putref_Holidays(holidays({{date(2031, 3, 4), "Editor's day"}}).get()), S_OK);
    const auto own = holidays({{date(2031, 3, 4), "Own day"}});
    auto criterion = daily();
    ASSERT_EQ(criterion.as<IOccurrences>()->putref_Holidays(own.get()), S_OK);
    ASSERT_EQ(options->put_PreviewCount(2), S_OK);
    // The editor takes the criterion by reference and may put another object in its place on OK.
    // What was confirmed is therefore read through `ref` and not through `criterion`.
    com::Ptr<ICriterion> ref = asCriterion(criterion);
    const LONG result = edit(ref, [](QWidget* dialog) {
        const Shown s = waitForFirst(dialog, "Monday, 3 Mar 2031 08:00:00");
        EXPECT_EQ(s.entries.value(1),
                  QString::fromUtf8("Tuesday, 4 Mar 2031 08:00:00 \u2013 Own day"));
        click(dialog, "OK");
    });
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    com::Ptr<IHolidayCalendar> kept;
    ASSERT_EQ(ref.as<IOccurrences>()->get_Holidays(kept.put()), S_OK);
    ASSERT_TRUE(kept);
    com::Bstr name;
    ASSERT_EQ(kept->HolidayName(date(2031, 3, 4), name.put()), S_OK);
    EXPECT_EQ(qstr(name), "Own day");
}

TEST_F(PreviewTest, OkGivesTheEditorsCalendarToACriterionWithoutOne)
{
    const auto calendar = holidays({{date(2031, 3, 4), "Carnival"}});
    ASSERT_EQ(options->putref_Holidays(calendar.get()), S_OK);
    com::Ptr<ICriterion> criterion = asCriterion(daily());
    const LONG result = edit(criterion, [](QWidget* dialog) { click(dialog, "OK"); });
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    com::Ptr<IHolidayCalendar> given;
    ASSERT_EQ(criterion.as<IOccurrences>()->get_Holidays(given.put()), S_OK);
    // The pointers are compared, so the criterion must refer to the very calendar of the options
    // and not to one with the same days.
    EXPECT_EQ(given.get(), calendar.get());
}

TEST_F(PreviewTest, CancelLeavesTheCallersCriterionUntouched)
{
    // A second reference to the object is kept, so that the test can tell afterwards whether the
    // caller's pointer was exchanged and whether the object itself was changed.
    const auto original = daily();
    com::Ptr<ICriterion> criterion = asCriterion(original);
    com::Bstr before;
    ASSERT_EQ(original->get_Description(before.put()), S_OK);
    const LONG result = edit(criterion, [](QWidget* dialog) {
        const Shown s = afterChange(dialog, [&] {
            typeInto(dialog, "daysX", "5");
            click(dialog, "holidayTreatment_1");
            setPickerValue(dialog, "selectedTime", timeOfDay(6, 30));
            click(dialog, "updateTime");
        });
        // With 06:30 added, the old 08:00 moves to second place on the same day. This proves that
        // the edits had reached the preview before Cancel, so the checks below are not passed by
        // edits that never took effect.
        EXPECT_EQ(s.entries.value(1), "Monday, 3 Mar 2031 08:00:00");
        click(dialog, "Cancel");
    });
    EXPECT_EQ(result, zelvane_ui::kCancelled);
    EXPECT_EQ(criterion.get(), asCriterion(original).get());
    com::Bstr after;
    ASSERT_EQ(original->get_Description(after.put()), S_OK);
    EXPECT_EQ(qstr(after), qstr(before));
    EXPECT_EQ(dayInterval(criterion.get()), 1);
    EXPECT_EQ(timesOf(criterion.get()), std::vector<DATE>({timeOfDay(8, 0)}));
}

TEST_F(PreviewTest, PreviewCountLimitsTheList)
{
    // The two ends of the allowed range and the default. The rule has no end, so only the count
    // limits the list: with 100 entries it would run to 10 June 2031.
    for (const LONG count : {1, 10, 100}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(options->put_PreviewCount(count), S_OK);
        inspect(asCriterion(daily()), [&](QWidget* dialog) {
            const Shown s = waitForFirst(dialog, "Monday, 3 Mar 2031 08:00:00");
            EXPECT_EQ(s.entries.size(), count);
        });
    }
}

TEST_F(PreviewTest, KeyboardReachesMovesAndCopiesThePreview)
{
    ASSERT_EQ(editor->put_HelpFileName(bstr("").get()), S_OK);
    ASSERT_EQ(options->put_PreviewCount(2), S_OK);
    bool helpShown = false;
    inspect(
        asCriterion(daily()),
        [&](QWidget* dialog) {
            waitForFirst(dialog, "Monday, 3 Mar 2031 08:00:00");
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            auto* last = control<QRadioButton>(dialog, "holidayTreatment_2");
            last->setFocus(Qt::TabFocusReason);
            QWidget* preview = control(dialog, "preview");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(preview->isAncestorOf(QApplication::focusWidget()));

            QWidget* month = control(dialog, "previewMonth_0");
            EXPECT_FALSE(month->accessibleName().isEmpty());
            month->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(month->accessibleName(), "Calendar of March 2031");
            QTest::keyClick(month, Qt::Key_Right); // 2 March: before the start
            QTest::keyClick(month, Qt::Key_Right); // 3 March: the first occurrence
            // The focused day's cell is what a screen reader reads.
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(month);
            ASSERT_TRUE(table && table->tableInterface());
            const auto cells = table->tableInterface()->selectedCells();
            ASSERT_EQ(cells.size(), 1);
            EXPECT_NE(cells[0]->text(QAccessible::Name).indexOf("fires"), -1)
                << cells[0]->text(QAccessible::Name).toStdString();

            QTest::keyClick(month, Qt::Key_PageDown);
            EXPECT_TRUE(
                waitFor([&] { return month->accessibleName() == "Calendar of April 2031"; }));
            QTest::keyClick(month, Qt::Key_PageUp);
            EXPECT_TRUE(
                waitFor([&] { return month->accessibleName() == "Calendar of March 2031"; }));

            click(dialog, "previewToday");
            EXPECT_TRUE(waitFor([&] { return month->property("month").toDate() == thisMonth(); }));
            click(dialog, "previewNextMonth");
            click(dialog, "previewPreviousMonth");
            EXPECT_EQ(month->property("month").toDate(), thisMonth());

            QApplication::clipboard()->clear();
            QWidget* list = control(dialog, "previewList");
            list->setFocus();
            QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QApplication::clipboard()->text(),
                      "Monday, 3 Mar 2031 08:00:00\nTuesday, 4 Mar 2031 08:00:00");

            // Ctrl+Shift+C: the rule as iCalendar, for calendar programs and text editors.
            QApplication::clipboard()->clear();
            QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            const QMimeData* data = QApplication::clipboard()->mimeData();
            ASSERT_TRUE(data);
            ASSERT_TRUE(data->hasFormat("text/calendar"));
            const QString calendar = QString::fromUtf8(data->data("text/calendar"));
            EXPECT_TRUE(calendar.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"))
                << calendar.left(80).toStdString();
            EXPECT_EQ(data->text(), calendar);
            EXPECT_NE(calendar.indexOf("DTSTART:20310303T080000"), -1) << calendar.toStdString();

            // Enter presses Help in the preview as everywhere else.
            month->setFocus();
            QTest::keyClick(month, Qt::Key_Return);
        },
        [&] {
            driver.when(QString::fromLatin1(kHelpTitle), [&](QWidget* box) {
                helpShown = true;
                testsupport::ModalDriver::accept(box);
            });
        });
    EXPECT_TRUE(helpShown);
}

// --- Select Days ---------------------------------------------------------------------------

TEST_F(PreviewTest, SelectDaysPreviewsItsDaysAndTheConfirmedSpecificationReachesTheCriterion)
{
    ASSERT_EQ(options->put_PreviewCount(2), S_OK);
    // The 5th of some months, through a criterion that starts in 2031.
    auto criterion = dayListCriterion({});
    EXPECT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(date(2031, 3, 3))), S_OK);
    auto times = timeList({timeOfDay(8, 0)});
    setTimePart(criterion.get(), times.get());
    QStringList daysShown;
    QString daysReason;
    inspect(
        asCriterion(criterion),
        [&](QWidget* dialog) {
            // The criterion has no day specification yet, so the preview starts with a sentence
            // and not with a list.
            EXPECT_TRUE(waitFor([&] { return !shownBy(dialog).reason.isEmpty(); }));
            // Select Days is modal, so this click returns only after the nested step has pressed
            // OK. The first 5th of January, April, July or October after 3 March 2031 is Saturday,
            // 5 April.
            click(dialog, "daySpecAdd");
            waitForFirst(dialog, "Saturday, 5 Apr 2031 08:00:00");
        },
        [&] {
            driver.when(kDaySelectTitle, [&](QWidget* days) {
                click(days, "specificationType_0");
                // No day is chosen yet, so the dialog has to explain itself; the text is kept and
                // checked after the windows are gone.
                daysReason = waitForFirst(days, {}).reason;
                // January, April, July and October only.
                for (int m = 0; m < 12; ++m)
                    control<QCheckBox>(
                        days, QStringLiteral("selectedMonths_%1").arg(m).toLatin1().constData())
                        ->setChecked(m % 3 == 0);
                auto* list = control<QListWidget>(days, "daysOfMonth");
                // The list starts with day 1, so item 4 is the 5th.
                list->item(4)->setCheckState(Qt::Checked);
                EXPECT_TRUE(waitFor([&] { return shownBy(days).entries.size() == 2; }));
                daysShown = shownBy(days).entries;
                click(days, "OK");
            });
        });
    EXPECT_FALSE(daysReason.isEmpty());
    ASSERT_EQ(daysShown.size(), 2);
    // Days only, from today on: the next two 5ths of those months.
    QStringList expected;
    const QLocale c = QLocale::c();
    // Works out the expected days independently by walking from today, which counts itself. On 6
    // January, for example, the result is 5 April and 5 July. (month - 1) % 3 picks the same
    // months as the check boxes above, which count from 0.
    for (QDate day = QDate::currentDate(); expected.size() < 2; day = day.addDays(1)) {
        if (day.day() == 5 && (day.month() - 1) % 3 == 0)
            expected << c.dayName(day.dayOfWeek()) + ", " + c.toString(day, QLocale::ShortFormat);
    }
    EXPECT_EQ(daysShown, expected);
}

// Each kind of day specification, as the Select Days dialog is changed to it, base days
// included; the days are checked against what the kind means, from today on.
TEST_F(PreviewTest, SelectDaysPreviewFollowsEachKind)
{
    ASSERT_EQ(options->put_PreviewCount(3), S_OK);
    // One kind of specification: how to set it in the dialog, and a test for a single day that
    // does not use the engine.
    struct Case
    {
        const char* name;
        std::function<void(QWidget*)> change;
        std::function<bool(QDate)> fits;
    };
    auto allMonths = [](QWidget* days) {
        for (int m = 0; m < 12; ++m)
            control<QCheckBox>(days,
                               QStringLiteral("selectedMonths_%1").arg(m).toLatin1().constData())
                ->setChecked(true);
    };
    auto combo = [](QWidget* days, const char* name, int index) {
        control<QComboBox>(days, name)->setCurrentIndex(index);
    };
    const QDate today = QDate::currentDate();
    // The cases run one after another in the same dialog, so each starts from the controls that
    // the one before it left. Their order matters: the last case has to tick the months again.
    const Case cases[] = {
        {"Mondays",
         [&](QWidget* days) {
             click(days, "specificationType_1");
             allMonths(days);
             control<QListWidget>(days, "specifiedWeekdaysList")
                 ->item(1)
                 ->setCheckState(Qt::Checked);
         },
         [](QDate d) { return d.dayOfWeek() == 1; }},
        {"the day before the last of the month",
         [&](QWidget* days) {
             // With an offset of 1 and the choice for "before", a month of 31 days gives the 30th
             // and one of 28 days the 27th.
             click(days, "specificationType_3");
             typeInto(days, "eomOffset", "1");
             combo(days, "eomOffsetBeforeAfter", 1);
         },
         [](QDate d) { return d.day() == d.daysInMonth() - 1; }},
        {"Easter Sunday",
         [&](QWidget* days) {
             // Easter Sunday falls between 22 March and 25 April, so the check asks for a Sunday
             // in March or April and does not compute the date. The three entries belong to three
             // different years.
             click(days, "specificationType_4");
             typeInto(days, "easterOffset", "0");
         },
         [](QDate d) { return d.dayOfWeek() == 7 && (d.month() == 3 || d.month() == 4); }},
        {"the 1st Friday from the 10th, through a base day confirmed in a nested dialog",
         [&](QWidget* days) {
             click(days, "specificationType_2");
             allMonths(days); // Easter emptied them
             typeInto(days, "floatingOffset", "0");
             combo(days, "occurrence", 1);
             combo(days, "floatingOffsetDayList", 5);
             combo(days, "offsetFrom", 1);
             // Opens a second Select Days dialog on top of this one and returns after it has been
             // confirmed, so the base day is set before afterChange() starts to wait.
             click(days, "selectOffsetBase");
         },
         [](QDate d) { return d.dayOfWeek() == 5 && d.day() >= 10 && d.day() <= 17; }},
    };
    inspect(
        asCriterion(dayListCriterion({})),
        [&](QWidget* dialog) {
            click(dialog, "specifyDays");
            click(dialog, "daySpecAdd");
        },
        [&] {
            // Both steps wait for the same title and are used in the order in which they were
            // queued: this one serves the outer dialog, the next one the dialog for the base day.
            // Exchanged, each would work on the wrong window.
            driver.when(kDaySelectTitle, [&](QWidget* days) {
                allMonths(days);
                for (const Case& c : cases) {
                    SCOPED_TRACE(c.name);
                    const Shown s = afterChange(days, [&] { c.change(days); });
                    EXPECT_EQ(s.entries.size(), 3) << s.reason.toStdString();
                    // Starting from yesterday lets today count as a valid first entry. As `last`
                    // moves along, the entries must also be in rising order without repeats.
                    QDate last = today.addDays(-1);
                    for (const QString& entry : s.entries) {
                        // The entries of this dialog carry no time. The part after the first ", "
                        // drops the name of the weekday, so that "Monday, 3 Mar 2031" is read as
                        // "3 Mar 2031" in the short format of the C locale.
                        const QDate d =
                            QLocale::c().toDate(entry.section(", ", 1), QLocale::ShortFormat);
                        EXPECT_TRUE(d.isValid() && d > last && c.fits(d)) << entry.toStdString();
                        last = d;
                    }
                }
                click(days, "Cancel");
            });
            // The base day of the last case: the 10th of every month.
            driver.when(kDaySelectTitle, [&](QWidget* base) {
                click(base, "specificationType_0");
                allMonths(base);
                control<QListWidget>(base, "daysOfMonth")->item(9)->setCheckState(Qt::Checked);
                click(base, "OK");
            });
        });
}

// The Select Days preview shows the days as the criterion fires them: the treatment the main
// dialog shows is lent to it with the holidays, and a holiday left out says so.
TEST_F(PreviewTest, SelectDaysFollowsTheCriterionsHolidayTreatment)
{
    const QDate today = QDate::currentDate();
    const QDate nextMonth = thisMonth().addMonths(1);
    const QDate holiday = nextMonth.addDays(14); // the 15th
    ASSERT_EQ(options->putref_Holidays(
                  holidays({{date(holiday.year(), holiday.month(), holiday.day()), "Founders Day"}})
                      .get()),
              S_OK);
    ASSERT_EQ(options->put_PreviewCount(2), S_OK);
    // The 15th of every month from today on, in the C locale's words.
    QList<QDate> fifteenths;
    for (QDate d = today; fifteenths.size() < 4; d = d.addDays(1))
        if (d.day() == 15)
            fifteenths << d;
    auto entry = [](QDate d, const char* name = nullptr) {
        QString text = QLocale::c().dayName(d.dayOfWeek()) + ", " +
                       QLocale::c().toString(d, QLocale::ShortFormat);
        if (name)
            text += QString::fromUtf8(" \u2013 ") + QLatin1String(name);
        return text;
    };
    QStringList without, without2;
    for (QDate d : std::as_const(fifteenths))
        if (d != holiday && without.size() < 2)
            without << entry(d);
    struct Seen
    {
        QStringList entries;
        QString tip;
    };
    std::vector<Seen> seen;
    auto days15 = [&](QWidget* days) {
        click(days, "specificationType_0");
        for (int m = 0; m < 12; ++m)
            control<QCheckBox>(days,
                               QStringLiteral("selectedMonths_%1").arg(m).toLatin1().constData())
                ->setChecked(true);
        afterChange(days, [&] {
            control<QListWidget>(days, "daysOfMonth")->item(14)->setCheckState(Qt::Checked);
        });
        EXPECT_TRUE(waitFor([&] { return shownBy(days).entries.size() >= 1; }));
        seen.push_back({shownBy(days).entries, dayText(days, holiday)});
        click(days, "Cancel");
    };
    auto criterion = dayListCriterion({});
    inspect(
        asCriterion(criterion),
        [&](QWidget* dialog) {
            click(dialog, "specifyDays");
            click(dialog, "holidayTreatment_1");
            click(dialog, "daySpecAdd");
            click(dialog, "holidayTreatment_2");
            click(dialog, "daySpecAdd");
            click(dialog, "holidayTreatment_0");
            click(dialog, "daySpecAdd");
        },
        [&] {
            for (int i = 0; i < 3; ++i)
                driver.when(kDaySelectTitle, days15);
        });
    ASSERT_EQ(seen.size(), 3u);
    // "Do not trigger on holidays": the holiday is struck out of the list and the months.
    EXPECT_EQ(seen[0].entries, without);
    EXPECT_EQ(seen[0].tip.indexOf("fires"), -1) << seen[0].tip.toStdString();
    EXPECT_NE(seen[0].tip.indexOf("holiday: Founders Day, left out by the holiday treatment"), -1)
        << seen[0].tip.toStdString();
    // "Trigger only on holidays": the holiday alone.
    EXPECT_EQ(seen[1].entries, QStringList({entry(holiday, "Founders Day")}));
    EXPECT_NE(seen[1].tip.indexOf("fires"), -1) << seen[1].tip.toStdString();
    // No special treatment: every 15th, the holiday named.
    EXPECT_TRUE(seen[2].entries.contains(entry(holiday, "Founders Day")) ||
                fifteenths.indexOf(holiday) >= 2);
    EXPECT_EQ(seen[2].tip.indexOf("left out"), -1) << seen[2].tip.toStdString();
}

// A holiday that the days themselves leave out, such as a business day that is a holiday, says
// so in its tooltip and is struck through.
TEST_F(PreviewTest, AHolidayTheDaysLeaveOutSaysSo)
{
    QDate holiday = thisMonth().addMonths(1).addDays(14);
    while (holiday.dayOfWeek() > 5)
        holiday = holiday.addDays(1);
    ASSERT_EQ(options->putref_Holidays(
                  holidays({{date(holiday.year(), holiday.month(), holiday.day()), "Founders Day"}})
                      .get()),
              S_OK);
    QString inSelectDays, inTheCriterion;
    auto business = make<IDaySpecification>(CLSID_DaySpecification);
    ASSERT_EQ(business->put_Kind(zelvane::KindWeekdays), S_OK);
    for (LONG m = 1; m <= 12; ++m)
        ASSERT_EQ(business->put_Month(m, VARIANT_TRUE), S_OK);
    ASSERT_EQ(business->put_Weekday(10, VARIANT_TRUE), S_OK); // any business day
    auto criterion = dayListCriterion({business.get()});
    inspect(
        asCriterion(criterion),
        [&](QWidget* dialog) {
            EXPECT_TRUE(waitFor([&] { return !shownBy(dialog).entries.isEmpty(); }));
            inTheCriterion = dayText(dialog, holiday);
            clickListEntry(dialog, "daySpecificationList", 0);
            click(dialog, "daySpecEdit");
        },
        [&] {
            driver.when(kDaySelectTitle, [&](QWidget* days) {
                EXPECT_TRUE(waitFor([&] { return !shownBy(days).entries.isEmpty(); }));
                inSelectDays = dayText(days, holiday);
                click(days, "Cancel");
            });
        });
    for (const QString& tip : {inTheCriterion, inSelectDays}) {
        EXPECT_NE(tip.indexOf("holiday: Founders Day, left out: the days chosen exclude holidays"),
                  -1)
            << tip.toStdString();
        EXPECT_EQ(tip.indexOf("fires"), -1) << tip.toStdString();
    }
}

// The list's dates carry four-digit years, as the date pickers do, in the locale's order.
TEST_F(PreviewTest, TheListsDatesHaveFourDigitYears)
{
    ASSERT_EQ(options->put_PreviewCount(1), S_OK);
    for (const auto& [locale, first] : {std::pair{"en_US", "Monday, 3/3/2031 8:00 AM"},
                                        std::pair{"de_DE", "Montag, 03.03.2031 08:00"},
                                        std::pair{"fr_FR", "lundi, 03/03/2031 08:00"}}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        inspect(asCriterion(daily()), [&](QWidget* dialog) {
            const Shown s = waitForFirst(dialog, QString::fromUtf8(first));
            EXPECT_EQ(s.entries.value(0).toStdString(), first);
        });
    }
}

// After Select Days closes with OK, the months follow the list: they show the month of its
// first entry, here the next 29 February, with that day marked.
TEST_F(PreviewTest, TheMonthsFollowTheListAfterSelectDaysConfirms)
{
    ASSERT_EQ(options->put_PreviewCount(2), S_OK);
    QDate leapDay = QDate::currentDate();
    while (leapDay.month() != 2 || leapDay.day() != 29)
        leapDay = leapDay.addDays(1);
    auto criterion = dayListCriterion({});
    auto times = timeList({timeOfDay(8, 0)});
    setTimePart(criterion.get(), times.get());
    QDate shownMonth;
    QString tip;
    inspect(
        asCriterion(criterion),
        [&](QWidget* dialog) {
            EXPECT_TRUE(waitFor([&] { return !shownBy(dialog).reason.isEmpty(); }));
            afterChange(dialog, [&] { click(dialog, "daySpecAdd"); });
            QWidget* month = control(dialog, "previewMonth_0");
            shownMonth = month->property("month").toDate();
            tip = dayText(dialog, leapDay);
        },
        [&] {
            driver.when(kDaySelectTitle, [&](QWidget* days) {
                click(days, "specificationType_0");
                for (int m = 0; m < 12; ++m)
                    control<QCheckBox>(
                        days, QStringLiteral("selectedMonths_%1").arg(m).toLatin1().constData())
                        ->setChecked(m == 1);
                control<QListWidget>(days, "daysOfMonth")->item(28)->setCheckState(Qt::Checked);
                click(days, "OK");
            });
            // Day 29 with February alone is only a warning.
            driver.when(QString::fromLatin1(kViewerTitle), [](QWidget* viewer) {
                testsupport::ModalDriver::clickButton(viewer, "OKButton");
            });
        });
    EXPECT_EQ(shownMonth, QDate(leapDay.year(), 2, 1));
    EXPECT_NE(tip.indexOf("fires"), -1) << tip.toStdString();
}

// A click on a month arrow or Today keeps the keyboard in the preview: Page Up and Page Down
// go on moving the months.
TEST_F(PreviewTest, PageKeysMoveTheMonthsAfterAnArrowIsClicked)
{
    ASSERT_EQ(options->put_PreviewCount(2), S_OK);
    inspect(asCriterion(daily()), [&](QWidget* dialog) {
        waitForFirst(dialog, "Monday, 3 Mar 2031 08:00:00");
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QWidget* month = control(dialog, "previewMonth_0");
        auto shown = [month] { return month->property("month").toDate(); };
        for (const char* arrow : {"previewNextMonth", "previewPreviousMonth", "previewToday"}) {
            SCOPED_TRACE(arrow);
            control(dialog, "daysX")->setFocus();
            QTest::mouseClick(control(dialog, arrow), Qt::LeftButton);
            EXPECT_TRUE(waitFor(
                [&] { return !control(dialog, "preview")->property("refreshPending").toBool(); }));
            const QDate before = shown();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            EXPECT_TRUE(waitFor([&] { return shown() == before.addMonths(1); }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            EXPECT_TRUE(waitFor([&] { return shown() == before; }));
        }
    });
}

// The first row of a frame's line, on its right where no title is: the first row that is not
// the window's own colour.
int frameLineRow(QGroupBox* frame)
{
    const QImage image = frame->grab().toImage();
    const int x = image.width() - 8;
    const QRgb above = image.pixel(x, 0);
    for (int y = 1; y < image.height(); ++y)
        if (image.pixel(x, y) != above)
            return y;
    return -1;
}

// Every frame's line lies above the controls in it, a little clear of the preview's
// description: nothing crosses or touches it, and every control keeps its place.
void expectFrameLinesAboveTheirControls(QWidget* window)
{
    for (QGroupBox* frame : window->findChildren<QGroupBox*>()) {
        SCOPED_TRACE(frame->objectName().toStdString());
        const int line = frameLineRow(frame);
        ASSERT_GT(line, 0);
        for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            const int gap = child->objectName() == QLatin1String("previewDescription") ? 3 : 1;
            EXPECT_GE(child->y(), line + gap) << child->objectName().toStdString() << " at "
                                              << child->y() << ", the line at " << line;
        }
    }
}

TEST_F(PreviewTest, FrameLinesLieAboveTheControlsInThem)
{
    inspect(
        asCriterion(daily()),
        [&](QWidget* dialog) {
            waitForFirst(dialog, "Monday, 3 Mar 2031 08:00:00");
            expectFrameLinesAboveTheirControls(dialog);
            click(dialog, "specifyDays");
            click(dialog, "daySpecAdd");
        },
        [&] {
            driver.when(kDaySelectTitle, [&](QWidget* days) {
                expectFrameLinesAboveTheirControls(days);
                click(days, "Cancel");
            });
        });
}

} // namespace
