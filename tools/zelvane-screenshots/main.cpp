// SPDX-License-Identifier: MIT
// Opens the Date and Time Selection, Select Days and error list windows through the components'
// public interfaces, grabs each one into a PNG and closes it again; then the two dialogs once
// more with the preview on.
#include "criterionfile.h"
#include "editorhost.h"

#include <com/error.h>
#include <faultlens/faultlens.h>
#include <zelvane_ui/zelvane_ui.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Runs each window's action once the window is the active modal one.
class Script : public QObject
{
public:
    using Action = std::function<void(QWidget*)>;
    // Entries run strictly in the order they were added, each once, so a window that needs two
    // visits is registered twice.
    void on(const QString& title, Action a) { m_actions.push_back({title, std::move(a)}); }

    Script()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

private:
    // Each tick compares the active modal window with the next entry only, by title or by object
    // name. A mismatch leaves m_next alone, so the entry waits for a later tick. A match advances
    // m_next before the action runs, so the same window is not handled twice for one entry.
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || m_next >= m_actions.size() || !w->isVisible() ||
            (w->windowTitle() != m_actions[m_next].first &&
             w->objectName() != m_actions[m_next].first))
            return;
        // Run outside the timer's slot: an action that opens a nested modal window must not
        // block the polling that drives that window.
        QTimer::singleShot(0, w, [w, a = m_actions[m_next++].second] { a(w); });
    }

    QTimer m_timer;
    std::vector<std::pair<QString, Action>> m_actions;
    std::size_t m_next = 0;
};

// The button is found by object name among all descendants of the window. b->click() returns only
// after its directly connected slots have run, including a nested modal dialog one of them opens.
void click(QWidget* w, const char* name)
{
    if (auto* b = w->findChild<QAbstractButton*>(name))
        b->click();
    else
        std::fprintf(stderr, "zelvane-screenshots: no button %s in %s\n", name,
                     qPrintable(w->windowTitle()));
}

// A few holidays in the months the example criterion starts in, one of them on a day it would
// fire on, so the pictures show how the holiday treatment leaves it out.
com::Ptr<IHolidayCalendar> exampleHolidays()
{
    com::Ptr<IHolidayList> list;
    com::check(com::createInstance(CLSID_HolidayCalendar, list));
    const struct
    {
        // Whole days counted from 1899-12-30: 46405 is 17 more than 46388, so it falls on January
        // 18.
        DATE day;
        const char16_t* name;
    } days[] = {
        {46388, u"New Year's Day"},             // 2027-01-01
        {46405, u"Martin Luther King Jr. Day"}, // 2027-01-18
        {46433, u"Presidents' Day"},            // 2027-02-15
    };
    for (const auto& d : days)
        com::check(list->Add(d.day, com::Bstr(d.name).get()));
    return list.as<IHolidayCalendar>();
}

com::Ptr<ErrorItem> makeError(LONG severity, const char16_t* message)
{
    com::Ptr<ErrorItem> e;
    com::check(com::createInstance(CLSID_ErrorItem, e));
    com::check(e->put_Severity(severity));
    com::check(e->put_Message(com::Bstr(message).get()));
    return e;
}

