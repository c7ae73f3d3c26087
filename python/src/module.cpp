// SPDX-License-Identifier: MIT
// The module zelvaneui._native: Dispatch, Null, the exception classes and the constants.
#include "interfaces_p.h"
#include "native_p.h"

namespace pyz {

PyObject* Null = nullptr;
PyObject* Error = nullptr;
PyObject* TypeMismatch = nullptr;
PyObject* OverflowErr = nullptr;

namespace {

// --- Null ---------------------------------------------------------------------------------------

PyObject* nullRepr(PyObject*)
{
    return PyUnicode_FromString("zelvaneui.Null");
}

int nullBool(PyObject*)
{
    return 0;
}

PyNumberMethods nullNumber = [] {
    PyNumberMethods n{};
    n.nb_bool = nullBool;
    return n;
}();

} // namespace

PyTypeObject NullType = [] {
    PyTypeObject t = makeType("zelvaneui.NullType",
                              "The type of Null, the value of a VT_NULL VARIANT (None is VT_EMPTY).",
                              sizeof(PyObject), nullptr, nullptr, nullptr);
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_repr = nullRepr;
    t.tp_as_number = &nullNumber;
    return t;
}();

namespace {

// --- Errors -----------------------------------------------------------------------------------

PyObject* text(const char16_t* s)
{
    if (!s)
        Py_RETURN_NONE;
    const std::string utf8 = toUtf8(s, std::char_traits<char16_t>::length(s));
    return PyUnicode_FromStringAndSize(utf8.data(), static_cast<Py_ssize_t>(utf8.size()));
}

void raise(PyObject* cls, HRESULT hr, const std::string& description, PyObject* source,
           PyObject* helpFile, DWORD helpContext)
{
    PyObject* e = PyObject_CallFunction(cls, "s", description.c_str());
    if (e) {
        PyObject* code = PyLong_FromLong(hr);
        PyObject_SetAttrString(e, "hresult", code);
        Py_XDECREF(code);
        PyObject* d = PyUnicode_FromString(description.c_str());
        PyObject_SetAttrString(e, "description", d);
        Py_XDECREF(d);
        PyObject_SetAttrString(e, "source", source ? source : Py_None);
        PyObject_SetAttrString(e, "helpfile", helpFile ? helpFile : Py_None);
        PyObject* context = PyLong_FromUnsignedLong(helpContext);
        PyObject_SetAttrString(e, "helpcontext", context);
        Py_XDECREF(context);
        PyErr_SetObject(cls, e);
        Py_DECREF(e);
    }
    Py_XDECREF(source);
    Py_XDECREF(helpFile);
}

std::string describeCode(HRESULT hr)
{
    const std::u16string s = com::describe(hr);
    return toUtf8(s.data(), s.size());
}

PyObject* classFor(HRESULT hr)
{
    switch (hr) {
    case DISP_E_TYPEMISMATCH:
    case DISP_E_BADVARTYPE:
    case DISP_E_PARAMNOTFOUND:
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_NONAMEDARGS:
    case DISP_E_PARAMNOTOPTIONAL: return TypeMismatch;
    case DISP_E_OVERFLOW: return OverflowErr;
    default: return Error;
    }
}

} // namespace

void raiseFailure(HRESULT hr, EXCEPINFO& info, const char* member, UINT argErr, UINT argCount,
                  const std::vector<std::string>& argNames)
{
    if (hr == DISP_E_EXCEPTION) {
        if (info.pfnDeferredFillIn)
            info.pfnDeferredFillIn(&info);
        const HRESULT code = info.scode ? info.scode
                             : info.wCode
                                 ? static_cast<HRESULT>(0x80040000u + info.wCode)
                                 : hr;
        std::string description = info.bstrDescription ? toUtf8(info.bstrDescription)
                                                       : describeCode(code);
        raise(Error, code, description, info.bstrSource ? text(info.bstrSource) : nullptr,
              info.bstrHelpFile ? text(info.bstrHelpFile) : nullptr, info.dwHelpContext);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        info = EXCEPINFO{};
        return;
    }
    std::string description = std::string(member) + ": ";
    const bool namesArgument = hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW ||
                               hr == DISP_E_PARAMNOTFOUND || hr == DISP_E_BADVARTYPE;
    if (namesArgument && argErr < argCount && argErr < argNames.size())
        description += "argument " + argNames[argErr] + ": ";
    description += describeCode(hr);
    raise(classFor(hr), hr, description, nullptr, nullptr, 0);
}

void raiseFailure(HRESULT hr, const char* what)
{
    com::Ptr<IErrorInfo> error;
    GetErrorInfo(0, error.put());
    BSTR description = nullptr, source = nullptr, helpFile = nullptr;
    DWORD context = 0;
    if (error) {
        error->GetDescription(&description);
        error->GetSource(&source);
        error->GetHelpFile(&helpFile);
        error->GetHelpContext(&context);
    }
    std::string message = description && SysStringLen(description)
                              ? toUtf8(description)
                              : std::string(what) + ": " + describeCode(hr);
    raise(classFor(hr), hr, message, source ? text(source) : nullptr,
          helpFile ? text(helpFile) : nullptr, context);
    SysFreeString(description);
    SysFreeString(source);
    SysFreeString(helpFile);
}

HRESULT invoke(IDispatch* dispatch, DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result,
               EXCEPINFO* info, UINT* argErr)
{
    HRESULT hr;
    // Our code may run a modal loop: other Python threads go on meanwhile.
    Py_BEGIN_ALLOW_THREADS hr =
        dispatch->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, info, argErr);
    Py_END_ALLOW_THREADS return hr;
}

