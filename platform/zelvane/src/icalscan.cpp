// SPDX-License-Identifier: MIT
#include "icalscan.h"

#include <com/bstr.h>

namespace zelvane::ical {

namespace {

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::u16string number(std::size_t n)
{
    return com::utf8ToUtf16(std::to_string(n));
}

// Splits one unfolded line into name, parameters and value.
ContentLine parse(std::string_view line, std::size_t at)
{
    ContentLine out;
    out.line = at;
    std::size_t i = 0;
    while (i < line.size() && isNameChar(line[i]))
        ++i;
    if (i == 0 || i == line.size() || (line[i] != ':' && line[i] != ';'))
        throw ScanFault(at, u"it is not a property (NAME:value).");
    out.name = upper(line.substr(0, i));
    while (i < line.size() && line[i] == ';') {
        if (out.parameters.size() == kMaxParameters)
            throw ScanFault(at, u"the property has more than " + number(kMaxParameters) +
                                    u" parameters.");
        const std::size_t nameStart = ++i;
        while (i < line.size() && isNameChar(line[i]))
            ++i;
        Parameter p;
        p.name = upper(line.substr(nameStart, i - nameStart));
        if (i == line.size())
            break;
        if (p.name.empty() || line[i] != '=')
            throw ScanFault(at, u"a parameter is not NAME=value.");
        do {
            ++i; // '=' or ','
            if (i < line.size() && line[i] == '"') {
                const std::size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos)
                    throw ScanFault(at, u"a quoted parameter value is never closed.");
                p.values.emplace_back(line.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                const std::size_t start = i;
                while (i < line.size() && line[i] != ';' && line[i] != ':' && line[i] != ',')
                    ++i;
                p.values.emplace_back(line.substr(start, i - start));
            }
        } while (i < line.size() && line[i] == ',');
        out.parameters.push_back(std::move(p));
    }
    if (i >= line.size() || line[i] != ':')
        throw ScanFault(at, u"the property has no value.");
    out.value.assign(line.substr(i + 1));
    return out;
}

} // namespace

ScanFault::ScanFault(std::size_t line, std::u16string what)
    : std::runtime_error(com::utf16ToUtf8(what)), m_line(line), m_text(std::move(what))
{
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ContentLine::parameter(std::string_view wanted) const
{
    for (const Parameter& p : parameters)
        if (p.name == wanted)
            return p.values.empty() ? std::string() : upper(p.values.front());
    return {};
}

void scan(std::string_view text, const std::function<void(const ContentLine&)>& visit)
{
    if (text.size() > kMaxFileBytes)
        throw ScanFault(0, u"is larger than 64 MiB.");
    if (text.find('\0') != std::string_view::npos)
        throw ScanFault(0, u"is not an iCalendar file: it holds binary data.");
    struct Open
    {
        std::string name;
        std::size_t line;
        std::size_t properties = 0;
    };
    std::vector<Open> open;
    std::size_t components = 0;
    bool first = true;

    auto check = [&](std::string_view line, std::size_t at) {
        if (line.empty())
            return;
        if (first && upper(line) != "BEGIN:VCALENDAR")
            throw ScanFault(0,
                            u"is not an iCalendar file: it does not begin with BEGIN:VCALENDAR.");
        first = false;
        ContentLine content = parse(line, at);
        if (content.name == "BEGIN") {
            const std::string what = upper(content.value);
            if (open.empty() && what != "VCALENDAR")
                throw ScanFault(at, u"BEGIN:" + com::utf8ToUtf16(what) +
                                        u" stands outside BEGIN:VCALENDAR and END:VCALENDAR.");
            if (open.size() == kMaxDepth)
                throw ScanFault(at, u"components are nested more than " + number(kMaxDepth) +
                                        u" deep.");
            if (++components > kMaxComponents)
                throw ScanFault(at, u"the file has more than " + number(kMaxComponents) +
                                        u" components.");
            open.push_back({what, at});
            content.depth = open.size();
        } else if (content.name == "END") {
            const std::string what = upper(content.value);
            if (open.empty() || open.back().name != what)
                throw ScanFault(at, u"END:" + com::utf8ToUtf16(what) +
                                        u" does not close what was begun.");
            content.depth = open.size();
            open.pop_back();
        } else {
            if (open.empty())
                throw ScanFault(at, u"the property stands outside BEGIN:VCALENDAR and "
                                    u"END:VCALENDAR.");
            if (++open.back().properties > kMaxProperties)
                throw ScanFault(at, u"the component has more than " + number(kMaxProperties) +
                                        u" properties.");
            content.depth = open.size();
        }
        visit(content);
    };

    std::string logical;
    std::size_t lineNo = 0, logicalLine = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        if (raw.find('\r') != std::string_view::npos)
            throw ScanFault(lineNo, u"a line ends in a carriage return alone (CR); iCalendar "
                                    u"lines end in CRLF or LF.");
        if (lineNo == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF")
            raw.remove_prefix(3);
        if (raw.size() > kMaxLineBytes)
            throw ScanFault(lineNo, u"the line is longer than 1 MiB.");
        if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t') && !logical.empty()) {
            // A folded line continues the one before.
            if (logical.size() + raw.size() - 1 > kMaxLineBytes)
                throw ScanFault(logicalLine, u"the line is longer than 1 MiB.");
            logical.append(raw.substr(1));
            continue;
        }
        check(logical, logicalLine);
        logical.assign(raw);
        logicalLine = lineNo;
    }
    check(logical, logicalLine);
    if (first)
        throw ScanFault(0, u"is not an iCalendar file: it does not begin with BEGIN:VCALENDAR.");
    if (!open.empty())
        throw ScanFault(open.back().line,
                        u"BEGIN:" + com::utf8ToUtf16(open.back().name) + u" is never ended.");
}

} // namespace zelvane::ical
