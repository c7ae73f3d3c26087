// SPDX-License-Identifier: MIT
// Type information of dispatch tables: what a late-binding host lists and calls by name.
#include "sample.h"

#include <com/eventsink.h>
#include <com/typeinfo.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Function
{
    INVOKEKIND kind;
    std::vector<VARTYPE> params; // VT_PTR | pointee for in/out ones
    std::vector<USHORT> flags;
    VARTYPE result;
    std::vector<std::u16string> names;
};

// The functions of a type, by name and kind.
std::multimap<std::u16string, Function> functionsOf(ITypeInfo* info)
{
    std::multimap<std::u16string, Function> out;
    TYPEATTR* attr = nullptr;
    EXPECT_EQ(info->GetTypeAttr(&attr), S_OK);
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* desc = nullptr;
        EXPECT_EQ(info->GetFuncDesc(i, &desc), S_OK);
        Function f{desc->invkind, {}, {}, desc->elemdescFunc.tdesc.vt, {}};
        for (SHORT k = 0; k < desc->cParams; ++k) {
            const TYPEDESC& t = desc->lprgelemdescParam[k].tdesc;
            f.params.push_back(t.vt == VT_PTR ? static_cast<VARTYPE>(VT_PTR | t.lptdesc->vt << 8)
                                              : t.vt);
            f.flags.push_back(desc->lprgelemdescParam[k].paramdesc.wParamFlags);
        }
        BSTR names[8] = {};
        UINT count = 0;
        EXPECT_EQ(info->GetNames(desc->memid, names, 8, &count), S_OK);
        for (UINT n = 0; n < count; ++n) {
            f.names.emplace_back(com::view(names[n]));
            SysFreeString(names[n]);
        }
        out.emplace(f.names.empty() ? u"" : f.names.front(), f);
        info->ReleaseFuncDesc(desc);
    }
    info->ReleaseTypeAttr(attr);
    return out;
}

