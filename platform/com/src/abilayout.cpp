// SPDX-License-Identifier: MIT
// The layouts of the types that cross the runtime's boundary, pinned for its SONAME. Servers
// and hosts compiled against one version's headers hand these to the library (tables in spans,
// structures by pointer, objects allocated on their side) and must agree with it byte for byte.
// A change that moves a figure below is an ABI break: raise the project's major version (the
// SONAME, and with it the names of the library packages), then pin the new figures.
#include <com/com.h>
#include <com/connection.h>
#include <com/dispatch.h>
#include <com/eventsink.h>
#include <com/registry.h>
#include <com/server.h>
#include <com/typeinfo.h>

#include <cstddef>

static_assert(ZELVANE_COM_SOVERSION == 14,
              "a new SONAME: check the figures below against its headers and pin them for it");

#define ZELVANE_PIN_SIZE(T, size)                                                                  \
    static_assert(sizeof(T) == (size), "the size of " #T " changed: an ABI break (see above)")
#define ZELVANE_PIN_OFFSET(T, member, offset)                                                      \
    static_assert(offsetof(T, member) == (offset),                                                 \
                  "the place of " #T "::" #member " changed: an ABI break (see above)")

// Measured where pointers and longs have 64 bits (x86-64, arm64, ppc64el, s390x, riscv64); other
// targets keep their own layout of the same declarations.
#if defined(__LP64__)

// The binary types of the COM contract, which C hosts declare through <com/com_c.h> as well.
ZELVANE_PIN_SIZE(GUID, 16);
ZELVANE_PIN_SIZE(VARIANT, 24);
ZELVANE_PIN_OFFSET(VARIANT, lVal, 8);
ZELVANE_PIN_SIZE(DISPPARAMS, 24);
ZELVANE_PIN_OFFSET(DISPPARAMS, rgdispidNamedArgs, 8);
ZELVANE_PIN_OFFSET(DISPPARAMS, cArgs, 16);
ZELVANE_PIN_OFFSET(DISPPARAMS, cNamedArgs, 20);
ZELVANE_PIN_SIZE(EXCEPINFO, 64);
ZELVANE_PIN_OFFSET(EXCEPINFO, bstrSource, 8);
ZELVANE_PIN_OFFSET(EXCEPINFO, dwHelpContext, 32);
ZELVANE_PIN_OFFSET(EXCEPINFO, pfnDeferredFillIn, 48);
ZELVANE_PIN_OFFSET(EXCEPINFO, scode, 56);
ZELVANE_PIN_SIZE(SAFEARRAYBOUND, 8);
ZELVANE_PIN_SIZE(SAFEARRAY, 32);
ZELVANE_PIN_OFFSET(SAFEARRAY, cbElements, 4);
ZELVANE_PIN_OFFSET(SAFEARRAY, pvData, 16);
ZELVANE_PIN_OFFSET(SAFEARRAY, rgsabound, 24);
ZELVANE_PIN_SIZE(SYSTEMTIME, 16);
ZELVANE_PIN_SIZE(CONNECTDATA, 16);

// Type descriptions, which the runtime fills and callers read.
ZELVANE_PIN_SIZE(TYPEDESC, 16);
ZELVANE_PIN_SIZE(ELEMDESC, 32);
ZELVANE_PIN_SIZE(TYPEATTR, 96);
ZELVANE_PIN_OFFSET(TYPEATTR, lpstrSchema, 32);
ZELVANE_PIN_OFFSET(TYPEATTR, typekind, 44);
ZELVANE_PIN_OFFSET(TYPEATTR, cFuncs, 48);
ZELVANE_PIN_OFFSET(TYPEATTR, wTypeFlags, 58);
ZELVANE_PIN_OFFSET(TYPEATTR, tdescAlias, 64);
ZELVANE_PIN_OFFSET(TYPEATTR, idldescType, 80);
ZELVANE_PIN_SIZE(FUNCDESC, 88);
ZELVANE_PIN_OFFSET(FUNCDESC, lprgelemdescParam, 16);
ZELVANE_PIN_OFFSET(FUNCDESC, funckind, 24);
ZELVANE_PIN_OFFSET(FUNCDESC, cParams, 36);
ZELVANE_PIN_OFFSET(FUNCDESC, elemdescFunc, 48);
ZELVANE_PIN_OFFSET(FUNCDESC, wFuncFlags, 80);

// Tables that servers build at compile time and pass in spans.
ZELVANE_PIN_SIZE(com::disp::Entry, 48);
ZELVANE_PIN_OFFSET(com::disp::Entry, id, 8);
ZELVANE_PIN_OFFSET(com::disp::Entry, kind, 12);
ZELVANE_PIN_OFFSET(com::disp::Entry, hint, 14);
ZELVANE_PIN_OFFSET(com::disp::Entry, invoke, 16);
ZELVANE_PIN_OFFSET(com::disp::Entry, types, 24);
ZELVANE_PIN_OFFSET(com::disp::Entry, arity, 32);
ZELVANE_PIN_OFFSET(com::disp::Entry, params, 40);
ZELVANE_PIN_SIZE(com::ImplementedInterface, 48);
ZELVANE_PIN_OFFSET(com::ImplementedInterface, iid, 16);
ZELVANE_PIN_OFFSET(com::ImplementedInterface, name, 32);
ZELVANE_PIN_OFFSET(com::ImplementedInterface, flags, 40);
ZELVANE_PIN_SIZE(com::server::ClassEntry, 64);
ZELVANE_PIN_OFFSET(com::server::ClassEntry, progId, 16);
ZELVANE_PIN_OFFSET(com::server::ClassEntry, create, 24);
ZELVANE_PIN_OFFSET(com::server::ClassEntry, threadingModel, 32);
ZELVANE_PIN_OFFSET(com::server::ClassEntry, typeLib, 40);
ZELVANE_PIN_OFFSET(com::server::ClassEntry, typeLibMajor, 56);
ZELVANE_PIN_OFFSET(com::server::ClassEntry, typeLibMinor, 58);

// Classes the headers define inline around pointers.
ZELVANE_PIN_SIZE(com::Bstr, 8);
ZELVANE_PIN_SIZE(com::Variant, 24);
ZELVANE_PIN_SIZE(com::Ptr<IUnknown>, 8);

// Exported classes that callers allocate (their size is compiled into the caller, their
// constructors run here) and values built from the standard library's types, as libstdc++ lays
// them out. The size of an exported class also covers com::Object's members, which every server
// compiles into its own objects.
#if defined(__GLIBCXX__)
ZELVANE_PIN_SIZE(com::ConnectionPoint, 104);
ZELVANE_PIN_SIZE(com::EventSink, 96);
ZELVANE_PIN_SIZE(com::Error, 128);
ZELVANE_PIN_SIZE(com::registry::Entry, 168);
ZELVANE_PIN_SIZE(com::registry::Problem, 64);
ZELVANE_PIN_SIZE(com::registry::Listing, 48);
#endif

#endif
