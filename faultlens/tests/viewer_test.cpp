// SPDX-License-Identifier: MIT
// The viewer as hosts use it: created by ProgID from a registry holding the freshly built
// servers, called early-bound through _Viewer and late-bound through IDispatch, its windows
// driven inside their modal loops.
#include "fakes.h"
#include "testutil.h"

#include <faultkit/faultkit.h>
#include <faultlens/faultlens.h>

#include <com/com.h>
#include <com/object.h>
#include <testsupport/modaldriver.h>
#include <testsupport/tempregistry.h>
#include <ui/application.h>
#include <ui/grid.h>

#include <QPushButton>
#include <QTest>

#include <thread>

namespace {

using fakes::bstr;

// The length is passed explicitly, so conversion doesn't depend on a terminator and embedded nulls
// survive. An empty or null string gives a QString that compares equal to QString(), which the
// caption tests rely on.
QString text(const com::Bstr& b)
{
    return QString::fromUtf16(b.view().data(), qsizetype(b.view().size()));
}

// Release returns the count left after undoing the AddRef, which is the count the caller started
// with. A result of 1 means that the caller's own reference is the only one.
ULONG refCount(IUnknown* p)
{
    p->AddRef();
    return p->Release();
}

// The defaults let a test name just the fields it cares about with designated initializers. A null
// message differs from an empty one: makeErrors replaces only the null one.
struct ErrorData
{
    LONG severity = 0;
    QString message{};
    QString helpFile{};
    LONG helpContext = 0;
};

// Errors of the error-handling library, made through the registry.
com::Ptr<ErrorItems> makeErrors(const std::vector<ErrorData>& rows)
{
    com::Ptr<ErrorItems> errors;
    com::check(com::createInstance(CLSID_ErrorItems, errors));
    for (const ErrorData& s : rows) {
        com::Ptr<ErrorItem> item;
        // The item is created by its class identifier in an in-process server, so the TempRegistry
        // of the fixture must already exist when this runs.
        com::check(CoCreateInstance(CLSID_ErrorItem, nullptr, CLSCTX_INPROC_SERVER, ErrorItem::iid,
                                    item.putVoid()));
        com::check(item->put_Severity(s.severity));
        // A row without a message gets the text "Message", while a message that is empty but not
        // null is passed on as it stands.
        com::check(item->put_Message(
            bstr(s.message.isNull() ? QStringLiteral("Message") : s.message).get()));
        com::check(item->put_HelpFile(bstr(s.helpFile).get()));
        com::check(item->put_HelpContext(s.helpContext));
        // The item is added only after all four properties are set, so the collection receives a
        // complete error.
        com::check(errors->Add(item.get()));
    }
    return errors;
}

// Builds one error per severity in the given order, so {2, 8} gives the messages "Severity 2" and
// "Severity 8". An empty list gives an empty collection, not a null pointer.
com::Ptr<ErrorItems> withSeverities(const std::vector<LONG>& severities)
{
    std::vector<ErrorData> rows;
    for (LONG s : severities)
        rows.push_back({.severity = s, .message = QStringLiteral("Severity %1").arg(s)});
    return makeErrors(rows);
}

// What a window shows of its buttons.
struct Buttons
{
    bool okVisible = false;
    QString okText;
    bool cancelVisible = false;
    QString cancelText;
};

// Must run while the window is on screen, because isVisible() is false for a child of a hidden
// window. That is why tests call it inside a modal step or on an open modeless window. A missing
// button reads as not visible with an empty text instead of crashing the test.
Buttons buttonsOf(QWidget* window)
{
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("OKButton"));
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelButton"));
    return {ok && ok->isVisible(), ok ? ok->text() : QString(), cancel && cancel->isVisible(),
            cancel ? cancel->text() : QString()};
}

QPushButton* button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The error list windows on screen.
QList<QWidget*> openLists()
{
    // Hidden windows are left out here. Tests that must prove a window is really destroyed call
    // windowsNamed without the visibility filter.
    return fltest::windowsNamed(QStringLiteral("ErrorList"), true);
}

