// The component's string table: labels of the details window and the default captions.
#include "resources_p.h"

#include <array>
#include <utility>

namespace faultlens {

namespace {

constexpr std::array<std::pair<int, const char16_t*>, 10> kStrings{{
    {101, u"More Information"},
    {102, u"Error Code"},
    {103, u"Additional Code"},
    {104, u"Additional Information"},
    {105, u"Applies To"},
    {106, u"Error Message"},
    {107, u"Severity"},
    {108, u"Type"},
    {109, u"Message Details"},
    {110, u"Messages"},
}};

} // namespace

QString loadString(int id)
{
    for (const auto& [key, text] : kStrings)
        if (key == id)
            return QString::fromUtf16(text);
    return {};
}

} // namespace faultlens
