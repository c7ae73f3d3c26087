// SPDX-License-Identifier: MIT
// iCalendar text from outside (an import) is checked before libical builds anything from it.
#pragma once

#include <string>

namespace zelvane {

// Throws com::Error (E_INVALIDARG) naming the line of the first fault: binary data, text beyond
// 16 MB, a line that is no property, BEGIN and END out of pairs.
void checkCalendarText(const std::string& text);

} // namespace zelvane
