// SPDX-License-Identifier: MIT
// The host the README's examples make: builds a new criterion in the editor, lets the engine
// check it, and says what became of it.
#include <com/com.h>
#include <zelvane_ui/zelvane_ui.h>

#include <cstdio>

// From the README.
bool editCriterion(com::Ptr<ICriterion>& criterion);
com::Ptr<ICriterion> newCriterion();
void useOwnHelp(_CriterionEditor* editor);
bool checkCriterion(ICriterion* criterion);
void reportError(const char16_t* message);

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 1;
    try {
        com::Ptr<ICriterion> none;
        if (editCriterion(none)) {
            std::fputs("readme_host: an empty criterion was not refused\n", stderr);
        } else if (com::Ptr<ICriterion> criterion = newCriterion()) {
            if (checkCriterion(criterion.get()) && editCriterion(criterion))
                std::puts("readme_host: the criterion was made, checked and edited");
            status = 0;
        } else {
            reportError(u"No criterion was made.");
        }
    } catch (const com::Error& e) {
        std::fprintf(stderr, "readme_host: failed (0x%08X)\n", static_cast<unsigned>(e.code()));
    }
    CoUninitialize();
    return status;
}
