// SPDX-License-Identifier: MIT
#include "confirmation_p.h"
#include "createobject_p.h"

#include <com/bstr.h>
#include <com/error.h>
#include <faultlens/faultlens.h>
#include <ui/comstring.h>
#include <zelvane/zelvane.h>

namespace zelvane_ui {

using ui::toBstr;

SHORT showFindings(ErrorItems* errors)
{
    com::Ptr<_Viewer> viewer = createObject<_Viewer>(CLSID_Viewer);
    com::check(viewer->put_ShowIgnoreForWarnings(VARIANT_TRUE));
    // The viewer takes the collection by address and may put another pointer there. Our own
    // reference is therefore given up before the call, and whatever comes back is adopted before
    // the result is checked, so a failed call still releases it.
    com::Ptr<ErrorItems> held(errors);
    ErrorItems* raw = held.detach();
    LONG result = 0;
    const HRESULT hr = viewer->ShowErrors(&raw, &result);
    held = com::Ptr<ErrorItems>::adopt(raw);
    com::check(hr);
    SHORT button = 0;
    com::check(viewer->get_selectedButton(&button));
    return button;
}

bool validateAndAccept(IUnknown* object)
{
    com::Ptr<ISelfValidating> validating;
    if (object)
        com::check(object->QueryInterface(ISelfValidating::iid, validating.putVoid()));
    if (!validating)
        throw com::Error(E_NOINTERFACE, u"The object cannot validate itself.");
    com::Ptr<ErrorItems> findings = createObject<ErrorItems>(CLSID_ErrorItems);
    LONG added = 0;
    com::check(validating->Validate(findings.get(), &added));
    // The collection's own count decides, not the number Validate reports.
    LONG count = 0;
    com::check(findings->get_Count(&count));
    if (count == 0)
        return true;
    return showFindings(findings.get()) == faultlens::kIgnoreButton;
}

std::optional<double> readNumber(const QString& text)
{
    // The conversion reads up to the first NUL: "5<NUL>x" would pass as 5.
    if (text.contains(QChar(u'\0')))
        return std::nullopt;
    double value = 0;
    const com::Bstr s = toBstr(text);
    if (FAILED(VarR8FromStr(s.get() ? s.get() : u"", LOCALE_USER_DEFAULT, 0, &value)))
        return std::nullopt;
    return value;
}

std::optional<LONG> roundToLong(double value)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 2147483648 no longer fits and
    // gives nullopt.
    LONG result = 0;
    if (FAILED(VarI4FromR8(value, &result)))
        return std::nullopt;
    return result;
}

std::optional<LONG> toLong(const QString& text)
{
    if (std::optional<double> value = readNumber(text))
        return roundToLong(*value);
    return std::nullopt;
}

} // namespace zelvane_ui
