// SPDX-License-Identifier: MIT
// Conversions between COM values and Qt ones, and reading properties of the error objects with
// a failure turned into com::Error, so that it ends the code that asked.
#pragma once

#include <com/bstr.h>
#include <com/error.h>
#include <ui/comstring.h>

#include "shownmessage_p.h"

#include <QString>

namespace faultlens {

using ui::toBstr;
using ui::toQString;

// `object->*getter` for a string property.
template <class I> QString getString(I* object, HRESULT (I::*getter)(BSTR*))
{
    com::Bstr value;
    com::check((object->*getter)(value.put()));
    return toQString(value.get());
}

// An error's message as the windows show it (shownMessage()), read without copying more of a
// huge message than is shown.
template <class I> QString getShownMessage(I* error)
{
    com::Bstr value;
    com::check(error->get_Message(value.put()));
    return shownMessage(com::view(value.get()));
}

// `object->*getter` for a number property.
template <class I, class T> T getValue(I* object, HRESULT (I::*getter)(T*))
{
    T value{};
    com::check((object->*getter)(&value));
    return value;
}

} // namespace faultlens
