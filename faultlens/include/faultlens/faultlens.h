// SPDX-License-Identifier: MIT
// The error viewer: shows one error or a collection of errors of the error-handling library in
// a window, and reports which button closed it.
#pragma once

#include <faultkit/faultkit.h>

namespace faultlens {
// Type library "Faultlens", version 5.1, locale neutral.
inline constexpr GUID LIBID_Faultlens{
    0xA188EFA8, 0x4A52, 0x459C, {0xAE, 0xD9, 0x6F, 0x85, 0x06, 0xA9, 0x52, 0xF8}};
inline constexpr WORD kTypeLibMajor = 5;
inline constexpr WORD kTypeLibMinor = 1;

enum ViewerDispid : DISPID
{
    DISPID_WindowCaption = 0x40030003,
    DISPID_WindowMode = 0x40030004,
    DISPID_ShowIgnoreForWarnings = 0x40030005,
    DISPID_selectedButton = 0x68030001,
    DISPID_ShowError = 0x60030002,
    DISPID_ShowErrors = 0x60030003,
    DISPID_IgnoreButtonCaption = 0x40030008,
    DISPID_FixButtonCaption = 0x40030009,
    DISPID_CloseButtonCaption = 0x4003000A,
};
// Events of __Viewer.
inline constexpr DISPID DISPID_ViewerClosed = 1;

// WindowMode.
inline constexpr SHORT kModeless = 0;
inline constexpr SHORT kModal = 1;
// selectedButton and the results of ShowError/ShowErrors.
inline constexpr SHORT kNoButton = 0;     // nothing closed yet, or shown modelessly
inline constexpr SHORT kIgnoreButton = 1; // OKButton, offered only for warnings
inline constexpr SHORT kCloseButton = 2;  // CancelButton (Fix or Close) or the close box

// Earlier versions of the default and event interfaces, still answered.
inline constexpr IID IID_Viewer___v0{
    0x81A04C74, 0x47FD, 0x4653, {0xB4, 0x12, 0xEE, 0xA9, 0xB4, 0x66, 0x11, 0xB2}};
inline constexpr IID DIID___Viewer_v0{
    0xA4FB428B, 0xE4DA, 0x49AB, {0x80, 0xC0, 0x28, 0x16, 0xE4, 0x4B, 0x96, 0x6D}};
} // namespace faultlens

struct _Viewer : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x6F192704, 0x0E3D, 0x4093, {0xA4, 0x8B, 0x66, 0x23, 0xFA, 0x34, 0x3C, 0x85}};
    virtual HRESULT get_WindowCaption(BSTR* value) = 0;
    virtual HRESULT put_WindowCaption(BSTR value) = 0;
    virtual HRESULT get_WindowMode(SHORT* value) = 0;
    virtual HRESULT put_WindowMode(SHORT value) = 0;
    virtual HRESULT get_ShowIgnoreForWarnings(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ShowIgnoreForWarnings(VARIANT_BOOL value) = 0;
    virtual HRESULT get_selectedButton(SHORT* value) = 0;
    virtual HRESULT ShowError(ErrorItem** error, LONG* result) = 0;
    virtual HRESULT ShowErrors(ErrorItems** errors, LONG* result) = 0;
    virtual HRESULT get_IgnoreButtonCaption(BSTR* value) = 0;
    virtual HRESULT put_IgnoreButtonCaption(BSTR value) = 0;
    virtual HRESULT get_FixButtonCaption(BSTR* value) = 0;
    virtual HRESULT put_FixButtonCaption(BSTR value) = 0;
    virtual HRESULT get_CloseButtonCaption(BSTR* value) = 0;
    virtual HRESULT put_CloseButtonCaption(BSTR value) = 0;

protected:
    ~_Viewer() = default;
};

// The earlier default interface: same table, its own identifier.
struct Viewer___v0 : _Viewer
{
    using Base = _Viewer;
    static constexpr IID iid = faultlens::IID_Viewer___v0;

protected:
    ~Viewer___v0() = default;
};

// Event interface (dispatch only): ViewerClosed, DISPID 1, no arguments. A sink implements
// IDispatch and answers QueryInterface for __Viewer::iid (or the earlier identifier).
struct __Viewer : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x66F3D958, 0x3CAB, 0x4439, {0x98, 0x11, 0x50, 0xEC, 0x6D, 0x81, 0x13, 0x8D}};

protected:
    ~__Viewer() = default;
};

// Class "Faultlens.Viewer".
inline constexpr CLSID CLSID_Viewer{
    0x8E8725E6, 0xE2D9, 0x420B, {0x8E, 0x74, 0x8E, 0x66, 0xD1, 0xFB, 0x0D, 0x22}};

// The interfaces' identifiers under their usual COM names.
inline constexpr IID IID__Viewer = _Viewer::iid;
inline constexpr IID IID_Viewer___v0 = Viewer___v0::iid;
inline constexpr IID IID___Viewer = __Viewer::iid;
