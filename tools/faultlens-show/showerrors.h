// SPDX-License-Identifier: MIT
// What faultlens-show does once its file is read: the errors made as objects of the
// error-handling library, shown in a viewer created through the registry.
#pragma once

#include "errorfile.h"

#include <optional>

namespace faultlens_show {

struct ShowOptions
{
    std::optional<QString> caption;
    bool modeless = false;
    bool ignoreForWarnings = false;
};

// Shows the errors and answers the number of the button that closed the window: the result of
// a modal ShowErrors, or, modelessly, selectedButton as read in the ViewerClosed handler (an
// event loop runs until the event arrives). Needs a QApplication and a COM apartment on the
// calling thread; failures of the runtime or the viewer throw com::Error.
int showErrors(const std::vector<ErrorRecord>& records, const ShowOptions& options);

} // namespace faultlens_show
