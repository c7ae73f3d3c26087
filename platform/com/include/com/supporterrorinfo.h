// SPDX-License-Identifier: MIT
// ISupportErrorInfo for every interface an object answers to, for a library whose members all set
// error info when they fail. Listed among the interfaces of com::Object (or mixed in).
#pragma once

#include <com/ptr.h>

namespace com {

template <class Derived> struct SupportsErrorInfo : ISupportErrorInfo
{
    using Base = ISupportErrorInfo;

    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
    {
        if (riid == IUnknown::iid || riid == ISupportErrorInfo::iid)
            return S_FALSE;
        com::Ptr<IUnknown> probe;
        return SUCCEEDED(static_cast<Derived*>(this)->QueryInterface(riid, probe.putVoid()))
                   ? S_OK
                   : S_FALSE;
    }

protected:
    ~SupportsErrorInfo() = default;
};

} // namespace com
