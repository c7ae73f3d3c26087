// SPDX-License-Identifier: MIT
// The error file of faultlens-show: a JSON array of objects, one per error, whose members are
// ErrorItem property names:
//
//     [
//       {"Severity": 8, "ErrorCode": "0xC000A408", "Message": "You must specify ...",
//        "HelpFile": "/usr/share/help/app.chm", "HelpContext": 1020},
//       {"Severity": 2, "Message": "Day 30 never occurs in February.",
//        "AppliesTo": "Monthly report", "AppliesToDetail": "day specification 2"}
//     ]
//
// Texts: Message, HelpFile, Source, Tag, AppliesTo, AdditionalInformation, AppliesToDetail.
// Numbers (32-bit): Severity, ErrorCode, AdditionalCode, HelpContext; a whole number, or a
// string "0x..." of up to eight hexadecimal digits read as a 32-bit pattern. Members not
// given keep the new error's empty text or 0; any other member name is a fault.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace faultlens_show {

struct ErrorRecord
{
    // Property name -> QString (texts) or qint32 (numbers).
    std::vector<std::pair<QString, QVariant>> properties;
};

struct ReadResult
{
    std::vector<ErrorRecord> errors;
    // Empty on success; otherwise what is wrong and where ("line 3, column 14: ...",
    // "error 2, \"Severity\": ...").
    QString fault;
};

ReadResult parseErrors(const QByteArray& json);

bool isTextProperty(const QString& name);
bool isNumberProperty(const QString& name);

} // namespace faultlens_show
