// SPDX-License-Identifier: MIT
// Entry points of the server: one creatable class, Faultlens.Viewer.
#include "viewer_p.h"

#include <com/server.h>

namespace {

const com::server::ClassEntry kClasses[] = {
    {.clsid = CLSID_Viewer,
     .progId = u"Faultlens.Viewer",
     .create = &com::server::factory<faultlens::Viewer>,
     .threadingModel = "Apartment",
     .typeLib = faultlens::LIBID_Faultlens,
     .typeLibMajor = faultlens::kTypeLibMajor,
     .typeLibMinor = faultlens::kTypeLibMinor},
};

} // namespace

COM_SERVER_EXPORTS(kClasses)
