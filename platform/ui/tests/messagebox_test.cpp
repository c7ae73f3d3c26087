// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <ui/handlerguard.h>
#include <ui/messagebox.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

class MessageBoxTest : public uitest::UiTest
{
};

// What the user saw in the last box.
struct Seen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Captions without their mnemonic mark, in alphabetical order.
    QStringList buttons;
};

// Answers the next box by pressing the button captioned `press`, or Escape when it is empty; the
// driver handed back must live until the box has been answered.
std::unique_ptr<testsupport::ModalDriver> answerNextBox(Seen& seen,
                                                        const QString& press = QStringLiteral("OK"))
{
    auto driver = std::make_unique<testsupport::ModalDriver>();
    // The callback runs after this function has returned. It refers to the caller's Seen, which
    // must therefore outlive the driver, but copies the caption, as a default argument would be
    // gone by then.
    driver->whenModal([&seen, press](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            ADD_FAILURE() << "not a message box";
            // The window is closed even on failure, because the call under test returns only once
            // its modal loop ends.
            w->close();
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        QAbstractButton* pressed = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            // A caption such as "&Yes" becomes "Yes". text() returns a copy, so the button itself
            // is unchanged.
            seen.buttons << b->text().remove(u'&');
            if (seen.buttons.back() == press)
                pressed = b;
        }
        // Button order differs between platform styles, so sorting lets the expected lists be
        // written alphabetically.
        seen.buttons.sort();
        if (press.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (pressed) {
            pressed->click();
        } else {
            ADD_FAILURE() << "no button " << press.toStdString();
            // Without this, a missing button would leave the test waiting in the box.
            box->reject();
        }
    });
    return driver;
}

// Escape answers Cancel where there is such a button, No for Yes/No, and OK when OK is alone. The
// expected captions also show that the box has no further buttons.
TEST_F(MessageBoxTest, AnswersTheCodeOfThePressedButton)
{
    struct Case
    {
        const char* name;
        ui::MsgButtons buttons;
        QString press; // empty: Escape
        QStringList shown;
        int result;
    };
    // clang-format off
    const Case cases[] = {
        {"OK", ui::MsgButtons::Ok, "OK", {"OK"}, ui::MsgOk},
        {"OK with Escape", ui::MsgButtons::Ok, "", {"OK"}, ui::MsgOk},
        {"Cancel of OK/Cancel", ui::MsgButtons::OkCancel, "Cancel", {"Cancel", "OK"}, ui::MsgCancel},
        {"Escape of OK/Cancel", ui::MsgButtons::OkCancel, "", {"Cancel", "OK"}, ui::MsgCancel},
        {"Yes", ui::MsgButtons::YesNo, "Yes", {"No", "Yes"}, ui::MsgYes},
        {"Escape of Yes/No", ui::MsgButtons::YesNo, "", {"No", "Yes"}, ui::MsgNo},
        {"Retry", ui::MsgButtons::AbortRetryIgnore, "Retry", {"Abort", "Ignore", "Retry"}, ui::MsgRetry},
        {"Abort", ui::MsgButtons::AbortRetryIgnore, "Abort", {"Abort", "Ignore", "Retry"}, ui::MsgAbort},
        {"No of Yes/No/Cancel", ui::MsgButtons::YesNoCancel, "No", {"Cancel", "No", "Yes"}, ui::MsgNo},
        {"Escape of Retry/Cancel", ui::MsgButtons::RetryCancel, "", {"Cancel", "Retry"}, ui::MsgCancel},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        // The driver is armed before the call and held in a variable to the end of the pass; as a
        // temporary it would be destroyed before the box opened.
        const auto driver = answerNextBox(seen, c.press);
        EXPECT_EQ(ui::messageBox(nullptr, QStringLiteral("text"), QStringLiteral("title"),
                                 ui::MsgIcon::Question, c.buttons),
                  c.result);
        EXPECT_EQ(seen.buttons, c.shown);
    }
}

