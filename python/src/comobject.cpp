// SPDX-License-Identifier: MIT
// zelvaneui.Object: an object's dispatch interface, its members as attributes and methods.
#include "interfaces_p.h"
#include "native_p.h"

#include <algorithm>
#include <cctype>

namespace pyz {

namespace {

std::vector<Interface*> g_interfaces; // described interfaces, by IID; kept for the process

std::string folded(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

VARTYPE typeOf(const TYPEDESC& t)
{
    if (t.vt == VT_PTR && t.lptdesc)
        return static_cast<VARTYPE>(VT_BYREF | t.lptdesc->vt);
    return t.vt;
}

Interface* build(ITypeInfo* info, const TYPEATTR& attr)
{
    auto* itf = new Interface;
    itf->iid = attr.guid;
    itf->described = true;
    itf->byName = PyDict_New();
    for (UINT i = 0; i < attr.cFuncs; ++i) {
        FUNCDESC* desc = nullptr;
        if (FAILED(info->GetFuncDesc(i, &desc)) || !desc)
            continue;
        BSTR names[33] = {};
        UINT count = 0;
        info->GetNames(desc->memid, names, 33, &count);
        std::vector<std::string> text;
        for (UINT k = 0; k < count; ++k) {
            text.push_back(toUtf8(names[k]));
            SysFreeString(names[k]);
        }
        if (!text.empty()) {
            auto it = std::find_if(itf->members.begin(), itf->members.end(),
                                   [&](const Member& m) { return m.id == desc->memid; });
            if (it == itf->members.end()) {
                itf->members.emplace_back();
                it = itf->members.end() - 1;
                it->name = text.front();
                it->id = desc->memid;
            }
            Member& m = *it;
            switch (desc->invkind) {
            case INVOKE_PROPERTYGET:
                m.get = true;
                m.getParams = desc->cParams;
                m.getType = typeOf(desc->elemdescFunc.tdesc);
                break;
            case INVOKE_PROPERTYPUT:
            case INVOKE_PROPERTYPUTREF:
                (desc->invkind == INVOKE_PROPERTYPUT ? m.put : m.putRef) = true;
                if (desc->cParams > 0)
                    m.putType = typeOf(desc->lprgelemdescParam[desc->cParams - 1].tdesc);
                break;
            case INVOKE_FUNC:
                m.method = true;
                m.result = typeOf(desc->elemdescFunc.tdesc);
                m.params.clear();
                m.paramNames.clear();
                for (SHORT k = 0; k < desc->cParams; ++k) {
                    m.params.push_back(typeOf(desc->lprgelemdescParam[k].tdesc));
                    m.paramNames.push_back(static_cast<std::size_t>(k) + 1 < text.size()
                                               ? text[k + 1]
                                               : std::string());
                }
                break;
            }
        }
        info->ReleaseFuncDesc(desc);
    }
    for (std::size_t i = 0; i < itf->members.size(); ++i) {
        PyObject* index = PyLong_FromSsize_t(static_cast<Py_ssize_t>(i));
        PyDict_SetItemString(itf->byName, itf->members[i].name.c_str(), index);
        Py_DECREF(index);
    }
    return itf;
}

// An interface without type information: members are asked for by name as they are used.
Interface* undescribed()
{
    auto* itf = new Interface;
    itf->byName = PyDict_New();
    return itf;
}

void freeInterface(Interface* itf)
{
    Py_XDECREF(itf->byName);
    delete itf;
}

bool isOwned(const ComObject* o)
{
    return o->interface && !o->interface->described;
}

Interface* interfaceOf(ComObject* o)
{
    if (!o->interface)
        o->interface = describe(o->dispatch);
    return o->interface;
}

// Finds a member of an undescribed interface through GetIDsOfNames.
Py_ssize_t ask(ComObject* o, PyObject* name)
{
    const char* utf8 = PyUnicode_AsUTF8(name);
    if (!utf8)
        return -1;
    BSTR wide = toBstr(name);
    if (!wide)
        return -1;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {wide};
    const HRESULT hr =
        o->dispatch->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    SysFreeString(wide);
    if (FAILED(hr))
        return -1;
    Interface* itf = o->interface;
    Member m;
    m.name = utf8;
    m.id = id;
    m.get = m.put = m.putRef = m.method = true;
    m.result = VT_VARIANT;
    itf->members.push_back(std::move(m));
    const Py_ssize_t index = static_cast<Py_ssize_t>(itf->members.size() - 1);
    PyObject* i = PyLong_FromSsize_t(index);
    PyDict_SetItem(itf->byName, name, i);
    Py_DECREF(i);
    return index;
}

std::string iidText(const IID& iid)
{
    OLECHAR buffer[40] = {};
    StringFromGUID2(iid, buffer, 40);
    return toUtf8(buffer, std::char_traits<char16_t>::length(buffer));
}

std::string interfaceName(const IID& iid)
{
    for (const NamedInterface& n : knownInterfaces())
        if (n.iid == iid)
            return n.name;
    return iidText(iid);
}

// --- Methods ----------------------------------------------------------------------------------

struct MethodObject
{
    PyObject_HEAD
    ComObject* owner;
    Py_ssize_t index;
    WORD flags; // DISPATCH_METHOD, or DISPATCH_PROPERTYGET for a get with indexes
};

PyObject* newMethod(ComObject* owner, Py_ssize_t index, WORD flags)
{
    auto* m = PyObject_GC_New(MethodObject, &MethodType);
    if (!m)
        return nullptr;
    Py_INCREF(owner);
    m->owner = owner;
    m->index = index;
    m->flags = flags;
    PyObject_GC_Track(m);
    return reinterpret_cast<PyObject*>(m);
}

PyObject* call(ComObject* o, const Member& m, WORD flags, PyObject* args, PyObject* kwargs)
{
    const bool known = o->interface->described;
    const Py_ssize_t npos = PyTuple_GET_SIZE(args);
    const Py_ssize_t nkw = kwargs ? PyDict_GET_SIZE(kwargs) : 0;
    std::vector<VARTYPE> types;
    std::vector<std::string> names;
    if (known && flags == DISPATCH_METHOD) {
        types = m.params;
        names = m.paramNames;
    } else if (known) {
        types.assign(static_cast<std::size_t>(m.getParams), VT_VARIANT);
        names.assign(types.size(), std::string());
    } else {
        types.assign(static_cast<std::size_t>(npos + nkw), VT_VARIANT);
        names.assign(types.size(), std::string());
    }
    const std::size_t n = types.size();
    if (static_cast<std::size_t>(npos) > n) {
        PyErr_Format(PyExc_TypeError, "%s takes %zu argument%s (%zd given)", m.name.c_str(), n,
                     n == 1 ? "" : "s", npos);
        return nullptr;
    }

    // Which value goes to which parameter.
    std::vector<PyObject*> given(n, nullptr);
    for (Py_ssize_t k = 0; k < npos; ++k)
        given[static_cast<std::size_t>(k)] = PyTuple_GET_ITEM(args, k);
    std::vector<std::size_t> byName;          // parameters passed by name, in call order
    std::vector<std::string> namesOnTheWire;  // their names, for GetIDsOfNames
    Py_ssize_t pos = 0;
    PyObject *key = nullptr, *value = nullptr;
    std::size_t nextFree = static_cast<std::size_t>(npos);
    while (kwargs && PyDict_Next(kwargs, &pos, &key, &value)) {
        const char* kw = PyUnicode_AsUTF8(key);
        if (!kw)
            return nullptr;
        std::size_t index = n;
        if (known) {
            for (std::size_t k = 0; k < n; ++k)
                if (folded(names[k]) == folded(kw))
                    index = k;
            if (index == n) {
                PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%s'",
                             m.name.c_str(), kw);
                return nullptr;
            }
            if (given[index]) {
                PyErr_Format(PyExc_TypeError, "%s got multiple values for argument '%s'",
                             m.name.c_str(), kw);
                return nullptr;
            }
        } else {
            index = nextFree++;
            names[index] = kw;
        }
        given[index] = value;
        byName.push_back(index);
        namesOnTheWire.push_back(names[index]);
    }
    // Omitted in/out parameters are out parameters; anything else omitted is missing.
    for (std::size_t k = 0; k < n; ++k) {
        if (given[k])
            continue;
        if ((types[k] & VT_BYREF) && !names[k].empty() && k >= static_cast<std::size_t>(npos)) {
            byName.push_back(k);
            namesOnTheWire.push_back(names[k]);
            continue;
        }
        if (types[k] & VT_BYREF) {
            PyErr_Format(PyExc_TypeError, "%s: argument %zu is passed by reference and has no name; pass a value for it",
                         m.name.c_str(), k + 1);
            return nullptr;
        }
        PyErr_Format(PyExc_TypeError, "%s missing argument %zu%s%s%s", m.name.c_str(), k + 1,
                     names[k].empty() ? "" : " ('", names[k].c_str(),
                     names[k].empty() ? "" : "')");
        return nullptr;
    }

    const std::size_t total = static_cast<std::size_t>(npos) + byName.size();
    std::vector<com::Variant> wire(total); // DISPPARAMS order: named first, then reversed
    std::vector<com::Variant> referenced(n); // targets of in/out parameters
    std::vector<std::size_t> parameterAt(total);
    for (std::size_t j = 0; j < total; ++j) {
        const std::size_t k = j < byName.size() ? byName[j] : total - 1 - j;
        parameterAt[j] = k;
        const Where where{m.name.c_str(), static_cast<int>(k), names[k].c_str()};
        if (types[k] & VT_BYREF) {
            if (given[k] && !toVariant(given[k], referenced[k].ptr(),
                                       static_cast<VARTYPE>(types[k] & ~VT_BYREF), where))
                return nullptr;
            wire[j].vt = VT_BYREF | VT_VARIANT;
            wire[j].pvarVal = referenced[k].ptr();
        } else if (!toVariant(given[k], wire[j].ptr(), types[k], where)) {
            return nullptr;
        }
    }
    std::vector<DISPID> ids(byName.size(), DISPID_UNKNOWN);
    if (!byName.empty()) {
        // The member's name, then its parameters' names, as GetIDsOfNames takes them.
        std::vector<BSTR> wide;
        for (const std::string* s = &m.name; s; ) {
            PyObject* text = PyUnicode_FromString(s->c_str());
            wide.push_back(text ? toBstr(text) : nullptr);
            Py_XDECREF(text);
            const std::size_t next = wide.size() - 1;
            s = next < namesOnTheWire.size() ? &namesOnTheWire[next] : nullptr;
        }
        if (std::find(wide.begin(), wide.end(), nullptr) != wide.end()) {
            for (BSTR b : wide)
                SysFreeString(b);
            return PyErr_Occurred() ? nullptr : PyErr_NoMemory();
        }
        std::vector<DISPID> all(wide.size(), DISPID_UNKNOWN);
        const HRESULT hr = o->dispatch->GetIDsOfNames(GUID_NULL, wide.data(),
                                                      static_cast<UINT>(wide.size()),
                                                      LOCALE_USER_DEFAULT, all.data());
        for (BSTR b : wide)
            SysFreeString(b);
        if (FAILED(hr)) {
            for (std::size_t j = 1; j < all.size(); ++j)
                if (all[j] == DISPID_UNKNOWN) {
                    PyErr_Format(PyExc_TypeError, "%s has no parameter named '%s'",
                                 m.name.c_str(), namesOnTheWire[j - 1].c_str());
                    return nullptr;
                }
            raiseFailure(hr, m.name.c_str());
            return nullptr;
        }
        std::copy(all.begin() + 1, all.end(), ids.begin());
    }

    DISPPARAMS params{total ? static_cast<VARIANT*>(wire.data()) : nullptr,
                      ids.empty() ? nullptr : ids.data(), static_cast<UINT>(total),
                      static_cast<UINT>(ids.size())};
    com::Variant result;
    EXCEPINFO info{};
    UINT argErr = 0;
    const HRESULT hr = invoke(o->dispatch, m.id, flags, params, result.ptr(), &info, &argErr);
    if (FAILED(hr)) {
        std::vector<std::string> labels(total);
        for (std::size_t j = 0; j < total; ++j) {
            const std::size_t k = parameterAt[j];
            labels[j] = std::to_string(k + 1);
            if (!names[k].empty())
                labels[j] += " ('" + names[k] + "')";
        }
        raiseFailure(hr, info, m.name.c_str(), argErr, static_cast<UINT>(total), labels);
        return nullptr;
    }
    PyObject* out = fromVariant(result);
    if (!out)
        return nullptr;
    std::vector<std::size_t> refs;
    for (std::size_t k = 0; k < n; ++k)
        if (types[k] & VT_BYREF)
            refs.push_back(k);
    if (refs.empty())
        return out;
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(refs.size() + 1));
    if (!tuple) {
        Py_DECREF(out);
        return nullptr;
    }
    PyTuple_SET_ITEM(tuple, 0, out);
    for (std::size_t r = 0; r < refs.size(); ++r) {
        PyObject* item = fromVariant(referenced[refs[r]]);
        if (!item) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(r + 1), item);
    }
    return tuple;
}