// Connects a sink the way a COM host does: container, then the connection point for the event
// interface, then Advise. EXPECT is used because ASSERT can't be used in a function that returns a
// value. The tests drop the cookie and don't disconnect, so a connection lasts as long as the
// viewer's connection point.
template <class Sink> DWORD advise(IUnknown* viewer, Sink* sink, const IID& events = __Viewer::iid)
{
    com::Ptr<IConnectionPointContainer> container;
    EXPECT_EQ(viewer->QueryInterface(IConnectionPointContainer::iid, container.putVoid()), S_OK);
    com::Ptr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(events, point.put()), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink->identity(), &cookie), S_OK);
    return cookie;
}

// Gives each test its own registry and window driver. Objects that a test body holds in local
// variables are released before TearDown runs, so the window check there sees what is left after
// the viewer has been let go.
class ViewerTest : public fltest::WindowTest
{
protected:
    void TearDown() override
    {
        // The modeless setting is shared by the process, so it is restored here even when a test
        // ended early. The base class comes last because it looks for leftover windows, flushes
        // deletions and clears the twips setting.
        ui::resetModelessAllowed();
        // A step that is still pending means that the expected window did not appear, so checks
        // inside that step were silently skipped. This turns that into a failure.
        EXPECT_TRUE(m_driver.done()) << m_driver.pending() << " steps did not run";
        fltest::WindowTest::TearDown();
    }

    // Declared before the driver, so it is built first and destroyed last.
    testsupport::TempRegistry m_registry{"faultkit", "faultlens"};
    testsupport::ModalDriver m_driver;
    // Runs `step` inside the error list window's modal loop.
    void onList(testsupport::ModalDriver::Step step)
    {
        // The step has to be queued before the modal call, since that call doesn't return until
        // the window has closed.
        m_driver.when(QStringLiteral("ErrorList"), std::move(step));
    }

    // Takes the host's route from ProgID to class identifier to instance, and makes a new viewer
    // on each call. Failures are recorded without stopping the test, so the returned pointer can
    // be null.
    com::Ptr<_Viewer> createViewer()
    {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(u"Faultlens.Viewer", &clsid), S_OK);
        EXPECT_TRUE(clsid == CLSID_Viewer);
        com::Ptr<_Viewer> viewer;
        EXPECT_EQ(com::createInstance(clsid, viewer), S_OK);
        return viewer;
    }

    static LONG showErrors(_Viewer* viewer, ErrorItems* errors, HRESULT expected = S_OK)
    {
        // The start value lies outside the results 0, 1 and 2 that the tests expect, so an
        // out-parameter left unwritten is noticed.
        LONG result = -1;
        // ShowErrors takes the address of an interface pointer. A local copy provides one, and
        // also allows a null collection behind a valid address.
        ErrorItems* argument = errors;
        EXPECT_EQ(viewer->ShowErrors(&argument, &result), expected);
        return result;
    }
    static SHORT selectedButton(_Viewer* viewer)
    {
        SHORT value = -1;
        EXPECT_EQ(viewer->get_selectedButton(&value), S_OK);
        return value;
    }
    static SHORT windowMode(_Viewer* viewer)
    {
        SHORT value = -1;
        EXPECT_EQ(viewer->get_WindowMode(&value), S_OK);
        return value;
    }
};

// Pins the state of a fresh viewer: empty caption, mode 1 (modal), Ignore not asked for, no button
// selected yet, and the three default button captions.
TEST_F(ViewerTest, IsCreatedByProgIdWithItsCreationValues)
{
    com::Ptr<_Viewer> viewer = createViewer();
    ASSERT_TRUE(viewer);
    com::Bstr caption;
    EXPECT_EQ(viewer->get_WindowCaption(caption.put()), S_OK);
    EXPECT_EQ(text(caption), QString());
    EXPECT_EQ(windowMode(viewer.get()), 1);
    // Starts as the opposite of the expected value, so the check fails if the getter succeeds
    // without writing.
    VARIANT_BOOL ignore = VARIANT_TRUE;
    EXPECT_EQ(viewer->get_ShowIgnoreForWarnings(&ignore), S_OK);
    EXPECT_EQ(ignore, VARIANT_FALSE);
    EXPECT_EQ(selectedButton(viewer.get()), 0);
    struct Caption
    {
        HRESULT (_Viewer::*get)(BSTR*);
        const char* expected;
    };
    for (const Caption& c : {Caption{&_Viewer::get_IgnoreButtonCaption, "&Ignore"},
                             Caption{&_Viewer::get_FixButtonCaption, "&Fix"},
                             Caption{&_Viewer::get_CloseButtonCaption, "&Close"}}) {
        com::Bstr value;
        EXPECT_EQ((viewer.get()->*c.get)(value.put()), S_OK);
        EXPECT_EQ(text(value), QString::fromLatin1(c.expected));
    }
    // Out-parameters are checked.
    EXPECT_EQ(viewer->get_WindowMode(nullptr), E_POINTER);
    EXPECT_EQ(viewer->get_WindowCaption(nullptr), E_POINTER);
}

