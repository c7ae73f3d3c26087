// SPDX-License-Identifier: MIT
// A compiled help file read into memory: its pages, pictures and style sheets by path, its
// context table and its title.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace htmlhelp {

class ChmArchive
{
public:
    // Null when the file is missing, damaged or too large.
    static std::shared_ptr<const ChmArchive> open(const QString& fileName);

    QString fileName() const { return m_fileName; }
    // Whether the file on disk is still the one read.
    bool isCurrent() const;

    // Paths start with '/'; case does not matter, as in the archive format.
    bool contains(const QString& path) const;
    std::optional<QByteArray> object(const QString& path) const;

    // The topic path (with any fragment) of a context number, if the file maps it to an
    // object it holds.
    std::optional<QString> topicForContext(std::uint32_t context) const;
    // A topic path given by a caller, checked and made absolute; empty when not in the file.
    std::optional<QString> topicForPath(const QString& path) const;

    QString title() const { return m_title; }
    QString defaultTopic() const { return m_defaultTopic; }

private:
    ChmArchive() = default;

    QString m_fileName;
    QDateTime m_modified;
    qint64 m_size = 0;
    QHash<QString, QByteArray> m_objects; // by lower-case path
    QString m_title;
    QString m_defaultTopic;
};

} // namespace htmlhelp