PyObject* methodCall(PyObject* self, PyObject* args, PyObject* kwargs)
{
    auto* m = reinterpret_cast<MethodObject*>(self);
    // Copy: an undescribed interface may grow while the call runs.
    const Member member = m->owner->interface->members[static_cast<std::size_t>(m->index)];
    return call(m->owner, member, m->flags, args, kwargs);
}

// obj.Month[2] and obj.Month[2] = True for a property with indexes.
PyObject* methodSubscript(PyObject* self, PyObject* key)
{
    auto* m = reinterpret_cast<MethodObject*>(self);
    const Member member = m->owner->interface->members[static_cast<std::size_t>(m->index)];
    if (!member.get) {
        PyErr_Format(PyExc_TypeError, "%s is a method; call it", member.name.c_str());
        return nullptr;
    }
    PyObject* args = PyTuple_Check(key) ? (Py_INCREF(key), key) : PyTuple_Pack(1, key);
    if (!args)
        return nullptr;
    PyObject* result = call(m->owner, member, DISPATCH_PROPERTYGET, args, nullptr);
    Py_DECREF(args);
    return result;
}

int methodAssign(PyObject* self, PyObject* key, PyObject* value)
{
    auto* m = reinterpret_cast<MethodObject*>(self);
    const Member member = m->owner->interface->members[static_cast<std::size_t>(m->index)];
    if (!value || !(member.put || member.putRef)) {
        PyErr_Format(PyExc_TypeError, "%s cannot be %s", member.name.c_str(),
                     value ? "written" : "deleted");
        return -1;
    }
    PyObject* args = PyTuple_Check(key) ? (Py_INCREF(key), key) : PyTuple_Pack(1, key);
    if (!args)
        return -1;
    const Py_ssize_t n = PyTuple_GET_SIZE(args);
    // The value first, as the named DISPID_PROPERTYPUT argument, then the indexes reversed.
    std::vector<com::Variant> wire(static_cast<std::size_t>(n + 1));
    bool ok = toVariant(value, wire[0].ptr(), member.putType, Where{member.name.c_str(), -1});
    for (Py_ssize_t k = 0; ok && k < n; ++k)
        ok = toVariant(PyTuple_GET_ITEM(args, k), wire[static_cast<std::size_t>(n - k)].ptr(),
                       VT_VARIANT, Where{member.name.c_str(), static_cast<int>(k)});
    Py_DECREF(args);
    if (!ok)
        return -1;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{static_cast<VARIANT*>(wire.data()), &named, static_cast<UINT>(n + 1), 1};
    EXCEPINFO info{};
    UINT argErr = 0;
    const WORD flags = member.put && !(member.putRef && PyObject_TypeCheck(value, &ComObjectType))
                           ? DISPATCH_PROPERTYPUT
                           : DISPATCH_PROPERTYPUTREF;
    const HRESULT hr =
        invoke(m->owner->dispatch, member.id, flags, params, nullptr, &info, &argErr);
    if (FAILED(hr)) {
        raiseFailure(hr, info, member.name.c_str(), argErr, 0, {});
        return -1;
    }
    return 0;
}