// A dark palette of the Fusion style, as a user who chose a dark desktop has.
void useDarkPalette()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor window(53, 53, 53);
    const QColor disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    QApplication::setPalette(p);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options (-reverse, -style, ...) out of the arguments.
    QApplication app(argc, argv);
    QString out = QStringLiteral("docs/screenshots");
    bool greyscale = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--dark")
            useDarkPalette();
        else if (a == "--greyscale")
            greyscale = true;
        else
            out = QString::fromLocal8Bit(a);
    }
    QDir().mkpath(out);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto save = [&](QWidget* w, const QString& name) {
        QApplication::processEvents();
        const QString path = out + "/" + name;
        QPixmap shot;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // The whole window, its frame included: the window manager draws that in its own
            // time.
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 400)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            const QRect frame = w->frameGeometry();
            shot = w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        } else {
            shot = w->grab();
        }
        if (greyscale)
            shot = QPixmap::fromImage(shot.toImage().convertToFormat(QImage::Format_Grayscale8));
        if (!shot.save(path))
            std::fprintf(stderr, "zelvane-screenshots: cannot write %s\n", qPrintable(path));
        else
            std::printf("%s\n", qPrintable(path));
    };

    try {
        Script script;
        script.on("dlgDateType", [&](QWidget* w) {
            save(w, "date-time-selection.png");
            if (auto* list = w->findChild<QListWidget*>("daySpecificationList"))
                list->setCurrentRow(0);
            click(w, "daySpecEdit");
        });
        script.on("dlgDaySelect", [&](QWidget* w) {
            save(w, "select-days.png");
            click(w, "Cancel");
        });
        script.on("dlgDateType", [&](QWidget* w) { click(w, "Cancel"); });

        com::Ptr<ICriterion> criterion = zelvane_edit::readCriterionFile(ZELVANE_EXAMPLE_CRITERION);
        com::Ptr<_CriterionEditor> editor;
        com::check(com::createInstance(CLSID_CriterionEditor, editor));
        ICriterion* raw = criterion.detach();
        LONG result = 0;
        HRESULT hr = editor->EditCriterion(&raw, &result);
        criterion = com::Ptr<ICriterion>::adopt(raw);
        com::check(hr);

        // The same dialogs with the preview.
        script.on("dlgDateType", [&](QWidget* w) {
            // Let the preview catch up before the picture is taken.
            QTimer::singleShot(100, w, [&, w] {
                save(w, "date-time-selection-preview.png");
                if (auto* list = w->findChild<QListWidget*>("daySpecificationList"))
                    list->setCurrentRow(0);
                click(w, "daySpecEdit");
            });
        });
        script.on("dlgDaySelect", [&](QWidget* w) {
            QTimer::singleShot(100, w, [&, w] {
                save(w, "select-days-preview.png");
                click(w, "Cancel");
            });
        });
        script.on("dlgDateType", [&](QWidget* w) { click(w, "Cancel"); });
        auto options = editor.as<ICriterionEditorOptions>();
        if (!options)
            throw com::Error(E_NOINTERFACE, u"The editor has no options.");
        com::check(options->put_ShowPreview(VARIANT_TRUE));
        com::check(options->putref_Holidays(exampleHolidays().get()));
        criterion = zelvane_edit::readCriterionFile(ZELVANE_EXAMPLE_CRITERION);
        raw = criterion.detach();
        hr = editor->EditCriterion(&raw, &result);
        criterion = com::Ptr<ICriterion>::adopt(raw);
        com::check(hr);
        com::check(options->put_ShowPreview(VARIANT_FALSE));
        com::check(options->putref_Holidays(nullptr));

        com::Ptr<ErrorItems> errors;
        com::check(com::createInstance(CLSID_ErrorItems, errors));
        com::check(errors->Add(makeError(2, u"Day 30 is selected together with February, which "
                                            u"has no 30th day; February is skipped.")
                                   .get()));
        com::check(errors->Add(
            makeError(8, u"You must specify a positive number for the day interval.").get()));
        com::check(errors->Add(makeError(1, u"The criterion triggers on 24 days a year.").get()));
        script.on("ErrorList", [&](QWidget* w) {
            save(w, "error-list.png");
            click(w, "CancelButton");
        });
        com::Ptr<_Viewer> viewer;
        com::check(com::createInstance(CLSID_Viewer, viewer));
        ErrorItems* list = errors.detach();
        hr = viewer->ShowErrors(&list, &result);
        errors = com::Ptr<ErrorItems>::adopt(list);
        com::check(hr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvane-screenshots: %s\n", e.what());
        return 1;
    }
    CoUninitialize();
    return 0;
}
