// SPDX-License-Identifier: MIT
// zelvaneui.connect: a Python object's methods as the handlers of an object's events.
#include "native_p.h"

#include <com/eventsink.h>

#include <memory>
#include <unordered_map>

namespace pyz {

namespace {

// What the sink's handler reaches; the handler object is cleared (with the GIL) when the
// connection ends, the rest lives as long as the sink.
struct Target
{
    PyObject* handler = nullptr;
    std::unordered_map<DISPID, std::string> names;
};

struct ConnectionObject
{
    PyObject_HEAD
    com::EventSink* sink;
    std::shared_ptr<Target>* target;
    PyObject* weakrefs;
};

// Delivers one event: the handler's method of the event's name, if it has one.
HRESULT deliver(const std::shared_ptr<Target>& target, DISPID id, std::span<VARIANT> args)
{
    if (!Py_IsInitialized())
        return S_OK;
    PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* handler = target->handler;
    auto name = target->names.find(id);
    if (handler && name != target->names.end()) {
        Py_INCREF(handler);
        PyObject* method = PyObject_GetAttrString(handler, name->second.c_str());
        if (!method) {
            // A handler takes the events it has methods for.
            if (PyErr_ExceptionMatches(PyExc_AttributeError))
                PyErr_Clear();
            else
                PyErr_WriteUnraisable(handler);
        } else {
            PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(args.size()));
            bool ok = tuple != nullptr;
            for (std::size_t k = 0; ok && k < args.size(); ++k) {
                PyObject* item = fromVariant(args[k]);
                if (!item)
                    ok = false;
                else
                    PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(k), item);
            }
            PyObject* result = ok ? PyObject_Call(method, tuple, nullptr) : nullptr;
            // Neither swallowed nor thrown into the source's event loop.
            if (!result)
                PyErr_WriteUnraisable(method);
            Py_XDECREF(result);
            Py_XDECREF(tuple);
            Py_DECREF(method);
        }
        Py_DECREF(handler);
    }
    PyGILState_Release(gil);
    return S_OK;
}

void endConnection(ConnectionObject* c)
{
    if (c->sink)
        c->sink->disconnect();
    if (c->target)
        Py_CLEAR((*c->target)->handler);
}

PyObject* disconnectMethod(PyObject* self, PyObject*)
{
    endConnection(reinterpret_cast<ConnectionObject*>(self));
    Py_RETURN_NONE;
}

PyObject* enter(PyObject* self, PyObject*)
{
    Py_INCREF(self);
    return self;
}

PyObject* exit(PyObject* self, PyObject*)
{
    endConnection(reinterpret_cast<ConnectionObject*>(self));
    Py_RETURN_FALSE;
}

PyObject* connectedGetter(PyObject* self, void*)
{
    auto* c = reinterpret_cast<ConnectionObject*>(self);
    return PyBool_FromLong(c->sink && c->sink->connected() && (*c->target)->handler);
}

PyObject* handlerGetter(PyObject* self, void*)
{
    auto* c = reinterpret_cast<ConnectionObject*>(self);
    PyObject* h = (*c->target)->handler ? (*c->target)->handler : Py_None;
    Py_INCREF(h);
    return h;
}

void connectionDealloc(PyObject* self)
{
    auto* c = reinterpret_cast<ConnectionObject*>(self);
    PyObject_GC_UnTrack(self);
    if (c->weakrefs)
        PyObject_ClearWeakRefs(self);
    endConnection(c);
    if (c->sink)
        c->sink->Release();
    delete c->target;
    PyObject_GC_Del(self);
}

int connectionTraverse(PyObject* self, visitproc visit, void* arg)
{
    auto* c = reinterpret_cast<ConnectionObject*>(self);
    if (c->target)
        Py_VISIT((*c->target)->handler);
    return 0;
}

int connectionClear(PyObject* self)
{
    endConnection(reinterpret_cast<ConnectionObject*>(self));
    return 0;
}

