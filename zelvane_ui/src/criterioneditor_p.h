// SPDX-License-Identifier: MIT
// CriterionEditor: the component's creatable class. It keeps no state of its own; the help
// settings and the options it reads and writes belong to the calling thread.
#pragma once

#include <com/dispatch.h>
#include <com/facet.h>
#include <zelvane_ui/zelvane_ui.h>

namespace zelvane_ui {

class CriterionEditor;

// ICriterionEditorOptions as a facet of the editor, with a dispatch table of its own (its
// DISPIDs are not the editor's).
class CriterionEditorOptions final
    : public com::DispatchFacet<CriterionEditorOptions, CriterionEditor, ICriterionEditorOptions>
{
public:
    using DispatchFacet::DispatchFacet;

    HRESULT get_ShowPreview(VARIANT_BOOL* value) override;
    HRESULT put_ShowPreview(VARIANT_BOOL value) override;
    HRESULT get_Holidays(IHolidayCalendar** value) override;
    HRESULT putref_Holidays(IHolidayCalendar* value) override;
    HRESULT get_PreviewCount(LONG* value) override;
    HRESULT put_PreviewCount(LONG value) override;
    HRESULT get_TimeZone(BSTR* value) override;
    HRESULT put_TimeZone(BSTR value) override;

    static std::span<const com::disp::Entry> dispatchEntries();

private:
    template <class F> HRESULT call(F&& f) noexcept;
};

class CriterionEditor final : public com::Object<CriterionEditor, _CriterionEditor>
{
public:
    CriterionEditor();

    COM_DISPATCH_MEMBERS(CriterionEditor)
    static std::span<const com::disp::Entry> dispatchEntries();

    HRESULT get_HelpFileName(BSTR* value) override;
    HRESULT put_HelpFileName(BSTR newValue) override;
    HRESULT get_HelpContextBase(LONG* value) override;
    HRESULT put_HelpContextBase(LONG value) override;
    HRESULT EditCriterion(ICriterion** criterion, LONG* result) override;
    HRESULT NewCriterion(ICriterion** criterion, LONG* result) override;

    bool queryExtra(REFIID riid, void** ppv) noexcept;

private:
    friend class CriterionEditorOptions;
    CriterionEditorOptions m_options{*this};
};

} // namespace zelvane_ui
