// SPDX-License-Identifier: MIT
// The topic view of a help window: pages, pictures and style sheets come out of the archive
// and nothing else is ever loaded.
#pragma once

#include <QTextBrowser>
#include <QUrl>

#include <memory>
#include <optional>

namespace htmlhelp {

class ChmArchive;

class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    void setArchive(std::shared_ptr<const ChmArchive> archive);
    const ChmArchive* archive() const { return m_archive.get(); }

    // The address of a topic path ("/sub/a.htm#part") inside the archive.
    static QUrl topicUrl(const QString& topic);

    QVariant loadResource(int type, const QUrl& name) override;

Q_SIGNALS:
    // A link that leaves the archive was clicked and not followed.
    void linkRefused(const QUrl& link);
    // A link into the archive names an object it does not hold.
    void topicMissing(const QUrl& link);

private:
    void followLink(const QUrl& link);
    std::optional<QUrl> insideArchive(const QUrl& link) const;

    std::shared_ptr<const ChmArchive> m_archive;
};

} // namespace htmlhelp
