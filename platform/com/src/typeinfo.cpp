// SPDX-License-Identifier: MIT
// Type information built from dispatch tables.
#include <com/object.h>
#include <com/typeinfo.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace com {

namespace {

// Splits comma-separated parameter names.
std::vector<std::u16string> splitNames(const char16_t* names)
{
    std::vector<std::u16string> out;
    if (!names)
        return out;
    std::u16string current;
    for (const char16_t* p = names;; ++p) {
        if (*p == u',' || *p == 0) {
            out.push_back(current);
            current.clear();
            if (*p == 0)
                break;
        } else {
            current.push_back(*p);
        }
    }
    return out;
}

HRESULT giveString(const char16_t* text, BSTR* out) noexcept
{
    if (!out)
        return S_OK;
    *out = nullptr;
    if (!text)
        return S_OK;
    *out = SysAllocString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

constexpr std::size_t kMaxParams = 32;

// A FUNCDESC with room for what it points at, freed as one block.
struct FuncBlock
{
    FUNCDESC desc;
    ELEMDESC params[kMaxParams];
    TYPEDESC pointees[kMaxParams];
};

class TypeInfo final : public Object<TypeInfo, ITypeInfo>
{
public:
    // A dispatch interface.
    TypeInfo(std::span<const disp::Entry> entries, const IID& iid, const char16_t* name, bool dual)
        : m_kind(TKIND_DISPATCH), m_guid(iid), m_name(name ? name : u""), m_entries(entries),
          m_dual(dual)
    {
    }
    // A class.
    TypeInfo(const CLSID& clsid, const char16_t* name,
             std::span<const ImplementedInterface> interfaces)
        : m_kind(TKIND_COCLASS), m_guid(clsid), m_name(name ? name : u""),
          m_interfaces(interfaces.begin(), interfaces.end())
    {
    }

    HRESULT GetTypeAttr(TYPEATTR** out) override
    {
        if (!out)
            return E_POINTER;
        auto* attr = new (std::nothrow) TYPEATTR{};
        *out = attr;
        if (!attr)
            return E_OUTOFMEMORY;
        attr->guid = m_guid;
        attr->memidConstructor = MEMBERID_NIL;
        attr->memidDestructor = MEMBERID_NIL;
        attr->typekind = m_kind;
        attr->cFuncs = static_cast<WORD>(m_entries.size());
        attr->cImplTypes = static_cast<WORD>(m_interfaces.size());
        attr->cbAlignment = alignof(void*);
        if (m_kind == TKIND_DISPATCH) {
            attr->cbSizeVft = static_cast<WORD>(7 * sizeof(void*));
            attr->wTypeFlags = TYPEFLAG_FDISPATCHABLE | (m_dual ? TYPEFLAG_FDUAL : 0);
        }
        return S_OK;
    }
    HRESULT GetTypeComp(ITypeComp** out) override { return notImplemented(out); }
    HRESULT GetFuncDesc(UINT index, FUNCDESC** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (index >= m_entries.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const disp::Entry& e = m_entries[index];
        if (e.arity > kMaxParams)
            return E_UNEXPECTED;
        auto* block = new (std::nothrow) FuncBlock{};
        if (!block)
            return E_OUTOFMEMORY;
        FUNCDESC& d = block->desc;
        d.memid = e.id;
        d.funckind = FUNC_DISPATCH;
        d.callconv = CC_STDCALL;
        d.invkind = e.kind == disp::Kind::Get      ? INVOKE_PROPERTYGET
                    : e.kind == disp::Kind::Put    ? INVOKE_PROPERTYPUT
                    : e.kind == disp::Kind::PutRef ? INVOKE_PROPERTYPUTREF
                                                   : INVOKE_FUNC;
        d.cParams = static_cast<SHORT>(e.types ? e.arity : 0);
        d.lprgelemdescParam = d.cParams ? block->params : nullptr;
        d.elemdescFunc.tdesc.vt = e.types ? typeOf(e, e.types[0]) : VT_EMPTY;
        if (d.elemdescFunc.tdesc.vt == VT_EMPTY)
            d.elemdescFunc.tdesc.vt = VT_VOID;
        for (SHORT k = 0; k < d.cParams; ++k) {
            const VARTYPE t = e.types[k + 1];
            ELEMDESC& p = block->params[k];
            if (t & VT_BYREF) {
                block->pointees[k].vt = typeOf(e, static_cast<VARTYPE>(t & ~VT_BYREF));
                p.tdesc.vt = VT_PTR;
                p.tdesc.lptdesc = &block->pointees[k];
                p.paramdesc.wParamFlags = PARAMFLAG_FIN | PARAMFLAG_FOUT;
            } else {
                p.tdesc.vt = typeOf(e, t);
                p.paramdesc.wParamFlags = PARAMFLAG_FIN;
            }
        }
        *out = &block->desc;
        return S_OK;
    }
    HRESULT GetVarDesc(UINT, VARDESC** out) override
    {
        if (out)
            *out = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override
    {
        if (!names || !count)
            return E_POINTER;
        *count = 0;
        const disp::Entry* member = find(memid);
        if (!member)
            return TYPE_E_ELEMENTNOTFOUND;
        std::vector<std::u16string> all{member->name};
        for (std::u16string& p : splitNames(member->params))
            all.push_back(std::move(p));
        for (const std::u16string& n : all) {
            if (*count >= max)
                break;
            names[*count] = SysAllocStringLen(n.data(), static_cast<UINT>(n.size()));
            if (!names[*count]) {
                while (*count)
                    SysFreeString(names[--*count]);
                return E_OUTOFMEMORY;
            }
            ++*count;
        }
        return S_OK;
    }
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override
    {
        if (!ref)
            return E_POINTER;
        if (index >= m_interfaces.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *ref = index;
        return S_OK;
    }
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override
    {
        if (!flags)
            return E_POINTER;
        if (index >= m_interfaces.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *flags = m_interfaces[index].flags;
        return S_OK;
    }
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override
    {
        return disp::getIDsOfNames(m_entries, GUID_NULL, names, count, ids);
    }
    HRESULT Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* context,
                             BSTR* helpFile) override
    {
        const char16_t* text = nullptr;
        if (memid == MEMBERID_NIL) {
            text = m_name.c_str();
        } else if (const disp::Entry* member = find(memid)) {
            text = member->name;
        } else {
            return TYPE_E_ELEMENTNOTFOUND;
        }
        if (context)
            *context = 0;
        giveString(nullptr, doc);
        giveString(nullptr, helpFile);
        return giveString(text, name);
    }
    HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
    HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (ref >= m_interfaces.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const ImplementedInterface& i = m_interfaces[ref];
        return guard([&] {
            *out = create(i.entries, i.iid, i.name, !(i.flags & IMPLTYPEFLAG_FSOURCE)).detach();
        });
    }
    HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void** out) override
    {
        return notImplemented(out);
    }
    HRESULT CreateInstance(IUnknown*, REFIID, void** out) override { return notImplemented(out); }
    HRESULT GetMops(MEMBERID, BSTR* out) override { return notImplemented(out); }
    HRESULT GetContainingTypeLib(ITypeLib** out, UINT*) override { return notImplemented(out); }
    void ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
    void ReleaseFuncDesc(FUNCDESC* desc) override
    {
        // desc is the first member of its block.
        delete reinterpret_cast<FuncBlock*>(desc);
    }
    void ReleaseVarDesc(VARDESC*) override {}

private:
    ~TypeInfo() = default;
    friend class Object<TypeInfo, ITypeInfo>;

    static constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802B);

    template <class T> static HRESULT notImplemented(T** out) noexcept
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    static VARTYPE typeOf(const disp::Entry& e, VARTYPE t) noexcept
    {
        return t == VT_R8 && e.hint == VT_DATE ? VT_DATE : t;
    }
    // The entry that names memid: the one with parameter names when a get and a put share it.
    const disp::Entry* find(MEMBERID memid) const noexcept
    {
        const disp::Entry* found = nullptr;
        for (const disp::Entry& e : m_entries)
            if (e.id == memid && (!found || (!found->params && e.params)))
                found = &e;
        return found;
    }

    TYPEKIND m_kind;
    GUID m_guid;
    std::u16string m_name;
    std::span<const disp::Entry> m_entries;
    bool m_dual = false;
    std::vector<ImplementedInterface> m_interfaces;
};

} // namespace

namespace disp {

HRESULT getTypeInfo(std::span<const Entry> entries, REFIID iid, UINT index,
                    ITypeInfo** info) noexcept
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    return guard([&] { *info = TypeInfo::create(entries, iid, nullptr, true).detach(); });
}

} // namespace disp

HRESULT classTypeInfo(REFCLSID clsid, const char16_t* name,
                      std::span<const ImplementedInterface> interfaces, ITypeInfo** info) noexcept
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    return guard([&] { *info = TypeInfo::create(clsid, name, interfaces).detach(); });
}

} // namespace com
