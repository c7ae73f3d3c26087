// SPDX-License-Identifier: MIT
#include <htmlhelp/htmlhelp.h>

#include "chmarchive_p.h"
#include "helpwindow_p.h"

#include <i18n/i18n.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QThread>

#include <algorithm>
#include <map>

namespace htmlhelp {

namespace {

// One window per help file. Destroyed when the library is unloaded: the windows' code goes
// with it, so they must not outlive it.
class HelpWindows
{
public:
    ~HelpWindows() { closeAll(); }

    HelpWindow* find(const QString& file) const
    {
        const auto it = m_windows.find(file);
        return it == m_windows.end() ? nullptr : it->second.data();
    }

    void add(const QString& file, HelpWindow* window) { m_windows[file] = window; }

    void closeAll()
    {
        // The registry is emptied before any window is deleted. Deleting one window can take
        // another with it when that one is its child; its QPointer is then null, and deleting null
        // does nothing.
        auto windows = std::move(m_windows);
        m_windows.clear();
        // Widgets can only be destroyed on the application's thread while it exists; without
        // the application (gone at process exit) the process is ending anyway.
        if (!qApp || QThread::currentThread() != qApp->thread())
            return;
        for (auto& [file, window] : windows)
            delete window.data();
    }

private:
    std::map<QString, QPointer<HelpWindow>> m_windows;
};

HelpWindows& helpWindows()
{
    static HelpWindows windows;
    return windows;
}

bool onApplicationThread()
{
    // The cast also fails when there is no application object or only a non-GUI one, where widgets
    // cannot be created.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == qApp->thread();
}

// The caller's window from its QWidget* or its native id; only compared, never dereferenced
// unless it is one of the application's widgets.
QWidget* ownerWidget(void* owner)
{
    if (!owner)
        return nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        // The caller may pass any widget inside its window, so the enclosing top-level window is
        // returned.
        if (static_cast<void*>(widget) == owner)
            return widget->window();
    }
    for (QWidget* widget : widgets) {
        // internalWinId reads the id without creating a native window; it is 0 for widgets that
        // have none yet.
        if (widget->isWindow() && widget->internalWinId() &&
            widget->internalWinId() == reinterpret_cast<WId>(owner))
            return widget;
    }
    return nullptr;
}

struct Request
{
    QString file;
    QString topic; // from "file.chm::/topic"
};

Request splitFile(const char* file)
{
    Request request;
    const QString name = QFile::decodeName(file);
    if (const qsizetype separator = name.indexOf(QLatin1String("::")); separator >= 0) {
        request.file = name.left(separator);
        request.topic = name.mid(separator + 2);
    } else {
        request.file = name;
    }
    return request;
}

std::shared_ptr<const ChmArchive> archiveFor(const QString& file, HelpWindow* window)
{
    // Handing back the same pointer tells show that nothing changed, so the window keeps its
    // history.
    if (window && window->archive() && window->archive()->isCurrent())
        return window->archive();
    return ChmArchive::open(file);
}

// The help system's own word when a file cannot be opened: a message window beside the caller,
// one per file, which the caller does not wait for.
void tellCannotOpen(void* owner, const QString& file)
{
    const QString name = QDir::toNativeSeparators(file);
    const QString objectName = QStringLiteral("htmlHelpCannotOpen");
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName && w->property("helpFile").toString() == name &&
            w->isVisible()) {
            w->raise();
            w->activateWindow();
            return;
        }
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QObject::tr("Help"),
                                QObject::tr("Cannot open the file: %1").arg(name), QMessageBox::Ok,
                                ownerWidget(owner));
    box->setObjectName(objectName);
    box->setProperty("helpFile", name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    box->raise();
    box->activateWindow();
}

