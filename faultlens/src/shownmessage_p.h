// SPDX-License-Identifier: MIT
// A message as the windows show it. A message comes from the host's objects and may be huge or
// carry characters that reorder what the user reads; the object itself keeps it whole.
#pragma once

#include <QString>

#include <string_view>

namespace faultlens {

// Messages longer than this show their head and a note of the rest.
inline constexpr qsizetype shownMessageLength = 65536;

// At most the first 65,536 characters followed by "... (N more characters)", with every
// bidirectional embedding, override and isolate control (U+202A-U+202E, U+2066-U+2069) shown
// as its code point ("<U+202E>") instead of acting. Line breaks and tabs stay as they are.
QString shownMessage(std::u16string_view message);

} // namespace faultlens
