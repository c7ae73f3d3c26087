// SPDX-License-Identifier: MIT
// Hosts that let go of objects while their windows are open, call back into the components from
// event handlers and from inside open dialogs, and nest dialogs deeply.
#include "reliability.h"

#include "dlgdayselect_p.h"

#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>

using namespace reliability;

namespace {

// processEvents() alone can leave deleteLater() requests pending, so they are sent explicitly
// first. Tests call this before checking that a window or viewer is gone.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// EditCriterion as a host calls it: the variable is handed in and may be replaced.
LONG editCriterion(_CriterionEditor* editor, com::Ptr<ICriterion>& criterion,
                   HRESULT expected = S_OK)
{
    // The reference moves into the raw variable, which the editor may replace, and adopt() takes
    // over whatever is there afterwards. Keeping the reference in `criterion` during the call
    // would leave it pointing at an object that the editor may already have released.
    ICriterion* raw = criterion.detach();
    LONG result = -1;
    EXPECT_EQ(editor->EditCriterion(&raw, &result), expected);
    criterion = com::Ptr<ICriterion>::adopt(raw);
    return result;
}

com::Ptr<ICriterion> everyDays(LONG days)
{
    auto c = create<IDayIntervalCriterion>(u"Zelvane.DayIntervalCriterion");
    EXPECT_EQ(c->put_DayInterval(days), S_OK);
    return com::Ptr<ICriterion>(c.get());
}

com::Ptr<ICriterion> specificDays()
{
    auto c = create<IDayListCriterion>(u"Zelvane.DayListCriterion");
    com::Ptr<IDaySpecifications> list;
    EXPECT_EQ(c->get_DaySpecifications(list.put()), S_OK);
    auto daySpec = daySpecification({zelvane::KindDaysOfMonth, 0xFFF, 1, 0, 0, 1});
    EXPECT_EQ(list->Add(daySpec.get()), S_OK);
    return com::Ptr<ICriterion>(c.get());
}

// A null criterion or one of another kind gives -1, which differs from the intervals these tests
// use.
LONG dayInterval(ICriterion* criterion)
{
    com::Ptr<IDayIntervalCriterion> c;
    if (!criterion || FAILED(criterion->QueryInterface(IDayIntervalCriterion::iid, c.putVoid())))
        return -1;
    LONG days = -1;
    EXPECT_EQ(c->get_DayInterval(&days), S_OK);
    return days;
}

// A step that confirms the Date and Time Selection dialog with `days` as the day interval.
testsupport::ModalDriver::Step confirmWithDays(LONG days)
{
    // `days` is captured by value because the step runs long after this function has returned.
    return [days](QWidget* dialog) {
        typeInto(dialog, "daysX", QString::number(days));
        click(dialog, "OK");
        // Checked inside the step, straight after OK, so a dialog that refuses the number is
        // reported where it happens.
        EXPECT_FALSE(dialog->isVisible()) << "the nested dialog did not close";
    };
}

} // namespace

class HostMisuseTest : public ServerTest
{
protected:
    void SetUp() override
    {
        editor = create<_CriterionEditor>(u"ZelvaneUI.CriterionEditor");
        ASSERT_TRUE(editor);
    }
    // The editor is released first and its pending deletes are carried out, so nothing of it is
    // left when the base class takes down its own parts.
    void TearDown() override
    {
        editor = nullptr;
        flushDeletes();
        ServerTest::TearDown();
    }

    // Modeless means that ShowErrors returns while the window is still open, which is what lets a
    // test drop the viewer under it. Showing Ignore for warnings provides the OKButton that some
    // cases click.
    com::Ptr<_Viewer> modelessViewer()
    {
        com::Ptr<_Viewer> viewer = create<_Viewer>(u"Faultlens.Viewer");
        EXPECT_EQ(viewer->put_WindowMode(faultlens::kModeless), S_OK);
        EXPECT_EQ(viewer->put_ShowIgnoreForWarnings(VARIANT_TRUE), S_OK);
        return viewer;
    }
    static LONG show(_Viewer* viewer, std::initializer_list<LONG> severities)
    {
        // In/out: the viewer may hand back another reference.
        ErrorItems* errors = errorsWithSeverities(severities).detach();
        LONG result = -1;
        EXPECT_EQ(viewer->ShowErrors(&errors, &result), S_OK);
        // The temporary takes over the reference that came back and releases it at the end of the
        // statement.
        com::Ptr<ErrorItems>::adopt(errors);
        return result;
    }

