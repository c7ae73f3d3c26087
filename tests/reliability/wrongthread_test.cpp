// SPDX-License-Identifier: MIT
// Hosts calling an object from a thread other than the one that created it: every class
// refuses with RPC_E_WRONG_THREAD, early-bound and late-bound, and nothing changes; members that
// would open a window open none.
#include "reliability.h"

#include <com/variant.h>

using namespace reliability;

namespace {

// One row of the table the first test runs. The change must move what the state function reads:
// the loop expects the two readings to be equal after the refused calls and different after the
// same change on the owner thread.
struct Case
{
    const char* name;
    std::function<com::Ptr<IUnknown>()> make;
    // A member that changes the object, called through its interface.
    std::function<HRESULT(IUnknown*)> change;
    // The same change late-bound: member, flags and arguments; id 0 with no flags: none.
    DISPID id;
    // The loop decides by this field, not by the id, whether there is a late-bound call: with 0 no
    // IDispatch is asked for and only the early-bound refusal is tested.
    WORD flags;
    // Runs on the owner thread before the other thread is used. An empty function stands for no
    // arguments.
    std::function<std::vector<com::Variant>()> arguments;
    // What the change touches, read on the owner thread.
    std::function<QString(IUnknown*)> state;
};

// The pointer returned is borrowed from the holder and is good only while the caller keeps that
// holder. A failed query is recorded without ending the test, so callers still have to test the
// pointer.
template <class I> I* as(IUnknown* object, com::Ptr<I>& holder)
{
    EXPECT_EQ(object->QueryInterface(I::iid, holder.putVoid()), S_OK);
    return holder.get();
}

// Turns a function on a typed interface into one on IUnknown. The query runs on whichever thread
// makes the call, so it has to succeed on the wrong thread too; if it fails, E_NOINTERFACE does
// not match the refusal the loop expects.
template <class I, class F> auto with(F f)
{
    return [f](IUnknown* object) {
        com::Ptr<I> p;
        return as(object, p) ? f(p.get()) : E_NOINTERFACE;
    };
}

// The counterpart of with() for readings. A missing interface gives the same text before and after
// the change, so the loop's last comparison fails instead of passing by accident.
template <class I, class F> auto read(F f)
{
    return [f](IUnknown* object) -> QString {
        com::Ptr<I> p;
        return as(object, p) ? f(p.get()) : QStringLiteral("no interface");
    };
}

// Captures the pointer and not the text, so the progId must outlive the returned function; the
// table passes string literals.
template <class I> std::function<com::Ptr<IUnknown>()> made(const char16_t* progId)
{
    return [progId] {
        com::Ptr<I> p = create<I>(progId);
        return com::Ptr<IUnknown>(p.get());
    };
}

template <class I> QString textOf(I* object, HRESULT (I::*get)(BSTR*))
{
    com::Bstr value;
    EXPECT_EQ((object->*get)(value.put()), S_OK);
    return qstr(value);
}

template <class I> QString numberOf(I* object, HRESULT (I::*get)(LONG*))
{
    // A getter that fails without writing shows up as "-1" and not as a random number.
    LONG value = -1;
    EXPECT_EQ((object->*get)(&value), S_OK);
    return QString::number(value);
}

// A connection point has no member that tells its number of sinks, so they are enumerated one at a
// time until Next answers something other than S_OK. The null third argument is allowed because
// just one element is asked for.
QString sinkCount(IConnectionPoint* point)
{
    com::Ptr<IEnumConnections> connections;
    EXPECT_EQ(point->EnumConnections(connections.put()), S_OK);
    int n = 0;
    CONNECTDATA data{};
    while (connections && connections->Next(1, &data, nullptr) == S_OK) {
        // Next hands over a reference with each sink; without this release every count would keep
        // the sinks alive.
        data.pUnk->Release();
        ++n;
    }
    return QString::number(n);
}

// The viewer is needed only to reach its connection point. Its local reference ends on return, and
// the case goes on with the point alone.
com::Ptr<IUnknown> viewerEvents()
{
    auto viewer = create<IConnectionPointContainer>(u"Faultlens.Viewer");
    com::Ptr<IConnectionPoint> point;
    EXPECT_EQ(viewer->FindConnectionPoint(__Viewer::iid, point.put()), S_OK);
    return com::Ptr<IUnknown>(point.get());
}

com::Ptr<IUnknown> daySpecificationList()
{
    auto criterion = create<IDayListCriterion>(u"Zelvane.DayListCriterion");
    com::Ptr<IDaySpecifications> list;
    EXPECT_EQ(criterion->get_DaySpecifications(list.put()), S_OK);
    return com::Ptr<IUnknown>(list.get());
}

com::Variant dispatchOf(IUnknown* object)
{
    com::Ptr<IDispatch> d;
    EXPECT_EQ(object->QueryInterface(IDispatch::iid, d.putVoid()), S_OK);
    return com::Variant::fromDispatch(d.get());
}

} // namespace

