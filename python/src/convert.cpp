// SPDX-License-Identifier: MIT
// Values between Python and VARIANT.
#include "native_p.h"

#include <datetime.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace pyz {

namespace {

// Days of the proleptic Gregorian calendar from 1970-01-01.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

const long long kDateEpoch = daysFromCivil(1899, 12, 30);

std::string label(const Where& where)
{
    std::string s = where.member ? where.member : "?";
    if (where.argument >= 0) {
        s += ": argument " + std::to_string(where.argument + 1);
        if (where.name && *where.name)
            s += std::string(" ('") + where.name + "')";
    } else {
        s += ": value";
    }
    return s;
}

bool isUtcParameter(const Where& where)
{
    if (!where.name)
        return false;
    const std::string name = where.name;
    return name.size() > 3 && (name.compare(name.size() - 3, 3, "Utc") == 0 ||
                               name.compare(name.size() - 3, 3, "UTC") == 0);
}

bool refuse(PyObject* kind, const Where& where, const std::string& why)
{
    PyErr_Format(kind, "%s: %s", label(where).c_str(), why.c_str());
    return false;
}

const char* typeName(PyObject* value)
{
    return Py_TYPE(value)->tp_name;
}

// A wall-clock date and time as DATE; false (with OverflowError) outside 100-01-01..9999-12-31.
bool toDate(int y, int mo, int d, int h, int mi, int s, int us, DATE* out, const Where& where)
{
    if (y < 100)
        return refuse(PyExc_OverflowError, where, "dates before the year 100 have no DATE");
    const long long days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) -
                           kDateEpoch;
    const double time = (h * 3600.0 + mi * 60.0 + s + us / 1e6) / 86400.0;
    // Days before the epoch count backwards, the time of day still forwards.
    *out = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
    return true;
}

PyObject* fromDate(DATE value)
{
    if (!(value >= DATE_MIN && value <= DATE_MAX + 1)) {
        PyErr_Format(PyExc_OverflowError, "the DATE %g is outside the years 100 to 9999", value);
        return nullptr;
    }
    long long day = static_cast<long long>(std::trunc(value));
    long long ms = std::llround(std::fabs(value - static_cast<double>(day)) * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++day;
    }
    int y = 0, m = 0, d = 0;
    civilFromDays(day + kDateEpoch, y, m, d);
    if (y > 9999) {
        PyErr_SetString(PyExc_OverflowError, "the DATE is beyond the year 9999");
        return nullptr;
    }
    const int secs = static_cast<int>(ms / 1000);
    return PyDateTime_FromDateAndTime(y, m, d, secs / 3600, secs / 60 % 60, secs % 60,
                                      static_cast<int>(ms % 1000) * 1000);
}

// The element type of a SAFEARRAY for a Python sequence: one type when all elements share it.
VARTYPE elementType(PyObject* seq)
{
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(seq);
    PyObject** items = PySequence_Fast_ITEMS(seq);
    VARTYPE common = VT_EMPTY;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* o = items[i];
        VARTYPE t = VT_VARIANT;
        if (PyBool_Check(o))
            t = VT_BOOL;
        else if (PyLong_Check(o)) {
            int overflow = 0;
            const long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
            t = !overflow && v >= std::numeric_limits<LONG>::min() &&
                        v <= std::numeric_limits<LONG>::max()
                    ? VT_I4
                    : VT_VARIANT;
        } else if (PyFloat_Check(o))
            t = VT_R8;
        else if (PyUnicode_Check(o))
            t = VT_BSTR;
        else if (PyDateTime_Check(o) || PyDate_Check(o))
            t = VT_DATE;
        else if (PyObject_TypeCheck(o, &ComObjectType))
            t = VT_DISPATCH;
        if (i == 0)
            common = t;
        else if (common != t)
            return VT_VARIANT;
    }
    return common == VT_EMPTY ? static_cast<VARTYPE>(VT_VARIANT) : common;
}