PyMappingMethods methodMapping = {nullptr, methodSubscript, methodAssign};

void methodDealloc(PyObject* self)
{
    PyObject_GC_UnTrack(self);
    Py_CLEAR(reinterpret_cast<MethodObject*>(self)->owner);
    PyObject_GC_Del(self);
}

int methodTraverse(PyObject* self, visitproc visit, void* arg)
{
    Py_VISIT(reinterpret_cast<MethodObject*>(self)->owner);
    return 0;
}

PyObject* methodRepr(PyObject* self)
{
    auto* m = reinterpret_cast<MethodObject*>(self);
    const Member& member = m->owner->interface->members[static_cast<std::size_t>(m->index)];
    std::string text = "<method " + member.name + "(";
    for (std::size_t k = 0; k < member.paramNames.size(); ++k) {
        if (k)
            text += ", ";
        text += member.paramNames[k].empty() ? "arg" + std::to_string(k + 1)
                                              : member.paramNames[k];
    }
    return PyUnicode_FromString((text + ")>").c_str());
}

// --- Objects ----------------------------------------------------------------------------------

// Reads a property. Without type information a name is a property unless the object says
// otherwise (`orMethod`): then the answer is the method to call.
PyObject* getProperty(ComObject* o, Py_ssize_t index, bool orMethod)
{
    const Member& m = o->interface->members[static_cast<std::size_t>(index)];
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    com::Variant result;
    EXCEPINFO info{};
    UINT argErr = 0;
    const HRESULT hr =
        invoke(o->dispatch, m.id, DISPATCH_PROPERTYGET, none, result.ptr(), &info, &argErr);
    if (orMethod && (hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_MEMBERNOTFOUND))
        return newMethod(o, index, DISPATCH_METHOD);
    if (FAILED(hr)) {
        raiseFailure(hr, info, m.name.c_str(), argErr, 0, {});
        return nullptr;
    }
    return fromVariant(result);
}

