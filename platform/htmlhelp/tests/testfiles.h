// SPDX-License-Identifier: MIT
// Files the tests share: the compiled test help file and small helpers to copy and damage it.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace htmlhelp::test {

inline const std::string helpFile = HTMLHELP_TEST_HELPFILE;
inline const std::string helpLibrary = HTMLHELP_TEST_LIBRARY;
inline const std::string outputDir = HTMLHELP_TEST_OUTPUT_DIR;

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

inline std::span<const std::uint8_t> bytes(const std::string& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

inline std::uint64_t get64(const std::string& data, std::size_t at)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | std::uint8_t(data.at(at + std::size_t(i)));
    return v;
}

inline void put32(std::string& data, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data.at(at + std::size_t(i)) = char((v >> (8 * i)) & 0xff);
}

inline void put64(std::string& data, std::size_t at, std::uint64_t v)
{
    put32(data, at, std::uint32_t(v));
    put32(data, at + 4, std::uint32_t(v >> 32));
}

struct DamagedFile
{
    std::string name;
    std::string data;
};

// Copies of a compiled help file with one fault each in its header, directory or compressed
// section tables: every one must be refused before the archive library sees it.
std::vector<DamagedFile> structurallyDamagedCopies(const std::string& original);

} // namespace htmlhelp::test
