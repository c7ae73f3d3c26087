// SPDX-License-Identifier: MIT
#include "translation_p.h"

#include <i18n/i18n.h>

namespace zelvane_ui {

QString translate(const char* context, const char* source, const char* comment,
                  std::optional<qint64> n)
{
    static const i18n::Catalog catalog("zelvaneui/i18n", "zelvaneui");
    return catalog.translate(context, source, comment, n);
}

} // namespace zelvane_ui
