// SPDX-License-Identifier: MIT
// Objects of the engine, the error library and the viewer, created through the registry; a
// failure ends the caller as com::Error.
#pragma once

#include <com/error.h>
#include <com/ptr.h>

namespace zelvane_ui {

template <class T> com::Ptr<T> createObject(REFCLSID clsid)
{
    com::Ptr<T> object;
    com::check(com::createInstance(clsid, object));
    return object;
}

} // namespace zelvane_ui
