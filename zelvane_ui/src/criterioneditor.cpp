// SPDX-License-Identifier: MIT
#include "criterioneditor_p.h"

#include "createobject_p.h"

#include "componentstate_p.h"
#include "dlgdatetype_p.h"

#include <com/bstr.h>
#include <com/error.h>
#include <ui/comstring.h>

#include <ui/application.h>

#include <QPointer>
#include <QScopeGuard>

namespace zelvane_ui {

namespace {

// Qt may be running windows of this library from now on: it must never be unloaded.
void startWindowing()
{
    const HRESULT hr = ui::ensureApplication();
    if (FAILED(hr)) {
        // The layer has set the error info; hand it on unchanged.
        throw com::Error(hr);
    }
    // Reached only once an application exists; a failed start leaves the module free to unload.
    com::module::pin();
}

// Shows a Date and Time Selection dialog on `start` (empty for a new criterion) and answers
// its formresult; `result` receives the dialog's criterion. A dialog that something deleted
// during its modal loop counts as cancelled.
LONG runDialog(com::Ptr<IDateTimeCriterion> start, com::Ptr<IDateTimeCriterion>& result)
{
    startWindowing();
    QPointer<dlgDateType> dialog = new dlgDateType;
    const auto deleteDialog = qScopeGuard([&dialog] { delete dialog.data(); });
    dialog->criterion = std::move(start);
    dialog->load();
    ui::showModal(dialog);
    if (!dialog)
        return kCancelled;
    result = dialog->criterion;
    return dialog->formresult;
}

com::Ptr<ICriterion> cloneOf(IDateTimeCriterion* criterion)
{
    // Clone answers the base interface, so the copy has to be asked for ICriterion before it can
    // go to a client.
    com::Ptr<ICriterionBase> copy;
    com::check(criterion->Clone(copy.put()));
    com::Ptr<ICriterion> asCriterion = copy.as<ICriterion>();
    if (!asCriterion)
        throw com::Error(E_NOINTERFACE, u"The engine's copy is not a criterion.");
    return asCriterion;
}

} // namespace

CriterionEditor::CriterionEditor()
{
    makeHelpFilePathAbsolute();
}

std::span<const com::disp::Entry> CriterionEditor::dispatchEntries()
{
    using B = com::disp::Builder<CriterionEditor>;
    static const com::disp::Entry entries[] = {
        B::get<&_CriterionEditor::get_HelpFileName>(u"HelpFileName", DISPID_HelpFileName),
        B::put<&_CriterionEditor::put_HelpFileName>(u"HelpFileName", DISPID_HelpFileName),
        B::get<&_CriterionEditor::get_HelpContextBase>(u"HelpContextBase", DISPID_HelpContextBase),
        B::put<&_CriterionEditor::put_HelpContextBase>(u"HelpContextBase", DISPID_HelpContextBase),
        B::methodRet<&_CriterionEditor::EditCriterion>(u"EditCriterion", DISPID_EditCriterion)
            .named(u"criterion"),
        B::methodRet<&_CriterionEditor::NewCriterion>(u"NewCriterion", DISPID_NewCriterion)
            .named(u"criterion"),
    };
    return entries;
}

bool CriterionEditor::queryExtra(REFIID riid, void** ppv) noexcept
{
    // The facet is a member, so the pointer is good only as long as the editor lives. For another
    // interface *ppv is left untouched.
    if (riid != ICriterionEditorOptions::iid)
        return false;
    *ppv = static_cast<ICriterionEditorOptions*>(&m_options);
    return true;
}

// --- ICriterionEditorOptions -------------------------------------------------------------------

template <class F> HRESULT CriterionEditorOptions::call(F&& f) noexcept
{
    // Uses the editor's own wrapper, so that errors from both interfaces are reported in the same
    // way.
    return owner().call(std::forward<F>(f));
}

std::span<const com::disp::Entry> CriterionEditorOptions::dispatchEntries()
{
    using B = com::disp::Builder<CriterionEditorOptions>;
    using I = ICriterionEditorOptions;
    static const com::disp::Entry entries[] = {
        B::get<&I::get_ShowPreview>(u"ShowPreview", DISPID_ShowPreview),
        B::put<&I::put_ShowPreview>(u"ShowPreview", DISPID_ShowPreview),
        B::get<&I::get_Holidays>(u"Holidays", DISPID_Holidays),
        B::putRef<&I::putref_Holidays>(u"Holidays", DISPID_Holidays),
        B::get<&I::get_PreviewCount>(u"PreviewCount", DISPID_PreviewCount),
        B::put<&I::put_PreviewCount>(u"PreviewCount", DISPID_PreviewCount),
        B::get<&I::get_TimeZone>(u"TimeZone", DISPID_TimeZone),
        B::put<&I::put_TimeZone>(u"TimeZone", DISPID_TimeZone),
    };
    return entries;
}

HRESULT CriterionEditorOptions::get_ShowPreview(VARIANT_BOOL* value)
{
    return call(
        [&] { *com::out(value) = editorOptions().showPreview ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT CriterionEditorOptions::put_ShowPreview(VARIANT_BOOL value)
{
    // A value other than VARIANT_FALSE counts as true, so a client that passes 1 reads back
    // VARIANT_TRUE, which is -1.
    return call([&] { editorOptions().showPreview = value != VARIANT_FALSE; });
}

HRESULT CriterionEditorOptions::get_Holidays(IHolidayCalendar** value)
{
    return call([&] {
        // A second smart pointer takes its own reference and gives it to the caller, who must
        // release it. Without a calendar the caller gets null.
        IHolidayCalendar** out = com::out(value);
        *out = com::Ptr<IHolidayCalendar>(editorOptions().holidays).detach();
    });
}

HRESULT CriterionEditorOptions::putref_Holidays(IHolidayCalendar* value)
{
    // The new calendar is held and the former one released; null removes the calendar.
    return call([&] { editorOptions().holidays = com::Ptr<IHolidayCalendar>(value); });
}

HRESULT CriterionEditorOptions::get_TimeZone(BSTR* value)
{
    return call([&] {
        *com::out(value) = nullptr;
        *value = com::Bstr(editorOptions().timeZone).detach();
    });
}

HRESULT CriterionEditorOptions::put_TimeZone(BSTR value)
{
    return call([&] {
        const std::u16string zone = value ? std::u16string(value) : std::u16string();
        // The engine knows the zones: a criterion of its own says whether this is one.
        if (!zone.empty()) {
            auto probe = createObject<IZonedOccurrences>(CLSID_DayIntervalCriterion);
            com::check(probe->put_TimeZone(com::Bstr(zone).get()));
        }
        editorOptions().timeZone = zone;
    });
}

HRESULT CriterionEditorOptions::get_PreviewCount(LONG* value)
{
    return call([&] { *com::out(value) = editorOptions().previewCount; });
}

HRESULT CriterionEditorOptions::put_PreviewCount(LONG value)
{
    return call([&]() -> HRESULT {
        // Tested before the store, so a refused number leaves the former count in force.
        if (value < kMinPreviewCount || value > kMaxPreviewCount)
            return com::setError(E_INVALIDARG,
                                 u"The number of occurrences to preview must be 1 to 100.");
        editorOptions().previewCount = value;
        return S_OK;
    });
}

// --- _CriterionEditor ------------------------------------------------------------------------

HRESULT CriterionEditor::get_HelpFileName(BSTR* value)
{
    return call([&] {
        // Cleared before the conversion, so that the caller finds null and not a stray pointer if
        // the conversion throws.
        BSTR* out = com::out(value);
        *out = nullptr;
        const QString& path = helpFilePath();
        *out = ui::toBstr(path).detach();
    });
}

HRESULT CriterionEditor::put_HelpFileName(BSTR newValue)
{
    return call([&] { helpFilePath() = ui::toQString(newValue); });
}

HRESULT CriterionEditor::get_HelpContextBase(LONG* value)
{
    return call([&] { *com::out(value) = helpContextBase(); });
}

HRESULT CriterionEditor::put_HelpContextBase(LONG value)
{
    return call([&] { helpContextBase() = value; });
}

HRESULT CriterionEditor::EditCriterion(ICriterion** criterion, LONG* result)
{
    return call([&]() -> HRESULT {
        // The result is set first, so each later error return leaves it at 0.
        LONG* out = com::out(result);
        *out = 0;
        if (!criterion)
            return com::setError(E_POINTER, u"A required argument is missing.");
        // Holds the caller's object during the call. A null object and a criterion that is neither
        // an interval nor a day list get the same error.
        com::Ptr<ICriterion> given(*criterion);
        if (!given || (!given.as<IDayIntervalCriterion>() && !given.as<IDayListCriterion>()))
            return com::setError(kErrInvalidCriterionType, u"Invalid criterion type specified");

        // The dialog writes straight into the criterion it is given. Working on a clone keeps the
        // caller's object as it was when the user cancels or a call fails.
        com::Ptr<ICriterionBase> copy;
        com::check(given->Clone(copy.put()));
        com::Ptr<IDateTimeCriterion> working = copy.as<IDateTimeCriterion>();
        if (!working)
            throw com::Error(E_NOINTERFACE, u"The engine's copy is not a date-and-time criterion.");

        com::Ptr<IDateTimeCriterion> edited;
        const LONG formresult = runDialog(std::move(working), edited);
        if (formresult == kConfirmed) {
            // The new object is complete before the old one is released. If cloning throws, the
            // caller's pointer still refers to the original.
            com::Ptr<ICriterion> handedBack = cloneOf(edited.get());
            if (*criterion)
                (*criterion)->Release();
            *criterion = handedBack.detach();
        }
        *out = formresult;
        return S_OK;
    });
}

HRESULT CriterionEditor::NewCriterion(ICriterion** criterion, LONG* result)
{
    return call([&] {
        LONG* out = com::out(result);
        *out = 0;
        ICriterion** slot = com::out(criterion);
        // The argument is in/out, so an object already in it is released. The slot is emptied
        // before Release runs and stays null after a cancel or a failure.
        if (*slot)
            std::exchange(*slot, nullptr)->Release();

        com::Ptr<IDateTimeCriterion> created;
        // With no start criterion, load() begins with a new day interval criterion.
        const LONG formresult = runDialog(nullptr, created);
        if (formresult == kConfirmed && created)
            *slot = com::Ptr<ICriterion>(created.get()).detach();
        *out = formresult;
    });
}

} // namespace zelvane_ui