PyObject* getattro(PyObject* self, PyObject* name)
{
    auto* o = reinterpret_cast<ComObject*>(self);
    if (PyUnicode_GET_LENGTH(name) == 0 || PyUnicode_READ_CHAR(name, 0) == '_')
        return PyObject_GenericGetAttr(self, name);
    Interface* itf = interfaceOf(o);
    Py_ssize_t index = itf->find(name);
    if (index < 0 && PyErr_Occurred())
        return nullptr;
    if (index < 0 && !itf->described) {
        // Python's own attributes (QueryInterface) before asking the object.
        PyObject* own = PyObject_GenericGetAttr(self, name);
        if (own || !PyErr_ExceptionMatches(PyExc_AttributeError))
            return own;
        PyErr_Clear();
        index = ask(o, name);
        if (index < 0 && PyErr_Occurred())
            return nullptr;
    }
    if (index < 0)
        return PyObject_GenericGetAttr(self, name);
    if (!itf->described)
        return getProperty(o, index, true);
    const Member& m = itf->members[static_cast<std::size_t>(index)];
    if (m.get && m.getParams == 0)
        return getProperty(o, index, false);
    if (m.method)
        return newMethod(o, index, DISPATCH_METHOD);
    if (m.get)
        return newMethod(o, index, DISPATCH_PROPERTYGET);
    PyErr_Format(PyExc_AttributeError, "%s can only be written", m.name.c_str());
    return nullptr;
}

