// SPDX-License-Identifier: MIT
// Fixture of the engine's tests: both servers registered in a temporary registry and created
// by ProgID, with helpers that build day specifications through their interfaces.
#pragma once

#include <com/com.h>
#include <testsupport/tempregistry.h>
#include <zelvane/zelvane.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace enginetest {

// Bits of the flag words: bit i-1 for index i.
std::uint32_t bits(std::initializer_list<int> indexes);
inline constexpr std::uint32_t kAllMonths = 0xFFF;

// The fields of a day specification, written through the indexed flags.
struct Day
{
    LONG kind = zelvane::KindDaysOfMonth;
    std::uint32_t months = kAllMonths;
    std::uint32_t days = 0;
    std::uint32_t weekdays = 0;
    LONG offset = 0;
    LONG occurrence = 1;
};

struct Found
{
    LONG severity = 0;
    LONG code = 0;
    std::u16string message;
    std::u16string appliesTo;
    std::u16string detail;
    std::u16string source;
};

class EngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    template <class T> static com::Ptr<T> create(const char16_t* progId)
    {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << "ProgID not registered";
        com::Ptr<T> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::iid, object.putVoid()),
                  S_OK);
        return object;
    }

    static com::Ptr<IDaySpecification> newDay();
    // A day specification with the given fields and base.
    static com::Ptr<IDaySpecification> makeDay(const Day& day, IDaySpecification* base = nullptr);
    static com::Ptr<IDayIntervalCriterion> newIntervalCriterion();
    static com::Ptr<IDayListCriterion> newListCriterion();
    static com::Ptr<ITimeInterval> newTimeInterval();
    static com::Ptr<ITimeList> newTimeList();
    static com::Ptr<ErrorItems> newErrors();

    // Reads the fields back through the indexed flags.
    static Day readDay(IDaySpecification* daySpec);
    static com::Ptr<IDaySpecification> baseOf(IDaySpecification* daySpec);

    static std::u16string description(IDaySpecification* daySpec);
    static std::u16string description(IUnknown* criterionOrTimePart);

    // Validate through ISelfValidating into a new collection; `result` gets Validate's answer.
    static std::vector<Found> validate(IUnknown* object, LONG* result = nullptr);
    static std::vector<Found> readFindings(ErrorItems* errors, LONG from = 1);

    // A time of day as a date value.
    static DATE time(int hour, int minute) { return (hour * 60 + minute) / 1440.0; }

private:
    static inline std::unique_ptr<testsupport::TempRegistry> s_registry;
};

bool operator==(const Day& a, const Day& b);
void PrintTo(const Day& day, std::ostream* os);

// A date value of the proleptic calendar.
DATE ymd(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0);
// The elements of a VT_ARRAY | VT_DATE answer (lower bound 0).
std::vector<DATE> datesOf(const VARIANT& v);
// "2024-01-01 08:00:00"; "out of range" outside the calendar.
std::string dateText(DATE d);
std::vector<std::string> dateTexts(const VARIANT& v);
// The description of the thread's error info; empty without one.
std::u16string errorText();

// Late binding through IDispatch.
DISPID dispidOf(IDispatch* object, const char16_t* name);
// Arguments in their natural order; puts pass the value last.
HRESULT invoke(IDispatch* object, const char16_t* name, WORD flags, std::vector<com::Variant> args,
               VARIANT* result = nullptr, EXCEPINFO* info = nullptr);

} // namespace enginetest
