// SPDX-License-Identifier: MIT
// The component's class table and its four exports.
#include "criterioneditor_p.h"

#include <com/server.h>

namespace {

// The one entry here ties the class id and ProgID to the factory; its Apartment model keeps each
// editor on the thread that created it.
const com::server::ClassEntry kClasses[] = {
    {.clsid = CLSID_CriterionEditor,
     .progId = u"ZelvaneUI.CriterionEditor",
     .create = &com::server::factory<zelvane_ui::CriterionEditor>,
     .threadingModel = "Apartment",
     .typeLib = zelvane_ui::LIBID_ZelvaneUI,
     .typeLibMajor = zelvane_ui::kTypeLibMajor,
     .typeLibMinor = zelvane_ui::kTypeLibMinor},
};

} // namespace

COM_SERVER_EXPORTS(kClasses)
