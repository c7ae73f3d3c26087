// SPDX-License-Identifier: MIT
#include "errorfile.h"

#include "translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>
#include <cmath>
#include <limits>

namespace faultlens_show {

namespace {

constexpr std::array kTextProperties{
    "Message",        "HelpFile", "Source", "Tag", "AppliesTo", "AdditionalInformation",
    "AppliesToDetail"};
constexpr std::array kNumberProperties{"Severity", "ErrorCode", "AdditionalCode", "HelpContext"};

// The comparison is exact, case included: "message" does not match "Message".
template <std::size_t N> bool contains(const std::array<const char*, N>& names, const QString& name)
{
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// The parser's fault at a byte offset, with its line and column (from 1).
QString parseFault(const QByteArray& text, qsizetype offset, const QString& what)
{
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return translate("faultlens-show", "line %1, column %2: %3")
        .arg(QString::number(line), QString::number(column), what);
}

std::optional<qint32> toNumber(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The range is tested before the cast, because converting a double that does not fit is
        // undefined. 8.0 passes; 8.5 and 2147483648 are refused.
        if (d != std::floor(d) || d < std::numeric_limits<qint32>::min() ||
            d > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return static_cast<qint32>(d);
    }
    if (value.isString()) {
        const QString s = value.toString();
        // The size includes the prefix, so 3 to 10 characters leave one to eight after "0x".
        if (!s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || s.size() < 3 ||
            s.size() > 10)
            return std::nullopt;
        bool ok = false;
        const uint bits = s.mid(2).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // The bits are kept and the sign follows from them: "0xC000A408" becomes -1073699832.
        return static_cast<qint32>(bits);
    }
    return std::nullopt;
}

} // namespace

bool isTextProperty(const QString& name)
{
    return contains(kTextProperties, name);
}
bool isNumberProperty(const QString& name)
{
    return contains(kNumberProperties, name);
}

ReadResult parseErrors(const QByteArray& json)
{
    ReadResult result;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        result.fault = parseFault(json, error.offset, error.errorString());
        return result;
    }
    if (!document.isArray()) {
        result.fault = translate("faultlens-show", "line 1: the file must hold an array of errors");
        return result;
    }
    const QJsonArray array = document.array();
    // An empty array passes, with no errors and no fault.
    for (qsizetype i = 0; i < array.size(); ++i) {
        // Messages count errors from 1, the array from 0.
        const QString index = QString::number(i + 1);
        if (!array[i].isObject()) {
            result.fault = translate("faultlens-show", "error %1: must be an object").arg(index);
            result.errors.clear();
            return result;
        }
        ErrorRecord record;
        const QJsonObject object = array[i].toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString name = it.key();
            if (isTextProperty(name)) {
                if (!it.value().isString()) {
                    result.fault = translate("faultlens-show", "error %1, \"%2\": must be a text")
                                       .arg(index, name);
                    result.errors.clear();
                    return result;
                }
                record.properties.emplace_back(name, it.value().toString());
            } else if (isNumberProperty(name)) {
                const std::optional<qint32> number = toNumber(it.value());
                if (!number) {
                    result.fault = translate("faultlens-show",
                                             "error %1, \"%2\": must be a whole 32-bit number "
                                             "or a \"0x...\" hexadecimal text")
                                       .arg(index, name);
                    result.errors.clear();
                    return result;
                }
                // Stored as exactly qint32, the type that setProperty in showerrors.cpp reads
                // back.
                record.properties.emplace_back(name, QVariant::fromValue(*number));
            } else {
                result.fault =
                    translate("faultlens-show", "error %1, \"%2\": is not a property of an error")
                        .arg(index, name);
                result.errors.clear();
                return result;
            }
        }
        result.errors.push_back(std::move(record));
    }
    return result;
}

} // namespace faultlens_show
