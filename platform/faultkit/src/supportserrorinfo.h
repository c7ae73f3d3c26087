// ISupportErrorInfo for every interface an object answers to: all members of this library set
// error info when they fail.
#pragma once

#include <com/ptr.h>

namespace faultkit {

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

} // namespace faultkit
