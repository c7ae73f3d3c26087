// SPDX-License-Identifier: MIT
// The dialogs for users of right-to-left languages, of other scripts and of dark palettes: a
// mirrored layout is mirrored whole, the mini-months tell their weekdays apart and use the
// locale's digits, and every colour of the preview stays readable.
#include "editortest.h"

#include "dlgdatetype_p.h"
#include "dlgdayselect_p.h"
#include "preview_p.h"

#include <ui/systemcolors.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

using namespace zelvane_ui;

namespace {

// Lays the application out from right to left (as -reverse does) for a scope.
class RightToLeft
{
public:
    RightToLeft() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    ~RightToLeft() { QApplication::setLayoutDirection(Qt::LeftToRight); }
};

class DefaultLocale
{
public:
    explicit DefaultLocale(const char* name)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

struct Placement
{
    QRect geometry;
    int parentWidth;
};

// Where each named control of a form stands within its frame, and the order Tab visits them.
QMap<QString, Placement> placements(QWidget* form)
{
    QMap<QString, Placement> result;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
            !w->parentWidget())
            continue;
        result.insert(w->objectName(), {w->geometry(), w->parentWidget()->width()});
    }
    return result;
}

QStringList tabChain(QWidget* form)
{
    QStringList names;
    QWidget* w = form;
    do {
        w = w->nextInFocusChain();
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names << w->objectName();
    } while (w != form && names.size() < 500);
    return names;
}

template <class Form> void expectMirroredWhole()
{
    Form leftToRight;
    const auto ltr = placements(&leftToRight);
    const QStringList ltrTabs = tabChain(&leftToRight);
    RightToLeft reversed;
    Form rightToLeft;
    ASSERT_TRUE(rightToLeft.isRightToLeft());
    const auto rtl = placements(&rightToLeft);
    ASSERT_GT(ltr.size(), 10);
    EXPECT_EQ(rightToLeft.size(), leftToRight.size());
    for (auto it = ltr.cbegin(); it != ltr.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(rtl.contains(it.key()));
        const QRect l = it->geometry;
        const QRect r = rtl[it.key()].geometry;
        EXPECT_EQ(r.size(), l.size());
        EXPECT_EQ(r.y(), l.y());
        EXPECT_EQ(r.x(), it->parentWidth - l.x() - l.width());
    }
    EXPECT_EQ(tabChain(&rightToLeft), ltrTabs);
    // Captions start at the leading edge, whatever the direction of their own text.
    for (QLabel* label : rightToLeft.template findChildren<QLabel*>()) {
        const QLabel* before = leftToRight.template findChild<QLabel*>(label->objectName());
        if (!before || label->objectName().isEmpty() ||
            (before->alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft)
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->alignment() & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute),
                  Qt::AlignRight);
        EXPECT_TRUE(label->alignment() & Qt::AlignAbsolute);
    }
}

} // namespace

TEST(RightToLeftTest, EachFormIsMirroredWholeAndKeepsItsTabOrder)
{
    {
        SCOPED_TRACE("Date and Time Selection");
        expectMirroredWhole<dlgDateType>();
    }
    {
        SCOPED_TRACE("Select Days");
        expectMirroredWhole<dlgDaySelect>();
    }
}

TEST(RightToLeftTest, LeftToRightKeepsTheFixedLayout)
{
    // The forms' own twips, unmirrored, are the contract in left to right.
    dlgDateType dialog;
    const QWidget* button = dialog.findChild<QWidget*>("OKButton")
                                ? dialog.findChild<QWidget*>("OKButton")
                                : dialog.findChild<QWidget*>("OK");
    ASSERT_NE(button, nullptr);
    const QWidget* frame = dialog.findChild<QWidget*>("Frame1");
    if (frame)
        EXPECT_LT(frame->x(), dialog.width() / 2);
    EXPECT_GT(button->x(), dialog.width() / 2);
}

