// SPDX-License-Identifier: MIT
// Class objects: in-process registrations, then the registry and the server libraries it names,
// loaded on first use and kept until CoFreeUnusedLibraries finds them unused.
#include "apartment_p.h"
#include "classobjects_p.h"
#include "firstcreation_p.h"
#include "registry_p.h"
#include "registrywatch_p.h"

#include <com/error.h>
#include <com/librarytrust.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace com::detail {

namespace {

struct Library
{
    std::string path;
    void* handle = nullptr;
    PFN_DllGetClassObject getClassObject = nullptr;
    PFN_DllCanUnloadNow canUnloadNow = nullptr;
    // Calls into the library in progress: raised under the state's mutex (so that
    // CoFreeUnusedLibraries, which holds it, cannot miss a call about to start), lowered without.
    std::atomic<int> busy{0};
};

constexpr const char* kSearchVariables[3] = {"COM_REGISTRY_PATH", "XDG_DATA_HOME", "HOME"};

// Where the search variables sit in `environ`. setenv, putenv and unsetenv replace, add or
// remove pointers of that array, so an unchanged array (same address, same last entry, same
// entries for the variables) means unchanged values; only a program that rewrites the
// characters of an entry in place would go unnoticed. Checking this is far cheaper than getenv,
// and it runs on every creation.
struct EnvironmentPlace
{
    char** array = nullptr;
    std::size_t count = 0;
    const char* last = nullptr;
    const char* entries[3] = {nullptr, nullptr, nullptr};
    std::size_t index[3] = {0, 0, 0};

    COM_FIRST_CREATION static EnvironmentPlace current()
    {
        EnvironmentPlace p;
        p.array = environ;
        if (!p.array)
            return p;
        while (p.array[p.count])
            ++p.count;
        p.last = p.count ? p.array[p.count - 1] : nullptr;
        for (int v = 0; v < 3; ++v) {
            const std::size_t n = std::strlen(kSearchVariables[v]);
            for (std::size_t i = 0; i < p.count; ++i) {
                if (std::strncmp(p.array[i], kSearchVariables[v], n) == 0 && p.array[i][n] == '=') {
                    p.entries[v] = p.array[i];
                    p.index[v] = i;
                    break;
                }
            }
        }
        return p;
    }
    bool unchanged() const
    {
        char** now = environ;
        if (now != array || !now || now[count] != nullptr || (count && now[count - 1] != last))
            return false;
        for (int v = 0; v < 3; ++v)
            if (entries[v] && now[index[v]] != entries[v])
                return false;
        return true;
    }
};

// The environment the registry search depended on when a class was resolved; a resolution is
// reused only while it is unchanged.
struct SearchKey
{
    std::string values[3];
    bool set[3] = {false, false, false};
    mutable EnvironmentPlace place;

    COM_FIRST_CREATION static SearchKey current()
    {
        SearchKey k;
        for (int i = 0; i < 3; ++i) {
            if (const char* v = std::getenv(kSearchVariables[i])) {
                k.values[i] = v;
                k.set[i] = true;
            }
        }
        k.place = EnvironmentPlace::current();
        return k;
    }
    // Called with the state's mutex (it may renew `place`).
    bool matchesEnvironment() const
    {
        if (place.unchanged())
            return true;
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kSearchVariables[i]);
            if ((v != nullptr) != set[i] || (v && values[i] != v))
                return false;
            // Only COM_REGISTRY_PATH counts while it is set.
            if (i == 0 && v && *v)
                break;
        }
        place = EnvironmentPlace::current();
        return true;
    }
};

struct ResolvedClass
{
    CLSID clsid;
    Library* library;
    SearchKey key;
};

struct Registration
{
    DWORD cookie;
    CLSID clsid;
    Ptr<IUnknown> object;
    DWORD flags;
};

struct State
{
    std::mutex mutex;
    std::vector<std::unique_ptr<Library>> libraries;
    // What the registry said about classes, kept only while the watch sees no change in it
    // (made by any process), so that every lookup agrees with the registry.
    std::vector<ResolvedClass> resolved;
    RegistryWatch watch;
    std::uint64_t changes = 0; // registry changes seen
    std::vector<Registration> registrations;
    DWORD nextCookie = 1;
};

