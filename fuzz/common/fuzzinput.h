// SPDX-License-Identifier: MIT
// Reading a fuzz input as a stream of small decisions and texts. Every read succeeds: past the
// end of the input it gives zeros and empty texts, so a target never has to check.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzz {

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    std::size_t remaining() const { return m_size - m_pos; }

    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    bool flag() { return byte() & 1; }
    // 0 .. n-1 (n >= 1).
    unsigned pick(unsigned n) { return n ? byte() % n : 0; }

    template <class T> T raw()
    {
        T value{};
        const std::size_t n = std::min(sizeof(T), remaining());
        std::memcpy(&value, m_data + m_pos, n);
        m_pos += n;
        return value;
    }

    // Bytes up to (not including) the next `end` byte, or to the end of the input.
    std::string_view until(std::uint8_t end)
    {
        const std::size_t start = m_pos;
        while (m_pos < m_size && m_data[m_pos] != end)
            ++m_pos;
        std::string_view s(reinterpret_cast<const char*>(m_data + start), m_pos - start);
        if (m_pos < m_size)
            ++m_pos;
        return s;
    }

    // A text of at most `max` bytes, its length given by one byte of the input.
    std::string_view text(std::size_t max = 255)
    {
        const std::size_t n = std::min({std::size_t(byte()), max, remaining()});
        std::string_view s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }

    std::string_view rest()
    {
        std::string_view s(reinterpret_cast<const char*>(m_data + m_pos), remaining());
        m_pos = m_size;
        return s;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A broken promise of the code under test: report it and stop, so that libFuzzer keeps the
// input.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

} // namespace fuzz
