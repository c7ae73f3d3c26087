// SPDX-License-Identifier: MIT
// The error-handling library: one error (ErrorItem) and an ordered collection (ErrorItems).
// Both are dual interfaces; the slot of each member is fixed (slot 7 is the first after
// IUnknown and IDispatch) and noted beside it.
#pragma once

#include <com/interfaces.h>

namespace faultkit {
// Type library of the error-handling library, version 2.0.
inline constexpr GUID LIBID_Faultkit{
    0x8CD6B16C, 0x29B9, 0x42F4, {0xA1, 0x8C, 0x58, 0x8A, 0x00, 0x2B, 0x6D, 0x6E}};
inline constexpr WORD kTypeLibMajor = 2;
inline constexpr WORD kTypeLibMinor = 0;

// Severities.
inline constexpr LONG kSuccess = 0;
inline constexpr LONG kInformational = 1;
inline constexpr LONG kWarning = 2;
inline constexpr LONG kWarningLike = 4;
inline constexpr LONG kError = 8;
inline constexpr LONG kException = 16;

// DISPIDs of ErrorItem.
enum ErrorItemDispid : DISPID
{
    DISPID_AdditionalCode = 1,
    DISPID_Message = 2,
    DISPID_HelpContext = 3,
    DISPID_HelpFile = 4,
    DISPID_Severity = 5,
    DISPID_ErrorCode = 6,
    DISPID_Source = 7,
    DISPID_Tag = 8,
    DISPID_AppliesTo = 9,
    DISPID_Clone = 10,
    DISPID_AdditionalInformation = 11,
    DISPID_SeverityText = 12,
    DISPID_AppliesToDetail = 13,
    DISPID_Reset = 14,
};
// DISPIDs of ErrorItems.
enum ErrorItemsDispid : DISPID
{
    DISPID_Items_Item = 0,
    DISPID_Items_Count = 1,
    DISPID_Items_Add = 2,
    DISPID_Items_Clear = 3,
};
} // namespace faultkit

// One error. Every property is readable and writable; a new item has empty texts and zero
// numbers.
struct ErrorItem : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x22E49A1F, 0x6413, 0x4604, {0x98, 0x82, 0xCF, 0xAD, 0xEB, 0xB2, 0xDC, 0x89}};
    virtual HRESULT get_AdditionalCode(LONG* value) = 0;        // 7
    virtual HRESULT put_AdditionalCode(LONG value) = 0;         // 8
    virtual HRESULT get_Message(BSTR* value) = 0;               // 9
    virtual HRESULT put_Message(BSTR value) = 0;                // 10
    virtual HRESULT get_HelpContext(LONG* value) = 0;           // 11: 0 means none
    virtual HRESULT put_HelpContext(LONG value) = 0;            // 12
    virtual HRESULT get_HelpFile(BSTR* value) = 0;              // 13: empty means no help
    virtual HRESULT put_HelpFile(BSTR value) = 0;               // 14
    virtual HRESULT get_Severity(LONG* value) = 0;              // 15
    virtual HRESULT put_Severity(LONG value) = 0;               // 16
    virtual HRESULT get_ErrorCode(LONG* value) = 0;             // 17
    virtual HRESULT put_ErrorCode(LONG value) = 0;              // 18
    virtual HRESULT get_Source(BSTR* value) = 0;                // 19: who reported it
    virtual HRESULT put_Source(BSTR value) = 0;                 // 20
    virtual HRESULT get_Tag(BSTR* value) = 0;                   // 21: free for the reporter
    virtual HRESULT put_Tag(BSTR value) = 0;                    // 22
    virtual HRESULT get_AppliesTo(BSTR* value) = 0;             // 23: the object concerned
    virtual HRESULT put_AppliesTo(BSTR value) = 0;              // 24
    virtual HRESULT Clone(ErrorItem** copy) = 0;                // 25
    virtual HRESULT get_AdditionalInformation(BSTR* value) = 0; // 26
    virtual HRESULT put_AdditionalInformation(BSTR value) = 0;  // 27
    virtual HRESULT get_SeverityText(BSTR* value) = 0;          // 28: "Warning", "Error", ...
    virtual HRESULT get_AppliesToDetail(BSTR* value) = 0;       // 29
    virtual HRESULT put_AppliesToDetail(BSTR value) = 0;        // 30

protected:
    ~ErrorItem() = default;
};

// Default interface of the creatable error class.
struct _ErrorItem : ErrorItem
{
    using Base = ErrorItem;
    static constexpr IID iid{
        0xC4A269A7, 0x7C37, 0x44DC, {0xBA, 0x04, 0x79, 0x27, 0x4F, 0x5D, 0xA2, 0x98}};
    // Empties every text and zeroes every number.
    virtual HRESULT Reset() = 0; // 31

protected:
    ~_ErrorItem() = default;
};

// An ordered collection of errors, 1-based.
struct ErrorItems : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0xCB72D928, 0x3707, 0x48D9, {0xA8, 0x5E, 0x3A, 0x49, 0x5A, 0x78, 0x02, 0xA0}};
    virtual HRESULT Clear() = 0; // 7
    // DISP_E_BADINDEX outside 1..Count.
    virtual HRESULT get_Item(LONG index, ErrorItem** item) = 0; // 8
    virtual HRESULT get_Count(LONG* count) = 0;                 // 9
    // Appends; E_POINTER for an empty reference.
    virtual HRESULT Add(ErrorItem* item) = 0; // 10

protected:
    ~ErrorItems() = default;
};

// Creatable classes: "Faultkit.ErrorItem" (default interface _ErrorItem) and
// "Faultkit.ErrorItems" (default interface ErrorItems).
inline constexpr CLSID CLSID_ErrorItem{
    0x78E7DBBA, 0x64C7, 0x48BC, {0x9D, 0x5F, 0x68, 0x14, 0x3D, 0xC7, 0x90, 0x58}};
inline constexpr CLSID CLSID_ErrorItems{
    0xD455C21B, 0x355B, 0x4801, {0xAA, 0xC6, 0xEE, 0x34, 0x00, 0x5F, 0x5F, 0xDD}};

// The interfaces' identifiers under their usual COM names.
inline constexpr IID IID_ErrorItem = ErrorItem::iid;
inline constexpr IID IID__ErrorItem = _ErrorItem::iid;
inline constexpr IID IID_ErrorItems = ErrorItems::iid;