class WrongThreadTest : public ServerTest
{
};

TEST_F(WrongThreadTest, EveryClassRefusesAndKeepsItsState)
{
    // Objects handed in as arguments, made on the owner thread.
    com::Ptr<IDaySpecification> day = create<IDaySpecification>(u"Zelvane.DaySpecification");
    // These objects are declared before the table because its functions capture them by reference
    // and run later, inside the loop.
    com::Ptr<ErrorItem> item = create<ErrorItem>(u"Faultkit.ErrorItem");
    com::Ptr<ClosedSink> sink = ClosedSink::create();
    const DATE noon = 0.5;

    const Case cases[] = {
        {"Viewer", made<_Viewer>(u"Faultlens.Viewer"),
         with<_Viewer>([](_Viewer* v) { return v->put_WindowCaption(bstr("Changed").get()); }),
         faultlens::DISPID_WindowCaption, DISPATCH_PROPERTYPUT,
         [] { return std::vector{com::Variant::fromString(u"Changed")}; },
         read<_Viewer>([](_Viewer* v) { return textOf(v, &_Viewer::get_WindowCaption); })},
        {"Viewer events", viewerEvents, with<IConnectionPoint>([&](IConnectionPoint* p) {
             // Each Advise that succeeds adds one connection, which is what sinkCount sees. The
             // cookie is not kept, as the case never disconnects the sink.
             DWORD cookie = 0;
             return p->Advise(sink->identity(), &cookie);
         }),
         0, 0, nullptr, read<IConnectionPoint>(sinkCount)},
        {"CriterionEditor", made<_CriterionEditor>(u"ZelvaneUI.CriterionEditor"),
         with<_CriterionEditor>([](_CriterionEditor* e) { return e->put_HelpContextBase(7000); }),
         zelvane_ui::DISPID_HelpContextBase, DISPATCH_PROPERTYPUT,
         [] { return std::vector{com::Variant::fromLong(7000)}; },
         read<_CriterionEditor>([](_CriterionEditor* e) {
             return numberOf(e, &_CriterionEditor::get_HelpContextBase);
         })},
        {"DayIntervalCriterion", made<IDayIntervalCriterion>(u"Zelvane.DayIntervalCriterion"),
         with<IDayIntervalCriterion>(
             [](IDayIntervalCriterion* c) { return c->put_DayInterval(9); }),
         zelvane::DISPID_DayInterval, DISPATCH_PROPERTYPUT,
         [] { return std::vector{com::Variant::fromLong(9)}; },
         read<IDayIntervalCriterion>([](IDayIntervalCriterion* c) {
             // A new criterion has an interval of 1, so the reading is "1" before, still "1" after
             // the refused calls with 9, and "9" once the owner thread has made the change.
             return numberOf(c, &IDayIntervalCriterion::get_DayInterval);
         })},
        {"DayListCriterion", made<IDayListCriterion>(u"Zelvane.DayListCriterion"),
         with<IDateTimeCriterion>([](IDateTimeCriterion* c) { return c->put_HolidayTreatment(2); }),
         zelvane::DISPID_HolidayTreatment, DISPATCH_PROPERTYPUT,
         [] { return std::vector{com::Variant::fromLong(2)}; },
         read<IDateTimeCriterion>([](IDateTimeCriterion* c) {
             return numberOf(c, &IDateTimeCriterion::get_HolidayTreatment);
         })},
        {"DaySpecifications", daySpecificationList,
         with<IDaySpecifications>([&](IDaySpecifications* l) { return l->Add(day.get()); }),
         zelvane::DISPID_Add, DISPATCH_METHOD, [&] { return std::vector{dispatchOf(day.get())}; },
         read<IDaySpecifications>(
             [](IDaySpecifications* l) { return numberOf(l, &IDaySpecifications::get_Count); })},
        {"TimeIntervalSpecification", made<ITimeInterval>(u"Zelvane.TimeIntervalSpecification"),
         with<ITimeInterval>([](ITimeInterval* t) { return t->put_Interval(30); }),
         zelvane::DISPID_Interval, DISPATCH_PROPERTYPUT,
         [] { return std::vector{com::Variant::fromLong(30)}; },
         read<ITimeInterval>(
             [](ITimeInterval* t) { return numberOf(t, &ITimeInterval::get_Interval); })},
        {"TimeListSpecification", made<ITimeList>(u"Zelvane.TimeListSpecification"),
         with<ITimeList>([&](ITimeList* t) { return t->Add(com::Variant::fromDate(noon)); }),
         zelvane::DISPID_Add, DISPATCH_METHOD,
         [&] { return std::vector{com::Variant::fromDate(noon)}; },
         read<ITimeList>([](ITimeList* t) { return numberOf(t, &ITimeList::get_Count); })},
        {"DaySpecification", made<IDaySpecification>(u"Zelvane.DaySpecification"),
         with<IDaySpecification>([](IDaySpecification* d) { return d->put_Offset(-4); }),
         zelvane::DISPID_Offset, DISPATCH_PROPERTYPUT,
         [] { return std::vector{com::Variant::fromLong(-4)}; },
         read<IDaySpecification>(
             [](IDaySpecification* d) { return numberOf(d, &IDaySpecification::get_Offset); })},
        {"ErrorItem", made<ErrorItem>(u"Faultkit.ErrorItem"),
         with<ErrorItem>([](ErrorItem* e) { return e->put_Message(bstr("Changed").get()); }),
         faultkit::DISPID_Message, DISPATCH_PROPERTYPUT,
         [] { return std::vector{com::Variant::fromString(u"Changed")}; },
         read<ErrorItem>([](ErrorItem* e) { return textOf(e, &ErrorItem::get_Message); })},
        {"ErrorItems", made<ErrorItems>(u"Faultkit.ErrorItems"),
         with<ErrorItems>([&](ErrorItems* e) { return e->Add(item.get()); }),
         faultkit::DISPID_Items_Add, DISPATCH_METHOD,
         [&] { return std::vector{dispatchOf(item.get())}; },
         read<ErrorItems>([](ErrorItems* e) { return numberOf(e, &ErrorItems::get_Count); })},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        com::Ptr<IUnknown> object = c.make();
        // A fatal assertion leaves the whole test, so the cases after a class that cannot be
        // created do not run.
        ASSERT_TRUE(object);
        const QString before = c.state(object.get());

        // Both start as success, so a call that was never made fails the comparisons below.
        HRESULT early = S_OK, late = S_OK;
        QString description;
        // Built here because some arguments wrap objects that belong to the owner thread; the
        // other thread only passes them on.
        std::vector<com::Variant> arguments =
            c.arguments ? c.arguments() : std::vector<com::Variant>{};
        com::Ptr<IDispatch> dispatch;
        if (c.flags) {
            ASSERT_EQ(object->QueryInterface(IDispatch::iid, dispatch.putVoid()), S_OK);
        }
        onOtherThread([&] {
            early = c.change(object.get());
            // COM keeps error info per thread, so it has to be fetched on the thread that made the
            // call, and before the late-bound call can replace it.
            description = takeErrorDescription();
            if (dispatch)
                late = invoke(dispatch.get(), c.id, c.flags, arguments);
        });
        EXPECT_EQ(early, RPC_E_WRONG_THREAD);
        EXPECT_TRUE(description.contains(QLatin1String("thread"))) << description.toStdString();
        if (dispatch) {
            EXPECT_EQ(late, RPC_E_WRONG_THREAD);
        }
        // One reading covers both refusals: had either the early-bound or the late-bound call got
        // through, the state would differ.
        EXPECT_EQ(c.state(object.get()), before);

        // The same member on the owner thread does change the object.
        EXPECT_EQ(c.change(object.get()), S_OK);
        // Shows that the reading can move at all; without this a state function that always gives
        // the same text would satisfy the check above.
        EXPECT_NE(c.state(object.get()), before);
    }
}

