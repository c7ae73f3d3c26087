// SPDX-License-Identifier: MIT
#include "enginetest.h"

#include <cstdio>

#include <faultkit/faultkit.h>

#include <ostream>

namespace enginetest {

// Indexes must lie in 1 to 32, as other shifts are undefined. bits({1, 2, 12}) gives 0x803;
// repeats change nothing and an empty list gives 0.
std::uint32_t bits(std::initializer_list<int> indexes)
{
    std::uint32_t b = 0;
    for (int i : indexes)
        b |= 1u << (i - 1);
    return b;
}

// Day has no field for the base, so specifications that differ only in their base compare equal;
// baseOf covers that part.
bool operator==(const Day& a, const Day& b)
{
    return a.kind == b.kind && a.months == b.months && a.days == b.days &&
           a.weekdays == b.weekdays && a.offset == b.offset && a.occurrence == b.occurrence;
}

// GoogleTest finds this by argument-dependent lookup when an expectation fails. std::hex stays set
// on the stream, so std::dec must come before the signed fields, or an offset of -4 would print as
// fffffffc.
void PrintTo(const Day& d, std::ostream* os)
{
    *os << "{kind " << d.kind << ", months " << std::hex << d.months << ", days " << d.days
        << ", weekdays " << d.weekdays << std::dec << ", offset " << d.offset << ", occurrence "
        << d.occurrence << "}";
}

void EngineTest::SetUpTestSuite()
{
    // Validate creates its findings through the registry: the error library is needed too.
    s_registry = std::make_unique<testsupport::TempRegistry>(
        std::initializer_list<std::string>{"zelvane", "faultkit"});
}

// The pointer is static and shared by the suites derived from this fixture, so each suite drops
// its registry before another one makes its own.
void EngineTest::TearDownTestSuite()
{
    s_registry.reset();
}

com::Ptr<IDaySpecification> EngineTest::newDay()
{
    return create<IDaySpecification>(u"Zelvane.DaySpecification");
}

com::Ptr<IDaySpecification> EngineTest::makeDay(const Day& day, IDaySpecification* base)
{
    auto daySpec = newDay();
    EXPECT_EQ(daySpec->put_Kind(day.kind), S_OK);
    // A new day specification starts with all twelve months set, and the loops below only ever set
    // flags. Without these three resets, a Day with months 0 would read back as 0xFFF.
    EXPECT_EQ(daySpec->put_FlagWordA(0), S_OK);
    EXPECT_EQ(daySpec->put_EditMark(0), S_OK);
    EXPECT_EQ(daySpec->put_FlagWordB(0), S_OK);
    // Only the twelve valid bits are looked at: months 0x1001 sets January and silently loses bit
    // 12.
    for (LONG i = 1; i <= 12; ++i)
        if (day.months & (1u << (i - 1))) {
            EXPECT_EQ(daySpec->put_Month(i, VARIANT_TRUE), S_OK);
        }
    for (LONG i = 1; i <= 31; ++i)
        if (day.days & (1u << (i - 1))) {
            EXPECT_EQ(daySpec->put_DayOfMonth(i, VARIANT_TRUE), S_OK);
        }
    for (LONG i = 1; i <= 11; ++i)
        if (day.weekdays & (1u << (i - 1))) {
            EXPECT_EQ(daySpec->put_Weekday(i, VARIANT_TRUE), S_OK);
        }
    EXPECT_EQ(daySpec->put_Offset(day.offset), S_OK);
    EXPECT_EQ(daySpec->put_Occurrence(day.occurrence), S_OK);
    EXPECT_EQ(daySpec->putref_Base(base), S_OK);
    return daySpec;
}

com::Ptr<IDayIntervalCriterion> EngineTest::newIntervalCriterion()
{
    return create<IDayIntervalCriterion>(u"Zelvane.DayIntervalCriterion");
}

com::Ptr<IDayListCriterion> EngineTest::newListCriterion()
{
    return create<IDayListCriterion>(u"Zelvane.DayListCriterion");
}

com::Ptr<ITimeInterval> EngineTest::newTimeInterval()
{
    return create<ITimeInterval>(u"Zelvane.TimeIntervalSpecification");
}

com::Ptr<ITimeList> EngineTest::newTimeList()
{
    return create<ITimeList>(u"Zelvane.TimeListSpecification");
}

com::Ptr<ErrorItems> EngineTest::newErrors()
{
    return create<ErrorItems>(u"Faultkit.ErrorItems");
}

Day EngineTest::readDay(IDaySpecification* daySpec)
{
    Day d;
    d.months = d.days = d.weekdays = 0;
    EXPECT_EQ(daySpec->get_Kind(&d.kind), S_OK);
    // The getter comes in as a member pointer, so one loop serves all three indexed flags.
    auto readBits = [&](HRESULT (IDaySpecification::*get)(LONG, VARIANT_BOOL*), LONG count) {
        std::uint32_t b = 0;
        for (LONG i = 1; i <= count; ++i) {
            // Reset per index, so a getter that fails without writing adds no bit left over from
            // the previous index.
            VARIANT_BOOL value = VARIANT_FALSE;
            EXPECT_EQ((daySpec->*get)(i, &value), S_OK);
            if (value)
                b |= 1u << (i - 1);
        }
        return b;
    };
    d.months = readBits(&IDaySpecification::get_Month, 12);
    d.days = readBits(&IDaySpecification::get_DayOfMonth, 31);
    d.weekdays = readBits(&IDaySpecification::get_Weekday, 11);
    EXPECT_EQ(daySpec->get_Offset(&d.offset), S_OK);
    EXPECT_EQ(daySpec->get_Occurrence(&d.occurrence), S_OK);
    return d;
}

// Null when the specification has no base.
com::Ptr<IDaySpecification> EngineTest::baseOf(IDaySpecification* daySpec)
{
    com::Ptr<IDaySpecification> base;
    EXPECT_EQ(daySpec->get_Base(base.put()), S_OK);
    return base;
}

std::u16string EngineTest::description(IDaySpecification* daySpec)
{
    com::Bstr text;
    EXPECT_EQ(daySpec->get_Description(text.put()), S_OK);
    return text.str();
}

std::u16string EngineTest::description(IUnknown* object)
{
    com::Ptr<IUnknown> unknown(object);
    com::Bstr text;
    // Stays E_NOINTERFACE when the object answers to none of the five interfaces, which makes the
    // check below fail instead of returning an empty text unnoticed.
    HRESULT hr = E_NOINTERFACE;
    if (auto c = unknown.as<IDayIntervalCriterion>())
        hr = c->get_Description(text.put());
    else if (auto l = unknown.as<IDayListCriterion>())
        hr = l->get_Description(text.put());
    else if (auto i = unknown.as<ITimeInterval>())
        hr = i->get_Description(text.put());
    else if (auto t = unknown.as<ITimeList>())
        hr = t->get_Description(text.put());
    else if (auto d = unknown.as<IDaySpecification>())
        hr = d->get_Description(text.put());
    EXPECT_EQ(hr, S_OK);
    return text.str();
}

// `from` is a 1-based index, so a caller can skip earlier findings; a value beyond the count gives
// an empty vector.
std::vector<Found> EngineTest::readFindings(ErrorItems* errors, LONG from)
{
    std::vector<Found> found;
    LONG count = 0;
    EXPECT_EQ(errors->get_Count(&count), S_OK);
    for (LONG i = from; i <= count; ++i) {
        com::Ptr<ErrorItem> item;
        EXPECT_EQ(errors->get_Item(i, item.put()), S_OK);
        // The expectation above does not stop the function, and the calls below would dereference
        // a null item.
        if (!item)
            break;
        Found f;
        com::Bstr message, appliesTo, detail, source;
        EXPECT_EQ(item->get_Severity(&f.severity), S_OK);
        EXPECT_EQ(item->get_ErrorCode(&f.code), S_OK);
        EXPECT_EQ(item->get_Message(message.put()), S_OK);
        EXPECT_EQ(item->get_AppliesTo(appliesTo.put()), S_OK);
        EXPECT_EQ(item->get_AppliesToDetail(detail.put()), S_OK);
        EXPECT_EQ(item->get_Source(source.put()), S_OK);
        f.message = message.str();
        f.appliesTo = appliesTo.str();
        f.detail = detail.str();
        f.source = source.str();
        found.push_back(std::move(f));
    }
    return found;
}

std::vector<Found> EngineTest::validate(IUnknown* object, LONG* result)
{
    auto validating = com::Ptr<IUnknown>(object).as<ISelfValidating>();
    EXPECT_TRUE(validating) << "no ISelfValidating";
    if (!validating)
        return {};
    auto errors = newErrors();
    // -1 is no possible count, so a Validate that leaves its result unwritten shows up in the
    // caller's comparison.
    LONG added = -1;
    EXPECT_EQ(validating->Validate(errors.get(), &added), S_OK);
    if (result)
        *result = added;
    return readFindings(errors.get());
}

DATE ymd(int y, int m, int d, int hh, int mm, int ss)
{
    SYSTEMTIME st{static_cast<WORD>(y),
                  static_cast<WORD>(m),
                  0,
                  static_cast<WORD>(d),
                  static_cast<WORD>(hh),
                  static_cast<WORD>(mm),
                  static_cast<WORD>(ss),
                  0};
    DATE date = 0;
    EXPECT_TRUE(SystemTimeToVariantTime(&st, &date));
    return date;
}

std::vector<DATE> datesOf(const VARIANT& v)
{
    std::vector<DATE> out;
    EXPECT_EQ(v.vt, VT_ARRAY | VT_DATE);
    if (v.vt != (VT_ARRAY | VT_DATE))
        return out;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    EXPECT_EQ(lo, 0);
    for (LONG i = lo; i <= hi; ++i) {
        DATE d = 0;
        SafeArrayGetElement(v.parray, &i, &d);
        out.push_back(d);
    }
    return out;
}

std::string dateText(DATE d)
{
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(d, &st))
        return "out of range";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay,
                  st.wHour, st.wMinute, st.wSecond);
    return buf;
}

std::vector<std::string> dateTexts(const VARIANT& v)
{
    std::vector<std::string> out;
    for (DATE d : datesOf(v))
        out.push_back(dateText(d));
    return out;
}

std::u16string errorText()
{
    com::Ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK)
        return {};
    com::Bstr text;
    info->GetDescription(text.put());
    return std::u16string(text.view());
}

DISPID dispidOf(IDispatch* object, const char16_t* name)
{
    DISPID id = DISPID_UNKNOWN;
    // GetIDsOfNames takes non-const strings but only reads them, hence the cast.
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK)
        << com::utf16ToUtf8(name);
    return id;
}

HRESULT invoke(IDispatch* object, const char16_t* name, WORD flags, std::vector<com::Variant> args,
               VARIANT* result, EXCEPINFO* info)
{
    // DISPPARAMS wants the last argument first: Weekday(2) = True arrives here as {2, True} and
    // goes out as {True, 2}. These plain VARIANTs free nothing; args keeps the contents alive
    // during the call.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put must name its value argument with this DISPID. After the reversal the value
    // is element 0, which is where named arguments are expected.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    UINT argErr = 0;
    return object->Invoke(dispidOf(object, name), GUID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                          result, info, &argErr);
}

} // namespace enginetest
