// SPDX-License-Identifier: MIT
#include "translation.h"

#include <i18n/i18n.h>

namespace faultlens_show {

QString translate(const char* context, const char* source)
{
    static const i18n::Catalog catalog("faultlens-show/i18n", "faultlens-show");
    return catalog.translate(context, source);
}

} // namespace faultlens_show