namespace {

// --- Functions ----------------------------------------------------------------------------------

thread_local bool t_apartment = false;

bool enterApartment()
{
    if (t_apartment)
        return true;
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A thread that the host put in the other mode already has an apartment.
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) {
        raiseFailure(hr, "entering an apartment");
        return false;
    }
    t_apartment = true;
    return true;
}

PyObject* dispatchFunction(PyObject*, PyObject* args, PyObject* kwargs)
{
    static const char* keywords[] = {"progid_or_clsid", nullptr};
    PyObject* name = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "U:Dispatch", const_cast<char**>(keywords),
                                     &name))
        return nullptr;
    if (!enterApartment())
        return nullptr;
    BSTR wide = toBstr(name);
    if (!wide)
        return nullptr;
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(wide, &clsid);
    SysFreeString(wide);
    if (FAILED(hr)) {
        raiseFailure(hr, PyUnicode_AsUTF8(name));
        return nullptr;
    }
    IDispatch* dispatch = nullptr;
    Py_BEGIN_ALLOW_THREADS hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IDispatch,
                                                 reinterpret_cast<void**>(&dispatch));
    Py_END_ALLOW_THREADS if (FAILED(hr) || !dispatch)
    {
        raiseFailure(FAILED(hr) ? hr : E_NOINTERFACE, PyUnicode_AsUTF8(name));
        return nullptr;
    }
    return wrap(dispatch);
}

PyObject* registerInterface(PyObject*, PyObject* args)
{
    const char* name = nullptr;
    PyObject* iidText = nullptr;
    if (!PyArg_ParseTuple(args, "sU:register_interface", &name, &iidText))
        return nullptr;
    BSTR wide = toBstr(iidText);
    if (!wide)
        return nullptr;
    IID iid{};
    const HRESULT hr = CLSIDFromString(wide, &iid);
    SysFreeString(wide);
    if (FAILED(hr)) {
        PyErr_Format(PyExc_ValueError, "'%U' is no interface identifier", iidText);
        return nullptr;
    }
    knownInterfaces().push_back({name, iid});
    Py_RETURN_NONE;
}

PyObject* interfaceId(PyObject*, PyObject* name)
{
    const char* text = PyUnicode_AsUTF8(name);
    if (!text)
        return nullptr;
    for (const NamedInterface& n : knownInterfaces()) {
        if (n.name == text) {
            OLECHAR buffer[40] = {};
            StringFromGUID2(n.iid, buffer, 40);
            const std::string s = toUtf8(buffer, std::char_traits<char16_t>::length(buffer));
            return PyUnicode_FromString(s.c_str());
        }
    }
    PyErr_Format(PyExc_KeyError, "no interface is named '%s'", text);
    return nullptr;
}

PyObject* refCount(PyObject*, PyObject* object)
{
    if (!PyObject_TypeCheck(object, &ComObjectType)) {
        PyErr_SetString(PyExc_TypeError, "an Object is needed");
        return nullptr;
    }
    IUnknown* identity = reinterpret_cast<ComObject*>(object)->identity;
    identity->AddRef();
    return PyLong_FromUnsignedLong(identity->Release());
}

