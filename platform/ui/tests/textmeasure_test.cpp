#include "uitest.h"

#include <ui/textmeasure.h>

#include <QFontMetrics>

namespace {

class TextMeasureTest : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(uitest::pinnedFontInstalled()) << "the font DejaVu Sans (fonts-dejavu-core) is missing";
    }
    QFont font = uitest::pinnedFont();
    ui::TextMeasure measure{font};
    qreal w(const QString& text) const { return measure.width(text); }
};

TEST_F(TextMeasureTest, CountsLinesLikeAMultiLineEditControl)
{
    const QString ms5 = QStringLiteral("mmmmm");
    struct Case
    {
        const char* name;
        QString text;
        qreal width;
        int lines;
    };
    const Case cases[] = {
        {"one line", QStringLiteral("Trigger every day"), w(QStringLiteral("Trigger every day")) + 1, 1},
        {"exactly as wide as the width", QStringLiteral("Trigger every day"), w(QStringLiteral("Trigger every day")), 1},
        {"wrapped into three", QStringLiteral("word word word word word word"), w(QStringLiteral("word word")), 3},
        {"one pixel short wraps once more", QStringLiteral("word word word word"), w(QStringLiteral("word word")) - 1, 4},
        {"blanks at a break hang past the width", QStringLiteral("word word   word word   "), w(QStringLiteral("word word")), 2},
        {"two hard breaks", QStringLiteral("first\r\nsecond\nthird"), 1000, 3},
        {"a lone CR breaks", QStringLiteral("first\rsecond"), 1000, 2},
        {"CR LF is one break", QStringLiteral("first\r\n\r\nthird"), 1000, 3},
        {"a final break leaves an empty line", QStringLiteral("first\r\n"), 1000, 2},
        {"hard and soft breaks add up", QStringLiteral("word word word\nword"), w(QStringLiteral("word word")), 3},
        {"empty", QString(), 100, 1},
        {"blanks only", QStringLiteral("    "), 100, 1},
        {"a long word breaks inside", QString(20, u'm'), w(ms5), 4},
        {"a long word starts on a line of its own", QStringLiteral("ab ") + QString(10, u'm'), w(ms5), 3},
        {"the tail of a broken word takes the next word", QStringLiteral("mmmmmmm mm"), w(ms5), 2},
        {"narrower than a character", QStringLiteral("abc"), 1, 3},
        {"no width at all", QStringLiteral("ab cd"), 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(measure.lineCount(c.text, c.width), c.lines);
    }
}

TEST_F(TextMeasureTest, WrapGivesTheLinesWithoutTheirBreaks)
{
    struct Line
    {
        qsizetype start, length;
    };
    auto ranges = [](const std::vector<ui::TextLine>& lines) {
        std::vector<std::pair<qsizetype, qsizetype>> out;
        for (const auto& l : lines)
            out.emplace_back(l.start, l.length);
        return out;
    };
    using R = std::vector<std::pair<qsizetype, qsizetype>>;
    EXPECT_EQ(ranges(measure.wrap(u"ab\r\ncd\ref", 1000)), (R{{0, 2}, {4, 2}, {7, 2}}));
    EXPECT_EQ(ranges(measure.wrap(u"word word word", w(QStringLiteral("word word")))), (R{{0, 10}, {10, 4}}));
    EXPECT_EQ(ranges(measure.wrap(u"mmmmmmmmmm", w(QStringLiteral("mmmmm")))), (R{{0, 5}, {5, 5}}));
}

TEST_F(TextMeasureTest, NeverSplitsACharacterOfTwoCodeUnits)
{
    const QString text = QString::fromUcs4(U"\U0001D400\U0001D400\U0001D400");
    const auto lines = measure.wrap(text, 1);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines)
        EXPECT_EQ(l.length, 2);
}

TEST_F(TextMeasureTest, LineHeightIsTheFontsHeight)
{
    EXPECT_EQ(measure.lineHeight(), QFontMetrics(font).height());
    EXPECT_EQ(ui::lineHeight(font), QFontMetrics(font).height());
    QFont big = uitest::pinnedFont(26);
    EXPECT_GT(ui::lineHeight(big), ui::lineHeight(font));
}

TEST_F(TextMeasureTest, AgreesWithQtsWordWrapOnOrdinaryMessages)
{
    const QString messages[] = {
        QStringLiteral("You must specify a positive number for the day interval."),
        QStringLiteral("You must specify a positive number for the time interval."),
        QStringLiteral("The criterion has no days selected and will never trigger. Please "
                       "select at least one day of the week or change the kind of "
                       "specification."),
        QStringLiteral("Day 30 is selected together with February, which has no such day; the "
                       "item triggers in the other selected months only."),
        QStringLiteral("The end of the active range, 12 March 2001 at 08:30, comes before its "
                       "start, so this item is never active."),
        QStringLiteral("Short."),
    };
    const QFontMetrics fm(font);
    // The height one line of Qt's layout takes.
    const int spacing = fm.boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, QStringLiteral("X")).height();
    for (int width : {120, 260, 496}) {
        for (const QString& m : messages) {
            SCOPED_TRACE(testing::Message() << width << " px: " << m.toStdString());
            const QRect r = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, m);
            EXPECT_EQ(ui::lineCount(font, m, width), qRound(double(r.height()) / spacing));
        }
    }
}

TEST_F(TextMeasureTest, SharedMeasureIsKeptPerFont)
{
    ui::TextMeasure& a = ui::TextMeasure::shared(font);
    ui::TextMeasure& b = ui::TextMeasure::shared(uitest::pinnedFont());
    ui::TextMeasure& c = ui::TextMeasure::shared(uitest::pinnedFont(20));
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_EQ(c.font().pixelSize(), 20);
}

} // namespace