bool toArray(PyObject* value, VARIANT* out, const Where& where)
{
    PyObject* seq = PySequence_Fast(value, "a sequence");
    if (!seq)
        return false;
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(seq);
    const VARTYPE vt = elementType(seq);
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(n));
    if (!array) {
        Py_DECREF(seq);
        PyErr_NoMemory();
        return false;
    }
    for (Py_ssize_t i = 0; i < n; ++i) {
        com::Variant element;
        Where inner = where;
        if (!toVariant(PySequence_Fast_GET_ITEM(seq, i), element.ptr(),
                       vt, inner)) {
            SafeArrayDestroy(array);
            Py_DECREF(seq);
            return false;
        }
        LONG index = static_cast<LONG>(i);
        void* p = nullptr;
        switch (vt) {
        case VT_VARIANT: p = element.ptr(); break;
        case VT_BSTR: p = element.bstrVal; break;
        case VT_DISPATCH: p = element.pdispVal; break;
        case VT_BOOL: p = &element.boolVal; break;
        case VT_I4: p = &element.lVal; break;
        case VT_R8: p = &element.dblVal; break;
        case VT_DATE: p = &element.date; break;
        }
        const HRESULT hr = SafeArrayPutElement(array, &index, p);
        if (FAILED(hr)) {
            SafeArrayDestroy(array);
            Py_DECREF(seq);
            raiseFailure(hr, "building an array");
            return false;
        }
    }
    Py_DECREF(seq);
    out->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    out->parray = array;
    return true;
}

PyObject* fromArray(const VARIANT& value)
{
    SAFEARRAY* array = value.parray;
    if (!array)
        return PyTuple_New(0);
    if (SafeArrayGetDim(array) != 1) {
        PyErr_SetString(PyExc_TypeError, "only one-dimensional arrays convert to Python");
        return nullptr;
    }
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(array, 1, &lo);
    SafeArrayGetUBound(array, 1, &hi);
    const VARTYPE vt = static_cast<VARTYPE>(value.vt & VT_TYPEMASK);
    PyObject* tuple = PyTuple_New(hi >= lo ? hi - lo + 1 : 0);
    if (!tuple)
        return nullptr;
    for (LONG i = lo; i <= hi; ++i) {
        com::Variant element;
        void* p = nullptr;
        switch (vt) {
        case VT_VARIANT: p = element.ptr(); break;
        case VT_BSTR: p = &element.bstrVal; break;
        case VT_DISPATCH: p = &element.pdispVal; break;
        case VT_UNKNOWN: p = &element.punkVal; break;
        case VT_BOOL: p = &element.boolVal; break;
        case VT_I4: p = &element.lVal; break;
        case VT_R8: p = &element.dblVal; break;
        case VT_DATE: p = &element.date; break;
        default:
            Py_DECREF(tuple);
            PyErr_Format(PyExc_TypeError, "arrays of VARIANT type %d do not convert", vt);
            return nullptr;
        }
        LONG index = i;
        HRESULT hr = SafeArrayGetElement(array, &index, p);
        if (FAILED(hr)) {
            Py_DECREF(tuple);
            raiseFailure(hr, "reading an array");
            return nullptr;
        }
        if (vt != VT_VARIANT)
            element.vt = vt;
        PyObject* item = fromVariant(element);
        if (!item) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, i - lo, item);
    }
    return tuple;
}

} // namespace

