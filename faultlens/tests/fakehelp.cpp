// SPDX-License-Identifier: MIT
// A stand-in for the help library: HtmlHelpA records its calls for the tests to read.
#include <cstdint>
#include <cstring>

namespace {
// Keeps the arguments of the latest HtmlHelpA call in one static record and counts the calls. The
// exported getters read that record back, so a second call overwrites what the first left and only
// the count shows both.
struct Call
{
    void* owner;
    char file[1024];
    unsigned command;
    std::uintptr_t data;
};
Call g_last{};
int g_count = 0;
} // namespace

#define FAKEHELP_EXPORT extern "C" __attribute__((visibility("default")))

FAKEHELP_EXPORT std::uintptr_t HtmlHelpA(void* owner, const char* file, unsigned command,
                                         std::uintptr_t data)
{
    g_last.owner = owner;
    // Copies at most 1023 bytes, so the last byte of the zero-initialised array stays the
    // terminator; a null file is recorded as an empty name.
    std::strncpy(g_last.file, file ? file : "", sizeof g_last.file - 1);
    g_last.command = command;
    g_last.data = data;
    ++g_count;
    return 0;
}

FAKEHELP_EXPORT int fakeHelpCount()
{
    return g_count;
}
FAKEHELP_EXPORT const char* fakeHelpFile()
{
    return g_last.file;
}
FAKEHELP_EXPORT unsigned fakeHelpCommand()
{
    return g_last.command;
}
FAKEHELP_EXPORT std::uintptr_t fakeHelpData()
{
    return g_last.data;
}
FAKEHELP_EXPORT void* fakeHelpOwner()
{
    return g_last.owner;
}
