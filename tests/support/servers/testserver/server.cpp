// SPDX-License-Identifier: MIT
// The test server. Its registration is written out (rather than COM_SERVER_EXPORTS) because
// tests that need many distinct servers register it under further class identifiers:
// COMTEST_CLASS_INDEX=n makes it register (and unregister) the class {..n} "ComTest.Counter.n"
// instead of the default one, served by the same Counter.
#include "counter.h"

#include <com/server.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const com::server::ClassEntry kClasses[] = {
    {.clsid = CLSID_Counter,
     .progId = u"ComTest.Counter",
     .create = &com::server::factory<comtest::Counter>,
     .threadingModel = "Apartment",
     .typeLib = LIBID_ComTest,
     .typeLibMajor = 1,
     .typeLibMinor = 0},
};

// The index asked for by COMTEST_CLASS_INDEX, or -1.
int classIndex()
{
    const char* text = std::getenv("COMTEST_CLASS_INDEX");
    if (!text || !*text)
        return -1;
    return std::atoi(text) & 0xFF;
}

CLSID indexedClsid(int index)
{
    CLSID c = CLSID_Counter;
    c.Data4[7] = static_cast<std::uint8_t>(index);
    c.Data4[6] = 0xA5; // never the default class
    return c;
}

bool isIndexed(REFCLSID clsid)
{
    CLSID base = clsid;
    base.Data4[7] = CLSID_Counter.Data4[7];
    base.Data4[6] = CLSID_Counter.Data4[6];
    return base == CLSID_Counter && clsid.Data4[6] == 0xA5;
}

template <class F> HRESULT withTable(F&& f)
{
    const int index = classIndex();
    if (index < 0)
        return f(std::span<const com::server::ClassEntry>(kClasses));
    static std::u16string progId;
    progId = u"ComTest.Counter." + com::utf8ToUtf16(std::to_string(index));
    com::server::ClassEntry entry = kClasses[0];
    entry.clsid = indexedClsid(index);
    entry.progId = progId.c_str();
    return f(std::span<const com::server::ClassEntry>(&entry, 1));
}

} // namespace

extern "C" COM_EXPORT_SERVER HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv)
{
    if (isIndexed(clsid))
        return com::server::factory<comtest::Counter>(iid, ppv);
    return com::server::getClassObject(kClasses, clsid, iid, ppv);
}

extern "C" COM_EXPORT_SERVER HRESULT DllCanUnloadNow()
{
    return com::server::canUnloadNow();
}

extern "C" COM_EXPORT_SERVER HRESULT DllRegisterServer()
{
    // The table may be built here, so name the library by an address of its own.
    return withTable([](auto table) {
        return com::server::registerServer(table,
                                           reinterpret_cast<const void*>(&DllRegisterServer));
    });
}

extern "C" COM_EXPORT_SERVER HRESULT DllUnregisterServer()
{
    return withTable([](auto table) { return com::server::unregisterServer(table); });
}
