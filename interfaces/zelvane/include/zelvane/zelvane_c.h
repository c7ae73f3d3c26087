/* SPDX-License-Identifier: MIT */
/* C view of <zelvane/zelvane.h>; written by scripts/c-headers.py from the C++ header. */
#ifndef ZELVANE_ZELVANE_C_H
#define ZELVANE_ZELVANE_C_H

#include <faultkit/faultkit_c.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ICalendarExchange ICalendarExchange;
typedef struct ICriterion ICriterion;
typedef struct ICriterionBase ICriterionBase;
typedef struct IDateTimeCriterion IDateTimeCriterion;
typedef struct IDayIntervalCriterion IDayIntervalCriterion;
typedef struct IDayListCriterion IDayListCriterion;
typedef struct IDayOccurrences IDayOccurrences;
typedef struct IDaySpecification IDaySpecification;
typedef struct IDaySpecifications IDaySpecifications;
typedef struct IHolidayCalendar IHolidayCalendar;
typedef struct IHolidayList IHolidayList;
typedef struct IOccurrences IOccurrences;
typedef struct ISelfValidating ISelfValidating;
typedef struct ITimeInterval ITimeInterval;
typedef struct ITimeList ITimeList;
typedef struct ITimeSpecification ITimeSpecification;
typedef struct IZonedOccurrences IZonedOccurrences;

static const GUID LIBID_Zelvane = {0xEBF1968A, 0x8A4E, 0x4655, {0xB0, 0xF6, 0x3A, 0x8D, 0xBE, 0x3C, 0x09, 0xD1}};
#define ZELVANE_kTypeLibMajor ((WORD)1)
#define ZELVANE_kTypeLibMinor ((WORD)0)
#define ZELVANE_kQuerySteps ((LONG)50000000)
#define ZELVANE_SearchLimitReached ((HRESULT)0x00047A60)
enum {
    ZELVANE_KindDaysOfMonth = 1,
    ZELVANE_KindWeekdays = 2,
    ZELVANE_KindFloating = 3,
    ZELVANE_KindEndOfMonth = 4,
    ZELVANE_KindEaster = 5,
};
enum {
    ZELVANE_Sunday = 1,
    ZELVANE_Monday,
    ZELVANE_Tuesday,
    ZELVANE_Wednesday,
    ZELVANE_Thursday,
    ZELVANE_Friday,
    ZELVANE_Saturday,
    ZELVANE_AnyWeekday = 8,
    ZELVANE_AnyWeekendDay = 9,
    ZELVANE_AnyBusinessDay = 10,
    ZELVANE_AnyNonBusinessDay = 11,
};
#define ZELVANE_kUnitMinutes ((LONG)2)
#define ZELVANE_kUnitHours ((LONG)3)
#define ZELVANE_kHolidaysNormal ((LONG)0)
#define ZELVANE_kHolidaysSkip ((LONG)1)
#define ZELVANE_kHolidaysOnly ((LONG)2)
#define ZELVANE_kClockChangesMove ((LONG)0)
#define ZELVANE_kClockChangesSkip ((LONG)1)
enum {
    ZELVANE_DISPID_Clone = 1,
    ZELVANE_DISPID_ActiveStart = 2,
    ZELVANE_DISPID_ActiveEnd = 3,
    ZELVANE_DISPID_TimePart = 4,
    ZELVANE_DISPID_HolidayTreatment = 5,
    ZELVANE_DISPID_DayInterval = 6,
    ZELVANE_DISPID_DaySpecifications = 7,
    ZELVANE_DISPID_Description = 8,
    ZELVANE_DISPID_FlagWordA = 20,
    ZELVANE_DISPID_EditMark = 21,
    ZELVANE_DISPID_FlagWordB = 22,
    ZELVANE_DISPID_Month = 23,
    ZELVANE_DISPID_DayOfMonth = 24,
    ZELVANE_DISPID_Weekday = 25,
    ZELVANE_DISPID_Kind = 26,
    ZELVANE_DISPID_Offset = 27,
    ZELVANE_DISPID_Occurrence = 28,
    ZELVANE_DISPID_Base = 29,
    ZELVANE_DISPID_CopyFrom = 30,
    ZELVANE_DISPID_IntervalUnit = 40,
    ZELVANE_DISPID_Interval = 41,
    ZELVANE_DISPID_RangeStart = 42,
    ZELVANE_DISPID_RangeEnd = 43,
    ZELVANE_DISPID_Item = 0,
    ZELVANE_DISPID_Count = 50,
    ZELVANE_DISPID_Remove = 51,
    ZELVANE_DISPID_Add = 52,
    ZELVANE_DISPID_Validate = 60,
    ZELVANE_DISPID_NextOccurrence = 70,
    ZELVANE_DISPID_NextOccurrences = 71,
    ZELVANE_DISPID_OccurrencesBetween = 72,
    ZELVANE_DISPID_Holidays = 73,
    ZELVANE_DISPID_IsHoliday = 80,
    ZELVANE_DISPID_HolidayName = 81,
    ZELVANE_DISPID_CoverageStart = 82,
    ZELVANE_DISPID_CoverageEnd = 83,
    ZELVANE_DISPID_LoadICalendar = 84,
    ZELVANE_DISPID_TimeZone = 90,
    ZELVANE_DISPID_ClockChanges = 91,
    ZELVANE_DISPID_NextInstant = 92,
    ZELVANE_DISPID_NextInstants = 93,
    ZELVANE_DISPID_InstantsBetween = 94,
    ZELVANE_DISPID_UtcOffsetAt = 95,
    ZELVANE_DISPID_ToICalendar = 100,
    ZELVANE_DISPID_FromICalendar = 101,
};
#define ZELVANE_FINDINGS_DayIntervalTooSmall ((LONG)0x80047A01)
#define ZELVANE_FINDINGS_TimeIntervalTooSmall ((LONG)0x80047A02)
#define ZELVANE_FINDINGS_UnknownIntervalUnit ((LONG)0x80047A03)
#define ZELVANE_FINDINGS_TimeRangeReversed ((LONG)0x80047A04)
#define ZELVANE_FINDINGS_ActiveRangeReversed ((LONG)0x80047A05)
#define ZELVANE_FINDINGS_NoDaySpecifications ((LONG)0x80047A06)
#define ZELVANE_FINDINGS_NoTimes ((LONG)0x80047A07)
#define ZELVANE_FINDINGS_UnknownKind ((LONG)0x80047A08)
#define ZELVANE_FINDINGS_NoMonth ((LONG)0x80047A09)
#define ZELVANE_FINDINGS_NoDayOfMonth ((LONG)0x80047A0A)
#define ZELVANE_FINDINGS_NoWeekday ((LONG)0x80047A0B)
#define ZELVANE_FINDINGS_NotOneWeekday ((LONG)0x80047A0C)
#define ZELVANE_FINDINGS_OccurrenceOutOfRange ((LONG)0x80047A0D)
#define ZELVANE_FINDINGS_BaseLoop ((LONG)0x80047A0E)
#define ZELVANE_FINDINGS_UnknownHolidayTreatment ((LONG)0x80047A0F)
#define ZELVANE_FINDINGS_DaysNeverOccur ((LONG)0x80047A10)
#define ZELVANE_FINDINGS_DayMissingInFebruary ((LONG)0x80047A41)
#define ZELVANE_FINDINGS_DuplicateTime ((LONG)0x80047A42)
#define ZELVANE_FINDINGS_OffsetBeyondYear ((LONG)0x80047A43)
#define ZELVANE_FINDINGS_BaseNotUsed ((LONG)0x80047A44)
#define ZELVANE_FINDINGS_NeverFires ((LONG)0x80047A45)
#define ZELVANE_FINDINGS_BeyondHolidayCoverage ((LONG)0x80047A46)
#define ZELVANE_FINDINGS_ClockChangeGap ((LONG)0x80047A47)
#define ZELVANE_FINDINGS_ClockChangeRepeat ((LONG)0x80047A48)
/* Root of the criterion tables. Slots 0 to 6 come from IUnknown and IDispatch, and Clone is slot 7
   in the tables of all criterion interfaces below. */
