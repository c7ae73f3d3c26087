// SPDX-License-Identifier: MIT
// The native part of the zelvaneui package: late binding over the runtime's IDispatch.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <com/com.h>
#include <com/typeinfo.h>

#include <functional>
#include <string>
#include <vector>

namespace pyz {

// One member of a dispatch interface, as its type information describes it.
struct Member
{
    std::string name;
    DISPID id = DISPID_UNKNOWN;
    bool get = false, put = false, putRef = false, method = false;
    SHORT getParams = 0;                // indexes of a get
    VARTYPE getType = VT_VARIANT;       // the value a get hands out
    VARTYPE putType = VT_VARIANT;       // the value a put takes
    std::vector<VARTYPE> params;        // a method's parameters, VT_BYREF | type for in/out ones
    std::vector<std::string> paramNames;
    VARTYPE result = VT_VOID;
};

// The members of one interface, shared by every wrapper of it.
struct Interface
{
    IID iid{};
    std::vector<Member> members;
    PyObject* byName = nullptr; // dict: exact name -> index in members
    bool described = false;     // from type information; else names are asked one by one
    // The index of a member by its Python name (case-insensitive as COM is), or -1.
    Py_ssize_t find(PyObject* name);
    Py_ssize_t findFolded(const std::string& name) const;
};

// A wrapped dispatch interface of an object.
struct ComObject
{
    PyObject_HEAD
    IDispatch* dispatch;
    IUnknown* identity;
    Interface* interface;
    IID asked;             // the interface QueryInterface was asked for (GUID_NULL: none)
    PyObject* connections; // list of Connection objects tied to this wrapper
    PyObject* weakrefs;
};

extern PyTypeObject ComObjectType;
extern PyTypeObject MethodType;
extern PyTypeObject ConnectionType;
extern PyTypeObject NullType;
extern PyObject* Null;
extern PyObject* Error;        // zelvaneui.Error
extern PyObject* TypeMismatch; // Error and TypeError
extern PyObject* OverflowErr;  // Error and OverflowError

// Takes over one reference to `dispatch` (released on failure). Null gives None.
PyObject* wrap(IDispatch* dispatch);
// Describes `dispatch`'s interface (cached by the IID of its type information).
Interface* describe(IDispatch* dispatch);

// What a conversion is for, for the messages of refusals.
struct Where
{
    const char* member;
    int argument = -1;         // 0-based; -1: a property's value or a result
    const char* name = nullptr; // the parameter's name, when known
};

// Python -> VARIANT. `want` is the parameter's type (VT_VARIANT: any). On failure sets a Python
// TypeError or OverflowError that names the member and the argument, and answers false.
bool toVariant(PyObject* value, VARIANT* out, VARTYPE want, const Where& where);
// VARIANT -> Python (a new reference), or null with an exception set.
PyObject* fromVariant(const VARIANT& value);

// Raises the exception of a failed call. `args` are the arguments' names for argErr.
void raiseFailure(HRESULT hr, EXCEPINFO& info, const char* member, UINT argErr, UINT argCount,
                  const std::vector<std::string>& argNames);
void raiseFailure(HRESULT hr, const char* what);

std::string toUtf8(const char16_t* text, std::size_t length);
std::string toUtf8(BSTR text);
// A BSTR of a Python str; null with a Python exception on failure.
BSTR toBstr(PyObject* text);

// Calls Invoke with the GIL released.
HRESULT invoke(IDispatch* dispatch, DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result,
               EXCEPINFO* info, UINT* argErr);

// A garbage-collected type of the module; the caller fills in the slots of its own.
PyTypeObject makeType(const char* name, const char* doc, Py_ssize_t size, destructor dealloc,
                      traverseproc traverse, inquiry clear);

// Calls f(type, flags) for the interfaces that the object's class information lists
// (IProvideClassInfo) until f answers true; false when the class describes none.
bool forEachClassInterface(IUnknown* object, const std::function<bool(ITypeInfo*, INT)>& f);

bool initEvents(PyObject* module);
PyObject* connect(PyObject* self, PyObject* args, PyObject* kwargs);
void disconnectAll(ComObject* object);

} // namespace pyz
