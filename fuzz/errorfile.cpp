// SPDX-License-Identifier: MIT
// faultlens-show's error files: any text is read without a crash; it is either refused with a
// place and a message, or read into errors whose every property is one the file may name, with
// a value of its kind.
//
// Input: the file's bytes.
#include "fuzzinput.h"

#include "errorfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const faultlens_show::ReadResult read = faultlens_show::parseErrors(text);
    if (!read.fault.isEmpty()) {
        fuzz::check(read.errors.empty(), "a refused file still gave errors");
        return 0;
    }
    for (const faultlens_show::ErrorRecord& record : read.errors) {
        for (const auto& [name, value] : record.properties) {
            if (faultlens_show::isTextProperty(name))
                fuzz::check(value.typeId() == QMetaType::QString, "a text property without a text");
            else
                fuzz::check(faultlens_show::isNumberProperty(name) &&
                                value.typeId() == QMetaType::Int,
                            "a property the file may not name");
        }
    }
    return 0;
}