TEST(RightToLeftTest, ThePreviewRunsRightToLeftAndItsArrowsKeepTheirTimeDirection)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "right to left" : "left to right");
        std::unique_ptr<RightToLeft> direction;
        if (reversed)
            direction = std::make_unique<RightToLeft>();
        QWidget form;
        form.setFixedSize(400, 420);
        auto* control = new QPushButton(QStringLiteral("control"), &form);
        control->setGeometry(reversed ? 400 - 10 - 80 : 10, 10, 80, 24);
        PreviewContent content;
        content.startMonth = QDate(2027, 1, 1);
        PreviewPane* pane = PreviewPane::attach(&form, 6000, [&](QDate) { return content; });
        pane->refresh();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const int added = form.width() - 400;
        ASSERT_GT(added, 0);
        // The controls keep their place from their own edge; the frame is on the far side.
        if (reversed) {
            EXPECT_EQ(control->x(), 400 - 10 - 80 + added);
            EXPECT_LT(pane->geometry().right(), control->x());
        } else {
            EXPECT_EQ(control->x(), 10);
            EXPECT_GT(pane->x(), control->geometry().right());
        }
        auto* first = pane->findChild<MiniMonth*>("previewMonth_0");
        auto* second = pane->findChild<MiniMonth*>("previewMonth_1");
        auto* previous = pane->findChild<QWidget*>("previewPreviousMonth");
        auto* next = pane->findChild<QWidget*>("previewNextMonth");
        ASSERT_TRUE(first && second && previous && next);
        // The earlier month and the arrow back in time stand where reading starts.
        EXPECT_EQ(first->x() > second->x(), reversed);
        EXPECT_EQ(previous->x() > next->x(), reversed);

        // The arrow keys move in time as the days are laid out: towards the next day is
        // rightwards in left to right, leftwards otherwise.
        first->setFocusedDay(QDate(2027, 1, 15));
        QTest::keyClick(first, reversed ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(first->focusedDay(), QDate(2027, 1, 16));
        const QRect fifteenth = first->dayRect(QDate(2027, 1, 15));
        const QRect sixteenth = first->dayRect(QDate(2027, 1, 16));
        EXPECT_EQ(sixteenth.x() < fifteenth.x(), reversed);
    }
}

TEST(OtherScriptsTest, WeekdayHeadersDifferAndDigitsAreTheLocales)
{
    struct Case
    {
        const char* locale;
        const char* digits; // a character class of the locale's digits
    };
    const Case cases[] = {
        {"he_IL", "0-9"}, {"ar_EG", "\u0660-\u0669"}, {"en_US", "0-9"},
        {"de_DE", "0-9"}, {"fr_FR", "0-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        DefaultLocale locale(c.locale);
        MiniMonth month;
        month.resize(month.sizeHint());
        month.setMonth(QDate(2027, 1, 1), {});
        const QStringList headers = month.weekdayHeaders();
        ASSERT_EQ(headers.size(), 7);
        EXPECT_EQ(QSet<QString>(headers.cbegin(), headers.cend()).size(), 7)
            << headers.join(' ').toStdString();
        // The day names are the locale's, however short.
        const QString monday = QLocale().dayName(1, QLocale::LongFormat);
        EXPECT_TRUE(std::any_of(headers.cbegin(), headers.cend(),
                                [&](const QString& h) { return monday.contains(h.left(1)); }));
        // One digit set: the year in the title and the days' names in the locale's digits.
        const QRegularExpression otherDigits(QStringLiteral("[0-9\u0660-\u0669]"));
        const QRegularExpression ownDigits(QStringLiteral("[%1]").arg(QString::fromUtf8(c.digits)));
        QString shown = month.accessibleName() + month.dayText(QDate(2027, 1, 15));
        QString rest = shown;
        rest.remove(ownDigits);
        EXPECT_TRUE(shown.contains(ownDigits)) << shown.toStdString();
        EXPECT_FALSE(rest.contains(otherDigits)) << shown.toStdString();
    }
}

TEST(OtherScriptsTest, ThePreviewsSentenceTakesTheLocalesDigits)
{
    for (const char* name : {"ar_EG", "en_US"}) {
        SCOPED_TRACE(name);
        DefaultLocale locale(name);
        QWidget form;
        form.setFixedSize(200, 420);
        PreviewContent content;
        content.description = QStringLiteral("Every 12 days");
        PreviewPane* pane = PreviewPane::attach(&form, 3000, [&](QDate) { return content; });
        pane->refresh();
        auto* sentence = pane->findChild<QLabel*>("previewDescription");
        ASSERT_NE(sentence, nullptr);
        EXPECT_EQ(sentence->text(), QStringLiteral("Every %1 days").arg(QLocale().toString(12)));
    }
}

namespace {

QPalette darkFusionPalette()
{
    QPalette p;
    const QColor window(53, 53, 53);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(25, 25, 25));
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    return p;
}

} // namespace

