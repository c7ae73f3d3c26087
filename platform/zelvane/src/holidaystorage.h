// SPDX-License-Identifier: MIT
// What a Zelvane.HolidayCalendar keeps in memory, for the engine's own tests: answered by the
// engine's calendars only, and no interface of the components.
#pragma once

#include <com/interfaces.h>

struct IHolidayStorage : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0x8E51A2C7, 0x3F04, 0x4B6D, {0xA9, 0x1E, 0x62, 0xC0, 0x5D, 0x17, 0xB8, 0x4F}};
    // The days kept (listed, removed and excluded ones) and the recurrence rules kept as rules.
    virtual HRESULT Stored(LONG* days, LONG* rules) = 0;

protected:
    ~IHolidayStorage() = default;
};