COM_FIRST_CREATION State& state()
{
    // Never destroyed: hosts may release objects from static destructors after ours would run.
    static State* s = new State;
    return *s;
}

// Whether the resolutions may still be used; forgets them when the registry changed. Called
// with the mutex.
COM_FIRST_CREATION bool registryUnchanged(State& s)
{
    if (s.watch.unchanged())
        return true;
    s.resolved.clear();
    ++s.changes;
    return false;
}

std::u16string utf16(const std::string& s)
{
    return utf8ToUtf16(s);
}

HRESULT notRegistered(REFCLSID clsid)
{
    return setError(REGDB_E_CLASSNOTREG,
                    u"The class " + utf16(guidText(clsid)) + u" is not registered.");
}

// Loads a library (or finds it loaded); sets the error info on failure. Called with the mutex.
COM_FIRST_CREATION HRESULT loadLibrary(State& s, const registry::Entry& entry, Library** out)
{
    for (auto& lib : s.libraries) {
        if (lib->path == entry.library) {
            *out = lib.get();
            return S_OK;
        }
    }
    std::string refusal;
    const std::optional<std::string> trusted = checkLibraryBeforeLoading(entry.library, &refusal);
    if (!trusted && (errno == ENOENT || errno == ENOTDIR))
        return setError(CO_E_DLLNOTFOUND,
                        u"The library of the class " + utf16(guidText(entry.clsid)) +
                            u" could not be loaded: " + utf16(entry.library + ": " + refusal));
    // ELIBBAD: it links another version of the runtime, which is a fault of the library, not
    // of its place.
    if (!trusted)
        return setError(errno == ELIBBAD ? CO_E_ERRORINDLL : E_ACCESSDENIED,
                        u"The library " + utf16(entry.library) + u" of the class " +
                            utf16(guidText(entry.clsid)) + u" was not loaded: " + utf16(refusal) +
                            u".");
    dlerror();
    void* handle = dlopen(trusted->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return setError(CO_E_DLLNOTFOUND,
                        u"The library of the class " + utf16(guidText(entry.clsid)) +
                            u" could not be loaded: " + utf16(why ? why : entry.library));
    }
    auto lib = std::make_unique<Library>();
    lib->path = entry.library;
    lib->handle = handle;
    lib->getClassObject =
        reinterpret_cast<PFN_DllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    lib->canUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    if (!lib->getClassObject) {
        dlclose(handle);
        return setError(CO_E_ERRORINDLL, u"The library " + utf16(entry.library) +
                                             u" does not export DllGetClassObject.");
    }
    *out = lib.get();
    s.libraries.push_back(std::move(lib));
    return S_OK;
}

// The library that resolved clsid before, marked busy. Called with the mutex.
Library* resolvedLibrary(State& s, REFCLSID clsid)
{
    if (s.resolved.empty() || !registryUnchanged(s))
        return nullptr;
    for (const ResolvedClass& r : s.resolved) {
        if (r.clsid == clsid && r.key.matchesEnvironment()) {
            r.library->busy.fetch_add(1, std::memory_order_relaxed);
            return r.library;
        }
    }
    return nullptr;
}

// Reads the registry for clsid and loads its library, marked busy; sets the error info on
// failure.
COM_FIRST_CREATION HRESULT resolveLibrary(REFCLSID clsid, Library** out)
{
    State& s = state();
    // Watching starts before the registry is read, so that no change made meanwhile is missed.
    bool watching = false;
    std::uint64_t changesBefore = 0;
    {
        std::lock_guard lock(s.mutex);
        watching = s.watch.watch(registry::searchPath());
        registryUnchanged(s);
        changesBefore = s.changes;
    }
    // The registry is read without the lock: it is files, and slow.
    auto entry = findClass(clsid);
    if (!entry)
        return notRegistered(clsid);
    std::lock_guard lock(s.mutex);
    Library* lib = nullptr;
    HRESULT hr = loadLibrary(s, *entry, &lib);
    if (FAILED(hr))
        return hr;
    std::erase_if(s.resolved, [&](const ResolvedClass& r) { return r.clsid == clsid; });
    // A registry that could not be watched, or changed while it was read, is read again next
    // time.
    if (watching && registryUnchanged(s) && s.changes == changesBefore)
        s.resolved.push_back({clsid, lib, SearchKey::current()});
    lib->busy.fetch_add(1, std::memory_order_relaxed);
    *out = lib;
    return S_OK;
}

