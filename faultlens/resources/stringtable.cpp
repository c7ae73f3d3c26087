// SPDX-License-Identifier: MIT
// The component's string table: labels of the details window and the default captions.
#include "resources_p.h"

#include "translation_p.h"

#include <QtGlobal>

#include <array>
#include <utility>

namespace faultlens {

namespace {

// QT_TRANSLATE_NOOP only marks a text for extraction and leaves the plain literal, which lets the
// table be constexpr. Its context must stay the one loadString() passes, or the translation is not
// found.
constexpr std::array<std::pair<int, const char*>, 10> kStrings{{
    {101, QT_TRANSLATE_NOOP("StringTable", "More Information")},
    {102, QT_TRANSLATE_NOOP("StringTable", "Error Code")},
    {103, QT_TRANSLATE_NOOP("StringTable", "Additional Code")},
    {104, QT_TRANSLATE_NOOP("StringTable", "Additional Information")},
    {105, QT_TRANSLATE_NOOP("StringTable", "Applies To")},
    {106, QT_TRANSLATE_NOOP("StringTable", "Error Message")},
    {107, QT_TRANSLATE_NOOP("StringTable", "Severity")},
    {108, QT_TRANSLATE_NOOP("StringTable", "Type")},
    {109, QT_TRANSLATE_NOOP("StringTable", "Message Details")},
    {110, QT_TRANSLATE_NOOP("StringTable", "Messages")},
}};

} // namespace

QString loadString(int id)
{
    // The ids are compared one by one, so entries need no order, and the text is translated at
    // each call rather than stored.
    for (const auto& [key, text] : kStrings)
        if (key == id)
            return translate("StringTable", text);
    return {};
}

} // namespace faultlens
