// SPDX-License-Identifier: MIT
#include "chmarchive_p.h"

#include "chmformat_p.h"
#include "isolatedreader_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

namespace htmlhelp {

namespace {

// Everything a help window can show fits well below this; larger files are refused.
constexpr std::uint64_t maxArchiveContents = 128u * 1024 * 1024;

// One malformed sequence switches the whole string to Latin-1: the byte 0xE9 followed by 's' is
// not valid UTF-8, so the text is decoded again and reads "és".
QString textOf(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError())
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return text;
}

// The span borrows the array's buffer, so the array must stay alive and unmodified while the span
// is used.
std::span<const std::uint8_t> bytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())};
}

// What a help window may need: pages, pictures, style sheets and the tables under "/#".
// Folders and the search and index data under "/$" are left in the file.
bool isWanted(const ArchiveEntry& entry)
{
    // The size test comes first because front() and back() need a non-empty name. An object above
    // maxObjectSize is left out, whereas exceeding the total in open() refuses the whole file.
    return entry.name.size() > 1 && entry.name.front() == '/' && entry.name.back() != '/' &&
           entry.name.compare(0, 2, "/$") != 0 && entry.length <= maxObjectSize;
}

} // namespace

std::shared_ptr<const ChmArchive> ChmArchive::open(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 size = file.size();
    const auto layout = parseArchiveLayout(
        std::uint64_t(size), [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
            // seek() takes a signed offset, so a larger unsigned value would turn negative in the
            // cast.
            if (offset > std::uint64_t(std::numeric_limits<qint64>::max()) ||
                !file.seek(qint64(offset)))
                return false;
            // A short read counts as a failure, so the parser never works on a partly filled
            // buffer.
            return file.read(reinterpret_cast<char*>(out.data()), qint64(out.size())) ==
                   qint64(out.size());
        });
    if (!layout)
        return nullptr;

    std::vector<std::string> names;
    std::uint64_t total = 0;
    for (const ArchiveEntry& entry : layout->entries) {
        if (!isWanted(entry))
            continue;
        // The sum is tested after each addition, so an oversized archive is refused before its
        // objects are read.
        total += entry.length;
        if (total > maxArchiveContents)
            return nullptr;
        names.push_back(entry.name);
    }

    IsolatedReadLimits limits;
    limits.maxObject = maxObjectSize;
    limits.maxTotal = maxArchiveContents;
    const auto objects =
        readObjectsIsolated(QFile::encodeName(fileName).toStdString(), names, limits);
    if (!objects)
        return nullptr;

    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<ChmArchive> archive(new ChmArchive);
    const QFileInfo info(fileName);
    archive->m_fileName = fileName;
    archive->m_modified = info.lastModified();
    archive->m_size = info.size();
    for (const auto& [name, contents] : *objects) {
        archive->m_objects.insert(textOf(name).toLower(),
                                  QByteArray(contents.data(), qsizetype(contents.size())));
    }
    // This must follow the loop above, because object() and topicForPath() search the map it
    // fills. A default topic that is not in the map leaves m_defaultTopic empty.
    if (const auto system = archive->object(QStringLiteral("/#SYSTEM"))) {
        const SystemInfo info = parseSystem(bytesOf(*system));
        archive->m_title = textOf(info.title);
        if (auto topic = archive->topicForPath(textOf(info.defaultTopic)))
            archive->m_defaultTopic = *topic;
    }
    return archive;
}

bool ChmArchive::isCurrent() const
{
    const QFileInfo info(m_fileName);
    return info.exists() && info.size() == m_size && info.lastModified() == m_modified;
}

bool ChmArchive::contains(const QString& path) const
{
    return m_objects.contains(path.toLower());
}

std::optional<QByteArray> ChmArchive::object(const QString& path) const
{
    const auto it = m_objects.constFind(path.toLower());
    if (it == m_objects.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> ChmArchive::topicForContext(std::uint32_t context) const
{
    // Both tables are needed: "/#IVB" pairs a context number with an offset into "/#STRINGS",
    // where the topic name is stored.
    const auto ivb = object(QStringLiteral("/#IVB"));
    const auto strings = object(QStringLiteral("/#STRINGS"));
    if (!ivb || !strings)
        return std::nullopt;
    const auto topic =
        resolveContext(bytesOf(*ivb), bytesOf(*strings), context, [this](std::string_view path) {
            return contains(QString::fromUtf8(path.data(), qsizetype(path.size())));
        });
    if (!topic)
        return std::nullopt;
    return textOf(*topic);
}

std::optional<QString> ChmArchive::topicForPath(const QString& path) const
{
    // For example, "sub\..\A.htm#part" becomes "sub/../A.htm" with "#part" set aside, then
    // "/A.htm" after cleaning, and the result is "/A.htm#part" if the object exists. The caller's
    // letter case is kept in the result.
    QString topic = path.trimmed();
    topic.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString fragment;
    if (const qsizetype hash = topic.indexOf(QLatin1Char('#')); hash >= 0) {
        fragment = topic.mid(hash);
        topic.truncate(hash);
    }
    // A bare "#part" ends here; once the slash is prepended below, the path would no longer be
    // empty.
    if (topic.isEmpty())
        return std::nullopt;
    topic = QDir::cleanPath(QLatin1Char('/') + topic);
    if (!contains(topic))
        return std::nullopt;
    return topic + fragment;
}

} // namespace htmlhelp
