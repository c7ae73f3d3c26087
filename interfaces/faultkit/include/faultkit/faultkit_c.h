/* SPDX-License-Identifier: MIT */
/* C view of <faultkit/faultkit.h>; written by scripts/c-headers.py from the C++ header. */
#ifndef FAULTKIT_FAULTKIT_C_H
#define FAULTKIT_FAULTKIT_C_H

#include <com/com_c.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Gives C callers the binary view of an error record and of a collection of such records. Each
   interface is a struct whose sole member points to a table of functions, so a call reads
   item->lpVtbl->get_Message(item, &text), with the object passed again as self. The tables open
   with three IUnknown and four IDispatch slots, then the interface's own members. A slot's
   position is the contract: moving one makes callers jump into the wrong function. Objects are
   created from the class identifiers at the end, and items reach a collection through its Add. */
typedef struct ErrorItem ErrorItem;
typedef struct ErrorItems ErrorItems;
typedef struct _ErrorItem _ErrorItem;

/* Being static const, these identifiers exist once per source file that includes the header.
   Compare them by value, as IsEqualGUID does, because their addresses differ between files. */
static const GUID LIBID_Faultkit = {0x8CD6B16C, 0x29B9, 0x42F4, {0xA1, 0x8C, 0x58, 0x8A, 0x00, 0x2B, 0x6D, 0x6E}};
#define FAULTKIT_kTypeLibMajor ((WORD)2)
#define FAULTKIT_kTypeLibMinor ((WORD)0)
/* Apart from 0 the severities are separate bits (1, 2, 4, 8, 16), so they are not consecutive and
   a table indexed by severity would have gaps. The LONG cast matches what get_Severity writes, and
   macros also work as case labels, which static const objects do not in C. */
#define FAULTKIT_kSuccess ((LONG)0)
#define FAULTKIT_kInformational ((LONG)1)
#define FAULTKIT_kWarning ((LONG)2)
#define FAULTKIT_kWarningLike ((LONG)4)
#define FAULTKIT_kError ((LONG)8)
#define FAULTKIT_kException ((LONG)16)
/* A property has one number for reading and writing; the wFlags argument of Invoke tells the two
   apart. The numbers do not follow the table order: Reset is 14 here but sits in the last slot of
   _ErrorItemVtbl. */
enum {
    FAULTKIT_DISPID_AdditionalCode = 1,
    FAULTKIT_DISPID_Message = 2,
    FAULTKIT_DISPID_HelpContext = 3,
    FAULTKIT_DISPID_HelpFile = 4,
    FAULTKIT_DISPID_Severity = 5,
    FAULTKIT_DISPID_ErrorCode = 6,
    FAULTKIT_DISPID_Source = 7,
    FAULTKIT_DISPID_Tag = 8,
    FAULTKIT_DISPID_AppliesTo = 9,
    FAULTKIT_DISPID_Clone = 10,
    FAULTKIT_DISPID_AdditionalInformation = 11,
    FAULTKIT_DISPID_SeverityText = 12,
    FAULTKIT_DISPID_AppliesToDetail = 13,
    FAULTKIT_DISPID_Reset = 14,
};
/* These numbers overlap those of an item: 1 is Count on a collection but AdditionalCode on an
   item, so a number is meaningful only together with its interface. 0 is Automation's default
   member, which lets script write items(1) for Item. */
enum {
    FAULTKIT_DISPID_Items_Item = 0,
    FAULTKIT_DISPID_Items_Count = 1,
    FAULTKIT_DISPID_Items_Add = 2,
    FAULTKIT_DISPID_Items_Clear = 3,
};
typedef struct ErrorItemVtbl
{
    HRESULT (*QueryInterface)(ErrorItem* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ErrorItem* self);
    ULONG (*Release)(ErrorItem* self);
    HRESULT (*GetTypeInfoCount)(ErrorItem* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ErrorItem* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ErrorItem* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ErrorItem* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*get_AdditionalCode)(ErrorItem* self, LONG* value);
    HRESULT (*put_AdditionalCode)(ErrorItem* self, LONG value);
    /* By COM rules a BSTR handed out by a getter belongs to the caller, who frees it with
       SysFreeString. A BSTR given to a setter stays the caller's to free. */
    HRESULT (*get_Message)(ErrorItem* self, BSTR* value);
    HRESULT (*put_Message)(ErrorItem* self, BSTR value);
    HRESULT (*get_HelpContext)(ErrorItem* self, LONG* value);
    HRESULT (*put_HelpContext)(ErrorItem* self, LONG value);
    HRESULT (*get_HelpFile)(ErrorItem* self, BSTR* value);
    HRESULT (*put_HelpFile)(ErrorItem* self, BSTR value);
    HRESULT (*get_Severity)(ErrorItem* self, LONG* value);
    HRESULT (*put_Severity)(ErrorItem* self, LONG value);
    HRESULT (*get_ErrorCode)(ErrorItem* self, LONG* value);
    HRESULT (*put_ErrorCode)(ErrorItem* self, LONG value);
    HRESULT (*get_Source)(ErrorItem* self, BSTR* value);
    HRESULT (*put_Source)(ErrorItem* self, BSTR value);
    HRESULT (*get_Tag)(ErrorItem* self, BSTR* value);
    HRESULT (*put_Tag)(ErrorItem* self, BSTR value);
    HRESULT (*get_AppliesTo)(ErrorItem* self, BSTR* value);
    HRESULT (*put_AppliesTo)(ErrorItem* self, BSTR value);
    HRESULT (*Clone)(ErrorItem* self, ErrorItem** copy);
    HRESULT (*get_AdditionalInformation)(ErrorItem* self, BSTR* value);
    HRESULT (*put_AdditionalInformation)(ErrorItem* self, BSTR value);
    /* There is no matching setter, so this text is read-only through the interface while Severity
       itself can be written. */
    HRESULT (*get_SeverityText)(ErrorItem* self, BSTR* value);
    HRESULT (*get_AppliesToDetail)(ErrorItem* self, BSTR* value);
    HRESULT (*put_AppliesToDetail)(ErrorItem* self, BSTR value);
} ErrorItemVtbl;
struct ErrorItem
{
    const ErrorItemVtbl* lpVtbl;
};
static const IID IID_ErrorItem = {0x22E49A1F, 0x6413, 0x4604, {0x98, 0x82, 0xCF, 0xAD, 0xEB, 0xB2, 0xDC, 0x89}};