PyMethodDef functions[] = {
    {"Dispatch", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(dispatchFunction)),
     METH_VARARGS | METH_KEYWORDS,
     "Dispatch(progid_or_clsid): creates an object of a registered class, named by its ProgID "
     "('Zelvane.DayListCriterion') or its CLSID text ('{...}')."},
    {"connect", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(connect)),
     METH_VARARGS | METH_KEYWORDS,
     "connect(source, handler): calls handler's methods by event name when source raises "
     "its events, until the Connection is ended, the source goes, or the wrapper goes."},
    {"register_interface", registerInterface, METH_VARARGS,
     "register_interface(name, iid): lets QueryInterface take a server's dual interface by "
     "name."},
    {"interface_id", interfaceId, METH_O, "interface_id(name): the IID text of a known interface."},
    {"_refcount", refCount, METH_O,
     "_refcount(obj): the COM reference count of obj's object (for tests)."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef moduleDef = {PyModuleDef_HEAD_INIT, "zelvaneui._native",
                         "Late binding over the ZelvaneUI runtime's IDispatch.", -1, functions,
                         nullptr, nullptr, nullptr, nullptr};

PyObject* newError(const char* name, PyObject* bases, const char* doc)
{
    PyObject* dict = PyDict_New();
    if (!dict)
        return nullptr;
    for (const char* attr : {"hresult", "description", "source", "helpfile", "helpcontext"})
        PyDict_SetItemString(dict, attr, Py_None);
    PyObject* cls = PyErr_NewExceptionWithDoc(name, doc, bases, dict);
    Py_DECREF(dict);
    return cls;
}

} // namespace

} // namespace pyz

PyMODINIT_FUNC PyInit__native()
{
    using namespace pyz;
    if (PyType_Ready(&ComObjectType) < 0 || PyType_Ready(&MethodType) < 0 ||
        PyType_Ready(&NullType) < 0 || !initEvents(nullptr))
        return nullptr;
    PyObject* m = PyModule_Create(&moduleDef);
    if (!m)
        return nullptr;
    Null = PyObject_New(PyObject, &NullType);
    Error = newError("zelvaneui.Error", nullptr,
                     "A failed call: hresult, and description, source, helpfile and helpcontext "
                     "from the error info; str() is the description.");
    PyObject* typeBases = Py_BuildValue("(OO)", Error, PyExc_TypeError);
    TypeMismatch = newError("zelvaneui.TypeMismatchError", typeBases,
                            "The object refused an argument's type or count (also a TypeError).");
    Py_XDECREF(typeBases);
    PyObject* overflowBases = Py_BuildValue("(OO)", Error, PyExc_OverflowError);
    OverflowErr = newError("zelvaneui.OverflowError", overflowBases,
                           "The object refused an argument outside its range (also an "
                           "OverflowError).");
    Py_XDECREF(overflowBases);
    if (!Null || !Error || !TypeMismatch || !OverflowErr)
        return nullptr;
    Py_INCREF(&ComObjectType);
    PyModule_AddObject(m, "Object", reinterpret_cast<PyObject*>(&ComObjectType));
    Py_INCREF(&MethodType);
    PyModule_AddObject(m, "Method", reinterpret_cast<PyObject*>(&MethodType));
    Py_INCREF(&ConnectionType);
    PyModule_AddObject(m, "Connection", reinterpret_cast<PyObject*>(&ConnectionType));
    Py_INCREF(Null);
    PyModule_AddObject(m, "Null", Null);
    Py_INCREF(Error);
    PyModule_AddObject(m, "Error", Error);
    Py_INCREF(TypeMismatch);
    PyModule_AddObject(m, "TypeMismatchError", TypeMismatch);
    Py_INCREF(OverflowErr);
    PyModule_AddObject(m, "OverflowError", OverflowErr);
    const std::pair<const char*, HRESULT> codes[] = {
        {"S_OK", S_OK},
        {"E_FAIL", E_FAIL},
        {"E_INVALIDARG", E_INVALIDARG},
        {"E_NOINTERFACE", E_NOINTERFACE},
        {"E_NOTIMPL", E_NOTIMPL},
        {"E_POINTER", E_POINTER},
        {"E_ACCESSDENIED", E_ACCESSDENIED},
        {"E_OUTOFMEMORY", E_OUTOFMEMORY},
        {"REGDB_E_CLASSNOTREG", REGDB_E_CLASSNOTREG},
        {"CO_E_CLASSSTRING", CO_E_CLASSSTRING},
        {"RPC_E_WRONG_THREAD", RPC_E_WRONG_THREAD},
        {"DISP_E_MEMBERNOTFOUND", DISP_E_MEMBERNOTFOUND},
        {"DISP_E_TYPEMISMATCH", DISP_E_TYPEMISMATCH},
        {"DISP_E_OVERFLOW", DISP_E_OVERFLOW},
        {"DISP_E_PARAMNOTFOUND", DISP_E_PARAMNOTFOUND},
        {"DISP_E_BADPARAMCOUNT", DISP_E_BADPARAMCOUNT},
        {"DISP_E_BADINDEX", DISP_E_BADINDEX},
        {"DISP_E_EXCEPTION", DISP_E_EXCEPTION},
    };
    for (const auto& [name, code] : codes)
        PyModule_AddIntConstant(m, name, code);
    return m;
}
