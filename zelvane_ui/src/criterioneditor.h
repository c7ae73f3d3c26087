// CriterionEditor: the component's creatable class. It keeps no state of its own; the help
// settings it reads and writes belong to the calling thread.
#pragma once

#include <com/dispatch.h>
#include <zelvane_ui/zelvane_ui.h>

namespace zelvane_ui {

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
};

} // namespace zelvane_ui
