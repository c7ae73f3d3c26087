// SPDX-License-Identifier: MIT
// Hosts passing a null pointer where a member hands something back: every out-parameter of every
// interface the servers implement answers E_POINTER, opens no window and changes nothing.
#include "reliability.h"

#include <com/variant.h>

#include <chrono>

using namespace reliability;

namespace {

// One refused call waiting to be made. The name identifies it in the failure output, and the call
// runs a single member with a null out-parameter and answers its HRESULT for the loop at the end
// of the test to compare.
struct Entry
{
    std::string name;
    std::function<HRESULT()> call;
};

// Collects the calls first and runs none of them; the test walks entries() once the table is
// complete. The template overloads keep a raw interface pointer without a reference of their own,
// so whatever is registered has to stay alive until that walk is over.
class Table
{
public:
    // A member whose only parameter is the out-parameter.
    template <class O, class I, class T>
    void add(const char* object, O* o, const char* member, HRESULT (I::*m)(T*))
    {
        I* target = o;
        m_entries.push_back(
            {std::string(object) + "." + member, [target, m] { return (target->*m)(nullptr); }});
    }
    // An indexed getter, called with a valid index.
    template <class O, class I, class T>
    void addIndexed(const char* object, O* o, const char* member, HRESULT (I::*m)(LONG, T*))
    {
        // Index 1 is fixed in the call below, so a collection registered here needs at least one
        // element beforehand. With an empty one, an index error could be answered in place of
        // E_POINTER and hide what is being tested.
        I* target = o;
        m_entries.push_back(
            {std::string(object) + "." + member, [target, m] { return (target->*m)(1, nullptr); }});
    }
    // Takes a ready-made call for members that do not fit the templates, such as those with
    // further arguments or with two pointers to test one at a time.
    void add(std::string name, std::function<HRESULT()> call)
    {
        m_entries.push_back({std::move(name), std::move(call)});
    }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// The members every object has: IUnknown and IDispatch.
void addCommon(Table& t, const std::string& name, IUnknown* object)
{
    // The interface asked for is a real one, so the null result pointer is the only thing wrong
    // with the call. This entry is added before IDispatch is looked up, which means an object
    // without IDispatch is still tested for QueryInterface.
    t.add(name + ".QueryInterface",
          [object] { return object->QueryInterface(IDispatch::iid, nullptr); });
    // This reference ends when the function returns, while the entries below keep the raw pointer.
    // The caller must therefore hold the object until the table has run. An object that refuses
    // IDispatch simply gets no further entries, and that is not counted as a failure.
    com::Ptr<IDispatch> d;
    if (FAILED(object->QueryInterface(IDispatch::iid, d.putVoid())))
        return;
    IDispatch* raw = d.get();
    t.add(name + ".GetTypeInfoCount", [raw] { return raw->GetTypeInfoCount(nullptr); });
    t.add(name + ".GetTypeInfo", [raw] { return raw->GetTypeInfo(0, 0, nullptr); });
    // The name array is built inside the lambda so that it exists when the call is finally made.
    // Not every object needs a member called Description: the null result has to be noticed before
    // the lookup, since DISP_E_UNKNOWNNAME would fail the comparison with E_POINTER.
    t.add(name + ".GetIDsOfNames", [raw] {
        LPOLESTR names[] = {const_cast<LPOLESTR>(u"Description")};
        return raw->GetIDsOfNames(GUID_NULL, names, 1, 0, nullptr);
    });
}

} // namespace

// Adds nothing to ServerTest but a suite name of its own; the temporary registry and the closing
// check for open windows are inherited.
class NullOutParameterTest : public ServerTest
{
};

// Works in four steps: create the objects and give them content, register the calls, run them all,
// then check that the state is as it was. The lambdas capture locals by reference and the table
// holds raw pointers, so the objects are declared before the table and none may be released or
// reassigned until the loop over the entries has finished.
TEST_F(NullOutParameterTest, EveryOutParameterAnswersEPointer)
{
    // A window that opened anyway is closed (and fails the test) soon instead of blocking.
    testsupport::ModalDriver strayWindows(std::chrono::seconds(1));

    auto viewer = create<_Viewer>(u"Faultlens.Viewer");
    auto editor = create<_CriterionEditor>(u"ZelvaneUI.CriterionEditor");
    auto interval = create<IDayIntervalCriterion>(u"Zelvane.DayIntervalCriterion");
    auto list = create<IDayListCriterion>(u"Zelvane.DayListCriterion");
    auto timeInterval = create<ITimeInterval>(u"Zelvane.TimeIntervalSpecification");
    auto timeList = create<ITimeList>(u"Zelvane.TimeListSpecification");
    auto day = create<IDaySpecification>(u"Zelvane.DaySpecification");
    auto error = create<_ErrorItem>(u"Faultkit.ErrorItem");
    // A single error makes index 1 valid for ErrorItems.Item and gives ShowError something to
    // show. It is also the count of 1 expected again at the end.
    auto errors = errorsWithSeverities({faultkit::kError});
    // Stops here if any object is missing, because everything below dereferences these pointers
    // without another check.
    ASSERT_TRUE(viewer && editor && interval && list && timeInterval && timeList && day && error &&
                errors);
    com::Ptr<IDaySpecifications> days;
    ASSERT_EQ(list->get_DaySpecifications(days.put()), S_OK);
    // One day and, on the next line, one time (0.25 of a day, 06:00) give both collections an
    // element at index 1 for the indexed getters.
    ASSERT_EQ(days->Add(day.get()), S_OK);
    ASSERT_EQ(timeList->Add(com::Variant::fromDate(0.25)), S_OK);

    auto container = viewer.as<IConnectionPointContainer>();
    ASSERT_TRUE(container);
    com::Ptr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(__Viewer::iid, point.put()), S_OK);
    com::Ptr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(points.put()), S_OK);
    com::Ptr<ClosedSink> sink = ClosedSink::create();
    // The sink is connected before the connections are enumerated, so that the enumerator's
    // snapshot contains it. The cookie is kept to prove at the end that this connection survived
    // the refused calls.
    DWORD cookie = advise(viewer.get(), sink.get());
    com::Ptr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);

    Table t;
    // The viewer and its events.
    t.add("Viewer", viewer.get(), "WindowCaption", &_Viewer::get_WindowCaption);
    t.add("Viewer", viewer.get(), "WindowMode", &_Viewer::get_WindowMode);
    t.add("Viewer", viewer.get(), "ShowIgnoreForWarnings", &_Viewer::get_ShowIgnoreForWarnings);
    t.add("Viewer", viewer.get(), "selectedButton", &_Viewer::get_selectedButton);
    t.add("Viewer", viewer.get(), "IgnoreButtonCaption", &_Viewer::get_IgnoreButtonCaption);
    t.add("Viewer", viewer.get(), "FixButtonCaption", &_Viewer::get_FixButtonCaption);
    t.add("Viewer", viewer.get(), "CloseButtonCaption", &_Viewer::get_CloseButtonCaption);
    // The two pointers of ShowError are tested one at a time. Here the result is valid and the
    // error is null, so E_POINTER can only be the answer to the missing error.
    t.add("Viewer.ShowError(error)", [&] {
        LONG result = 0;
        return viewer->ShowError(nullptr, &result);
    });
    // The reverse case: a real error and no place for the result. This is the call that could open
    // a window if the result pointer were checked only after showing, which is why a usable error
    // is passed.
    t.add("Viewer.ShowError(result)", [&] {
        com::Ptr<ErrorItem> first;
        EXPECT_EQ(errors->get_Item(1, first.put()), S_OK);
        ErrorItem* in = first.get();
        return viewer->ShowError(&in, nullptr);
    });
    t.add("Viewer.ShowErrors(errors)", [&] {
        LONG result = 0;
        return viewer->ShowErrors(nullptr, &result);
    });
    t.add("Viewer.ShowErrors(result)", [&] {
        // The member takes the address of an interface pointer, so it gets a local copy and the
        // smart pointer in the test cannot be replaced through it.
        ErrorItems* in = errors.get();
        return viewer->ShowErrors(&in, nullptr);
    });
    t.add("Viewer", container.get(), "EnumConnectionPoints",
          &IConnectionPointContainer::EnumConnectionPoints);
    // Asks for the event interface that was found above, so an unknown connection point cannot be
    // the reason for the refusal.
    t.add("Viewer.FindConnectionPoint",
          [&] { return container->FindConnectionPoint(__Viewer::iid, nullptr); });
    t.add("ConnectionPoint", point.get(), "GetConnectionInterface",
          &IConnectionPoint::GetConnectionInterface);
    t.add("ConnectionPoint", point.get(), "GetConnectionPointContainer",
          &IConnectionPoint::GetConnectionPointContainer);
    t.add("ConnectionPoint", point.get(), "EnumConnections", &IConnectionPoint::EnumConnections);
    // The sink is valid and only the cookie is null. A call that stored the sink before checking
    // the cookie would leave an extra reference, which the count at the end of the test would
    // reveal.
    t.add("ConnectionPoint.Advise", [&] { return point->Advise(sink->identity(), nullptr); });
    // For a request of one element COM allows the fetched count to be null, so the null array is
    // the pointer that has to be refused.
    t.add("EnumConnections.Next", [&] { return connections->Next(1, nullptr, nullptr); });
    t.add("EnumConnections", connections.get(), "Clone", &IEnumConnections::Clone);
    t.add("EnumConnectionPoints.Next", [&] { return points->Next(1, nullptr, nullptr); });
    t.add("EnumConnectionPoints", points.get(), "Clone", &IEnumConnectionPoints::Clone);

    // The editor.
    t.add("CriterionEditor", editor.get(), "HelpFileName", &_CriterionEditor::get_HelpFileName);
    t.add("CriterionEditor", editor.get(), "HelpContextBase",
          &_CriterionEditor::get_HelpContextBase);
    // Both members have the same signature, so one loop covers them. The lambdas copy the member
    // pointer because the loop variable is gone by the time they run; the other captures refer to
    // locals of the test and remain valid.
    for (auto member : {&_CriterionEditor::EditCriterion, &_CriterionEditor::NewCriterion}) {
        const char* name =
            member == &_CriterionEditor::EditCriterion ? "EditCriterion" : "NewCriterion";
        t.add(std::string("CriterionEditor.") + name + "(criterion)", [&, member] {
            LONG result = -1;
            return (editor.get()->*member)(nullptr, &result);
        });
        t.add(std::string("CriterionEditor.") + name + "(result)", [&, member] {
            // The temporary from as() gives up its reference at the end of this statement, but
            // interval still owns the object. The HRESULT is kept in a variable so that the in/out
            // pointer can be compared after the call and before returning.
            ICriterion* in = interval.as<ICriterion>().get();
            const HRESULT hr = (editor.get()->*member)(&in, nullptr);
            EXPECT_EQ(in, interval.as<ICriterion>().get()) << "the criterion was changed";
            return hr;
        });
    }

    // The engine.
    for (auto [name, c] :
         {std::pair<const char*, IDateTimeCriterion*>{"DayIntervalCriterion", interval.get()},
          {"DayListCriterion", list.get()}}) {
        // The loop variable is typed as IDateTimeCriterion, while these members come from three
        // interface levels: ICriterionBase, ICriterion and IDateTimeCriterion. The table converts
        // the pointer for each of them.
        t.add(name, c, "Clone", &ICriterionBase::Clone);
        t.add(name, c, "ActiveStart", &ICriterion::get_ActiveStart);
        t.add(name, c, "ActiveEnd", &ICriterion::get_ActiveEnd);
        t.add(name, c, "TimePart", &IDateTimeCriterion::get_TimePart);
        t.add(name, c, "HolidayTreatment", &IDateTimeCriterion::get_HolidayTreatment);
    }
    t.add("DayIntervalCriterion", interval.get(), "DayInterval",
          &IDayIntervalCriterion::get_DayInterval);
    t.add("DayIntervalCriterion", interval.get(), "Description",
          &IDayIntervalCriterion::get_Description);
    t.add("DayListCriterion", list.get(), "DaySpecifications",
          &IDayListCriterion::get_DaySpecifications);
    t.add("DayListCriterion", list.get(), "Description", &IDayListCriterion::get_Description);
    t.addIndexed("DaySpecifications", days.get(), "Item", &IDaySpecifications::get_Item);
    t.add("DaySpecifications", days.get(), "Count", &IDaySpecifications::get_Count);
    t.add("TimeIntervalSpecification", timeInterval.get(), "IntervalUnit",
          &ITimeInterval::get_IntervalUnit);
    t.add("TimeIntervalSpecification", timeInterval.get(), "Interval",
          &ITimeInterval::get_Interval);
    t.add("TimeIntervalSpecification", timeInterval.get(), "RangeStart",
          &ITimeInterval::get_RangeStart);
    t.add("TimeIntervalSpecification", timeInterval.get(), "RangeEnd",
          &ITimeInterval::get_RangeEnd);
    t.add("TimeIntervalSpecification", timeInterval.get(), "Description",
          &ITimeInterval::get_Description);
    t.addIndexed("TimeListSpecification", timeList.get(), "Item", &ITimeList::get_Item);
    t.add("TimeListSpecification", timeList.get(), "Count", &ITimeList::get_Count);
    t.add("TimeListSpecification", timeList.get(), "Description", &ITimeList::get_Description);
    t.addIndexed("DaySpecification", day.get(), "Month", &IDaySpecification::get_Month);
    t.addIndexed("DaySpecification", day.get(), "DayOfMonth", &IDaySpecification::get_DayOfMonth);
    t.addIndexed("DaySpecification", day.get(), "Weekday", &IDaySpecification::get_Weekday);
    t.add("DaySpecification", day.get(), "Kind", &IDaySpecification::get_Kind);
    t.add("DaySpecification", day.get(), "Offset", &IDaySpecification::get_Offset);
    t.add("DaySpecification", day.get(), "Occurrence", &IDaySpecification::get_Occurrence);
    t.add("DaySpecification", day.get(), "Base", &IDaySpecification::get_Base);
    t.add("DaySpecification", day.get(), "Description", &IDaySpecification::get_Description);
    t.add("DaySpecification", day.get(), "FlagWordA", &IDaySpecification::get_FlagWordA);
    t.add("DaySpecification", day.get(), "EditMark", &IDaySpecification::get_EditMark);
    t.add("DaySpecification", day.get(), "FlagWordB", &IDaySpecification::get_FlagWordB);
    t.add("DaySpecification", day.get(), "Clone", &IDaySpecification::Clone);
    for (auto [name, object] :
         {std::pair<const char*, IUnknown*>{"DayIntervalCriterion", interval.get()},
          {"DayListCriterion", list.get()},
          {"DaySpecification", day.get()}}) {
        com::Ptr<ISelfValidating> validating;
        ASSERT_EQ(object->QueryInterface(ISelfValidating::iid, validating.putVoid()), S_OK);
        // The smart pointer is captured by value, so the entry holds its own reference after the
        // loop variable is gone. The findings collection is created when the call runs and is
        // valid, leaving the result as the only null.
        t.add(std::string(name) + ".Validate(result)", [&, validating] {
            auto findings = create<ErrorItems>(u"Faultkit.ErrorItems");
            return validating->Validate(findings.get(), nullptr);
        });
    }

    // The error-handling library.
    t.add("ErrorItem", error.get(), "AdditionalCode", &ErrorItem::get_AdditionalCode);
    t.add("ErrorItem", error.get(), "Message", &ErrorItem::get_Message);
    t.add("ErrorItem", error.get(), "HelpContext", &ErrorItem::get_HelpContext);
    t.add("ErrorItem", error.get(), "HelpFile", &ErrorItem::get_HelpFile);
    t.add("ErrorItem", error.get(), "Severity", &ErrorItem::get_Severity);
    t.add("ErrorItem", error.get(), "ErrorCode", &ErrorItem::get_ErrorCode);
    t.add("ErrorItem", error.get(), "Source", &ErrorItem::get_Source);
    t.add("ErrorItem", error.get(), "Tag", &ErrorItem::get_Tag);
    t.add("ErrorItem", error.get(), "AppliesTo", &ErrorItem::get_AppliesTo);
    t.add("ErrorItem", error.get(), "Clone", &ErrorItem::Clone);
    t.add("ErrorItem", error.get(), "AdditionalInformation", &ErrorItem::get_AdditionalInformation);
    t.add("ErrorItem", error.get(), "SeverityText", &ErrorItem::get_SeverityText);
    t.add("ErrorItem", error.get(), "AppliesToDetail", &ErrorItem::get_AppliesToDetail);
    t.addIndexed("ErrorItems", errors.get(), "Item", &ErrorItems::get_Item);
    t.add("ErrorItems", errors.get(), "Count", &ErrorItems::get_Count);

    // What every object and every class has.
    const std::pair<const char*, IUnknown*> objects[] = {
        {"Viewer", viewer.get()},
        {"CriterionEditor", editor.get()},
        {"DayIntervalCriterion", interval.get()},
        {"DayListCriterion", list.get()},
        {"DaySpecifications", days.get()},
        {"TimeIntervalSpecification", timeInterval.get()},
        {"TimeListSpecification", timeList.get()},
        {"DaySpecification", day.get()},
        {"ErrorItem", error.get()},
        {"ErrorItems", errors.get()},
        {"ConnectionPoint", point.get()},
    };
    // The connection point and the collection of days take part here although they have no class
    // of their own in the list below; the test obtained them from other objects.
    for (auto [name, object] : objects)
        addCommon(t, name, object);
    const std::pair<const char*, CLSID> classes[] = {
        {"Viewer", CLSID_Viewer},
        {"CriterionEditor", CLSID_CriterionEditor},
        {"DayIntervalCriterion", CLSID_DayIntervalCriterion},
        {"DayListCriterion", CLSID_DayListCriterion},
        {"TimeIntervalSpecification", CLSID_TimeIntervalSpecification},
        {"TimeListSpecification", CLSID_TimeListSpecification},
        {"DaySpecification", CLSID_DaySpecification},
        {"ErrorItem", CLSID_ErrorItem},
        {"ErrorItems", CLSID_ErrorItems},
    };
    // Holds every factory past its loop pass. The entries keep only raw pointers, which would
    // dangle once the local smart pointer was released.
    std::vector<com::Ptr<IClassFactory>> factories;
    for (auto [name, clsid] : classes) {
        com::Ptr<IClassFactory> factory;
        ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid,
                                   factory.putVoid()),
                  S_OK)
            << name;
        IClassFactory* raw = factory.get();
        factories.push_back(factory);
        // No outer object and an interface every object has: nothing but the null result is left
        // to refuse.
        t.add(std::string(name) + " factory.CreateInstance",
              [raw] { return raw->CreateInstance(nullptr, IUnknown::iid, nullptr); });
        addCommon(t, std::string(name) + " factory", raw);
    }

    // The expectations do not stop the loop, so one run reports every member that answers wrongly,
    // each under its own name. Windows are checked after each call rather than once at the end,
    // which ties a stray window to the call that opened it.
    for (const Entry& e : t.entries()) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.call(), E_POINTER);
        EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
    }

    // Nothing was shown, added or connected by the refused calls.
    SHORT button = -1;
    // The variable starts at -1 so that a getter which succeeds without writing anything does not
    // pass unnoticed.
    EXPECT_EQ(viewer->get_selectedButton(&button), S_OK);
    EXPECT_EQ(button, faultlens::kNoButton);
    LONG count = 0;
    EXPECT_EQ(errors->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    // Success shows that the cookie from the start still names a live connection. It also drops
    // the connection's reference to the sink, which the count below depends on.
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    // The table still has a raw pointer to this enumerator, so the entries must not be run again
    // after this line. With the connection and the snapshot gone, the test's own reference is the
    // one that should remain.
    connections = nullptr; // its snapshot holds the sink
    EXPECT_EQ(refCount(sink->identity()), 1u) << "a refused Advise kept the sink";
}
