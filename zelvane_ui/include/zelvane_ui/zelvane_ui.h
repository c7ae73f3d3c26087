// SPDX-License-Identifier: MIT
// The criterion editor: lets a user change or create a date-and-time criterion of the
// scheduling engine in the Date and Time Selection dialog.
#pragma once

#include <zelvane/zelvane.h>

namespace zelvane_ui {
// Type library "ZelvaneUI", version 13.0, help file "zelvaneui.chm".
inline constexpr GUID LIBID_ZelvaneUI{
    0x457AD894, 0x1F31, 0x4FB2, {0x8B, 0xD1, 0x19, 0x3E, 0x7A, 0xA4, 0x2C, 0x32}};
inline constexpr WORD kTypeLibMajor = 13;
inline constexpr WORD kTypeLibMinor = 0;

enum CriterionEditorDispid : DISPID
{
    DISPID_HelpFileName = 0x68030005,
    DISPID_HelpContextBase = 0x68030004,
    DISPID_EditCriterion = 0x60030006,
    DISPID_NewCriterion = 0x60030007,
};

enum CriterionEditorOptionsDispid : DISPID
{
    DISPID_ShowPreview = 1,
    DISPID_Holidays = 2,
    DISPID_PreviewCount = 3,
    DISPID_TimeZone = 4,
};
// ICriterionEditorOptions::PreviewCount: the default and the accepted range.
inline constexpr LONG kDefaultPreviewCount = 10;
inline constexpr LONG kMinPreviewCount = 1;
inline constexpr LONG kMaxPreviewCount = 100;

// EditCriterion refuses anything but an every-N-days or specific-days criterion with this
// error ("Invalid criterion type specified").
inline constexpr HRESULT kErrInvalidCriterionType = static_cast<HRESULT>(0xC000A416);

// Results of EditCriterion and NewCriterion.
inline constexpr LONG kConfirmed = 1;
inline constexpr LONG kCancelled = 2;
} // namespace zelvane_ui

struct _CriterionEditor : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0xD8395BDF, 0x1130, 0x40AE, {0x8A, 0xCA, 0x7C, 0x0C, 0x8F, 0x94, 0x66, 0x4A}};
    virtual HRESULT get_HelpFileName(BSTR* value) = 0;
    virtual HRESULT put_HelpFileName(BSTR newValue) = 0;
    virtual HRESULT get_HelpContextBase(LONG* value) = 0;
    virtual HRESULT put_HelpContextBase(LONG value) = 0;
    // criterion is in/out: on 1 it is replaced by the edited copy, else left untouched.
    virtual HRESULT EditCriterion(ICriterion** criterion, LONG* result) = 0;
    // criterion is cleared first; on 1 it receives the new criterion.
    virtual HRESULT NewCriterion(ICriterion** criterion, LONG* result) = 0;

protected:
    ~_CriterionEditor() = default;
};

// Options of the editor, answered by CriterionEditor. Like the help settings they belong to the
// calling thread, not to one instance.
struct ICriterionEditorOptions : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x703702DE, 0x43A1, 0x46DC, {0x8E, 0x44, 0x59, 0x3A, 0x5F, 0xFB, 0xC2, 0x40}};
    // False (the default): the dialogs show no preview.
    virtual HRESULT get_ShowPreview(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ShowPreview(VARIANT_BOOL value) = 0;
    // The holidays of criteria that have none of their own; may be empty.
    virtual HRESULT get_Holidays(IHolidayCalendar** value) = 0;
    virtual HRESULT putref_Holidays(IHolidayCalendar* value) = 0;
    // How many occurrences the preview lists, 1 to 100 (E_INVALIDARG otherwise); 10 by default.
    virtual HRESULT get_PreviewCount(LONG* value) = 0;
    virtual HRESULT put_PreviewCount(LONG value) = 0;
    // The zone the editor gives new criteria (IZonedOccurrences::TimeZone); empty, the default,
    // for floating wall-clock time. A name the engine does not know gives E_INVALIDARG.
    virtual HRESULT get_TimeZone(BSTR* value) = 0;
    virtual HRESULT put_TimeZone(BSTR value) = 0;

protected:
    ~ICriterionEditorOptions() = default;
};

// Class "ZelvaneUI.CriterionEditor".
inline constexpr CLSID CLSID_CriterionEditor{
    0xEEBED3AC, 0x7A19, 0x4D07, {0x87, 0x93, 0xDC, 0x34, 0xAE, 0x7F, 0xC7, 0x1B}};

// The interfaces' identifiers under their usual COM names.
inline constexpr IID IID__CriterionEditor = _CriterionEditor::iid;
inline constexpr IID IID_ICriterionEditorOptions = ICriterionEditorOptions::iid;