int setattro(PyObject* self, PyObject* name, PyObject* value)
{
    auto* o = reinterpret_cast<ComObject*>(self);
    if (!PyUnicode_Check(name) || PyUnicode_GET_LENGTH(name) == 0 ||
        PyUnicode_READ_CHAR(name, 0) == '_')
        return PyObject_GenericSetAttr(self, name, value);
    Interface* itf = interfaceOf(o);
    Py_ssize_t index = itf->find(name);
    if (index < 0 && !PyErr_Occurred() && !itf->described)
        index = ask(o, name);
    if (index < 0) {
        if (!PyErr_Occurred())
            PyErr_Format(PyExc_AttributeError, "the object has no member '%U'", name);
        return -1;
    }
    const Member m = itf->members[static_cast<std::size_t>(index)];
    if (!value) {
        PyErr_Format(PyExc_TypeError, "%s cannot be deleted", m.name.c_str());
        return -1;
    }
    const bool isObject = PyObject_TypeCheck(value, &ComObjectType);
    WORD flags = 0;
    if (m.putRef && (isObject || !m.put))
        flags = DISPATCH_PROPERTYPUTREF;
    else if (m.put)
        flags = DISPATCH_PROPERTYPUT;
    if (!flags) {
        PyErr_Format(PyExc_AttributeError, "%s is read-only", m.name.c_str());
        return -1;
    }
    com::Variant arg;
    if (!toVariant(value, arg.ptr(), m.putType, Where{m.name.c_str(), -1, nullptr}))
        return -1;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{arg.ptr(), &named, 1, 1};
    EXCEPINFO info{};
    UINT argErr = 0;
    const HRESULT hr = invoke(o->dispatch, m.id, flags, params, nullptr, &info, &argErr);
    if (FAILED(hr)) {
        raiseFailure(hr, info, m.name.c_str(), argErr, 0, {});
        return -1;
    }
    return 0;
}