TEST(ColorsTest, EveryTextOfThePreviewHasContrastUnderTheDefaultAndADarkPalette)
{
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    ASSERT_NE(fusion, nullptr);
    const struct
    {
        const char* name;
        QPalette palette;
    } palettes[] = {
        {"default", QApplication::palette()},
        {"Fusion's standard", fusion->standardPalette()},
        {"dark Fusion", darkFusionPalette()},
    };
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        const PreviewColors c = previewColors(p.palette);
        const QColor window = p.palette.color(QPalette::Window);
        EXPECT_GE(ui::contrastRatio(c.text, window), 4.5);
        EXPECT_GE(ui::contrastRatio(c.header, window), 4.5);
        EXPECT_GE(ui::contrastRatio(c.holiday, window), 4.5);
        EXPECT_GE(ui::contrastRatio(c.firingText, c.firingFill), 4.5);
        // Holidays stay red.
        EXPECT_GT(c.holiday.red(), c.holiday.green() + 40);
    }
    delete fusion;
    // The fixed red of before, on the dark palette, was about 2:1.
    EXPECT_LT(ui::contrastRatio(QColor(0xB0, 0x20, 0x20), QColor(53, 53, 53)), 2.5);
}

TEST(ColorsTest, ContrastRatioIsTheOneOfTheGuidelines)
{
    EXPECT_NEAR(ui::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(ui::contrastRatio(Qt::white, Qt::white), 1.0, 0.01);
    EXPECT_NEAR(ui::contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.02);
    // A colour that already reads well is kept as it is.
    EXPECT_EQ(ui::readableColor(Qt::black, Qt::white), QColor(Qt::black));
}

TEST(ColorsTest, FiringHolidayAndLeftOutDaysDifferInGreyscale)
{
    // The same day drawn four ways: what tells them apart must survive losing the colours.
    const QDate day(2027, 1, 13);
    DayMark fires;
    fires.fires = true;
    DayMark holiday;
    holiday.holiday = QStringLiteral("Founders Day");
    DayMark leftOut = holiday;
    leftOut.removed = true;
    const struct
    {
        const char* name;
        std::optional<DayMark> mark;
    } kinds[] = {
        {"plain", std::nullopt}, {"fires", fires}, {"holiday", holiday}, {"left out", leftOut}};
    QPalette palettes[] = {QApplication::palette(), darkFusionPalette()};
    for (const QPalette& palette : palettes) {
        std::vector<QImage> cells;
        for (const auto& k : kinds) {
            MiniMonth month;
            month.setPalette(palette);
            month.resize(month.sizeHint());
            QHash<QDate, DayMark> days;
            if (k.mark)
                days.insert(day, *k.mark);
            month.setMonth(QDate(2027, 1, 1), days);
            const QImage grey = month.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
            const qreal ratio = month.devicePixelRatioF();
            const QRect r = month.dayRect(day);
            cells.push_back(grey.copy(QRect(r.topLeft() * ratio, r.size() * ratio)));
        }
        for (std::size_t a = 0; a < cells.size(); ++a)
            for (std::size_t b = a + 1; b < cells.size(); ++b)
                EXPECT_NE(cells[a], cells[b]) << kinds[a].name << " and " << kinds[b].name;
    }
}