    com::Ptr<_CriterionEditor> editor;
};

// After the host's reference is gone, the open window has to keep the viewer alive: its rows and
// details still work, and the close is still reported. Once the window closes, the viewer must go
// as well.
TEST_F(HostMisuseTest, ReleasedViewerKeepsItsWindowWorkingAndReportsTheClose)
{
    struct Case
    {
        const char* name;
        // Ignore, Fix and the close box are three ways out, and the last two must report the same
        // button.
        std::function<void(QWidget*)> close;
        SHORT button;
    };
    const Case cases[] = {
        {"Ignore", [](QWidget* w) { click(w, "OKButton"); }, faultlens::kIgnoreButton},
        {"Fix", [](QWidget* w) { click(w, "CancelButton"); }, faultlens::kCloseButton},
        {"close box", [](QWidget* w) { w->close(); }, faultlens::kCloseButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        com::Ptr<_Viewer> viewer = modelessViewer();
        com::Ptr<ClosedSink> sink = ClosedSink::create();
        advise(viewer.get(), sink.get());
        // The host keeps no reference, only this pointer, which the event may use.
        _Viewer* weak = viewer.get();
        SHORT seen = -1;
        // Runs while the window is closing, when the host holds no reference, so the viewer must
        // still answer calls made through the plain pointer.
        sink->onClosed = [&] { EXPECT_EQ(weak->get_selectedButton(&seen), S_OK); };

        // The call returns 0 at once, since no button has been pressed yet.
        EXPECT_EQ(show(viewer.get(), {faultkit::kWarning, faultkit::kWarning}), 0);
        viewer = nullptr;
        // Carries out pending deletes now, so that a window wrongly tied to the host's reference
        // would be missing from the list below.
        flushDeletes();
        const QList<QWidget*> lists = openErrorLists();
        ASSERT_EQ(lists.size(), 1);
        // QPointer turns null when the widget is destroyed, which the test checks after the close.
        QPointer<QWidget> window = lists.first();

        // Still working: its rows, its details window.
        EXPECT_EQ(viewerTexts(window),
                  QStringList({"Finding of severity 2", "Finding of severity 2"}));
        QString details;
        {
            testsupport::ModalDriver driver;
            // The step is queued before the action is triggered, because the details window is
            // modal and trigger() does not return until it has closed.
            driver.when(QString::fromLatin1(kDetailsTitle), [&](QWidget* w) {
                if (auto* text = control<QPlainTextEdit>(w, QStringLiteral("ErrorInfo")))
                    details = text->toPlainText();
                testsupport::ModalDriver::clickButton(w, QStringLiteral("OKButton"));
            });
            auto* action = window->findChild<QAction*>(QStringLiteral("mnuErrorDetails"));
            ASSERT_TRUE(action);
            action->trigger();
            EXPECT_TRUE(driver.done());
        }
        EXPECT_TRUE(details.contains(QLatin1String("Finding of severity 2")))
            << details.toStdString();
        // Releasing the viewer and closing its details window must not count as closing the list.
        EXPECT_EQ(sink->closedCount, 0);

        c.close(window);
        EXPECT_EQ(sink->closedCount, 1);
        EXPECT_EQ(seen, c.button);
        flushDeletes();
        EXPECT_TRUE(window.isNull()) << "the closed window stayed";
        // The viewer held a reference to the advised sink. A count of 1, the test's own, therefore
        // shows that the viewer has let go of it.
        EXPECT_EQ(refCount(sink->identity()), 1u) << "the viewer was not freed";
    }
}

// The event handler shows the same viewer again while its first window is still closing. A
// modeless second window outlives the handler; a modal one opens and closes within it.
TEST_F(HostMisuseTest, ViewerShownAgainFromItsOwnClosedEvent)
{
    struct Case
    {
        const char* name;
        SHORT modeAgain;
    };
    for (const Case& c :
         {Case{"modeless", faultlens::kModeless}, Case{"modal", faultlens::kModal}}) {
        SCOPED_TRACE(c.name);
        com::Ptr<_Viewer> viewer = modelessViewer();
        com::Ptr<ClosedSink> sink = ClosedSink::create();
        advise(viewer.get(), sink.get());
        _Viewer* weak = viewer.get();
        testsupport::ModalDriver driver;
        LONG again = -1;
        sink->onClosed = [&] {
            // Closing the second modeless window raises the event again, and without this guard
            // the handler would open yet another one.
            if (sink->closedCount != 1)
                return;
            EXPECT_EQ(weak->put_WindowMode(c.modeAgain), S_OK);
            again = show(weak, {faultkit::kError});
        };
        // Must be queued before the first window is closed, since the modal window then blocks
        // inside the event.
        if (c.modeAgain == faultlens::kModal)
            driver.when(QStringLiteral("ErrorList"), [](QWidget* w) { click(w, "CancelButton"); });

        show(viewer.get(), {faultkit::kWarning});
        viewer = nullptr;
        ASSERT_EQ(openErrorLists().size(), 1);
        QPointer<QWidget> first = openErrorLists().first();
        click(first, "OKButton");
        EXPECT_TRUE(driver.done());
        // In the modal case the second window has closed by now too, so a count of 1 also means
        // that its close raised no event.
        EXPECT_EQ(sink->closedCount, 1);
        flushDeletes();
        EXPECT_TRUE(first.isNull());

        // The modeless window is still open here, and its single row comes from the second call.
        // Closing it brings the count to 2; the modal case has nothing left to close.
        if (c.modeAgain == faultlens::kModeless) {
            EXPECT_EQ(again, faultlens::kNoButton);
            const QList<QWidget*> lists = openErrorLists();
            ASSERT_EQ(lists.size(), 1);
            EXPECT_EQ(viewerTexts(lists.first()), QStringList({"Finding of severity 8"}));
            click(lists.first(), "CancelButton");
            EXPECT_EQ(sink->closedCount, 2);
        } else {
            EXPECT_EQ(again, faultlens::kCloseButton);
            EXPECT_TRUE(openErrorLists().isEmpty());
        }
        flushDeletes();
        EXPECT_EQ(refCount(sink->identity()), 1u) << "the viewer was not freed";
    }
}

// Opens a modal dialog from inside the viewer's event. The click on the error list returns only
// after that dialog has been confirmed, so the interval must already have gone from 3 to 4 by
// then.
TEST_F(HostMisuseTest, EditCriterionFromTheViewersClosedEvent)
{
    com::Ptr<_Viewer> viewer = modelessViewer();
    com::Ptr<ClosedSink> sink = ClosedSink::create();
    advise(viewer.get(), sink.get());
    com::Ptr<ICriterion> criterion = everyDays(3);
    LONG result = -1;
    sink->onClosed = [&] { result = editCriterion(editor.get(), criterion); };
    testsupport::ModalDriver driver;
    driver.when(QString::fromLatin1(kDateTypeTitle), confirmWithDays(4));

    show(viewer.get(), {faultkit::kError});
    viewer = nullptr;
    ASSERT_EQ(openErrorLists().size(), 1);
    QPointer<QWidget> window = openErrorLists().first();
    click(window, "CancelButton");

    EXPECT_TRUE(driver.done());
    EXPECT_EQ(sink->closedCount, 1);
    EXPECT_EQ(result, zelvane_ui::kConfirmed);
    EXPECT_EQ(dayInterval(criterion.get()), 4);
    flushDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(refCount(sink->identity()), 1u);
}

// Makes a second EditCriterion call from inside a first one, confirms the inner dialog with 8 days
// and cancels the outer. The two results must stay apart, and so must the criteria unless both
// calls share one variable.
TEST_F(HostMisuseTest, EditCriterionWhileADialogIsOpenGetsAWorkingNestedDialog)
{
    struct Case
    {
        const char* name;
        bool outerSpecificDays;
        // Queues the steps that lead from the outer dialog to where the nested call is made;
        // `nested` makes the call and drives nothing itself.
        std::function<void(testsupport::ModalDriver&, std::function<void()> nested)> route;
        bool secondEditor = false;
        bool sameVariable = false;
    };
    // The nested call runs within the outer dialog's own step. That dialog must still be visible
    // when the call returns, and is then cancelled.
    auto fromDialog = [](testsupport::ModalDriver& d, std::function<void()> nested) {
        d.when(QString::fromLatin1(kDateTypeTitle), [nested](QWidget* dialog) {
            nested();
            EXPECT_TRUE(dialog->isVisible());
            click(dialog, "Cancel");
        });
    };
    // The click on daySpecAdd opens Select Days, whose step makes the nested call and cancels.
    // Control then returns to the first step, which cancels the outer dialog.
    auto fromSelectDays = [](testsupport::ModalDriver& d, std::function<void()> nested) {
        d.when(QString::fromLatin1(kDateTypeTitle), [](QWidget* dialog) {
            click(dialog, "daySpecAdd");
            click(dialog, "Cancel");
        });
        d.when(QString::fromLatin1(kDaySelectTitle), [nested](QWidget* days) {
            nested();
            click(days, "Cancel");
        });
    };
    // An empty day interval makes OK fail and brings up the error viewer, from which the nested
    // call is made. Once the viewer is closed, the click on OK returns and the outer dialog is
    // cancelled.
    auto fromErrorViewer = [](testsupport::ModalDriver& d, std::function<void()> nested) {
        d.when(QString::fromLatin1(kDateTypeTitle), [](QWidget* dialog) {
            typeInto(dialog, "daysX", QString());
            click(dialog, "OK");
            click(dialog, "Cancel");
        });
        d.when(QString::fromLatin1(kViewerTitle), [nested](QWidget* viewer) {
            nested();
            testsupport::ModalDriver::clickButton(viewer, QStringLiteral("CancelButton"));
        });
    };
    const Case cases[] = {
        {"from the Date and Time Selection dialog", false, fromDialog},
        {"from the Select Days dialog", true, fromSelectDays},
        {"from the error viewer of a refused OK", false, fromErrorViewer},
        {"on a second editor", false, fromDialog, true},
        {"with the caller's own variable", false, fromDialog, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps a reference of its own beside the one handed out in outerVariable, so the original
        // can still be read and compared after the variable has been replaced.
        const com::Ptr<ICriterion> outerObject =
            c.outerSpecificDays ? specificDays() : everyDays(3);
        // The host's variables, handed in and replaced in place.
        ICriterion* outerVariable = com::Ptr<ICriterion>(outerObject).detach();
        ICriterion* innerVariable = everyDays(5).detach();
        com::Ptr<_CriterionEditor> second =
            c.secondEditor ? create<_CriterionEditor>(u"ZelvaneUI.CriterionEditor") : editor;
        LONG innerResult = -1;

        testsupport::ModalDriver driver;
        c.route(driver, [&] {
            ICriterion** variable = c.sameVariable ? &outerVariable : &innerVariable;
            EXPECT_EQ(second->EditCriterion(variable, &innerResult), S_OK);
        });
        // The outer and nested dialogs have the same title, so order decides who gets which step.
        // The route's steps are queued first for the outer dialog, leaving this one for the nested
        // dialog.
        driver.when(QString::fromLatin1(kDateTypeTitle), confirmWithDays(8));
        LONG outerResult = -1;
        EXPECT_EQ(editor->EditCriterion(&outerVariable, &outerResult), S_OK);
        EXPECT_TRUE(driver.done());
        // Adopted after both calls are over, because either call may have put another object into
        // the variable.
        const auto outer = com::Ptr<ICriterion>::adopt(outerVariable);
        const auto inner = com::Ptr<ICriterion>::adopt(innerVariable);

        EXPECT_EQ(innerResult, zelvane_ui::kConfirmed);
        EXPECT_EQ(outerResult, zelvane_ui::kCancelled);
        if (c.sameVariable) {
            // The cancelled outer call leaves the variable as the nested call left it.
            EXPECT_EQ(dayInterval(outer.get()), 8);
            // The original still says 3 although the variable now leads to a criterion with 8, so
            // the confirmed edit did not write into the object handed in.
            EXPECT_EQ(dayInterval(outerObject.get()), 3);
        } else {
            EXPECT_EQ(dayInterval(inner.get()), 8);
            EXPECT_TRUE(outer == outerObject) << "the cancelled call replaced the criterion";
            // A day list has no day interval and dayInterval() would give -1, so the number is
            // compared for the interval criterion alone.
            if (!c.outerSpecificDays) {
                EXPECT_EQ(dayInterval(outer.get()), 3);
            }
        }
        EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
    }
}

TEST_F(HostMisuseTest, HostReleasingTheEditorWhileItsDialogIsOpen)
{
    com::Ptr<ICriterion> criterion = everyDays(3);
    testsupport::ModalDriver driver;
    driver.when(QString::fromLatin1(kDateTypeTitle), [&](QWidget* dialog) {
        // Hosts may drop their last reference from inside any callback.
        editor = nullptr;
        confirmWithDays(6)(dialog);
    });
    // The step clears `editor` in the middle of the call, so the call goes through a plain
    // pointer. From then on the component's own references must keep it alive until EditCriterion
    // returns.
    _CriterionEditor* raw = editor.get();
    ICriterion* in = criterion.detach();
    LONG result = -1;
    EXPECT_EQ(raw->EditCriterion(&in, &result), S_OK);
    criterion = com::Ptr<ICriterion>::adopt(in);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(result, zelvane_ui::kConfirmed);
    EXPECT_EQ(dayInterval(criterion.get()), 6);
}

// Each dialog opens the next from its own step, so fifty modal loops are stacked at the deepest
// point. They are confirmed from the innermost outwards, and the stored chain of bases is then
// walked from the top.
TEST_F(HostMisuseTest, FiftyNestedSelectDaysDialogsOpenAndClose)
{
    constexpr int kDepth = 50;
    const LONG monday = LONG{1} << (zelvane::Monday - 1);
    com::Ptr<IDaySpecification> daySpec =
        daySpecification({zelvane::KindFloating, 0xFFF, 0, monday, 0, 2});
    ASSERT_TRUE(daySpec);

    testsupport::ModalDriver driver;
    int deepest = 0;
    for (int level = 1; level <= kDepth; ++level) {
        // `level` is captured by value because the loop has moved on when the step runs; the other
        // variables outlive the dialogs and are captured by reference.
        driver.when(QString::fromLatin1(kDaySelectTitle), [&, level](QWidget* w) {
            deepest = std::max(deepest, level);
            if (level == kDepth) {
                // The innermost base: the last day of every month.
                clickOption(w, QStringLiteral("specificationType_3"));
                typeInto(w, "eomOffset", QStringLiteral("0"));
            } else {
                // An n-th weekday counted from a base edited one level deeper.
                clickOption(w, QStringLiteral("specificationType_2"));
                // The remainder gives neighbouring levels different offsets, so a base attached at
                // the wrong level shows. Level 8 enters 1 and level 9 enters 2.
                typeInto(w, "floatingOffset", QString::number(level % 7));
                // List positions count from zero: entry 1 is the second occurrence, stored as 2.
                pick(w, "occurrence", 1);
                pick(w, "floatingOffsetDayList", zelvane::Monday - 1);
                pick(w, "offsetFrom", 1);
                // Opens the dialog for level + 1 and returns once that one has closed, so the OK
                // below confirms a level whose base is complete.
                click(w, "selectOffsetBase");
            }
            click(w, "OK");
            EXPECT_FALSE(w->isVisible()) << "level " << level << " did not close";
        });
    }
    EXPECT_EQ(zelvane_ui::openDaySelect(daySpec.get()), 1);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(deepest, kDepth);

    // Each level's base is the one confirmed below it.
    com::Ptr<IDaySpecification> day = daySpec;
    // Covers levels 1 to 49, which must each have a base. Level 50 is checked after the loop as
    // the end of month day, where the chain stops.
    for (int level = 1; level < kDepth; ++level) {
        SCOPED_TRACE(level);
        DayFields f = fieldsOf(day.get());
        EXPECT_EQ(f, (DayFields{zelvane::KindFloating, 0xFFF, 0, monday, level % 7, 2}));
        com::Ptr<IDaySpecification> base;
        ASSERT_EQ(day->get_Base(base.put()), S_OK);
        ASSERT_TRUE(base);
        // Taking over the reference moves one level down, while the parent still holds the object
        // through its own base.
        day = base;
    }
    EXPECT_EQ(fieldsOf(day.get()), (DayFields{zelvane::KindEndOfMonth, 0xFFF, 0, 0, 0, 1}));
    com::Ptr<IDaySpecification> none;
    EXPECT_EQ(day->get_Base(none.put()), S_OK);
    EXPECT_FALSE(none);
    flushDeletes();
}
