// SPDX-License-Identifier: MIT
#include "helpbrowser_p.h"

#include "chmarchive_p.h"
#include "pagebounds_p.h"

#include <ui/unfocusedaccessible.h>

#include <QFileInfo>
#include <QTextDocument>

namespace htmlhelp {

namespace {

const QString archiveScheme = QStringLiteral("chm");

} // namespace

namespace {

// The text's viewport hands the focus to the text and reports having it; a screen reader would
// land on that unnamed part instead of the topic.
QAccessibleInterface* viewportAccessible(const QString& key, QObject* object)
{
    if (key != QLatin1String("QWidget") || !object || !object->isWidgetType() ||
        !qobject_cast<HelpBrowser*>(object->parent()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (static_cast<HelpBrowser*>(object->parent())->viewport() != widget)
        return nullptr;
    return new ui::UnfocusedAccessible(widget, QAccessible::Client);
}

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(viewportAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The scroll area made its viewport before the factory could answer for it.
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(viewport());
        iface && !dynamic_cast<ui::UnfocusedAccessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    // Every click comes to followLink, which decides; nothing opens on its own.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

// Does not reload the page on display; only later requests are answered from the new archive.
void HelpBrowser::setArchive(std::shared_ptr<const ChmArchive> archive)
{
    m_archive = std::move(archive);
}

QUrl HelpBrowser::topicUrl(const QString& topic)
{
    // The fragment is split off by hand because setPath takes '#' as part of the path. "a.htm#x"
    // becomes path "/a.htm" and fragment "x".
    QString path = topic;
    QString fragment;
    if (const qsizetype hash = path.indexOf(QLatin1Char('#')); hash >= 0) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    QUrl url;
    url.setScheme(archiveScheme);
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (!m_archive)
        return {};
    QUrl url = name;
    if (url.isRelative()) {
        const QUrl base = document()->baseUrl();
        url = (base.isEmpty() ? source() : base).resolved(name);
    }
    if (url.scheme() != archiveScheme)
        return {};
    const auto data = m_archive->object(url.path(QUrl::FullyDecoded));
    if (!data)
        return {};
    switch (type) {
    case QTextDocument::HtmlResource:
        return readPage(*data);
    case QTextDocument::StyleSheetResource:
        return QString::fromUtf8(*data);
    default:
        return *data;
    }
}

std::optional<QUrl> HelpBrowser::insideArchive(const QUrl& link) const
{
    // "help.chm::/a.htm", "ms-its:help.chm::/a.htm": a topic of a file, followed when the
    // file is this one.
    const QString text = link.toString();
    // QUrl would read "help.chm" in "help.chm::/a.htm" as a scheme, so the link is taken apart as
    // text.
    if (const qsizetype separator = text.indexOf(QLatin1String("::")); separator >= 0) {
        QString file = text.left(separator);
        for (const QLatin1String prefix :
             {QLatin1String("mk:@MSITStore:"), QLatin1String("ms-its:"), QLatin1String("its:")}) {
            if (file.startsWith(prefix, Qt::CaseInsensitive)) {
                file = file.mid(prefix.size());
                break;
            }
        }
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Folder and case are ignored: with help.chm open, "ms-its:docs/Help.chm::/a.htm" leaves
        // "docs/Help.chm", whose file name matches, and gives path "/a.htm".
        const QString ours = QFileInfo(m_archive->fileName()).fileName();
        if (QFileInfo(file).fileName().compare(ours, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return topicUrl(text.mid(separator + 2));
    }
    const QUrl resolved = link.isRelative() ? source().resolved(link) : link;
    if (resolved.scheme() != archiveScheme)
        return std::nullopt;
    return resolved;
}

void HelpBrowser::followLink(const QUrl& link)
{
    // insideArchive dereferences m_archive, so this check has to come first.
    if (!m_archive)
        return;
    const auto target = insideArchive(link);
    if (!target) {
        Q_EMIT linkRefused(link);
        return;
    }
    if (!m_archive->contains(target->path(QUrl::FullyDecoded))) {
        Q_EMIT topicMissing(*target);
        return;
    }
    setSource(*target);
}

} // namespace htmlhelp
