// SPDX-License-Identifier: MIT
#include "translation_p.h"

#include <i18n/i18n.h>

namespace faultlens {

QString translate(const char* context, const char* source, const char* comment)
{
    static const i18n::Catalog catalog("faultlens/i18n", "faultlens");
    return catalog.translate(context, source, comment);
}

} // namespace faultlens
