// SPDX-License-Identifier: MIT
// The tests' side of the stand-in help library (fakehelp.cpp), opened by its path.
#pragma once

#include <cstdint>
#include <dlfcn.h>
#include <string>

namespace fakehelp {

inline const char* path()
{
    return FAULTLENS_FAKEHELP_PATH;
}

struct Call
{
    int count = 0;
    std::string file;
    unsigned command = 0;
    std::uintptr_t data = 0;
    void* owner = nullptr;
};

// What the library has recorded; count 0 when nothing called it (or it is not loaded).
inline Call record()
{
    Call call;
    void* handle = dlopen(path(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return call;
    auto sym = [&](const char* name) { return dlsym(handle, name); };
    call.count = reinterpret_cast<int (*)()>(sym("fakeHelpCount"))();
    call.file = reinterpret_cast<const char* (*)()>(sym("fakeHelpFile"))();
    call.command = reinterpret_cast<unsigned (*)()>(sym("fakeHelpCommand"))();
    call.data = reinterpret_cast<std::uintptr_t (*)()>(sym("fakeHelpData"))();
    call.owner = reinterpret_cast<void* (*)()>(sym("fakeHelpOwner"))();
    dlclose(handle);
    return call;
}

} // namespace fakehelp
