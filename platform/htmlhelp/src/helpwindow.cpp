// SPDX-License-Identifier: MIT
#include "helpwindow_p.h"

#include "chmarchive_p.h"
#include "helpbrowser_p.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace htmlhelp {

HelpWindow::HelpWindow(std::shared_ptr<const ChmArchive> archive, QWidget* parent)
    : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("htmlHelpWindow"));
    setAccessibleName(tr("Help"));
    resize(720, 540);

    auto* toolBar = addToolBar(tr("Navigation"));
    toolBar->setObjectName(QStringLiteral("navigationBar"));
    toolBar->setMovable(false);
    auto makeButton = [this, toolBar](const char* name, QStyle::StandardPixmap icon,
                                      const QString& text) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QLatin1String(name));
        button->setIcon(style()->standardIcon(icon));
        button->setText(text);
        button->setToolTip(text);
        button->setAccessibleName(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setEnabled(false);
        toolBar->addWidget(button);
        return button;
    };
    m_back = makeButton("backButton", QStyle::SP_ArrowBack, tr("Back"));
    m_forward = makeButton("forwardButton", QStyle::SP_ArrowForward, tr("Forward"));

    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(tr("Help topic"));
    setCentralWidget(m_browser);
    // Activating the window puts the reader in the topic's text, whichever window asked.
    setFocusProxy(m_browser);
    // The browser has the focus and would keep Escape and Ctrl+W to itself.
    m_browser->installEventFilter(this);

    statusBar()->setObjectName(QStringLiteral("statusLine"));
    statusBar()->setAccessibleName(tr("Status"));

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        statusBar()->clearMessage();
        updateTitle();
    });
    connect(m_browser, &HelpBrowser::linkRefused, this, [this](const QUrl& link) {
        tell(tr("This link leads out of the help file and was not opened: %1")
                 .arg(link.toDisplayString()));
    });
    connect(m_browser, &HelpBrowser::topicMissing, this, [this](const QUrl& link) {
        tell(tr("This topic is not in the help file: %1").arg(link.path()));
    });

    setArchive(std::move(archive));
}

void HelpWindow::setArchive(std::shared_ptr<const ChmArchive> archive)
{
    m_archive = std::move(archive);
    m_browser->setArchive(m_archive);
    m_browser->clearHistory();
}

void HelpWindow::showTopic(const QString& topic)
{
    const QUrl url = HelpBrowser::topicUrl(topic);
    // Asking again for the page on display reads it afresh, which matters when setArchive has just
    // put in a newer archive.
    if (url == m_browser->source())
        m_browser->reload();
    else
        m_browser->setSource(url);
    updateTitle();
}

void HelpWindow::updateTitle()
{
    // The page's title comes first, then the archive's, then the file name. With neither title,
    // "/docs/help.chm" gives "help.chm - Help". simplified() makes a title of nothing but white
    // space count as empty.
    QString title = m_browser->documentTitle().simplified();
    if (title.isEmpty() && m_archive)
        title = m_archive->title();
    if (title.isEmpty() && m_archive)
        title = QFileInfo(m_archive->fileName()).fileName();
    // Its own title, so that it is not taken for the window it documents.
    setWindowTitle(tr("%1 - Help").arg(title));
}

bool HelpWindow::isCloseKey(const QKeyEvent* event) const
{
    // Keys on the numeric pad carry KeypadModifier, which would otherwise defeat the exact
    // comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
           (event->key() == Qt::Key_W && modifiers == Qt::ControlModifier) ||
           event->matches(QKeySequence::Close);
}

// Handles key presses that reach the window itself, for example from a tool bar button; those
// aimed at the browser are caught earlier, in eventFilter.
void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (isCloseKey(event)) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_browser && event->type() == QEvent::KeyPress &&
        isCloseKey(static_cast<QKeyEvent*>(event))) {
        // With WA_DeleteOnClose set, close() only schedules the deletion, so the window is still
        // valid when this returns. Returning true keeps the key from the browser.
        close();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void HelpWindow::tell(const QString& message)
{
    statusBar()->showMessage(message);
}

} // namespace htmlhelp
