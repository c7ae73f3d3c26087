// SPDX-License-Identifier: MIT
#include "createobject_p.h"
#include "routines_p.h"

#include <com/bstr.h>
#include <com/error.h>
#include <faultlens/faultlens.h>
#include <ui/comstring.h>
#include <ui/systemcolors.h>

#include <QLineEdit>

namespace zelvane_ui {

using ui::toBstr;

void SetTextBoxEnabled(QLineEdit* textBox, bool enabled)
{
    textBox->setEnabled(enabled);
    ui::setSystemBackground(textBox, enabled ? ui::ColorWindow : ui::ColorGrayText);
}

void ReportError(const QString& message, LONG errorCode)
{
    com::Ptr<ErrorItem> error = createObject<ErrorItem>(CLSID_ErrorItem);
    com::check(error->put_ErrorCode(errorCode));
    com::check(error->put_Message(toBstr(message).get()));
    com::check(error->put_Severity(faultkit::kError));
    ShowErrorInViewer(error);
}

void ShowErrorInViewer(com::Ptr<ErrorItem>& error)
{
    com::Ptr<_Viewer> viewer = createObject<_Viewer>(CLSID_Viewer);
    // The viewer may hand back another reference through the in/out argument.
    ErrorItem* raw = error.detach();
    LONG button = 0;
    const HRESULT hr = viewer->ShowError(&raw, &button);
    // Whatever pointer the call left is owned again before the result is checked; if the check
    // came first, a failure would throw past this line and the detached reference would leak.
    error = com::Ptr<ErrorItem>::adopt(raw);
    com::check(hr);
}

} // namespace zelvane_ui