TEST_F(ViewerTest, PropertiesStoreWhatTheyAreGivenUnchecked)
{
    com::Ptr<_Viewer> viewer = createViewer();
    struct Text
    {
        HRESULT (_Viewer::*put)(BSTR);
        HRESULT (_Viewer::*get)(BSTR*);
    };
    for (const Text& t :
         {Text{&_Viewer::put_WindowCaption, &_Viewer::get_WindowCaption},
          Text{&_Viewer::put_IgnoreButtonCaption, &_Viewer::get_IgnoreButtonCaption},
          Text{&_Viewer::put_FixButtonCaption, &_Viewer::get_FixButtonCaption},
          Text{&_Viewer::put_CloseButtonCaption, &_Viewer::get_CloseButtonCaption}}) {
        // The empty string comes second, so it also shows that a caption already set can be
        // cleared again.
        for (const QString& value : {QStringLiteral("Ünïcode &caption"), QString()}) {
            EXPECT_EQ((viewer.get()->*t.put)(bstr(value).get()), S_OK);
            com::Bstr back;
            EXPECT_EQ((viewer.get()->*t.get)(back.put()), S_OK);
            EXPECT_EQ(text(back), value);
        }
    }
    // The property accepts any of these numbers, including negative ones. An unusable mode is
    // refused only when a window is to be shown: ShowErrors answers E_INVALIDARG for mode 5.
    for (SHORT mode : {SHORT(0), SHORT(7), SHORT(-3), SHORT(1)}) {
        EXPECT_EQ(viewer->put_WindowMode(mode), S_OK);
        EXPECT_EQ(windowMode(viewer.get()), mode);
    }
    EXPECT_EQ(viewer->put_ShowIgnoreForWarnings(VARIANT_TRUE), S_OK);
    VARIANT_BOOL ignore = VARIANT_FALSE;
    EXPECT_EQ(viewer->get_ShowIgnoreForWarnings(&ignore), S_OK);
    EXPECT_EQ(ignore, VARIANT_TRUE);
}

