// SPDX-License-Identifier: MIT
#include "shownmessage_p.h"

namespace faultlens {

namespace {

bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString shownMessage(std::u16string_view message)
{
    std::size_t kept = message.size();
    if (kept > std::size_t(shownMessageLength)) {
        // Reading message[kept] is in range, since this branch has a longer message.
        kept = std::size_t(shownMessageLength);
        // A character of two code units stays whole.
        if (QChar::isHighSurrogate(message[kept - 1]) && QChar::isLowSurrogate(message[kept]))
            --kept;
    }
    QString shown;
    shown.reserve(qsizetype(kept) + 32);
    std::size_t from = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        if (!isBidiControl(message[i]))
            continue;
        shown.append(QStringView(message.data() + from, qsizetype(i - from)));
        shown += QStringLiteral("<U+%1>").arg(uint(message[i]), 4, 16, QLatin1Char('0')).toUpper();
        from = i + 1;
    }
    shown.append(QStringView(message.data() + from, qsizetype(kept - from)));
    // The rest is counted in UTF-16 units: 65,540 units leave 4, or 5 when the cut stepped back
    // before a surrogate pair.
    if (kept < message.size())
        shown += QStringLiteral("... (%1 more characters)").arg(qulonglong(message.size() - kept));
    return shown;
}

} // namespace faultlens
