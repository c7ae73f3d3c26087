// SPDX-License-Identifier: MIT
// zelvane-edit's criterion files: any text is read without a crash and refused, when it is, with
// a FileError or the engine's refusal only; a criterion that reads is written as a text that
// reads again to the same criterion and the same text, so that saving is stable.
//
// Input: the file's bytes.
#include "fuzzinput.h"
#include "servers.h"

#include "criterionfile.h"

#include <com/error.h>

namespace {

fuzz::Servers g_servers;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_servers.start({"faultkit", "zelvane"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    com::Ptr<ICriterion> criterion;
    try {
        criterion = zelvane_edit::criterionFromJson(text);
    } catch (const zelvane_edit::FileError& e) {
        fuzz::check(!e.message().isEmpty(), "a refusal without a message");
        return 0;
    } catch (const com::Error&) {
        return 0;
    }
    fuzz::check(static_cast<bool>(criterion), "no criterion and no fault");
    QByteArray once;
    QByteArray twice;
    try {
        once = zelvane_edit::criterionToJson(criterion.get());
        twice = zelvane_edit::criterionToJson(zelvane_edit::criterionFromJson(once).get());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: %s\n", e.what());
        fuzz::fail("a criterion that was read cannot be written and read back");
    }
    fuzz::check(once == twice, "saving twice gives two texts");
    criterion = nullptr;
    fuzz::check(g_servers.unused("zelvane"), "engine objects left alive");
    return 0;
}
