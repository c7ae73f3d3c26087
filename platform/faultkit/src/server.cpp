// SPDX-License-Identifier: MIT
// The exports of the error-handling library.
#include "errorcollection.h"
#include "errorobject.h"

#include <com/server.h>

namespace {

using namespace faultkit;

// Each row ties a CLSID and ProgID to the factory of its class. Both classes are registered for
// apartment threading and share one type library and version.
const com::server::ClassEntry kClasses[] = {
    {.clsid = CLSID_ErrorItem,
     .progId = u"Faultkit.ErrorItem",
     .create = &com::server::factory<ErrorObject>,
     .threadingModel = "Apartment",
     .typeLib = LIBID_Faultkit,
     .typeLibMajor = kTypeLibMajor,
     .typeLibMinor = kTypeLibMinor},
    {.clsid = CLSID_ErrorItems,
     .progId = u"Faultkit.ErrorItems",
     .create = &com::server::factory<ErrorCollection>,
     .threadingModel = "Apartment",
     .typeLib = LIBID_Faultkit,
     .typeLibMajor = kTypeLibMajor,
     .typeLibMinor = kTypeLibMinor},
};

} // namespace

// Builds the exports from the table, so a class must have a row there to be created through them.
COM_SERVER_EXPORTS(kClasses)