std::string toUtf8(const char16_t* s, std::size_t n)
{
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string toUtf8(BSTR text)
{
    return text ? toUtf8(text, SysStringLen(text)) : std::string();
}

BSTR toBstr(PyObject* text)
{
    const Py_ssize_t n = PyUnicode_GET_LENGTH(text);
    const int kind = PyUnicode_KIND(text);
    const void* data = PyUnicode_DATA(text);
    if (kind == PyUnicode_2BYTE_KIND) {
        BSTR b = SysAllocStringLen(static_cast<const char16_t*>(data), static_cast<UINT>(n));
        if (!b)
            PyErr_NoMemory();
        return b;
    }
    std::u16string s;
    s.reserve(static_cast<std::size_t>(n));
    for (Py_ssize_t i = 0; i < n; ++i) {
        const Py_UCS4 c = PyUnicode_READ(kind, data, i);
        if (c >= 0x10000) {
            s += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            s += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            s += static_cast<char16_t>(c);
        }
    }
    BSTR b = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    if (!b)
        PyErr_NoMemory();
    return b;
}

bool toVariant(PyObject* value, VARIANT* out, VARTYPE want, const Where& where)
{
    if (!PyDateTimeAPI)
        PyDateTime_IMPORT;
    want = static_cast<VARTYPE>(want & ~VT_BYREF);
    if (value == Py_None) {
        out->vt = VT_EMPTY;
    } else if (value == Null) {
        out->vt = VT_NULL;
    } else if (PyBool_Check(value)) {
        out->vt = VT_BOOL;
        out->boolVal = value == Py_True ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (PyLong_Check(value)) {
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
        if (v == -1 && PyErr_Occurred())
            return false;
        auto range = [&](const char* what) {
            PyObject* text = PyObject_Str(value);
            const char* digits = text ? PyUnicode_AsUTF8(text) : nullptr;
            std::string number = digits ? digits : "the number";
            Py_XDECREF(text);
            PyErr_Clear();
            return refuse(PyExc_OverflowError, where,
                          number + " is outside the range of " + what);
        };
        if (want == VT_R8 || want == VT_DATE || want == VT_R4) {
            const double d = PyLong_AsDouble(value);
            if (d == -1.0 && PyErr_Occurred())
                return false;
            out->vt = VT_R8;
            out->dblVal = d;
        } else if (overflow) {
            return range("a 64-bit integer");
        } else if (want == VT_I2) {
            if (v < std::numeric_limits<SHORT>::min() || v > std::numeric_limits<SHORT>::max())
                return range("a 16-bit integer (VT_I2)");
            out->vt = VT_I2;
            out->iVal = static_cast<SHORT>(v);
        } else if (v >= std::numeric_limits<LONG>::min() && v <= std::numeric_limits<LONG>::max()) {
            out->vt = VT_I4;
            out->lVal = static_cast<LONG>(v);
        } else if (want == VT_I4 || want == VT_BOOL || want == VT_BSTR) {
            return range("a 32-bit integer (VT_I4)");
        } else {
            out->vt = VT_I8;
            out->llVal = v;
        }
    } else if (PyFloat_Check(value)) {
        out->vt = VT_R8;
        out->dblVal = PyFloat_AS_DOUBLE(value);
    } else if (PyUnicode_Check(value)) {
        BSTR b = toBstr(value);
        if (!b)
            return false;
        out->vt = VT_BSTR;
        out->bstrVal = b;
    } else if (PyDateTime_Check(value)) {
        PyObject* zone = PyObject_GetAttrString(value, "tzinfo");
        if (!zone)
            return false;
        const bool aware = zone != Py_None;
        Py_DECREF(zone);
        PyObject* moment = value;
        if (aware) {
            // Only an instant parameter (its name ends in Utc) takes a moment of a zone, as the
            // same moment in UTC; elsewhere DATE is wall-clock time, which a zone would not say.
            if (!isUtcParameter(where))
                return refuse(PyExc_TypeError, where,
                              "a datetime with a time zone does not convert: DATE is wall-clock "
                              "time here; pass a naive datetime (only instant parameters, "
                              "named ...Utc, take one with a time zone)");
            moment = PyObject_CallMethod(value, "astimezone", "O", PyDateTime_TimeZone_UTC);
            if (!moment)
                return false;
        }
        DATE d = 0;
        const bool ok = toDate(PyDateTime_GET_YEAR(moment), PyDateTime_GET_MONTH(moment),
                               PyDateTime_GET_DAY(moment), PyDateTime_DATE_GET_HOUR(moment),
                               PyDateTime_DATE_GET_MINUTE(moment),
                               PyDateTime_DATE_GET_SECOND(moment),
                               PyDateTime_DATE_GET_MICROSECOND(moment), &d, where);
        if (moment != value)
            Py_DECREF(moment);
        if (!ok)
            return false;
        out->vt = VT_DATE;
        out->date = d;
    } else if (PyDate_Check(value)) {
        DATE d = 0;
        if (!toDate(PyDateTime_GET_YEAR(value), PyDateTime_GET_MONTH(value),
                    PyDateTime_GET_DAY(value), 0, 0, 0, 0, &d, where))
            return false;
        out->vt = VT_DATE;
        out->date = d;
    } else if (PyObject_TypeCheck(value, &ComObjectType)) {
        auto* o = reinterpret_cast<ComObject*>(value);
        if (want == VT_UNKNOWN) {
            out->vt = VT_UNKNOWN;
            out->punkVal = o->identity;
            o->identity->AddRef();
        } else {
            out->vt = VT_DISPATCH;
            out->pdispVal = o->dispatch;
            o->dispatch->AddRef();
        }
    } else if ((PyList_Check(value) || PyTuple_Check(value))) {
        return toArray(value, out, where);
    } else {
        return refuse(PyExc_TypeError, where,
                      std::string("a value of type '") + typeName(value) +
                          "' does not convert to a COM value");
    }
    return true;
}

PyObject* fromVariant(const VARIANT& value)
{
    if (!PyDateTimeAPI)
        PyDateTime_IMPORT;
    if (value.vt & VT_BYREF) {
        com::Variant copy;
        const HRESULT hr = VariantCopyInd(copy.ptr(), &value);
        if (FAILED(hr)) {
            raiseFailure(hr, "reading a reference");
            return nullptr;
        }
        return fromVariant(copy);
    }
    if (value.vt & VT_ARRAY)
        return fromArray(value);
    switch (value.vt) {
    case VT_EMPTY: Py_RETURN_NONE;
    case VT_NULL: Py_INCREF(Null); return Null;
    case VT_I1: return PyLong_FromLong(static_cast<signed char>(value.bVal));
    case VT_UI1: return PyLong_FromLong(value.bVal);
    case VT_I2: return PyLong_FromLong(value.iVal);
    case VT_UI2: return PyLong_FromLong(static_cast<USHORT>(value.iVal));
    case VT_I4:
    case VT_INT: return PyLong_FromLong(value.lVal);
    case VT_UI4:
    case VT_UINT: return PyLong_FromUnsignedLong(static_cast<ULONG>(value.lVal));
    case VT_I8: return PyLong_FromLongLong(value.llVal);
    case VT_UI8: return PyLong_FromUnsignedLongLong(static_cast<ULONGLONG>(value.llVal));
    case VT_ERROR: return PyLong_FromLong(value.scode);
    case VT_R4: return PyFloat_FromDouble(value.fltVal);
    case VT_R8: return PyFloat_FromDouble(value.dblVal);
    case VT_BOOL: return PyBool_FromLong(value.boolVal != VARIANT_FALSE);
    case VT_DATE: return fromDate(value.date);
    case VT_BSTR: {
        if (!value.bstrVal)
            return PyUnicode_New(0, 0);
        int order = -1;
        return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(value.bstrVal),
                                     SysStringLen(value.bstrVal) * 2, "surrogatepass", &order);
    }
    case VT_DISPATCH:
        if (!value.pdispVal)
            Py_RETURN_NONE;
        value.pdispVal->AddRef();
        return wrap(value.pdispVal);
    case VT_UNKNOWN: {
        if (!value.punkVal)
            Py_RETURN_NONE;
        IDispatch* d = nullptr;
        if (FAILED(value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)))) {
            PyErr_SetString(PyExc_TypeError, "an object without IDispatch does not convert");
            return nullptr;
        }
        return wrap(d);
    }
    default:
        PyErr_Format(PyExc_TypeError, "a VARIANT of type %d does not convert to Python",
                     static_cast<int>(value.vt));
        return nullptr;
    }
}

} // namespace pyz
