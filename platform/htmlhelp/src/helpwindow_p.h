// SPDX-License-Identifier: MIT
// The help window: a topic view with back and forward, and a status line that says why a
// link was not followed.
#pragma once

#include <QMainWindow>

#include <memory>

class QKeyEvent;
class QToolButton;

namespace htmlhelp {

class ChmArchive;
class HelpBrowser;

class HelpWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit HelpWindow(std::shared_ptr<const ChmArchive> archive, QWidget* parent = nullptr);

    const std::shared_ptr<const ChmArchive>& archive() const { return m_archive; }
    // A newer reading of the same file; the history is cleared, its topics may be gone.
    void setArchive(std::shared_ptr<const ChmArchive> archive);

    // Shows a topic path that the archive holds ("/a.htm#part").
    void showTopic(const QString& topic);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isCloseKey(const QKeyEvent* event) const;
    void updateTitle();
    void tell(const QString& message);

    std::shared_ptr<const ChmArchive> m_archive;
    HelpBrowser* m_browser = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
};

} // namespace htmlhelp