TEST(TypeInfoTest, DescribesEveryMemberOfTheTable)
{
    com::Ptr<Sample> sample = Sample::create();
    IDispatch* disp = static_cast<ISample*>(sample.get());
    UINT count = 0;
    EXPECT_EQ(disp->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    com::Ptr<ITypeInfo> info;
    ASSERT_EQ(disp->GetTypeInfo(0, 0, info.put()), S_OK);
    com::Ptr<ITypeInfo> none;
    EXPECT_EQ(disp->GetTypeInfo(1, 0, none.put()), DISP_E_BADINDEX);

    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, ISample::iid);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    EXPECT_EQ(attr->cFuncs, Sample::dispatchEntries().size());
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    info->ReleaseTypeAttr(attr);

    const auto functions = functionsOf(info.get());
    auto find = [&](const std::u16string& name, INVOKEKIND kind) -> const Function* {
        for (auto [i, end] = functions.equal_range(name); i != end; ++i)
            if (i->second.kind == kind)
                return &i->second;
        return nullptr;
    };
    const Function* when = find(u"When", INVOKE_PROPERTYGET);
    ASSERT_TRUE(when);
    EXPECT_EQ(when->result, VT_DATE);
    EXPECT_TRUE(when->params.empty());
    const Function* put = find(u"When", INVOKE_PROPERTYPUT);
    ASSERT_TRUE(put);
    EXPECT_EQ(put->params, std::vector<VARTYPE>{VT_DATE});
    EXPECT_EQ(put->result, VT_VOID);

    const Function* combine = find(u"Combine", INVOKE_FUNC);
    ASSERT_TRUE(combine);
    EXPECT_EQ(combine->params, (std::vector<VARTYPE>{VT_I2, VT_BSTR, VT_R8}));
    EXPECT_EQ(combine->result, VT_BSTR);
    EXPECT_EQ(combine->names, (std::vector<std::u16string>{u"Combine", u"a", u"b", u"c"}));

    const Function* append = find(u"Append", INVOKE_FUNC);
    ASSERT_TRUE(append);
    EXPECT_EQ(append->params,
              (std::vector<VARTYPE>{static_cast<VARTYPE>(VT_PTR | VT_BSTR << 8), VT_BSTR}));
    EXPECT_EQ(append->flags.front(), PARAMFLAG_FIN | PARAMFLAG_FOUT);
    EXPECT_EQ(append->result, VT_VOID);

    const Function* self = find(u"Self", INVOKE_PROPERTYGET);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->result, VT_DISPATCH);

    // The type's own names are those of the table.
    const char16_t* names[] = {u"twice", u"x"};
    MEMBERID ids[2] = {};
    EXPECT_EQ(info->GetIDsOfNames(const_cast<LPOLESTR*>(names), 2, ids), S_OK);
    EXPECT_EQ(ids[0], dispid::Twice);
    EXPECT_EQ(ids[1], 0);
    BSTR name = nullptr;
    EXPECT_EQ(info->GetDocumentation(dispid::Twice, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(com::view(name), u"Twice");
    SysFreeString(name);
}

TEST(TypeInfoTest, ClassInfoNamesTheInterfacesAndTheEventInterface)
{
    static const com::disp::Entry events[] = {com::disp::event(u"Changed", 1)};
    const com::ImplementedInterface interfaces[] = {
        {Sample::dispatchEntries(), ISample::iid, u"ISample", IMPLTYPEFLAG_FDEFAULT},
        {events, DSampleEvents::iid, u"DSampleEvents",
         IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
    };
    const CLSID clsid{0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    com::Ptr<ITypeInfo> info;
    ASSERT_EQ(com::classTypeInfo(clsid, u"Sample", interfaces, info.put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_EQ(attr->guid, clsid);
    ASSERT_EQ(attr->cImplTypes, 2);
    info->ReleaseTypeAttr(attr);

    INT flags = 0;
    EXPECT_EQ(info->GetImplTypeFlags(1, &flags), S_OK);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    HREFTYPE ref = 0;
    ASSERT_EQ(info->GetRefTypeOfImplType(1, &ref), S_OK);
    com::Ptr<ITypeInfo> source;
    ASSERT_EQ(info->GetRefTypeInfo(ref, source.put()), S_OK);
    ASSERT_EQ(source->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, DSampleEvents::iid);
    EXPECT_FALSE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    source->ReleaseTypeAttr(attr);
    const auto functions = functionsOf(source.get());
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions.begin()->first, u"Changed");
    BSTR name = nullptr;
    EXPECT_EQ(source->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(com::view(name), u"DSampleEvents");
    SysFreeString(name);

    com::Ptr<ITypeInfo> beyond;
    EXPECT_NE(info->GetRefTypeInfo(2, beyond.put()), S_OK);
    EXPECT_FALSE(beyond);
}

TEST(EventSinkTest, ConnectsHearsAndLetsGoWhenEitherSideEnds)
{
    std::vector<LONG> seen;
    auto sink = com::EventSink::create(std::vector<IID>{DSampleEvents::iid},
                                       [&](DISPID id, std::span<VARIANT> args) {
                                           if (id == 1 && args.size() == 1)
                                               seen.push_back(args[0].lVal);
                                           return S_OK;
                                       });
    com::Ptr<Sample> sample = Sample::create();
    EXPECT_FALSE(sink->connected());
    ASSERT_EQ(sink->connect(sample->identity(), DSampleEvents::iid), S_OK);
    EXPECT_TRUE(sink->connected());
    sample->put_Value(3);
    EXPECT_EQ(seen, std::vector<LONG>{3});

    sink->disconnect();
    EXPECT_FALSE(sink->connected());
    sample->put_Value(4);
    EXPECT_EQ(seen, std::vector<LONG>{3});

    // The source going away ends the connection and releases the sink.
    ASSERT_EQ(sink->connect(sample->identity(), DSampleEvents::iid), S_OK);
    sample = nullptr;
    EXPECT_FALSE(sink->connected());
    sink->AddRef();
    EXPECT_EQ(sink->Release(), 1u);
    sink->disconnect(); // harmless now

    // A source without the event interface, or without events at all, is refused.
    com::Ptr<Sample> other = Sample::create();
    EXPECT_EQ(sink->connect(other->identity(), ISample::iid), CONNECT_E_NOCONNECTION);
    auto deafSource = com::EventSink::create(std::vector<IID>{}, com::EventSink::Handler{});
    EXPECT_EQ(sink->connect(deafSource->identity(), DSampleEvents::iid), E_NOINTERFACE);
    EXPECT_FALSE(sink->connected());
}

TEST(EventSinkTest, AnswersOnlyTheIdentifiersItWasGiven)
{
    auto sink =
        com::EventSink::create(std::vector<IID>{IID_DSampleEventsOld}, com::EventSink::Handler{});
    com::Ptr<IDispatch> asEvents;
    EXPECT_EQ(sink->QueryInterface(IID_DSampleEventsOld, asEvents.putVoid()), S_OK);
    com::Ptr<IDispatch> other;
    EXPECT_EQ(sink->QueryInterface(DSampleEvents::iid, other.putVoid()), E_NOINTERFACE);
    // Without a handler an event is taken and ignored.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(asEvents->Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              S_OK);
}

} // namespace