// A help file may carry its pages in other languages beside the English ones, in a folder
// named by the language ("topics/de/ctx5.htm" beside "topics/ctx5.htm"); the page of the
// process's language is shown where the file has it, under the same context number.
QString pageInLanguage(const ChmArchive& archive, const QString& topic)
{
    QString folder;
    switch (i18n::language()) {
    case i18n::Language::German:
        folder = QStringLiteral("de");
        break;
    case i18n::Language::French:
        folder = QStringLiteral("fr");
        break;
    case i18n::Language::English:
        return topic;
    }
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    const QString path = hash >= 0 ? topic.left(hash) : topic;
    const QString fragment = hash >= 0 ? topic.mid(hash) : QString();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString translated =
        path.left(slash + 1) + folder + QLatin1Char('/') + path.mid(slash + 1);
    return archive.contains(translated) ? translated + fragment : topic;
}

// A new help window lies wholly on the screen of its owner (the primary one without an owner),
// over the owner's middle where it fits, and no larger than the screen.
void placeOnOwnersScreen(QWidget* window, QWidget* owner)
{
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is the window manager's; before the first show only the style can guess it.
    QMargins frame;
    if (window->frameGeometry() != window->geometry()) {
        const QRect outer = window->frameGeometry(), inner = window->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    } else {
        const int border = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        frame = QMargins(border, border + window->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                         border, border);
    }
    const QSize room = area.size().shrunkBy(frame);
    window->resize(window->size().boundedTo(room));
    const QSize outer = window->size().grownBy(frame);
    QPoint at =
        owner ? owner->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2)
              : area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    // move() places the frame.
    window->move(at);
}

std::uintptr_t show(void* owner, const char* file, unsigned command, std::uintptr_t data)
{
    if (!file || !*file)
        return 0;
    const Request request = splitFile(file);
    const QFileInfo info(request.file);
    if (!info.isFile()) {
        tellCannotOpen(owner, request.file);
        return 0;
    }
    const QString path = info.canonicalFilePath();

    HelpWindow* window = helpWindows().find(path);
    const auto archive = archiveFor(path, window);
    if (!archive) {
        tellCannotOpen(owner, request.file);
        return 0;
    }

    std::optional<QString> topic;
    if (command == HH_HELP_CONTEXT) {
        if (data > 0xFFFFFFFFu)
            return 0;
        topic = archive->topicForContext(std::uint32_t(data));
        if (topic)
            topic = pageInLanguage(*archive, *topic);
    } else {
        QString asked =
            data ? QString::fromLocal8Bit(reinterpret_cast<const char*>(data)) : request.topic;
        topic = asked.isEmpty() ? std::optional(pageInLanguage(*archive, archive->defaultTopic()))
                                : archive->topicForPath(asked);
        if (topic && topic->isEmpty())
            topic.reset();
    }
    if (!topic)
        return 0;

    if (!window) {
        window = new HelpWindow(archive);
        window->setAttribute(Qt::WA_DeleteOnClose);
        helpWindows().add(path, window);
    } else if (window->archive() != archive) {
        window->setArchive(archive);
    }

    // Owned by the caller's window, so that a modal caller does not block it.
    QWidget* parent = ownerWidget(owner);
    if (parent && (parent == window || window->isAncestorOf(parent)))
        parent = window->parentWidget();
    if (window->parentWidget() != parent)
        window->setParent(parent, window->windowFlags() | Qt::Window);

    window->showTopic(*topic);
    const bool placing = !window->isVisible();
    if (placing)
        placeOnOwnersScreen(window, parent);
    window->show();
    // Again with the frame the window got, where the platform tells it at once.
    if (placing)
        placeOnOwnersScreen(window, parent);
    window->raise();
    window->activateWindow();
    return reinterpret_cast<std::uintptr_t>(window);
}

} // namespace

} // namespace htmlhelp

extern "C" HTMLHELP_EXPORT std::uintptr_t HtmlHelpA(void* owner, const char* file, unsigned command,
                                                    std::uintptr_t data)
{
    // No exception may cross the C interface; a failure is reported as 0.
    try {
        if (!htmlhelp::onApplicationThread())
            return 0;
        switch (command) {
        case HH_DISPLAY_TOPIC:
        case HH_HELP_CONTEXT:
            return htmlhelp::show(owner, file, command, data);
        case HH_CLOSE_ALL:
            // Here 0 is the ordinary answer and does not mean failure.
            htmlhelp::helpWindows().closeAll();
            return 0;
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}
