// SPDX-License-Identifier: MIT
// A host built in one build with the tree: creates an engine object through the registry and
// prints what it says of itself.
#include <com/com.h>
#include <zelvane/zelvane.h>

#include <cstdio>

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    try {
        CLSID clsid{};
        com::check(CLSIDFromProgID(u"Zelvane.DayIntervalCriterion", &clsid));
        com::Ptr<IDayIntervalCriterion> criterion;
        com::check(com::createInstance(clsid, criterion));
        com::check(criterion->put_DayInterval(3));
        com::Bstr description;
        com::check(criterion->get_Description(description.put()));
        std::printf("host: %s\n", description.utf8().c_str());
    } catch (const com::Error& e) {
        std::fprintf(stderr, "host: failed (0x%08X)\n", static_cast<unsigned>(e.code()));
        status = 1;
    }
    CoUninitialize();
    return status;
}
