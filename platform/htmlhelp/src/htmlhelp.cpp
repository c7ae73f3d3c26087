// SPDX-License-Identifier: MIT
#include <htmlhelp/htmlhelp.h>

#include "chmarchive_p.h"
#include "helpwindow_p.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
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
        if (static_cast<void*>(widget) == owner)
            return widget->window();
    }
    for (QWidget* widget : widgets) {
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
    if (window && window->archive() && window->archive()->isCurrent())
        return window->archive();
    return ChmArchive::open(file);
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
    if (!info.isFile())
        return 0;
    const QString path = info.canonicalFilePath();

    HelpWindow* window = helpWindows().find(path);
    const auto archive = archiveFor(path, window);
    if (!archive)
        return 0;

    std::optional<QString> topic;
    if (command == HH_HELP_CONTEXT) {
        if (data > 0xFFFFFFFFu)
            return 0;
        topic = archive->topicForContext(std::uint32_t(data));
    } else {
        QString asked =
            data ? QString::fromLocal8Bit(reinterpret_cast<const char*>(data)) : request.topic;
        topic =
            asked.isEmpty() ? std::optional(archive->defaultTopic()) : archive->topicForPath(asked);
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
    try {
        if (!htmlhelp::onApplicationThread())
            return 0;
        switch (command) {
        case HH_DISPLAY_TOPIC:
        case HH_HELP_CONTEXT:
            return htmlhelp::show(owner, file, command, data);
        case HH_CLOSE_ALL:
            htmlhelp::helpWindows().closeAll();
            return 0;
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}