TEST_F(MessageBoxTest, ShowsTextTitleAndIcon)
{
    struct Case
    {
        ui::MsgIcon icon;
        QMessageBox::Icon shown;
    };
    // Exclamation is the one icon that has a different name in Qt, Warning.
    const Case cases[] = {
        {ui::MsgIcon::Critical, QMessageBox::Critical},
        {ui::MsgIcon::Question, QMessageBox::Question},
        {ui::MsgIcon::Exclamation, QMessageBox::Warning},
        {ui::MsgIcon::Information, QMessageBox::Information},
        {ui::MsgIcon::None, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        Seen seen;
        const auto driver = answerNextBox(seen);
        ui::messageBox(nullptr, QStringLiteral("The help file could not be found."),
                       QStringLiteral("Help Not Available"), c.icon);
        EXPECT_EQ(seen.title, QStringLiteral("Help Not Available"));
        EXPECT_EQ(seen.text, QStringLiteral("The help file could not be found."));
        EXPECT_EQ(seen.icon, c.shown);
    }
}

TEST_F(MessageBoxTest, EnterPressesTheChosenDefaultButton)
{
    testsupport::ModalDriver driver;
    // Return goes to the box and not to a chosen button, so the answer shows which button is the
    // default.
    driver.whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    // The last argument counts buttons from 0: Yes is 0, No is 1 and Cancel is 2. Counted from 1,
    // it would have answered No.
    EXPECT_EQ(ui::messageBox(nullptr, QStringLiteral("Save?"), QStringLiteral("t"),
                             ui::MsgIcon::Question, ui::MsgButtons::YesNoCancel, 2),
              ui::MsgCancel);
}

class HandlerGuard : public uitest::UiTest
{
};

TEST_F(HandlerGuard, FailuresAreShownTitledWithTheComponent)
{
    struct Case
    {
        const char* name;
        std::function<HRESULT()> handler;
        QString text;
    };
    // A com::Error and a failed HRESULT keep their own code. A standard exception has none and is
    // shown as E_FAIL, 0x80004005, with its what() text; any other thrown type gives E_UNEXPECTED,
    // 0x8000FFFF. A blank line parts the code from the description.
    const Case cases[] = {
        {"a com::Error",
         []() -> HRESULT {
             throw com::Error(static_cast<HRESULT>(0xC000A416),
                              u"Invalid criterion type specified");
         },
         QStringLiteral("Error 0xC000A416\n\nInvalid criterion type specified")},
        {"a standard exception", []() -> HRESULT { throw std::runtime_error("The disk is full."); },
         QStringLiteral("Error 0x80004005\n\nThe disk is full.")},
        {"a failed HRESULT with error info",
         [] { return com::setError(E_INVALIDARG, u"The number of days must be positive."); },
         QStringLiteral("Error 0x80070057\n\nThe number of days must be positive.")},
        {"something that is no exception", []() -> HRESULT { throw 42; },
         QStringLiteral("Error 0x8000FFFF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        const auto driver = answerNextBox(seen);
        ui::guardHandler(nullptr, QStringLiteral("Faultlens"),
                         c.handler); // returns: nothing escaped
        EXPECT_EQ(seen.title, QStringLiteral("Faultlens"));
        // The comparison covers the start alone, so the box may add more below, also where the
        // code has no description.
        EXPECT_TRUE(seen.text.startsWith(c.text)) << seen.text.toStdString();
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    }
}

TEST_F(HandlerGuard, SuccessShowsNothing)
{
    int ran = 0;
    // Handlers may return nothing or an HRESULT, and both forms are called once.
    ui::guardHandler(nullptr, QStringLiteral("Faultlens"), [&] { ++ran; });
    ui::guardHandler(nullptr, QStringLiteral("Faultlens"), [&] {
        ++ran;
        // S_FALSE is not zero but still a success code, so a comparison with S_OK would wrongly
        // report it. No driver is armed here, as no box may open.
        return S_FALSE;
    });
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HandlerGuard, ComponentNameComesFromTheWindow)
{
    QWidget window;
    QWidget child(&window);
    ui::setComponentName(&window, QStringLiteral("ZelvaneUI"));
    // The name was set on the window, so asking the child has to search up through its parents.
    EXPECT_EQ(ui::componentName(&child), QStringLiteral("ZelvaneUI"));

    Seen seen;
    const auto driver = answerNextBox(seen);
    // This form takes no title; it looks the name up from the widget passed in.
    ui::guardHandler(&child, [] { throw std::runtime_error("x"); });
    EXPECT_EQ(seen.title, QStringLiteral("ZelvaneUI"));
}

TEST_F(HandlerGuard, ErrorTextWithoutDescription)
{
    // A description of blanks counts as none. "Error " and the ten characters of the code make the
    // 16 compared, which leaves open what follows them.
    EXPECT_EQ(ui::handlerErrorText(static_cast<HRESULT>(0x800A0005), QStringLiteral("  ")).left(16),
              QStringLiteral("Error 0x800A0005"));
    EXPECT_EQ(ui::handlerErrorText(E_FAIL, QStringLiteral("Bad")),
              QStringLiteral("Error 0x80004005\n\nBad"));
}

} // namespace