void objectDealloc(PyObject* self)
{
    auto* o = reinterpret_cast<ComObject*>(self);
    PyObject_GC_UnTrack(self);
    if (o->weakrefs)
        PyObject_ClearWeakRefs(self);
    disconnectAll(o);
    Py_CLEAR(o->connections);
    if (isOwned(o))
        freeInterface(o->interface);
    if (o->dispatch)
        o->dispatch->Release();
    if (o->identity)
        o->identity->Release();
    PyObject_GC_Del(self);
}

int objectTraverse(PyObject* self, visitproc visit, void* arg)
{
    Py_VISIT(reinterpret_cast<ComObject*>(self)->connections);
    return 0;
}

int objectClear(PyObject* self)
{
    auto* o = reinterpret_cast<ComObject*>(self);
    disconnectAll(o);
    Py_CLEAR(o->connections);
    return 0;
}

PyObject* richcompare(PyObject* a, PyObject* b, int op)
{
    if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(a, &ComObjectType) ||
        !PyObject_TypeCheck(b, &ComObjectType))
        Py_RETURN_NOTIMPLEMENTED;
    const bool same = reinterpret_cast<ComObject*>(a)->identity ==
                      reinterpret_cast<ComObject*>(b)->identity;
    return PyBool_FromLong(op == Py_EQ ? same : !same);
}

Py_hash_t hash(PyObject* self)
{
#if PY_VERSION_HEX >= 0x030D0000
    return Py_HashPointer(reinterpret_cast<ComObject*>(self)->identity);
#else
    return _Py_HashPointer(reinterpret_cast<ComObject*>(self)->identity);
#endif
}

PyObject* repr(PyObject* self)
{
    auto* o = reinterpret_cast<ComObject*>(self);
    Interface* itf = interfaceOf(o);
    const std::string name = o->asked != GUID_NULL ? interfaceName(o->asked)
                             : itf->described      ? interfaceName(itf->iid)
                                                   : "IDispatch";
    return PyUnicode_FromFormat("<zelvaneui.Object %s at %p>", name.c_str(), o->identity);
}

PyObject* dir(PyObject* self, PyObject*)
{
    auto* o = reinterpret_cast<ComObject*>(self);
    Interface* itf = interfaceOf(o);
    PyObject* names = PyList_New(0);
    if (!names)
        return nullptr;
    for (const Member& m : itf->members) {
        PyObject* s = PyUnicode_FromString(m.name.c_str());
        if (!s || PyList_Append(names, s) < 0) {
            Py_XDECREF(s);
            Py_DECREF(names);
            return nullptr;
        }
        Py_DECREF(s);
    }
    // The wrapper's own methods.
    PyObject* type = PyObject_Dir(reinterpret_cast<PyObject*>(Py_TYPE(self)));
    if (type) {
        PyObject* all = PySequence_InPlaceConcat(names, type);
        Py_DECREF(type);
        if (all) {
            Py_DECREF(all);
            PyList_Sort(names);
        }
    }
    return names;
}

