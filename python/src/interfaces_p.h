// SPDX-License-Identifier: MIT
// Interface names known to the module.
#pragma once

#include <com/com.h>

#include <string>
#include <vector>

namespace pyz {

struct NamedInterface
{
    std::string name;
    IID iid;
};

std::vector<NamedInterface>& knownInterfaces();

} // namespace pyz
