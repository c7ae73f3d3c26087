/* SPDX-License-Identifier: MIT */
/* C view of <zelvane_ui/zelvane_ui.h>; written by scripts/c-headers.py from the C++ header. */
#ifndef ZELVANE_UI_ZELVANE_UI_C_H
#define ZELVANE_UI_ZELVANE_UI_C_H

#include <zelvane/zelvane_c.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Declared ahead so the function tables below can name the interfaces before their structs are
   complete. */
typedef struct ICriterionEditorOptions ICriterionEditorOptions;
typedef struct _CriterionEditor _CriterionEditor;

static const GUID LIBID_ZelvaneUI = {0x457AD894, 0x1F31, 0x4FB2, {0x8B, 0xD1, 0x19, 0x3E, 0x7A, 0xA4, 0x2C, 0x32}};
#define ZELVANE_UI_kTypeLibMajor ((WORD)13)
#define ZELVANE_UI_kTypeLibMinor ((WORD)0)
enum {
    ZELVANE_UI_DISPID_HelpFileName = 0x68030005,
    ZELVANE_UI_DISPID_HelpContextBase = 0x68030004,
    ZELVANE_UI_DISPID_EditCriterion = 0x60030006,
    ZELVANE_UI_DISPID_NewCriterion = 0x60030007,
};
enum {
    ZELVANE_UI_DISPID_ShowPreview = 1,
    ZELVANE_UI_DISPID_Holidays = 2,
    ZELVANE_UI_DISPID_PreviewCount = 3,
    ZELVANE_UI_DISPID_TimeZone = 4,
};
#define ZELVANE_UI_kDefaultPreviewCount ((LONG)10)
#define ZELVANE_UI_kMinPreviewCount ((LONG)1)
#define ZELVANE_UI_kMaxPreviewCount ((LONG)100)
/* The top bit is set, so as a signed 32-bit HRESULT it is negative and counts as a failure. */
#define ZELVANE_UI_kErrInvalidCriterionType ((HRESULT)0xC000A416)
/* Delivered through the result parameter, separately from the HRESULT, so a caller looks at both. */
#define ZELVANE_UI_kConfirmed ((LONG)1)
#define ZELVANE_UI_kCancelled ((LONG)2)
/* The order of the slots is the binary contract with the C++ interface: three from IUnknown, four
   from IDispatch, then its own in declaration order. Counting from 0, EditCriterion is slot 11;
   moving or inserting a member would make C callers reach the wrong method. */
typedef struct _CriterionEditorVtbl
{
    HRESULT (*QueryInterface)(_CriterionEditor* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(_CriterionEditor* self);
    ULONG (*Release)(_CriterionEditor* self);
    HRESULT (*GetTypeInfoCount)(_CriterionEditor* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(_CriterionEditor* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(_CriterionEditor* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(_CriterionEditor* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*get_HelpFileName)(_CriterionEditor* self, BSTR* value);
    HRESULT (*put_HelpFileName)(_CriterionEditor* self, BSTR newValue);
    HRESULT (*get_HelpContextBase)(_CriterionEditor* self, LONG* value);
    HRESULT (*put_HelpContextBase)(_CriterionEditor* self, LONG value);
    HRESULT (*EditCriterion)(_CriterionEditor* self, ICriterion** criterion, LONG* result);
    HRESULT (*NewCriterion)(_CriterionEditor* self, ICriterion** criterion, LONG* result);
} _CriterionEditorVtbl;
struct _CriterionEditor
{
    /* Sits first, where the C++ object keeps its table pointer. A call names the object twice:
       editor->lpVtbl->EditCriterion(editor, &criterion, &result). */
    const _CriterionEditorVtbl* lpVtbl;
};
static const IID IID__CriterionEditor = {0xD8395BDF, 0x1130, 0x40AE, {0x8A, 0xCA, 0x7C, 0x0C, 0x8F, 0x94, 0x66, 0x4A}};

typedef struct ICriterionEditorOptionsVtbl
{
    HRESULT (*QueryInterface)(ICriterionEditorOptions* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ICriterionEditorOptions* self);
    ULONG (*Release)(ICriterionEditorOptions* self);
    HRESULT (*GetTypeInfoCount)(ICriterionEditorOptions* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(ICriterionEditorOptions* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(ICriterionEditorOptions* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(ICriterionEditorOptions* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*get_ShowPreview)(ICriterionEditorOptions* self, VARIANT_BOOL* value);
    HRESULT (*put_ShowPreview)(ICriterionEditorOptions* self, VARIANT_BOOL value);
    HRESULT (*get_Holidays)(ICriterionEditorOptions* self, IHolidayCalendar** value);
    HRESULT (*putref_Holidays)(ICriterionEditorOptions* self, IHolidayCalendar* value);
    HRESULT (*get_PreviewCount)(ICriterionEditorOptions* self, LONG* value);
    HRESULT (*put_PreviewCount)(ICriterionEditorOptions* self, LONG value);
    HRESULT (*get_TimeZone)(ICriterionEditorOptions* self, BSTR* value);
    HRESULT (*put_TimeZone)(ICriterionEditorOptions* self, BSTR value);
} ICriterionEditorOptionsVtbl;
struct ICriterionEditorOptions
{
    const ICriterionEditorOptionsVtbl* lpVtbl;
};
static const IID IID_ICriterionEditorOptions = {0x703702DE, 0x43A1, 0x46DC, {0x8E, 0x44, 0x59, 0x3A, 0x5F, 0xFB, 0xC2, 0x40}};

static const CLSID CLSID_CriterionEditor = {0xEEBED3AC, 0x7A19, 0x4D07, {0x87, 0x93, 0xDC, 0x34, 0xAE, 0x7F, 0xC7, 0x1B}};
#ifdef __cplusplus
}
#endif

#endif
