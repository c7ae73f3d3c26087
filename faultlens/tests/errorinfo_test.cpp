// SPDX-License-Identifier: MIT
// The details window: its text, built field by field, and how the window behaves.
#include "errorinfo_p.h"
#include "fakes.h"
#include "testutil.h"

#include <testsupport/focus.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using fakes::ErrorFields;
using fakes::FakeError;

namespace {

const QString kDayInterval =
    QStringLiteral("You must specify a positive number for the day interval.");

// Puts together the five lines that a details text starts with. The number of tabs depends on the
// label's length so that the values line up, and each line, the last included, ends in CR LF, so
// an Applies To line can be appended directly.
QString fiveLines(const QString& code, const QString& message, const QString& severity,
                  const QString& additionalCode, const QString& information)
{
    return QStringLiteral("Error Code\t\t") + code + QStringLiteral("\r\n") +
           QStringLiteral("Error Message\t\t") + message + QStringLiteral("\r\n") +
           QStringLiteral("Severity\t\t\t") + severity + QStringLiteral("\r\n") +
           QStringLiteral("Additional Code\t\t") + additionalCode + QStringLiteral("\r\n") +
           QStringLiteral("Additional Information\t") + information + QStringLiteral("\r\n");
}

TEST(DetailsText, IsBuiltLineByLineExactly)
{
    // Fields a case leaves out keep the defaults of ErrorFields; the last case relies on this for
    // its code of 0 and its empty message.
    struct Case
    {
        const char* name;
        ErrorFields fields;
        QString expected;
    };
    // The code is shown as unsigned hexadecimal: -1073699832 + 4294967296 = 3221267464, which is
    // C000A408.
    const QString zeroError = fiveLines(QStringLiteral("C000A408"), kDayInterval,
                                        QStringLiteral("Error (this problem must be fixed)"),
                                        QStringLiteral("0"), QString());
    // Codes have no leading zeros (255 gives FF) and the additional code is signed decimal (-42).
    // A severity without a text, such as 3 or 4, leaves its line in place with an empty value.
    // Applies To appears when at least one of its two fields is set, has no line end, and puts a
    // space before the bracket even when just the detail is given.
    const Case cases[] = {
        {"negative code in two's complement, five lines",
         {.severity = 8, .message = kDayInterval, .errorCode = -1073699832},
         zeroError},
        {"severity 4 has no text",
         {.severity = 4, .message = QStringLiteral("m"), .errorCode = 255},
         fiveLines(QStringLiteral("FF"), QStringLiteral("m"), QString(), QStringLiteral("0"),
                   QString())},
        {"only the detail: a space and brackets",
         {.severity = 8,
          .message = kDayInterval,
          .errorCode = -1073699832,
          .appliesToDetail = QStringLiteral("x")},
         zeroError + QStringLiteral("Applies To\t\t [x]")},
        {"only applies-to: no brackets",
         {.severity = 8,
          .message = kDayInterval,
          .errorCode = -1073699832,
          .appliesTo = QStringLiteral("y")},
         zeroError + QStringLiteral("Applies To\t\ty")},
        {"both",
         {.severity = 8,
          .message = kDayInterval,
          .errorCode = -1073699832,
          .appliesTo = QStringLiteral("y"),
          .appliesToDetail = QStringLiteral("x")},
         zeroError + QStringLiteral("Applies To\t\ty [x]")},
        {"zero code, negative additional code, information",
         {.severity = 0,
          .message = QStringLiteral("Saved."),
          .errorCode = 0,
          .additionalCode = -42,
          .additionalInformation = QStringLiteral("more")},
         fiveLines(QStringLiteral("0"), QStringLiteral("Saved."), QStringLiteral("Success"),
                   QStringLiteral("-42"), QStringLiteral("more"))},
        {"informational",
         {.severity = 1, .errorCode = 0x7FFFFFFF},
         fiveLines(QStringLiteral("7FFFFFFF"), QString(),
                   QStringLiteral("Informational (for your information only)"), QStringLiteral("0"),
                   QString())},
        {"warning",
         {.severity = 2, .errorCode = std::numeric_limits<LONG>::min()},
         fiveLines(QStringLiteral("80000000"), QString(),
                   QStringLiteral("Warning (you may choose to ignore this condition)"),
                   QStringLiteral("0"), QString())},
        {"exception",
         {.severity = 16, .errorCode = -1, .additionalCode = 2147483647},
         fiveLines(QStringLiteral("FFFFFFFF"), QString(),
                   QStringLiteral("Exception (an unexpected error has occurred)"),
                   QStringLiteral("2147483647"), QString())},
        {"a severity outside the table",
         {.severity = 3},
         fiveLines(QStringLiteral("0"), QString(), QString(), QStringLiteral("0"), QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto error = FakeError::create(c.fields);
        // Compared as std::string so that a mismatch prints as readable text.
        EXPECT_EQ(faultlens::detailsText(error.get()).toStdString(), c.expected.toStdString());
    }
}

TEST(DetailsText, FailingPropertyEndsTheBuild)
{
    // With a default object, each of these properties must be read for the failure to appear, the
    // optional Applies To pair included.
    for (const char* property : {"ErrorCode", "Message", "Severity", "AdditionalCode",
                                 "AdditionalInformation", "AppliesTo", "AppliesToDetail"}) {
        SCOPED_TRACE(property);
        auto error = FakeError::create();
        error->failing = property;
        try {
            faultlens::detailsText(error.get());
            // Reached only if detailsText() swallowed the failure or never read the property.
            ADD_FAILURE() << "no failure";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.code(), fakes::kFailure);
        }
    }
}

class DetailsWindow : public fltest::WindowTest
{
};

TEST_F(DetailsWindow, ShowsTheTextReadOnlyUnwrappedUnderItsCaption)
{
    faultlens::ErrorInfo window;
    // The 200 exclamation marks make the message line wider than the box, which the scroll bar
    // check below needs.
    auto error =
        FakeError::create(ErrorFields{.severity = 8,
                                      .message = kDayInterval + QString(200, QLatin1Char('!')),
                                      .errorCode = -1073699832,
                                      .appliesTo = QStringLiteral("y")});
    window.setError(error.get());
    window.load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Message Details"));
    QPlainTextEdit* box = window.textBox();
    EXPECT_EQ(box->objectName(), QStringLiteral("ErrorInfo"));
    // Five lines that each end in a break plus the Applies To line without one: 5 + 1 = 6 blocks.
    EXPECT_EQ(box->document()->blockCount(), 6);
    // The text box gives line breaks back as a single LF, so the CR LF of the built text is
    // reduced before comparing.
    EXPECT_EQ(box->toPlainText(),
              QString(window.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The long line scrolls sideways.
    EXPECT_GT(box->horizontalScrollBar()->maximum(), 0);
    // Typing changes nothing.
    ASSERT_TRUE(testsupport::focusOn(box));
    QTest::keyClicks(box, QStringLiteral("abc"));
    // "Error Code" is exactly ten characters, so letters typed at the start of the text would show
    // up here.
    EXPECT_EQ(box->toPlainText().left(10), QStringLiteral("Error Code"));

    // The button holds the focus first; Enter and Escape close nothing.
    EXPECT_EQ(window.okButton()->text(), QStringLiteral("Close"));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Sent to the window and to its button, because either could act on the key: a dialog
        // through a default button, a button by itself.
        QTest::keyClick(&window, key);
        QTest::keyClick(window.okButton(), key);
        EXPECT_TRUE(window.isVisible()) << key;
    }
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DetailsWindow, HasItsFixedClientArea)
{
    // load() is not called here: the sizes are already fixed by construction, while the caption
    // still reads 109 and becomes "Message Details" after loading, as the test above sees.
    faultlens::ErrorInfo window;
    EXPECT_EQ(window.size(), QSize(402, 213));
    EXPECT_EQ(window.textBox()->geometry(), QRect(8, 8, 385, 169));
    // The right edges of button and box agree: 312 + 81 = 393 = 8 + 385.
    EXPECT_EQ(window.okButton()->geometry(), QRect(312, 184, 81, 25));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("109"));
}

} // namespace