TEST_F(ViewerTest, AnswersItsInterfacesAndTheEarlierDefaultInterface)
{
    com::Ptr<_Viewer> viewer = createViewer();
    // A raw pointer is used because the test compares the address that QueryInterface returns. The
    // reference it adds must therefore be released by hand.
    void* p = nullptr;
    ASSERT_EQ(viewer->QueryInterface(faultlens::IID_Viewer___v0, &p), S_OK);
    // The earlier identifier answers with the default interface itself.
    EXPECT_EQ(p, static_cast<void*>(viewer.get()));
    static_cast<IUnknown*>(p)->Release();
    com::Ptr<IDispatch> dispatch = viewer.as<IDispatch>();
    EXPECT_TRUE(dispatch);
    EXPECT_TRUE(viewer.as<IConnectionPointContainer>());
    EXPECT_TRUE(com::sameObject(viewer.get(), viewer.as<IConnectionPointContainer>().get()));
    constexpr IID unknown{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    // A non-null start value shows that a refused QueryInterface also clears the out-pointer, as
    // COM requires.
    p = reinterpret_cast<void*>(1);
    EXPECT_EQ(viewer->QueryInterface(unknown, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
}

TEST_F(ViewerTest, RefusesCallsFromAnotherThread)
{
    com::Ptr<_Viewer> viewer = createViewer();
    HRESULT hr = S_OK;
    // The raw pointer is called directly from the new thread without marshalling, so the viewer
    // itself has to detect the wrong thread. The join comes before hr is read, which makes the
    // shared variable safe to use without a lock.
    std::thread([&] {
        SHORT mode = 0;
        hr = viewer->get_WindowMode(&mode);
    }).join();
    EXPECT_EQ(hr, RPC_E_WRONG_THREAD);
}

TEST_F(ViewerTest, IgnoreIsOfferedOnlyForWarningsWithNothingWorse)
{
    struct Case
    {
        const char* name;
        std::vector<LONG> severities;
        bool showIgnoreForWarnings;
        bool offered;
    };
    // Severity 2 is what makes Ignore available; 0 and 1 neither offer nor prevent it, while 4, 8
    // or 16 withdraw it. The pair 2, 8 and its reverse show that order doesn't matter. Without a
    // 2, or without the setting, Ignore stays away.
    const Case cases[] = {
        {"1, 2, 0", {1, 2, 0}, true, true},  {"2, 8", {2, 8}, true, false},
        {"8, 2", {8, 2}, true, false},       {"2, 4", {2, 4}, true, false},
        {"2, 16", {2, 16}, true, false},     {"only warnings, not asked for", {2, 2}, false, false},
        {"no warning", {0, 1}, true, false}, {"empty collection", {}, true, false},
    };
    for (const Case& c : cases) {
        // Every visible button, and the close box, with what it must give.
        std::vector<std::pair<const char*, LONG>> ways = {{"CancelButton", 2}, {"close box", 2}};
        if (c.offered)
            ways.insert(ways.begin(), {"OKButton", 1});
        for (const auto& [way, expected] : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + way);
            com::Ptr<_Viewer> viewer = createViewer();
            viewer->put_ShowIgnoreForWarnings(toVariantBool(c.showIgnoreForWarnings));
            Buttons seen;
            // The name is copied into the lambda through an initializer because capturing a
            // structured binding directly is not allowed before C++20. The buttons are read before
            // the click, since closing the window hides them.
            onList([&, way = way](QWidget* window) {
                seen = buttonsOf(window);
                // Converting to std::string compares the characters; comparing two const char
                // pointers would compare addresses.
                if (std::string(way) == "close box")
                    window->close();
                else
                    QTest::mouseClick(button(window, way), Qt::LeftButton);
            });
            // The temporary collection lives until the end of this full expression, so it outlasts
            // the whole modal loop inside the call.
            const LONG result = showErrors(viewer.get(), withSeverities(c.severities).get());
            EXPECT_EQ(result, expected);
            EXPECT_EQ(selectedButton(viewer.get()), expected);
            EXPECT_EQ(seen.okVisible, c.offered);
            EXPECT_TRUE(seen.cancelVisible);
            if (c.offered) {
                EXPECT_EQ(seen.okText, QStringLiteral("&Ignore"));
                EXPECT_EQ(seen.cancelText, QStringLiteral("&Fix"));
            } else {
                // The cancel button changes its role with the case: it reads "&Fix" beside an
                // offered Ignore and "&Close" when it stands alone.
                EXPECT_EQ(seen.cancelText, QStringLiteral("&Close"));
            }
        }
    }
}

TEST_F(ViewerTest, WindowBearsItsCaptionAndTheViewersButtonCaptions)
{
    struct Case
    {
        const char* name;
        QString windowCaption;
        QString expectedTitle;
    };
    // An empty caption falls back to "Messages". The other caption has a double space and a
    // trailing space, so any trimming or collapsing of blanks would fail the test.
    const Case cases[] = {
        {"empty caption", QString(), QStringLiteral("Messages")},
        {"own caption", QStringLiteral("Checking  the criterion "),
         QStringLiteral("Checking  the criterion ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        com::Ptr<_Viewer> viewer = createViewer();
        viewer->put_WindowCaption(bstr(c.windowCaption).get());
        viewer->put_ShowIgnoreForWarnings(VARIANT_TRUE);
        viewer->put_IgnoreButtonCaption(bstr(QStringLiteral("&Skip")).get());
        viewer->put_FixButtonCaption(bstr(QStringLiteral("&Repair")).get());
        QString title;
        Buttons seen;
        onList([&](QWidget* window) {
            title = window->windowTitle();
            seen = buttonsOf(window);
            window->close();
        });
        // One warning with Ignore switched on makes both custom captions visible in the same
        // window.
        showErrors(viewer.get(), withSeverities({2}).get());
        EXPECT_EQ(title, c.expectedTitle);
        EXPECT_EQ(seen.okText, QStringLiteral("&Skip"));
        EXPECT_EQ(seen.cancelText, QStringLiteral("&Repair"));
    }
}

TEST_F(ViewerTest, ShowErrorShowsOneErrorLikeAOneElementCollection)
{
    com::Ptr<_Viewer> viewer = createViewer();
    viewer->put_ShowIgnoreForWarnings(VARIANT_TRUE);
    com::Ptr<ErrorItems> one = makeErrors({{.severity = 2, .message = QStringLiteral("Only one")}});
    com::Ptr<ErrorItem> error;
    // The collection counts from 1, so this is its first and only error.
    ASSERT_EQ(one->get_Item(1, error.put()), S_OK);

    QStringList seen;
    onList([&](QWidget* window) {
        auto* grid = window->findChild<ui::Grid*>(QStringLiteral("grid1"));
        // The grid has one row for the one error and no heading row, so cell (0, 1) already holds
        // the message.
        seen << window->windowTitle() << QString::number(grid->rows()) << grid->textMatrix(0, 1)
             << buttonsOf(window).okText;
        QTest::mouseClick(button(window, "OKButton"), Qt::LeftButton);
    });
    LONG result = -1;
    ErrorItem* argument = error.get();
    EXPECT_EQ(viewer->ShowError(&argument, &result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(seen, (QStringList{"Messages", "1", "Only one", "&Ignore"}));
    // The caller's error is not changed or taken.
    EXPECT_EQ(argument, error.get());

    // The address is valid but the pointer behind it is null, which ShowError has to check
    // separately.
    ErrorItem* none = nullptr;
    EXPECT_EQ(viewer->ShowError(&none, &result), E_POINTER);
}

TEST_F(ViewerTest, ModelessShowReturnsAtOnceAndReportsTheCloseThroughTheEvent)
{
    com::Ptr<_Viewer> viewer = createViewer();
    viewer->put_WindowMode(0);
    auto sink = fakes::EventSink<>::create();
    SHORT seenInHandler = -1;
    // Reading the property inside the handler proves the order: the viewer stores the selection
    // before it raises the event. Were it the other way round, the handler would see 0 here
    // instead of 2.
    sink->onClosed = [&] { seenInHandler = selectedButton(viewer.get()); };
    advise(viewer.get(), sink.get());

    // A modeless call returns 0 because nothing has been chosen yet; the choice arrives later
    // through the event and selectedButton.
    EXPECT_EQ(showErrors(viewer.get(), withSeverities({8}).get()), 0);
    ASSERT_EQ(openLists().size(), 1);
    EXPECT_EQ(selectedButton(viewer.get()), 0);
    EXPECT_EQ(sink->closedCount, 0);

    // The event is raised during close() itself, so the count can be checked at once without
    // running the event loop.
    openLists().first()->close();
    EXPECT_EQ(sink->closedCount, 1);
    EXPECT_EQ(seenInHandler, 2);
    EXPECT_EQ(selectedButton(viewer.get()), 2);
    EXPECT_TRUE(openLists().isEmpty());
    // Destroying the closed window must not report the same close a second time.
    fltest::flushDeletes();
    EXPECT_EQ(sink->closedCount, 1);

    // Ignore, modelessly.
    viewer->put_ShowIgnoreForWarnings(VARIANT_TRUE);
    // The same viewer and sink are used again, so the count goes on to 2, and the handler now sees
    // 1 for Ignore.
    EXPECT_EQ(showErrors(viewer.get(), withSeverities({2}).get()), 0);
    ASSERT_EQ(openLists().size(), 1);
    QTest::mouseClick(button(openLists().first(), "OKButton"), Qt::LeftButton);
    EXPECT_EQ(sink->closedCount, 2);
    EXPECT_EQ(seenInHandler, 1);
}

TEST_F(ViewerTest, ModalShowRaisesNoEventAndReturnsTheSelectedButton)
{
    com::Ptr<_Viewer> viewer = createViewer();
    auto sink = fakes::EventSink<>::create();
    advise(viewer.get(), sink.get());
    onList(
        [](QWidget* window) { QTest::mouseClick(button(window, "CancelButton"), Qt::LeftButton); });
    // A new viewer is modal, so no mode is set here. The result comes back as the return value and
    // through the property, and the connected sink hears nothing.
    EXPECT_EQ(showErrors(viewer.get(), withSeverities({1}).get()), 2);
    EXPECT_EQ(selectedButton(viewer.get()), 2);
    EXPECT_EQ(sink->closedCount, 0);
}

TEST_F(ViewerTest, ModelessNotAllowedRunsModallyAndStaysModal)
{
    // This affects the whole process until the fixture resets it, so a viewer asking for mode 0
    // falls back to a modal window.
    ui::setModelessAllowed(false);
    com::Ptr<_Viewer> viewer = createViewer();
    viewer->put_WindowMode(0);
    auto sink = fakes::EventSink<>::create();
    advise(viewer.get(), sink.get());
    bool modal = false;
    onList([&](QWidget* window) {
        modal = window->isModal();
        window->close();
    });
    EXPECT_EQ(showErrors(viewer.get(), withSeverities({8}).get()), 2);
    EXPECT_TRUE(modal);
    // The fallback is written back: the mode goes from 0 to 1 and is still 1 after the window has
    // closed.
    EXPECT_EQ(windowMode(viewer.get()), 1);
    EXPECT_EQ(sink->closedCount, 0);
}

TEST_F(ViewerTest, EarlierEventInterfaceIsAccepted)
{
    com::Ptr<_Viewer> viewer = createViewer();
    viewer->put_WindowMode(0);
    // A sink built against the earlier event interface, connected by either identifier.
    auto earlier = fakes::EventSink<fakes::EarlierEvents>::create();
    auto current = fakes::EventSink<>::create();
    // Both sinks connect through the earlier identifier, so the one written for the current
    // interface shows that the two identifiers lead to working connections on the same event.
    advise(viewer.get(), earlier.get(), faultlens::DIID___Viewer_v0);
    advise(viewer.get(), current.get(), faultlens::DIID___Viewer_v0);
    showErrors(viewer.get(), withSeverities({0}).get());
    ASSERT_EQ(openLists().size(), 1);
    openLists().first()->close();
    EXPECT_EQ(earlier->closedCount, 1);
    EXPECT_EQ(current->closedCount, 1);
}

TEST_F(ViewerTest, LateBoundCallsByName)
{
    // The temporary viewer pointer is released at the end of this line, and the dispatch pointer
    // then keeps the object alive.
    com::Ptr<IDispatch> viewer = createViewer().as<IDispatch>();
    ASSERT_TRUE(viewer);
    struct Name
    {
        const char16_t* name;
        DISPID id;
    };
    // These identifiers are part of the contract with callers that have stored them. The last row
    // repeats WindowCaption in lower case and expects the same number, because names are looked up
    // without regard to case.
    const Name names[] = {
        {u"WindowCaption", 0x40030003},
        {u"WindowMode", 0x40030004},
        {u"ShowIgnoreForWarnings", 0x40030005},
        {u"selectedButton", 0x68030001},
        {u"ShowError", 0x60030002},
        {u"ShowErrors", 0x60030003},
        {u"IgnoreButtonCaption", 0x40030008},
        {u"FixButtonCaption", 0x40030009},
        {u"CloseButtonCaption", 0x4003000A},
        {u"windowcaption", 0x40030003},
    };
    for (const Name& n : names) {
        DISPID id = 0;
        LPOLESTR name = const_cast<LPOLESTR>(n.name);
        EXPECT_EQ(viewer->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id), S_OK);
        EXPECT_EQ(id, n.id);
    }

    // DISPPARAMS stores arguments from last to first, hence the reversal; with the single
    // arguments used here it changes nothing. A property put must also name its value
    // DISPID_PROPERTYPUT, so that case passes one named argument and the others none.
    auto invoke = [&](DISPID id, WORD flags, std::vector<com::Variant> args, VARIANT* result) {
        std::reverse(args.begin(), args.end());
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{args.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                          UINT(args.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        return viewer->Invoke(id, GUID_NULL, 0, flags, &params, result, nullptr, nullptr);
    };
    com::Variant result;
    EXPECT_EQ(
        invoke(0x40030003, DISPATCH_PROPERTYPUT, {com::Variant::fromString(u"Late")}, nullptr),
        S_OK);
    // Mode 0 makes the later ShowErrors call modeless, so it returns 0 and leaves its window open
    // for the checks.
    EXPECT_EQ(invoke(0x40030004, DISPATCH_PROPERTYPUT, {com::Variant::fromLong(0)}, nullptr), S_OK);
    EXPECT_EQ(invoke(0x40030003, DISPATCH_PROPERTYGET, {}, result.put()), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(com::view(result.bstrVal), std::u16string_view(u"Late"));

    // ShowErrors with its argument by reference, as late-bound callers pass it.
    com::Ptr<ErrorItems> errors = withSeverities({2});
    // The variant holds the address of this variable, not the pointer itself, so the variable must
    // stay in scope until Invoke has returned.
    IDispatch* errorsDispatch = errors.get();
    com::Variant byRef;
    byRef.vt = VT_BYREF | VT_DISPATCH;
    byRef.ppdispVal = &errorsDispatch;
    EXPECT_EQ(invoke(0x60030003, DISPATCH_METHOD, {byRef}, result.put()), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 0);
    byRef.vt = VT_EMPTY; // the variant does not own the reference
    ASSERT_EQ(openLists().size(), 1);
    EXPECT_EQ(openLists().first()->windowTitle(), QStringLiteral("Late"));
    QTest::mouseClick(button(openLists().first(), "CancelButton"), Qt::LeftButton);
    EXPECT_EQ(invoke(0x68030001, DISPATCH_PROPERTYGET, {}, result.put()), S_OK);
    // The button comes back as a 16-bit integer, unlike the 32-bit result of ShowErrors, because
    // the property is a SHORT.
    EXPECT_EQ(result.vt, VT_I2);
    EXPECT_EQ(result.iVal, 2);
}

// A window takes its captions when it is shown. Later changes to the viewer must not reach it, so
// it keeps "Before" and the default "&Close".
TEST_F(ViewerTest, ChangingCaptionsAfterShowingLeavesTheOpenWindowAlone)
{
    com::Ptr<_Viewer> viewer = createViewer();
    viewer->put_WindowMode(0);
    viewer->put_WindowCaption(bstr(QStringLiteral("Before")).get());
    showErrors(viewer.get(), withSeverities({8}).get());
    ASSERT_EQ(openLists().size(), 1);
    QWidget* window = openLists().first();
    viewer->put_WindowCaption(bstr(QStringLiteral("After")).get());
    viewer->put_CloseButtonCaption(bstr(QStringLiteral("Later")).get());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Before"));
    EXPECT_EQ(buttonsOf(window).cancelText, QStringLiteral("&Close"));
    window->close();
}

TEST_F(ViewerTest, EveryCallOpensANewWindowAndOlderOnesStillReport)
{
    com::Ptr<_Viewer> viewer = createViewer();
    viewer->put_WindowMode(0);
    viewer->put_ShowIgnoreForWarnings(VARIANT_TRUE);
    auto sink = fakes::EventSink<>::create();
    advise(viewer.get(), sink.get());
    // The caption serves as a label, since Qt promises no order for the list of top-level windows.
    viewer->put_WindowCaption(bstr(QStringLiteral("first")).get());
    showErrors(viewer.get(), withSeverities({2}).get());
    viewer->put_WindowCaption(bstr(QStringLiteral("second")).get());
    showErrors(viewer.get(), withSeverities({8}).get());
    ASSERT_EQ(openLists().size(), 2);
    QPointer<QWidget> first, second;
    // The conditional picks which of the two pointers is assigned. QPointer becomes null when its
    // window is destroyed, so it can be tested safely after the flush.
    for (QWidget* w : openLists())
        (w->windowTitle() == QLatin1String("first") ? first : second) = w;
    ASSERT_TRUE(first && second);

    // Each close overwrites the viewer's single selection: the older window leaves 1, then the
    // newer one leaves 2, and both reach the same sink.
    QTest::mouseClick(button(first, "OKButton"), Qt::LeftButton);
    EXPECT_EQ(sink->closedCount, 1);
    EXPECT_EQ(selectedButton(viewer.get()), 1);
    // The older window was let go by the viewer: it goes once it has closed.
    fltest::flushDeletes();
    EXPECT_TRUE(first.isNull());
    second->close();
    EXPECT_EQ(sink->closedCount, 2);
    EXPECT_EQ(selectedButton(viewer.get()), 2);
}

TEST_F(ViewerTest, HostReleasingTheViewerLeavesNoCycleBehind)
{
    // Modeless: the open window keeps the viewer alive; once it has closed, both go.
    {
        com::Ptr<_Viewer> viewer = createViewer();
        viewer->put_WindowMode(0);
        auto sink = fakes::EventSink<>::create();
        advise(viewer.get(), sink.get());
        showErrors(viewer.get(), withSeverities({8}).get());
        ASSERT_EQ(openLists().size(), 1);
        QPointer<QWidget> window = openLists().first();
        // Drops the host's reference while the window is open. The flush that follows would
        // destroy the window if its life depended on the host.
        viewer = nullptr;
        fltest::flushDeletes();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        window->close();
        EXPECT_EQ(sink->closedCount, 1);
        fltest::flushDeletes();
        EXPECT_TRUE(window.isNull());
        // The viewer is gone: its connection point has let go of the sink.
        EXPECT_EQ(refCount(sink->identity()), 1u);
    }
    // Modal: the window closed inside the call; releasing the viewer afterwards frees it.
    {
        com::Ptr<_Viewer> viewer = createViewer();
        QPointer<QWidget> window;
        onList([&](QWidget* w) {
            window = w;
            w->close();
        });
        showErrors(viewer.get(), withSeverities({8}).get());
        fltest::flushDeletes();
        // After a modal call the closed window still exists, even once pending deletions have run,
        // because the viewer holds on to it. It goes only when the viewer is released below.
        ASSERT_TRUE(window);
        viewer = nullptr;
        fltest::flushDeletes();
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(ViewerTest, FailuresOfTheErrorsReachTheCallerAndShowNoWindow)
{
    struct Case
    {
        const char* name;
        std::function<void(fakes::FakeErrors&)> spoil;
        bool showIgnoreForWarnings;
        HRESULT expected;
    };
    // Each row makes one call on the collection or its first item fail. Only the Severity row asks
    // for Ignore, the setting under which severities decide the buttons.
    const Case cases[] = {
        {"Count", [](fakes::FakeErrors& e) { e.failingCount = true; }, false, fakes::kFailure},
        {"Item", [](fakes::FakeErrors& e) { e.failingItem = 1; }, false, fakes::kFailure},
        {"Message", [](fakes::FakeErrors& e) { e.items[0]->failing = "Message"; }, false,
         fakes::kFailure},
        {"Severity", [](fakes::FakeErrors& e) { e.items[0]->failing = "Severity"; }, true,
         fakes::kFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto errors = fakes::errorsOf({{.severity = 2, .message = QStringLiteral("a")}});
        c.spoil(*errors);
        com::Ptr<_Viewer> viewer = createViewer();
        viewer->put_ShowIgnoreForWarnings(toVariantBool(c.showIgnoreForWarnings));
        showErrors(viewer.get(), errors.get(), c.expected);
        com::Ptr<IErrorInfo> info;
        // GetErrorInfo hands over the thread's error object and clears it, and returns S_FALSE if
        // there is none. It is read straight after the failing call, before other COM calls can
        // replace it.
        EXPECT_EQ(GetErrorInfo(0, info.put()), S_OK);
        if (info) {
            com::Bstr description;
            info->GetDescription(description.put());
            EXPECT_FALSE(description.empty());
        }
        EXPECT_TRUE(openLists().isEmpty());
        // The hidden window goes with the viewer.
        viewer = nullptr;
        fltest::flushDeletes();
        // This search includes hidden windows, so it proves destruction and not merely that
        // nothing is on screen.
        EXPECT_TRUE(fltest::windowsNamed(QStringLiteral("ErrorList")).isEmpty());
    }

    com::Ptr<_Viewer> viewer = createViewer();
    // Here the address is valid and the collection behind it is null; the next call passes a null
    // address. Both must give E_POINTER.
    showErrors(viewer.get(), nullptr, E_POINTER);
    LONG result = 0;
    EXPECT_EQ(viewer->ShowErrors(nullptr, &result), E_POINTER);
    // The property accepts 5, and only showing fails. The refused mode stays as it was set and is
    // not corrected to 1.
    viewer->put_WindowMode(5);
    showErrors(viewer.get(), withSeverities({8}).get(), E_INVALIDARG);
    EXPECT_EQ(windowMode(viewer.get()), 5);
    EXPECT_TRUE(openLists().isEmpty());
    viewer = nullptr;
    fltest::flushDeletes();
    EXPECT_TRUE(fltest::windowsNamed(QStringLiteral("ErrorList")).isEmpty());
}

} // namespace