typedef struct ICriterionBaseVtbl
{
    HRESULT (*QueryInterface)(ICriterionBase* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ICriterionBase* self);
    ULONG (*Release)(ICriterionBase* self);
    HRESULT (*GetTypeInfoCount)(ICriterionBase* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ICriterionBase* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ICriterionBase* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ICriterionBase* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    /* The copy arrives as the base interface whatever the criterion's real type is. Query it for
       IDayListCriterion or another interface to go on editing, then release the base pointer. */
    HRESULT (*Clone)(ICriterionBase* self, ICriterionBase** copy);
} ICriterionBaseVtbl;
struct ICriterionBase
{
    const ICriterionBaseVtbl* lpVtbl;
};
static const IID IID_ICriterionBase = {0xBEF765AF, 0x31E6, 0x459A, {0x82, 0x8F, 0x3D, 0x9F, 0x9B, 0x11, 0x46, 0xB0}};

/* Adds slots 8 to 11 for the active range. Inserting a member here would shift the slots of the
   three criterion tables built on it. */
typedef struct ICriterionVtbl
{
    HRESULT (*QueryInterface)(ICriterion* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ICriterion* self);
    ULONG (*Release)(ICriterion* self);
    HRESULT (*GetTypeInfoCount)(ICriterion* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ICriterion* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ICriterion* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ICriterion* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*Clone)(ICriterion* self, ICriterionBase** copy);
    /* Initialize the VARIANT with VariantInit before the call and pass it to VariantClear
       afterwards. The date is in its date field when vt is VT_DATE. */
    HRESULT (*get_ActiveStart)(ICriterion* self, VARIANT* value);
    HRESULT (*put_ActiveStart)(ICriterion* self, VARIANT value);
    HRESULT (*get_ActiveEnd)(ICriterion* self, VARIANT* value);
    /* For a criterion without an end, set vt to VT_NULL explicitly. A freshly initialized VARIANT
       is VT_EMPTY, which is a different type. */
    HRESULT (*put_ActiveEnd)(ICriterion* self, VARIANT value);
} ICriterionVtbl;
struct ICriterion
{
    const ICriterionVtbl* lpVtbl;
};
static const IID IID_ICriterion = {0x7C6DC1F0, 0x3530, 0x4E4E, {0xB9, 0x4E, 0x42, 0x1E, 0x4F, 0xAD, 0x33, 0xCE}};

/* Adds slots 12 to 15, shared by the interval and day list criteria, so that both kinds handle
   times and holidays through the same positions. */
typedef struct IDateTimeCriterionVtbl
{
    HRESULT (*QueryInterface)(IDateTimeCriterion* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IDateTimeCriterion* self);
    ULONG (*Release)(IDateTimeCriterion* self);
    HRESULT (*GetTypeInfoCount)(IDateTimeCriterion* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IDateTimeCriterion* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IDateTimeCriterion* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IDateTimeCriterion* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*Clone)(IDateTimeCriterion* self, ICriterionBase** copy);
    HRESULT (*get_ActiveStart)(IDateTimeCriterion* self, VARIANT* value);
    HRESULT (*put_ActiveStart)(IDateTimeCriterion* self, VARIANT value);
    HRESULT (*get_ActiveEnd)(IDateTimeCriterion* self, VARIANT* value);
    HRESULT (*put_ActiveEnd)(IDateTimeCriterion* self, VARIANT value);
    /* The pointer can be null on success when no time part is set, so test it before using lpVtbl.
       Otherwise query it for ITimeInterval and, if that fails, for ITimeList to learn which sort
       it is. */
    HRESULT (*get_TimePart)(IDateTimeCriterion* self, ITimeSpecification** value);
    /* Neither ITimeInterval nor ITimeList derives from ITimeSpecification, so a cast is not a
       substitute here: query the time object for IID_ITimeSpecification and pass that pointer. */
    HRESULT (*putref_TimePart)(IDateTimeCriterion* self, ITimeSpecification* value);
    HRESULT (*get_HolidayTreatment)(IDateTimeCriterion* self, LONG* value);
    HRESULT (*put_HolidayTreatment)(IDateTimeCriterion* self, LONG value);
} IDateTimeCriterionVtbl;
struct IDateTimeCriterion
{
    const IDateTimeCriterionVtbl* lpVtbl;
};
static const IID IID_IDateTimeCriterion = {0x381AD102, 0xF86C, 0x4B8A, {0x82, 0xA0, 0x9C, 0x82, 0x83, 0x68, 0xBF, 0xFB}};

/* From slot 16 on, the two concrete criteria differ: here 16 and 17 are DayInterval and 18 is
   Description, while in IDayListCriterionVtbl 16 is DaySpecifications and 17 is Description. A
   pointer cast to the wrong one of the two would call a function with other parameters. */
typedef struct IDayIntervalCriterionVtbl
{
    HRESULT (*QueryInterface)(IDayIntervalCriterion* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IDayIntervalCriterion* self);
    ULONG (*Release)(IDayIntervalCriterion* self);
    HRESULT (*GetTypeInfoCount)(IDayIntervalCriterion* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IDayIntervalCriterion* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IDayIntervalCriterion* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IDayIntervalCriterion* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*Clone)(IDayIntervalCriterion* self, ICriterionBase** copy);
    HRESULT (*get_ActiveStart)(IDayIntervalCriterion* self, VARIANT* value);
    HRESULT (*put_ActiveStart)(IDayIntervalCriterion* self, VARIANT value);
    HRESULT (*get_ActiveEnd)(IDayIntervalCriterion* self, VARIANT* value);
    HRESULT (*put_ActiveEnd)(IDayIntervalCriterion* self, VARIANT value);
    HRESULT (*get_TimePart)(IDayIntervalCriterion* self, ITimeSpecification** value);
    HRESULT (*putref_TimePart)(IDayIntervalCriterion* self, ITimeSpecification* value);
    HRESULT (*get_HolidayTreatment)(IDayIntervalCriterion* self, LONG* value);
    HRESULT (*put_HolidayTreatment)(IDayIntervalCriterion* self, LONG value);
    HRESULT (*get_DayInterval)(IDayIntervalCriterion* self, LONG* value);
    HRESULT (*put_DayInterval)(IDayIntervalCriterion* self, LONG value);
    HRESULT (*get_Description)(IDayIntervalCriterion* self, BSTR* value);
} IDayIntervalCriterionVtbl;
struct IDayIntervalCriterion
{
    const IDayIntervalCriterionVtbl* lpVtbl;
};
static const IID IID_IDayIntervalCriterion = {0x46375EE0, 0x3ACC, 0x4D3E, {0xB8, 0x40, 0xE6, 0xF9, 0x12, 0x10, 0xCC, 0x16}};

/* A list of specifications counted from 1. C loops must run from 1 to Count inclusive, as index 0
   yields DISP_E_BADINDEX. */
typedef struct IDaySpecificationsVtbl
{
    HRESULT (*QueryInterface)(IDaySpecifications* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IDaySpecifications* self);
    ULONG (*Release)(IDaySpecifications* self);
    HRESULT (*GetTypeInfoCount)(IDaySpecifications* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IDaySpecifications* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IDaySpecifications* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IDaySpecifications* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*get_Item)(IDaySpecifications* self, LONG index, IDaySpecification** item);
    HRESULT (*get_Count)(IDaySpecifications* self, LONG* count);
    /* Valid indexes always end at Count, so after one of three items is removed index 3 is out of
       range. A loop that removes several items should run from Count down to 1. */
    HRESULT (*Remove)(IDaySpecifications* self, LONG index);
    /* The list refers to the caller's object, so later changes to that object also affect the
       criterion. Clone the specification first if the two should be independent. */
    HRESULT (*Add)(IDaySpecifications* self, IDaySpecification* item);
} IDaySpecificationsVtbl;
struct IDaySpecifications
{
    const IDaySpecificationsVtbl* lpVtbl;
};
static const IID IID_IDaySpecifications = {0x1AC01E30, 0xED65, 0x4A07, {0xBD, 0xBF, 0xA0, 0xB8, 0x64, 0xBC, 0x62, 0x91}};

typedef struct IDayListCriterionVtbl
{
    HRESULT (*QueryInterface)(IDayListCriterion* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IDayListCriterion* self);
    ULONG (*Release)(IDayListCriterion* self);
    HRESULT (*GetTypeInfoCount)(IDayListCriterion* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IDayListCriterion* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IDayListCriterion* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IDayListCriterion* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*Clone)(IDayListCriterion* self, ICriterionBase** copy);
    HRESULT (*get_ActiveStart)(IDayListCriterion* self, VARIANT* value);
    HRESULT (*put_ActiveStart)(IDayListCriterion* self, VARIANT value);
    HRESULT (*get_ActiveEnd)(IDayListCriterion* self, VARIANT* value);
    HRESULT (*put_ActiveEnd)(IDayListCriterion* self, VARIANT value);
    HRESULT (*get_TimePart)(IDayListCriterion* self, ITimeSpecification** value);
    HRESULT (*putref_TimePart)(IDayListCriterion* self, ITimeSpecification* value);
    HRESULT (*get_HolidayTreatment)(IDayListCriterion* self, LONG* value);
    HRESULT (*put_HolidayTreatment)(IDayListCriterion* self, LONG value);
    /* There is no setter for the whole list. The days are changed by calling Add and Remove on the
       collection returned here, which the caller releases afterwards. */
    HRESULT (*get_DaySpecifications)(IDayListCriterion* self, IDaySpecifications** value);
    HRESULT (*get_Description)(IDayListCriterion* self, BSTR* value);
} IDayListCriterionVtbl;
struct IDayListCriterion
{
    const IDayListCriterionVtbl* lpVtbl;
};
static const IID IID_IDayListCriterion = {0x67606D52, 0x780C, 0x4018, {0xAF, 0xB0, 0x1C, 0xD7, 0x1D, 0xA7, 0xBA, 0xB8}};

/* The setters of the three flag words are slots 7 to 9, but their getters are slots 26 to 28,
   after CopyFrom. Keep this split; pairing them up would move the slots in between. */
typedef struct IDaySpecificationVtbl
{
    HRESULT (*QueryInterface)(IDaySpecification* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IDaySpecification* self);
    ULONG (*Release)(IDaySpecification* self);
    HRESULT (*GetTypeInfoCount)(IDaySpecification* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IDaySpecification* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IDaySpecification* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IDaySpecification* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    /* Months as bits: March is index 3, hence bit 2 and value 4, and all twelve months together
       are 0xFFF. Writing the word replaces the whole set, whereas put_Month changes one flag. */
    HRESULT (*put_FlagWordA)(IDaySpecification* self, LONG value);
    /* Days of the month as bits: the 1st is value 1, the 15th 0x4000 and the 31st 0x40000000. All
       31 days make 0x7FFFFFFF, which still fits a positive LONG. */
    HRESULT (*put_EditMark)(IDaySpecification* self, LONG value);
    /* Weekday classes as bits: Monday (2) is value 2 and AnyBusinessDay (10) is value 512.
       Saturday and Sunday as single days give 65, while AnyWeekendDay gives 256, so equal sets of
       days can have different words. */
    HRESULT (*put_FlagWordB)(IDaySpecification* self, LONG value);
    HRESULT (*get_Month)(IDaySpecification* self, LONG index, VARIANT_BOOL* value);
    /* Pass VARIANT_TRUE, which is -1, to set the flag and VARIANT_FALSE, which is 0, to clear it.
       When reading, test for a nonzero value instead of comparing with 1. */
    HRESULT (*put_Month)(IDaySpecification* self, LONG index, VARIANT_BOOL value);
    HRESULT (*get_DayOfMonth)(IDaySpecification* self, LONG index, VARIANT_BOOL* value);
    HRESULT (*put_DayOfMonth)(IDaySpecification* self, LONG index, VARIANT_BOOL value);
    HRESULT (*get_Weekday)(IDaySpecification* self, LONG index, VARIANT_BOOL* value);
    HRESULT (*put_Weekday)(IDaySpecification* self, LONG index, VARIANT_BOOL value);
    HRESULT (*get_Kind)(IDaySpecification* self, LONG* value);
    HRESULT (*put_Kind)(IDaySpecification* self, LONG value);
    HRESULT (*get_Offset)(IDaySpecification* self, LONG* value);
    /* The sign gives the direction from the reference day: 2 means two days after it, -2 two days
       before it, and 0 belongs to the forward side. */
    HRESULT (*put_Offset)(IDaySpecification* self, LONG value);
    HRESULT (*get_Occurrence)(IDaySpecification* self, LONG* value);
    /* The count is shifted by one because 1 stands for the nearest match. The second Tuesday
       counted from the beginning of the month is therefore Occurrence 3 with the Tuesday flag set,
       not 2. */
    HRESULT (*put_Occurrence)(IDaySpecification* self, LONG value);
    HRESULT (*get_Base)(IDaySpecification* self, IDaySpecification** value);
    /* A base may have a base of its own, which forms a chain. Setting a specification as its own
       base, directly or through others, closes a loop, for which Validate has the error BaseLoop.
       Null takes the base away, so counting starts at the beginning of the month. */
    HRESULT (*putref_Base)(IDaySpecification* self, IDaySpecification* value);
    HRESULT (*get_Description)(IDaySpecification* self, BSTR* value);
    /* Overwrites an existing object in place, so a list that already holds it sees the new
       content. Clone leaves this object alone and produces a new one instead. */
    HRESULT (*CopyFrom)(IDaySpecification* self, IDaySpecification* source);
    HRESULT (*get_FlagWordA)(IDaySpecification* self, LONG* value);
    HRESULT (*get_EditMark)(IDaySpecification* self, LONG* value);
    HRESULT (*get_FlagWordB)(IDaySpecification* self, LONG* value);
    HRESULT (*Clone)(IDaySpecification* self, IDaySpecification** copy);
} IDaySpecificationVtbl;
struct IDaySpecification
{
    const IDaySpecificationVtbl* lpVtbl;
};
static const IID IID_IDaySpecification = {0x9F547636, 0x5503, 0x4F40, {0x8B, 0x75, 0x09, 0x67, 0xAA, 0xDF, 0x73, 0xFA}};

/* Has no members beyond the seven inherited slots. It exists so that a time part has a type of its
   own; the actual times are reached by querying for ITimeInterval or ITimeList. */
typedef struct ITimeSpecificationVtbl
{
    HRESULT (*QueryInterface)(ITimeSpecification* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ITimeSpecification* self);
    ULONG (*Release)(ITimeSpecification* self);
    HRESULT (*GetTypeInfoCount)(ITimeSpecification* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ITimeSpecification* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ITimeSpecification* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ITimeSpecification* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
} ITimeSpecificationVtbl;
struct ITimeSpecification
{
    const ITimeSpecificationVtbl* lpVtbl;
};
static const IID IID_ITimeSpecification = {0x2F217DA0, 0xDDA7, 0x4C8A, {0xB1, 0x7F, 0x44, 0x78, 0x13, 0x47, 0x16, 0xD0}};

/* Describes times by a step and a range. Every quarter of an hour from 9:00 to noon is unit 2,
   interval 15, range start 0.375 and range end 0.5. */
typedef struct ITimeIntervalVtbl
{
    HRESULT (*QueryInterface)(ITimeInterval* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ITimeInterval* self);
    ULONG (*Release)(ITimeInterval* self);
    HRESULT (*GetTypeInfoCount)(ITimeInterval* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ITimeInterval* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ITimeInterval* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ITimeInterval* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*get_IntervalUnit)(ITimeInterval* self, LONG* value);
    HRESULT (*put_IntervalUnit)(ITimeInterval* self, LONG value);
    HRESULT (*get_Interval)(ITimeInterval* self, LONG* value);
    HRESULT (*put_Interval)(ITimeInterval* self, LONG value);
    HRESULT (*get_RangeStart)(ITimeInterval* self, VARIANT* value);
    /* A DATE counts days, with the time of day as the fraction: 0.75 is 18:00. As the date part is
       ignored, 45292.375 and 0.375 both mean 9:00. */
    HRESULT (*put_RangeStart)(ITimeInterval* self, VARIANT value);
    HRESULT (*get_RangeEnd)(ITimeInterval* self, VARIANT* value);
    HRESULT (*put_RangeEnd)(ITimeInterval* self, VARIANT value);
    HRESULT (*get_Description)(ITimeInterval* self, BSTR* value);
} ITimeIntervalVtbl;
struct ITimeInterval
{
    const ITimeIntervalVtbl* lpVtbl;
};
static const IID IID_ITimeInterval = {0x83B73322, 0x48F4, 0x4BC5, {0xB4, 0xC5, 0x4D, 0x34, 0x64, 0x72, 0xB3, 0xD4}};

/* Names single times instead of a step. The first four slots look like those of
   IDaySpecifications, but the items are VARIANT values and not objects, so there is nothing to
   release. */
typedef struct ITimeListVtbl
{
    HRESULT (*QueryInterface)(ITimeList* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ITimeList* self);
    ULONG (*Release)(ITimeList* self);
    HRESULT (*GetTypeInfoCount)(ITimeList* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ITimeList* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ITimeList* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ITimeList* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*get_Item)(ITimeList* self, LONG index, VARIANT* value);
    HRESULT (*get_Count)(ITimeList* self, LONG* count);
    HRESULT (*Remove)(ITimeList* self, LONG index);
    /* The VARIANT is passed by value and remains the caller's. Adding the same time of day twice
       is a matter for Validate, which has the warning DuplicateTime. */
    HRESULT (*Add)(ITimeList* self, VARIANT time);
    HRESULT (*get_Description)(ITimeList* self, BSTR* value);
} ITimeListVtbl;
struct ITimeList
{
    const ITimeListVtbl* lpVtbl;
};
static const IID IID_ITimeList = {0x5C44933D, 0x2817, 0x4B5B, {0x83, 0xA5, 0x07, 0x64, 0xF7, 0xDB, 0x99, 0x46}};

typedef struct ISelfValidatingVtbl
{
    HRESULT (*QueryInterface)(ISelfValidating* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ISelfValidating* self);
    ULONG (*Release)(ISelfValidating* self);
    HRESULT (*GetTypeInfoCount)(ISelfValidating* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ISelfValidating* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ISelfValidating* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ISelfValidating* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    /* The caller supplies the collection, declared in faultkit_c.h, and it need not be empty. With
       2 items already in it and 3 findings added, result is 3 while the collection's Count is 5,
       so use result to judge this object. */
    HRESULT (*Validate)(ISelfValidating* self, ErrorItems* errors, LONG* result);
} ISelfValidatingVtbl;
struct ISelfValidating
{
    const ISelfValidatingVtbl* lpVtbl;
};
static const IID IID_ISelfValidating = {0xFE108BD4, 0xDD02, 0x4FAF, {0x9F, 0x29, 0xE8, 0xD7, 0xF9, 0x7E, 0xED, 0x8A}};

/* The reading side of a holiday source. A host can supply its own calendar by filling such a table
   with its functions and placing a pointer to it first in its object. */
typedef struct IHolidayCalendarVtbl
{
    HRESULT (*QueryInterface)(IHolidayCalendar* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IHolidayCalendar* self);
    ULONG (*Release)(IHolidayCalendar* self);
    HRESULT (*GetTypeInfoCount)(IHolidayCalendar* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IHolidayCalendar* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IHolidayCalendar* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IHolidayCalendar* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    /* A false answer has two possible reasons: an ordinary day, or a day outside the covered
       range. Compare the day with CoverageStart and CoverageEnd when the difference matters. */
    HRESULT (*IsHoliday)(IHolidayCalendar* self, DATE day, VARIANT_BOOL* result);
    /* A null BSTR counts as an empty string in COM, so handle both as "no holiday". SysFreeString
       accepts null as well. */
    HRESULT (*HolidayName)(IHolidayCalendar* self, DATE day, BSTR* name);
    HRESULT (*get_CoverageStart)(IHolidayCalendar* self, DATE* value);
    HRESULT (*get_CoverageEnd)(IHolidayCalendar* self, DATE* value);
} IHolidayCalendarVtbl;
struct IHolidayCalendar
{
    const IHolidayCalendarVtbl* lpVtbl;
};
static const IID IID_IHolidayCalendar = {0x3D9C2827, 0xA6BD, 0x4655, {0x8A, 0x47, 0x43, 0x6B, 0x96, 0xD7, 0xED, 0x7F}};

/* The editing side of the engine's own calendar. It does not extend IHolidayCalendar, so code that
   both edits and asks about days needs two interface pointers to one object. */
typedef struct IHolidayListVtbl
{
    HRESULT (*QueryInterface)(IHolidayList* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IHolidayList* self);
    ULONG (*Release)(IHolidayList* self);
    HRESULT (*GetTypeInfoCount)(IHolidayList* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IHolidayList* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IHolidayList* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IHolidayList* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*Add)(IHolidayList* self, DATE day, BSTR name);
    /* Takes the day itself, unlike Remove in IDaySpecifications and ITimeList, which takes an
       index. An index passed here would convert silently to a DATE near the start of 1900. */
    HRESULT (*Remove)(IHolidayList* self, DATE day);
    HRESULT (*get_Count)(IHolidayList* self, LONG* count);
    /* Since the list is ordered by day, adding an earlier day moves the later ones up by one
       index. Do not keep an index across calls to Add, Remove or LoadICalendar. */
    HRESULT (*get_Item)(IHolidayList* self, LONG index, DATE* day);
    /* On failure fetch the error info with GetErrorInfo before making other COM calls, which may
       replace it. The path must be a real BSTR from SysAllocString, because a plain wide string
       lacks the length prefix. */
    HRESULT (*LoadICalendar)(IHolidayList* self, BSTR path);
} IHolidayListVtbl;
struct IHolidayList
{
    const IHolidayListVtbl* lpVtbl;
};
static const IID IID_IHolidayList = {0xEC9C5177, 0xBCA8, 0x49E7, {0x88, 0x35, 0x1F, 0xC3, 0x67, 0x18, 0x50, 0x20}};

/* The question side of a criterion, separate from the interfaces that edit it. Reach it by
   querying the criterion for IID_IOccurrences. */
typedef struct IOccurrencesVtbl
{
    HRESULT (*QueryInterface)(IOccurrences* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IOccurrences* self);
    ULONG (*Release)(IOccurrences* self);
    HRESULT (*GetTypeInfoCount)(IOccurrences* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IOccurrences* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IOccurrences* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IOccurrences* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    /* Because the result lies strictly after the given time, feeding each result back in as after
       walks through the schedule without repeats. Stop when vt is VT_NULL; its date field holds no
       date then. */
    HRESULT (*NextOccurrence)(IOccurrences* self, DATE after, VARIANT* result);
    /* Read the array's upper bound instead of relying on count, since fewer elements can come
       back. The array starts at 0, unlike the 1-based collections, and VariantClear on the result
       frees it. */
    HRESULT (*NextOccurrences)(IOccurrences* self, DATE after, LONG count, VARIANT* result);
    /* Both ends belong to the range. To continue after a result cut off by maxCount, starting
       again from the last time returned would deliver that time twice; NextOccurrences with it as
       after does not. */
    HRESULT (*OccurrencesBetween)(IOccurrences* self, DATE from, DATE to, LONG maxCount, VARIANT* result);
    HRESULT (*get_Holidays)(IOccurrences* self, IHolidayCalendar** value);
    /* Passing null removes the calendar, after which no day counts as a holiday. The getter can
       accordingly return a null pointer on success. */
    HRESULT (*putref_Holidays)(IOccurrences* self, IHolidayCalendar* value);
} IOccurrencesVtbl;
struct IOccurrences
{
    const IOccurrencesVtbl* lpVtbl;
};
static const IID IID_IOccurrences = {0x46E82F87, 0x5FD1, 0x4B30, {0xA1, 0xDD, 0xB4, 0x50, 0x16, 0x6D, 0x09, 0x39}};

/* Matches IOccurrencesVtbl slot for slot, but answers for one day specification and yields whole
   days. It has an identifier of its own, so a pointer to one interface must not stand in for the
   other. */
typedef struct IDayOccurrencesVtbl
{
    HRESULT (*QueryInterface)(IDayOccurrences* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IDayOccurrences* self);
    ULONG (*Release)(IDayOccurrences* self);
    HRESULT (*GetTypeInfoCount)(IDayOccurrences* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IDayOccurrences* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IDayOccurrences* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IDayOccurrences* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*NextOccurrence)(IDayOccurrences* self, DATE after, VARIANT* result);
    HRESULT (*NextOccurrences)(IDayOccurrences* self, DATE after, LONG count, VARIANT* result);
    HRESULT (*OccurrencesBetween)(IDayOccurrences* self, DATE from, DATE to, LONG maxCount, VARIANT* result);
    HRESULT (*get_Holidays)(IDayOccurrences* self, IHolidayCalendar** value);
    HRESULT (*putref_Holidays)(IDayOccurrences* self, IHolidayCalendar* value);
} IDayOccurrencesVtbl;
struct IDayOccurrences
{
    const IDayOccurrencesVtbl* lpVtbl;
};
static const IID IID_IDayOccurrences = {0xEAA81E1A, 0x71C5, 0x43DB, {0x98, 0xD8, 0xCA, 0xCD, 0xC1, 0x30, 0xB1, 0x13}};

typedef struct IZonedOccurrencesVtbl
{
    HRESULT (*QueryInterface)(IZonedOccurrences* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IZonedOccurrences* self);
    ULONG (*Release)(IZonedOccurrences* self);
    HRESULT (*GetTypeInfoCount)(IZonedOccurrences* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IZonedOccurrences* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(IZonedOccurrences* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IZonedOccurrences* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*get_TimeZone)(IZonedOccurrences* self, BSTR* value);
    HRESULT (*put_TimeZone)(IZonedOccurrences* self, BSTR value);
    HRESULT (*get_ClockChanges)(IZonedOccurrences* self, LONG* value);
    HRESULT (*put_ClockChanges)(IZonedOccurrences* self, LONG value);
    HRESULT (*NextInstant)(IZonedOccurrences* self, DATE afterUtc, VARIANT* result);
    HRESULT (*NextInstants)(IZonedOccurrences* self, DATE afterUtc, LONG count, VARIANT* result);
    HRESULT (*InstantsBetween)(IZonedOccurrences* self, DATE fromUtc, DATE toUtc, LONG maxCount, VARIANT* result);
    HRESULT (*UtcOffsetAt)(IZonedOccurrences* self, DATE instantUtc, LONG* minutes);
} IZonedOccurrencesVtbl;
struct IZonedOccurrences
{
    const IZonedOccurrencesVtbl* lpVtbl;
};
static const IID IID_IZonedOccurrences = {0x5B0E7C21, 0x9D4A, 0x4F3E, {0xA6, 0x2C, 0x71, 0xE8, 0x0B, 0x93, 0x4D, 0x5F}};

typedef struct ICalendarExchangeVtbl
{
    HRESULT (*QueryInterface)(ICalendarExchange* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ICalendarExchange* self);
    ULONG (*Release)(ICalendarExchange* self);
    HRESULT (*GetTypeInfoCount)(ICalendarExchange* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ICalendarExchange* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ICalendarExchange* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ICalendarExchange* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*ToICalendar)(ICalendarExchange* self, DATE horizonEnd, BSTR summary, BSTR* result);
    HRESULT (*FromICalendar)(ICalendarExchange* self, BSTR text, IHolidayCalendar* calendar, ICriterion** result);
} ICalendarExchangeVtbl;
struct ICalendarExchange
{
    const ICalendarExchangeVtbl* lpVtbl;
};
static const IID IID_ICalendarExchange = {0x5B0E2C61, 0x9A47, 0x4F1D, {0x8C, 0x3E, 0x71, 0xD2, 0x4A, 0x96, 0x0B, 0xE5}};

/* Pass the address of a class identifier and of an interface identifier to CoCreateInstance, for
   example &CLSID_DayListCriterion with &IID_IDayListCriterion. The C view has no references, so
   identifiers always go by pointer. */
static const CLSID CLSID_DayIntervalCriterion = {0x3FAA0C7F, 0xE6C6, 0x409D, {0x96, 0x37, 0xC0, 0x10, 0x03, 0x32, 0x1D, 0x59}};
static const CLSID CLSID_DayListCriterion = {0x03CBCF06, 0xAF13, 0x4E15, {0xB7, 0x2F, 0x6F, 0xA1, 0xFD, 0xD3, 0x6B, 0xA8}};
/* Create the time objects with ITimeInterval or ITimeList to fill them in, then query for
   ITimeSpecification to attach them to a criterion. */
static const CLSID CLSID_TimeIntervalSpecification = {0xA8CB2D75, 0xFFAE, 0x4C8F, {0xA0, 0x0F, 0xE5, 0x6E, 0x15, 0xDC, 0x14, 0x6F}};
static const CLSID CLSID_TimeListSpecification = {0x40F441D5, 0x6921, 0x4A95, {0x92, 0xE0, 0xB8, 0x22, 0x7E, 0x8D, 0x97, 0xBB}};
static const CLSID CLSID_DaySpecification = {0x67CA54D8, 0x5149, 0x4DBA, {0xAE, 0x80, 0x1F, 0x14, 0x55, 0xCB, 0xC1, 0x26}};
/* One object serves two interfaces: fill it through IHolidayList, then query it for
   IHolidayCalendar, the type that putref_Holidays accepts. */
static const CLSID CLSID_HolidayCalendar = {0x7CDCA41C, 0x06E7, 0x47E4, {0xB4, 0xBE, 0x55, 0x25, 0x76, 0xA4, 0x2C, 0xDE}};
#ifdef __cplusplus
}
#endif

#endif