// The interface of that name among those the object's class describes, so that a server's own
// interfaces are found by name without being registered.
bool classInterface(IUnknown* object, const std::string& name, IID* iid)
{
    bool found = false;
    forEachClassInterface(object, [&](ITypeInfo* type, INT) {
        BSTR text = nullptr;
        if (FAILED(type->GetDocumentation(MEMBERID_NIL, &text, nullptr, nullptr, nullptr)))
            return false;
        const bool same = folded(toUtf8(text)) == folded(name);
        SysFreeString(text);
        TYPEATTR* attr = nullptr;
        if (same && SUCCEEDED(type->GetTypeAttr(&attr)) && attr) {
            *iid = attr->guid;
            type->ReleaseTypeAttr(attr);
            found = true;
        }
        return found;
    });
    return found;
}

bool iidOf(PyObject* what, IID* iid, IUnknown* object)
{
    if (!PyUnicode_Check(what)) {
        PyErr_SetString(PyExc_TypeError, "an interface name or an IID text ('{...}') is needed");
        return false;
    }
    const char* text = PyUnicode_AsUTF8(what);
    if (!text)
        return false;
    if (text[0] == '{') {
        BSTR wide = toBstr(what);
        const HRESULT hr = CLSIDFromString(wide, iid);
        SysFreeString(wide);
        if (FAILED(hr)) {
            PyErr_Format(PyExc_ValueError, "'%s' is no interface identifier", text);
            return false;
        }
        return true;
    }
    for (const NamedInterface& n : knownInterfaces()) {
        if (folded(n.name) == folded(text)) {
            *iid = n.iid;
            return true;
        }
    }
    if (classInterface(object, text, iid))
        return true;
    PyErr_Format(PyExc_ValueError,
                 "no interface is named '%s' (register_interface() adds one, or pass its IID)",
                 text);
    return false;
}

PyObject* queryInterface(PyObject* self, PyObject* what)
{
    auto* o = reinterpret_cast<ComObject*>(self);
    IID iid{};
    if (!iidOf(what, &iid, o->identity))
        return nullptr;
    void* p = nullptr;
    const HRESULT hr = o->identity->QueryInterface(iid, &p);
    if (FAILED(hr) || !p) {
        const std::string name = PyUnicode_AsUTF8(what);
        EXCEPINFO info{};
        const std::u16string text =
            u"The object does not implement the interface " +
            std::u16string(name.begin(), name.end()) + u".";
        info.bstrDescription = SysAllocString(text.c_str());
        info.scode = FAILED(hr) ? hr : E_NOINTERFACE;
        raiseFailure(DISP_E_EXCEPTION, info, "QueryInterface", 0, 0, {});
        return nullptr;
    }
    PyObject* wrapped = wrap(static_cast<IDispatch*>(p));
    if (wrapped)
        reinterpret_cast<ComObject*>(wrapped)->asked = iid;
    return wrapped;
}