void releaseLibrary(Library* lib)
{
    lib->busy.fetch_sub(1, std::memory_order_release);
}

} // namespace

void forgetResolvedClasses() noexcept
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.resolved.clear();
}

} // namespace com::detail

using namespace com::detail;

COM_API COM_FIRST_CREATION HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext,
                                                    void* serverInfo, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!apartmentReady())
        return CO_E_NOTINITIALIZED;
    if (!(clsContext & CLSCTX_INPROC))
        return REGDB_E_CLASSNOTREG; // only in-process servers exist here
    if (serverInfo)
        return E_INVALIDARG;

    State& s = state();
    com::Ptr<IUnknown> registered;
    Library* lib = nullptr;
    {
        std::lock_guard lock(s.mutex);
        for (auto it = s.registrations.begin(); it != s.registrations.end(); ++it) {
            if (it->clsid == rclsid) {
                registered = it->object;
                if (it->flags == REGCLS_SINGLEUSE)
                    s.registrations.erase(it);
                break;
            }
        }
        if (!registered)
            lib = resolvedLibrary(s, rclsid);
    }
    if (registered)
        return registered->QueryInterface(riid, ppv);
    if (!lib) {
        HRESULT hr = resolveLibrary(rclsid, &lib);
        if (FAILED(hr))
            return hr;
    }
    // Outside the lock: the server may create objects of other classes while answering.
    const HRESULT hr = lib->getClassObject(rclsid, riid, ppv);
    releaseLibrary(lib);
    return hr;
}

COM_API COM_FIRST_CREATION HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* outer,
                                                    DWORD clsContext, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, clsContext, nullptr, IClassFactory::iid,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, riid, ppv);
    factory->Release();
    return hr;
}

COM_API HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* classObject, DWORD clsContext,
                                      DWORD flags, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!classObject)
        return E_INVALIDARG;
    if (!apartmentReady())
        return CO_E_NOTINITIALIZED;
    return com::guard([&] {
        State& s = state();
        std::lock_guard lock(s.mutex);
        const DWORD c = s.nextCookie++;
        s.registrations.push_back({c, rclsid, com::Ptr<IUnknown>(classObject), flags});
        *cookie = c;
    });
}

COM_API HRESULT CoRevokeClassObject(DWORD cookie)
{
    com::Ptr<IUnknown> object; // released after the lock
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto it = s.registrations.begin(); it != s.registrations.end(); ++it) {
        if (it->cookie == cookie) {
            object = std::move(it->object);
            s.registrations.erase(it);
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

COM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = GUID_NULL;
    if (!progId)
        return E_INVALIDARG;
    if (progId[0] == u'{')
        return CLSIDFromString(progId, clsid);
    return com::guard([&] {
        auto entry = findProgId(com::utf16ToUtf8(progId));
        if (!entry)
            return com::setError(REGDB_E_CLASSNOTREG, u"No class is registered with the ProgID " +
                                                          std::u16string(progId) + u".");
        *clsid = entry->clsid;
        return S_OK;
    });
}

COM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId)
{
    if (!progId)
        return E_POINTER;
    *progId = nullptr;
    return com::guard([&] {
        auto entry = findClass(clsid);
        if (!entry || entry->progId.empty())
            return REGDB_E_CLASSNOTREG;
        const std::u16string text = com::utf8ToUtf16(entry->progId);
        auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
        if (!out)
            return E_OUTOFMEMORY;
        std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
        *progId = out;
        return S_OK;
    });
}

COM_API void CoFreeUnusedLibraries()
{
    State& s = state();
    std::vector<void*> unload;
    {
        std::lock_guard lock(s.mutex);
        for (auto it = s.libraries.begin(); it != s.libraries.end();) {
            Library* lib = it->get();
            // Asked under the lock, so no new call can start between the answer and dlclose.
            if (lib->busy.load(std::memory_order_acquire) == 0 && lib->canUnloadNow &&
                lib->canUnloadNow() == S_OK) {
                std::erase_if(s.resolved, [&](const ResolvedClass& r) { return r.library == lib; });
                unload.push_back(lib->handle);
                it = s.libraries.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (void* handle : unload)
        dlclose(handle);
}