PyMethodDef connectionMethods[] = {
    {"disconnect", disconnectMethod, METH_NOARGS,
     "Ends the connection: the handler is called no more."},
    {"__enter__", enter, METH_NOARGS, nullptr},
    {"__exit__", exit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef connectionProperties[] = {
    {"connected", connectedGetter, nullptr,
     "True while the source exists and the connection has not been ended.", nullptr},
    {"handler", handlerGetter, nullptr, "The object whose methods receive the events.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The event interface of an object's class (its default source interface): its IID and the
// names of its members.
bool eventInterface(IUnknown* source, IID* iid, std::unordered_map<DISPID, std::string>* names)
{
    com::Ptr<ITypeInfo> events;
    forEachClassInterface(source, [&](ITypeInfo* type, INT flags) {
        if (!(flags & IMPLTYPEFLAG_FSOURCE))
            return false;
        if (!events || (flags & IMPLTYPEFLAG_FDEFAULT))
            events = com::Ptr<ITypeInfo>(type);
        return (flags & IMPLTYPEFLAG_FDEFAULT) != 0;
    });
    TYPEATTR* attr = nullptr;
    if (!events || FAILED(events->GetTypeAttr(&attr)) || !attr)
        return false;
    *iid = attr->guid;
    const WORD functions = attr->cFuncs;
    events->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* desc = nullptr;
        if (FAILED(events->GetFuncDesc(i, &desc)) || !desc)
            continue;
        BSTR name = nullptr;
        UINT got = 0;
        if (SUCCEEDED(events->GetNames(desc->memid, &name, 1, &got)) && got == 1)
            (*names)[desc->memid] = toUtf8(name);
        SysFreeString(name);
        events->ReleaseFuncDesc(desc);
    }
    return true;
}

} // namespace

PyTypeObject ConnectionType = [] {
    PyTypeObject t = makeType("zelvaneui.Connection",
                              "The connection of a handler to an object's events; see connect().",
                              sizeof(ConnectionObject), connectionDealloc, connectionTraverse,
                              connectionClear);
    t.tp_methods = connectionMethods;
    t.tp_getset = connectionProperties;
    t.tp_weaklistoffset = offsetof(ConnectionObject, weakrefs);
    return t;
}();

PyObject* connect(PyObject*, PyObject* args, PyObject* kwargs)
{
    static const char* keywords[] = {"source", "handler", nullptr};
    PyObject* source = nullptr;
    PyObject* handler = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O!O:connect", const_cast<char**>(keywords),
                                     &ComObjectType, &source, &handler))
        return nullptr;
    auto* o = reinterpret_cast<ComObject*>(source);
    auto target = std::make_shared<Target>();
    IID iid{};
    if (!eventInterface(o->identity, &iid, &target->names)) {
        PyErr_SetString(PyExc_TypeError,
                        "the object does not describe its events (it has no class information "
                        "with an event interface)");
        return nullptr;
    }
    com::Ptr<com::EventSink> sink;
    try {
        sink = com::EventSink::create(std::vector<IID>{iid},
                                      [target](DISPID id, std::span<VARIANT> a) {
                                          return deliver(target, id, a);
                                      });
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
    const HRESULT hr = sink->connect(o->identity, iid);
    if (FAILED(hr)) {
        raiseFailure(hr, "connecting to the object's events");
        return nullptr;
    }
    auto* c = PyObject_GC_New(ConnectionObject, &ConnectionType);
    if (!c) {
        sink->disconnect();
        return nullptr;
    }
    Py_INCREF(handler);
    target->handler = handler;
    c->sink = sink.detach();
    c->target = new std::shared_ptr<Target>(std::move(target));
    c->weakrefs = nullptr;
    PyObject_GC_Track(c);
    // The wrapper keeps its connections: events arrive while the object is in use.
    if (!o->connections && !(o->connections = PyList_New(0))) {
        Py_DECREF(c);
        return nullptr;
    }
    if (PyList_Append(o->connections, reinterpret_cast<PyObject*>(c)) < 0) {
        Py_DECREF(c);
        return nullptr;
    }
    return reinterpret_cast<PyObject*>(c);
}

void disconnectAll(ComObject* object)
{
    if (!object->connections)
        return;
    const Py_ssize_t n = PyList_GET_SIZE(object->connections);
    for (Py_ssize_t i = 0; i < n; ++i)
        endConnection(reinterpret_cast<ConnectionObject*>(PyList_GET_ITEM(object->connections, i)));
}

bool initEvents(PyObject* module)
{
    return PyType_Ready(&ConnectionType) == 0;
}

} // namespace pyz