PyMethodDef objectMethods[] = {
    {"QueryInterface", queryInterface, METH_O,
     "QueryInterface(name_or_iid): the object's dual interface of that name (for example "
     "'IOccurrences') or IID text ('{...}'), as an Object."},
    {"__dir__", dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

Py_ssize_t Interface::find(PyObject* name)
{
    PyObject* index = PyDict_GetItemWithError(byName, name);
    if (index)
        return PyLong_AsSsize_t(index);
    if (PyErr_Occurred())
        return -1;
    const char* utf8 = PyUnicode_AsUTF8(name);
    if (!utf8)
        return -1;
    const Py_ssize_t i = findFolded(utf8);
    if (i >= 0) {
        PyObject* value = PyLong_FromSsize_t(i);
        PyDict_SetItem(byName, name, value);
        Py_DECREF(value);
    }
    return i;
}

Py_ssize_t Interface::findFolded(const std::string& name) const
{
    const std::string key = folded(name);
    for (std::size_t i = 0; i < members.size(); ++i)
        if (folded(members[i].name) == key)
            return static_cast<Py_ssize_t>(i);
    return -1;
}

bool forEachClassInterface(IUnknown* object, const std::function<bool(ITypeInfo*, INT)>& f)
{
    com::Ptr<IProvideClassInfo> provider;
    com::Ptr<ITypeInfo> cls;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(provider.put()))) ||
        FAILED(provider->GetClassInfo(cls.put())) || !cls)
        return false;
    TYPEATTR* attr = nullptr;
    if (FAILED(cls->GetTypeAttr(&attr)) || !attr)
        return false;
    const WORD count = attr->cImplTypes;
    cls->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < count; ++i) {
        HREFTYPE ref = 0;
        INT flags = 0;
        com::Ptr<ITypeInfo> type;
        if (FAILED(cls->GetImplTypeFlags(i, &flags)) ||
            FAILED(cls->GetRefTypeOfImplType(i, &ref)) ||
            FAILED(cls->GetRefTypeInfo(ref, type.put())) || !type)
            continue;
        if (f(type.get(), flags))
            break;
    }
    return true;
}

PyTypeObject makeType(const char* name, const char* doc, Py_ssize_t size, destructor dealloc,
                      traverseproc traverse, inquiry clear)
{
    PyTypeObject t{PyVarObject_HEAD_INIT(nullptr, 0)};
    t.tp_name = name;
    t.tp_doc = doc;
    t.tp_basicsize = size;
    t.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;
    t.tp_dealloc = dealloc;
    t.tp_traverse = traverse;
    t.tp_clear = clear;
    return t;
}

Interface* describe(IDispatch* dispatch)
{
    UINT count = 0;
    com::Ptr<ITypeInfo> info;
    if (FAILED(dispatch->GetTypeInfoCount(&count)) || count == 0 ||
        FAILED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) || !info)
        return undescribed();
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr)) || !attr)
        return undescribed();
    for (Interface* known : g_interfaces) {
        if (known->iid == attr->guid) {
            info->ReleaseTypeAttr(attr);
            return known;
        }
    }
    Interface* itf = build(info.get(), *attr);
    info->ReleaseTypeAttr(attr);
    g_interfaces.push_back(itf);
    return itf;
}

PyObject* wrap(IDispatch* dispatch)
{
    if (!dispatch)
        Py_RETURN_NONE;
    auto* o = PyObject_GC_New(ComObject, &ComObjectType);
    if (!o) {
        dispatch->Release();
        return nullptr;
    }
    o->dispatch = dispatch;
    o->identity = nullptr;
    o->interface = nullptr;
    o->asked = GUID_NULL;
    o->connections = nullptr;
    o->weakrefs = nullptr;
    if (FAILED(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&o->identity))) ||
        !o->identity) {
        dispatch->AddRef();
        o->identity = dispatch;
    }
    PyObject_GC_Track(o);
    return reinterpret_cast<PyObject*>(o);
}

PyTypeObject ComObjectType = [] {
    PyTypeObject t = makeType("zelvaneui.Object",
                              "An object of a COM server, reached through its dispatch interface: "
                              "its properties are attributes, its methods callables.",
                              sizeof(ComObject), objectDealloc, objectTraverse, objectClear);
    t.tp_getattro = getattro;
    t.tp_setattro = setattro;
    t.tp_richcompare = richcompare;
    t.tp_hash = hash;
    t.tp_repr = repr;
    t.tp_methods = objectMethods;
    t.tp_weaklistoffset = offsetof(ComObject, weakrefs);
    return t;
}();

PyTypeObject MethodType = [] {
    PyTypeObject t = makeType("zelvaneui.Method",
                              "A method of an Object; calling it calls the member (an indexed "
                              "property also takes obj.Name[index]).",
                              sizeof(MethodObject), methodDealloc, methodTraverse, nullptr);
    t.tp_call = methodCall;
    t.tp_repr = methodRepr;
    t.tp_as_mapping = &methodMapping;
    return t;
}();

} // namespace pyz
