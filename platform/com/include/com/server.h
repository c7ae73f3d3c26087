// SPDX-License-Identifier: MIT
// What an in-process server needs: its table of creatable classes and its four exports.
//
//     #include <com/server.h>
//
//     namespace {
//     const com::server::ClassEntry kClasses[] = {
//         {.clsid = CLSID_Viewer,
//          .progId = u"Faultlens.Viewer",
//          .create = &com::server::factory<Viewer>, // makes them with `new Viewer()`
//          .threadingModel = "Apartment",
//          .typeLib = LIBID_Faultlens,
//          .typeLibMajor = 5,
//          .typeLibMinor = 1},
//     };
//     } // namespace
//
//     COM_SERVER_EXPORTS(kClasses)
//
// COM_SERVER_EXPORTS defines DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
// DllUnregisterServer. A server that must do more in one of them writes them out instead:
//
// clang-format off
//     extern "C" COM_EXPORT_SERVER HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv)
//     {
//         return com::server::getClassObject(kClasses, clsid, iid, ppv);
//     }
//     extern "C" COM_EXPORT_SERVER HRESULT DllCanUnloadNow()
//     {
//         return com::server::canUnloadNow();
//     }
//     extern "C" COM_EXPORT_SERVER HRESULT DllRegisterServer()
//     {
//         return com::server::registerServer(kClasses);
//     }
//     extern "C" COM_EXPORT_SERVER HRESULT DllUnregisterServer()
//     {
//         return com::server::unregisterServer(kClasses);
//     }
// clang-format on
//
// Servers are built with hidden symbols (zelvane_add_server), so the four exports carry
// COM_EXPORT_SERVER. DllCanUnloadNow answers S_OK when the library has no live objects
// (com::Object counts them per library), no LockServer locks and no pin (com::module::pin()).
//
// Registration writes one entry file per class into the registry directory (see
// <com/registry.h>): its class identifier, ProgID, the absolute path of the server library (found
// from the address of the class table, so the table must live in the server), threading model and
// type library. Unregistration removes the entry files of the table's classes.
#pragma once

#include <com/object.h>

#include <span>

#define COM_EXPORT_SERVER __attribute__((visibility("default")))

namespace com::server {

// Creates the class object (normally a class factory) and answers its interface iid.
using Creator = HRESULT (*)(REFIID iid, void** ppv);

struct ClassEntry
{
    CLSID clsid;
    const char16_t* progId;
    Creator create;
    const char* threadingModel = "Apartment";
    GUID typeLib = GUID_NULL; // GUID_NULL: the class has no type library
    WORD typeLibMajor = 0;
    WORD typeLibMinor = 0;
};

// The class factory of T: one static object per server library, made on first use, which makes
// instances with `new T()`. A reference to it counts as a lock on the library (so a host holding
// it keeps the library loaded), and asking for it allocates nothing.
template <class T> class StaticClassFactory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid != IUnknown::iid && riid != IClassFactory::iid) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override
    {
        module::lock();
        return 2;
    }
    ULONG Release() override
    {
        module::unlock();
        return 1;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return guard([&] {
            Ptr<T> obj = Ptr<T>::adopt(new T());
            return obj->QueryInterface(riid, ppv);
        });
    }
    HRESULT LockServer(BOOL lock) override
    {
        lock ? module::lock() : module::unlock();
        return S_OK;
    }
};

// A Creator for StaticClassFactory<T>.
template <class T> HRESULT factory(REFIID iid, void** ppv) noexcept
{
    static StaticClassFactory<T> instance;
    return instance.QueryInterface(iid, ppv);
}

// A Creator for a class object of the server's own (a class implementing IClassFactory, made
// with `new F()`).
template <class F> HRESULT classObject(REFIID iid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return guard([&] { return F::create()->QueryInterface(iid, ppv); });
}

// DllGetClassObject: the class object of clsid from the table, CLASS_E_CLASSNOTAVAILABLE for a
// class the table does not hold.
inline HRESULT getClassObject(std::span<const ClassEntry> classes, REFCLSID clsid, REFIID iid,
                              void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (const ClassEntry& c : classes)
        if (c.clsid == clsid)
            return c.create ? c.create(iid, ppv) : CLASS_E_CLASSNOTAVAILABLE;
    return CLASS_E_CLASSNOTAVAILABLE;
}

// DllCanUnloadNow, from the counters of the library that includes this header.
inline HRESULT canUnloadNow() noexcept
{
    return module::canUnload() ? S_OK : S_FALSE;
}

// DllRegisterServer / DllUnregisterServer. `inModule` is any address inside the server library;
// by default the table itself. Failures answer REGDB_E_WRITEREGDB (or E_INVALIDARG for a damaged
// table) with a description in the error info.
COM_EXPORT HRESULT registerServer(std::span<const ClassEntry> classes,
                                  const void* inModule = nullptr) noexcept;
COM_EXPORT HRESULT unregisterServer(std::span<const ClassEntry> classes) noexcept;

} // namespace com::server

#define COM_SERVER_EXPORTS(table)                                                                  \
    extern "C" COM_EXPORT_SERVER HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) \
    {                                                                                              \
        return ::com::server::getClassObject(table, clsid, iid, ppv);                              \
    }                                                                                              \
    extern "C" COM_EXPORT_SERVER HRESULT DllCanUnloadNow()                                         \
    {                                                                                              \
        return ::com::server::canUnloadNow();                                                      \
    }                                                                                              \
    extern "C" COM_EXPORT_SERVER HRESULT DllRegisterServer()                                       \
    {                                                                                              \
        return ::com::server::registerServer(table);                                               \
    }                                                                                              \
    extern "C" COM_EXPORT_SERVER HRESULT DllUnregisterServer()                                     \
    {                                                                                              \
        return ::com::server::unregisterServer(table);                                             \
    }
