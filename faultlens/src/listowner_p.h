// SPDX-License-Identifier: MIT
// The viewer as the error list window sees it: the window reports its pressed button here
// while it closes. Only windows of this component call it.
#pragma once

#include <com/interfaces.h>

namespace faultlens {

struct IErrorListOwner : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0xCEBFA74E, 0xB91D, 0x4056, {0x8F, 0x3B, 0x1C, 0x79, 0x3F, 0xE1, 0x04, 0xA1}};
    // button: 1 OKButton, 2 CancelButton or any other way of closing.
    virtual HRESULT NotifyListClosed(SHORT* button) = 0;

protected:
    ~IErrorListOwner() = default;
};

} // namespace faultlens