TEST_F(WrongThreadTest, MembersThatOpenWindowsOpenNoneFromAnotherThread)
{
    com::Ptr<_Viewer> viewer = create<_Viewer>(u"Faultlens.Viewer");
    com::Ptr<_CriterionEditor> editor = create<_CriterionEditor>(u"ZelvaneUI.CriterionEditor");
    com::Ptr<IDayIntervalCriterion> criterion =
        create<IDayIntervalCriterion>(u"Zelvane.DayIntervalCriterion");
    com::Ptr<ErrorItems> errors = errorsWithSeverities({faultkit::kError});
    com::Ptr<ErrorItem> error;
    ASSERT_EQ(errors->get_Item(1, error.put()), S_OK);
    ASSERT_TRUE(viewer && editor && criterion);

    struct Call
    {
        const char* name;
        // Receives the place for the window's result. The late-bound entries leave it alone, since
        // they give invoke() no place for one.
        std::function<HRESULT(LONG*)> make;
    };
    const Call calls[] = {
        {"ShowErrors",
         [&](LONG* r) {
             ErrorItems* in = errors.get();
             return viewer->ShowErrors(&in, r);
         }},
        {"ShowError",
         [&](LONG* r) {
             ErrorItem* in = error.get();
             return viewer->ShowError(&in, r);
         }},
        {"EditCriterion",
         [&](LONG* r) {
             ICriterion* in = criterion.as<ICriterion>().get();
             const HRESULT hr = editor->EditCriterion(&in, r);
             // The criterion goes in by address, so the editor could put another object in its
             // place; a refused call must leave the pointer as it was.
             EXPECT_EQ(in, criterion.as<ICriterion>().get()) << "the criterion was replaced";
             return hr;
         }},
        {"NewCriterion",
         [&](LONG* r) {
             // Starts as null so that anything a refused call hands out is noticed.
             ICriterion* out = nullptr;
             const HRESULT hr = editor->NewCriterion(&out, r);
             EXPECT_EQ(out, nullptr);
             return hr;
         }},
        {"ShowErrors, late-bound",
         [&](LONG*) {
             // The whole function runs on the other thread, so the IDispatch query and the
             // argument are made there too, unlike in the first test.
             com::Ptr<IDispatch> d = viewer.as<IDispatch>();
             return invoke(d.get(), faultlens::DISPID_ShowErrors, DISPATCH_METHOD,
                           {dispatchOf(errors.get())});
         }},
        {"EditCriterion, late-bound",
         [&](LONG*) {
             com::Ptr<IDispatch> d = editor.as<IDispatch>();
             return invoke(d.get(), zelvane_ui::DISPID_EditCriterion, DISPATCH_METHOD,
                           {dispatchOf(criterion.get())});
         }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        LONG result = -1;
        onOtherThread([&] { hr = c.make(&result); });
        EXPECT_EQ(hr, RPC_E_WRONG_THREAD);
        // Checked back on the test's thread, where widgets may be touched. It also closes what it
        // finds, so a window opened by one call is not blamed on the next.
        EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
    }
    // The refused EditCriterion calls must leave the interval a new criterion starts with.
    LONG days = 0;
    EXPECT_EQ(criterion->get_DayInterval(&days), S_OK);
    EXPECT_EQ(days, 1);
    SHORT button = -1;
    EXPECT_EQ(viewer->get_selectedButton(&button), S_OK);
    EXPECT_EQ(button, faultlens::kNoButton);
}

// Here the objects are called on the very thread that made them, so the refusal cannot come from a
// change of thread; it comes from the application living elsewhere.
TEST_F(WrongThreadTest, ComponentsMadeOnAThreadWithoutTheApplicationRefuseToShowWindows)
{
    // The QApplication lives on this thread; widgets cannot be made on another one.
    struct Outcome
    {
        HRESULT viewer = S_OK, editor = S_OK, created = S_OK;
        // The results start at -1 so that the 0 expected below proves that the refused call wrote
        // it.
        LONG viewerResult = -1, editorResult = -1, days = 0;
        bool replaced = false;
    } outcome;
    // Every interface pointer is made and released inside this function, on its own thread; only
    // plain values leave it, to be checked afterwards.
    onOtherThread([&] {
        com::Ptr<_Viewer> viewer = create<_Viewer>(u"Faultlens.Viewer");
        com::Ptr<_CriterionEditor> editor = create<_CriterionEditor>(u"ZelvaneUI.CriterionEditor");
        com::Ptr<ICriterion> criterion = create<ICriterion>(u"Zelvane.DayIntervalCriterion");
        com::Ptr<ErrorItems> errors = errorsWithSeverities({faultkit::kError});
        if (!viewer || !editor || !criterion || !errors) {
            // The other fields keep their starting values on this path, so the creation result is
            // asserted before they are judged.
            outcome.created = E_FAIL;
            return;
        }
        ErrorItems* shown = errors.get();
        outcome.viewer = viewer->ShowErrors(&shown, &outcome.viewerResult);
        ICriterion* edited = criterion.get();
        outcome.editor = editor->EditCriterion(&edited, &outcome.editorResult);
        outcome.replaced = edited != criterion.get();
        // Neither a missing interface nor a getter that fails without writing can then pass for
        // the expected 1.
        outcome.days = -1;
        if (auto c = criterion.as<IDayIntervalCriterion>())
            c->get_DayInterval(&outcome.days);
    });
    ASSERT_EQ(outcome.created, S_OK);
    EXPECT_EQ(outcome.viewer, RPC_E_WRONG_THREAD);
    EXPECT_EQ(outcome.viewerResult, 0);
    EXPECT_EQ(outcome.editor, RPC_E_WRONG_THREAD);
    EXPECT_EQ(outcome.editorResult, 0);
    EXPECT_FALSE(outcome.replaced);
    EXPECT_EQ(outcome.days, 1);
}