/* Slots 0 to 30 repeat ErrorItemVtbl in the same order, and Reset is added as slot 31. It is still
   a separate interface with its own identifier, so ask for it with QueryInterface and
   IID__ErrorItem. */
typedef struct _ErrorItemVtbl
{
    HRESULT (*QueryInterface)(_ErrorItem* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(_ErrorItem* self);
    ULONG (*Release)(_ErrorItem* self);
    HRESULT (*GetTypeInfoCount)(_ErrorItem* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(_ErrorItem* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(_ErrorItem* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(_ErrorItem* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*get_AdditionalCode)(_ErrorItem* self, LONG* value);
    HRESULT (*put_AdditionalCode)(_ErrorItem* self, LONG value);
    HRESULT (*get_Message)(_ErrorItem* self, BSTR* value);
    HRESULT (*put_Message)(_ErrorItem* self, BSTR value);
    HRESULT (*get_HelpContext)(_ErrorItem* self, LONG* value);
    HRESULT (*put_HelpContext)(_ErrorItem* self, LONG value);
    HRESULT (*get_HelpFile)(_ErrorItem* self, BSTR* value);
    HRESULT (*put_HelpFile)(_ErrorItem* self, BSTR value);
    HRESULT (*get_Severity)(_ErrorItem* self, LONG* value);
    HRESULT (*put_Severity)(_ErrorItem* self, LONG value);
    HRESULT (*get_ErrorCode)(_ErrorItem* self, LONG* value);
    HRESULT (*put_ErrorCode)(_ErrorItem* self, LONG value);
    HRESULT (*get_Source)(_ErrorItem* self, BSTR* value);
    HRESULT (*put_Source)(_ErrorItem* self, BSTR value);
    HRESULT (*get_Tag)(_ErrorItem* self, BSTR* value);
    HRESULT (*put_Tag)(_ErrorItem* self, BSTR value);
    HRESULT (*get_AppliesTo)(_ErrorItem* self, BSTR* value);
    HRESULT (*put_AppliesTo)(_ErrorItem* self, BSTR value);
    /* The copy comes back as ErrorItem, not _ErrorItem. A caller who needs Reset on it has to
       query the copy for the other interface first. */
    HRESULT (*Clone)(_ErrorItem* self, ErrorItem** copy);
    HRESULT (*get_AdditionalInformation)(_ErrorItem* self, BSTR* value);
    HRESULT (*put_AdditionalInformation)(_ErrorItem* self, BSTR value);
    HRESULT (*get_SeverityText)(_ErrorItem* self, BSTR* value);
    HRESULT (*get_AppliesToDetail)(_ErrorItem* self, BSTR* value);
    HRESULT (*put_AppliesToDetail)(_ErrorItem* self, BSTR value);
    HRESULT (*Reset)(_ErrorItem* self);
} _ErrorItemVtbl;
struct _ErrorItem
{
    const _ErrorItemVtbl* lpVtbl;
};
static const IID IID__ErrorItem = {0xC4A269A7, 0x7C37, 0x44DC, {0xBA, 0x04, 0x79, 0x27, 0x4F, 0x5D, 0xA2, 0x98}};

/* The order here is Clear, Item, Count, Add (slots 7 to 10), while the dispatch numbers run Item,
   Count, Add, Clear. Neither order can be derived from the other. */
typedef struct ErrorItemsVtbl
{
    HRESULT (*QueryInterface)(ErrorItems* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ErrorItems* self);
    ULONG (*Release)(ErrorItems* self);
    HRESULT (*GetTypeInfoCount)(ErrorItems* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ErrorItems* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ErrorItems* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ErrorItems* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*Clear)(ErrorItems* self);
    /* The returned item carries a reference for the caller, who must Release it when done. */
    HRESULT (*get_Item)(ErrorItems* self, LONG index, ErrorItem** item);
    HRESULT (*get_Count)(ErrorItems* self, LONG* count);
    HRESULT (*Add)(ErrorItems* self, ErrorItem* item);
} ErrorItemsVtbl;
struct ErrorItems
{
    const ErrorItemsVtbl* lpVtbl;
};
static const IID IID_ErrorItems = {0xCB72D928, 0x3707, 0x48D9, {0xA8, 0x5E, 0x3A, 0x49, 0x5A, 0x78, 0x02, 0xA0}};

static const CLSID CLSID_ErrorItem = {0x78E7DBBA, 0x64C7, 0x48BC, {0x9D, 0x5F, 0x68, 0x14, 0x3D, 0xC7, 0x90, 0x58}};
static const CLSID CLSID_ErrorItems = {0xD455C21B, 0x355B, 0x4801, {0xAA, 0xC6, 0xEE, 0x34, 0x00, 0x5F, 0x5F, 0xDD}};
#ifdef __cplusplus
}
#endif

#endif
