// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <ui/textmeasure.h>

#include <QFontMetrics>
#include <QRandomGenerator>
#include <QTextLayout>

namespace {

class TextMeasureTest : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        // A substituted font would have other widths and shaping. The fatal assertion in SetUp
        // keeps the test body from running with it.
        ASSERT_TRUE(uitest::pinnedFontInstalled())
            << "the font DejaVu Sans (fonts-dejavu-core) is missing";
    }
    // Must stay declared before the measure, which is built from it: members are initialised in
    // declaration order.
    QFont font = uitest::pinnedFont();
    ui::TextMeasure measure{font};
    // Gives the cases their widths from the measure itself, so they need no pixel numbers and test
    // the breaking rule rather than the font's metrics.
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
    // The limit is inclusive: a text exactly as wide as the line fits, while one pixel less turns
    // two words per line into one, giving 4 lines for four words. Blanks at a break take no room.
    // Each line takes at least one character, so "ab cd" at width 0 becomes "a", "b " with its
    // hanging blank, "c" and "d". In "mmmmmmm mm" at five letters, the first line takes five, and
    // the remaining two share the second line with the next word.
    const Case cases[] = {
        {"one line", QStringLiteral("Trigger every day"),
         w(QStringLiteral("Trigger every day")) + 1, 1},
        {"exactly as wide as the width", QStringLiteral("Trigger every day"),
         w(QStringLiteral("Trigger every day")), 1},
        {"wrapped into three", QStringLiteral("word word word word word word"),
         w(QStringLiteral("word word")), 3},
        {"one pixel short wraps once more", QStringLiteral("word word word word"),
         w(QStringLiteral("word word")) - 1, 4},
        {"blanks at a break hang past the width", QStringLiteral("word word   word word   "),
         w(QStringLiteral("word word")), 2},
        {"two hard breaks", QStringLiteral("first\r\nsecond\nthird"), 1000, 3},
        {"a lone CR breaks", QStringLiteral("first\rsecond"), 1000, 2},
        {"CR LF is one break", QStringLiteral("first\r\n\r\nthird"), 1000, 3},
        {"a final break leaves an empty line", QStringLiteral("first\r\n"), 1000, 2},
        {"hard and soft breaks add up", QStringLiteral("word word word\nword"),
         w(QStringLiteral("word word")), 3},
        {"empty", QString(), 100, 1},
        {"blanks only", QStringLiteral("    "), 100, 1},
        {"a long word breaks inside", QString(20, u'm'), w(ms5), 4},
        {"a long word starts on a line of its own", QStringLiteral("ab ") + QString(10, u'm'),
         w(ms5), 3},
        {"the tail of a broken word takes the next word", QStringLiteral("mmmmmmm mm"), w(ms5), 2},
        {"narrower than a character", QStringLiteral("abc"), 1, 3},
        {"no width at all", QStringLiteral("ab cd"), 0, 4},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the loop goes on after a failed expectation.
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
    // Pairs compare and nest in an initialiser list, so a whole result can be checked in one
    // expression.
    auto ranges = [](const std::vector<ui::TextLine>& lines) {
        std::vector<std::pair<qsizetype, qsizetype>> out;
        for (const auto& l : lines)
            out.emplace_back(l.start, l.length);
        return out;
    };
    using R = std::vector<std::pair<qsizetype, qsizetype>>;
    // Offsets count the breaks although lengths do not: "ab" is at 0, CR LF fills 2 and 3, "cd" is
    // at 4, the lone CR is 6 and "ef" starts at 7.
    EXPECT_EQ(ranges(measure.wrap(u"ab\r\ncd\ref", 1000)), (R{{0, 2}, {4, 2}, {7, 2}}));
    // A blank at a soft break belongs to the line it ends, unlike a hard break: "word word " has
    // length 10 and the next line starts at 10.
    EXPECT_EQ(ranges(measure.wrap(u"word word word", w(QStringLiteral("word word")))),
              (R{{0, 10}, {10, 4}}));
    EXPECT_EQ(ranges(measure.wrap(u"mmmmmmmmmm", w(QStringLiteral("mmmmm")))), (R{{0, 5}, {5, 5}}));
}

TEST_F(TextMeasureTest, NeverSplitsACharacterOfTwoCodeUnits)
{
    // Each of the three characters is a surrogate pair in UTF-16, six code units in all. A width
    // of 1 forces a break wherever one is allowed, so a split pair would show as lines of length
    // 1.
    const QString text = QString::fromUcs4(U"\U0001D400\U0001D400\U0001D400");
    const auto lines = measure.wrap(text, 1);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines)
        EXPECT_EQ(l.length, 2);
}

TEST_F(TextMeasureTest, LineHeightIsTheFontsHeight)
{
    // The height is ascent plus descent. QFontMetrics::lineSpacing() would add the leading and
    // could give a larger number.
    EXPECT_EQ(measure.lineHeight(), QFontMetrics(font).height());
    EXPECT_EQ(ui::lineHeight(font), QFontMetrics(font).height());
    QFont big = uitest::pinnedFont(26);
    EXPECT_GT(ui::lineHeight(big), ui::lineHeight(font));
}

// Qt's own layout of the text as a multi-line text box lays it out: each paragraph a layout of
// its own, wrapped at word boundaries or else anywhere, tab stops as the measure sets them.
std::vector<std::pair<qsizetype, qsizetype>> qtLines(const QFont& font, qreal tabStop,
                                                     const QString& text, qreal width)
{
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    qsizetype i = 0;
    // The end is tested after a paragraph is recorded, so a text that ends in a break makes one
    // more round with i at the text's size and yields the empty last line. An empty text yields
    // its single line in the same way.
    for (;;) {
        qsizetype end = i;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        // An empty paragraph still takes a line, recorded with length 0 and without a layout.
        if (end == i) {
            lines.emplace_back(i, 0);
        } else {
            QTextLayout layout(text.mid(i, end - i), font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            option.setTabStopDistance(tabStop);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // Setting the width is what fills the line with text. It must come before the
                // length is read and before the next line is created, which starts where this one
                // stopped.
                line.setLineWidth(width);
                // The layout knows only its own paragraph, so the paragraph's offset is added to
                // get a position in the whole text.
                lines.emplace_back(i + line.textStart(), line.textLength());
            }
            layout.endLayout();
        }
        if (end >= text.size())
            break;
        // CR directly followed by LF is skipped as one break of two units, any other break as one
        // unit. The size check keeps a CR at the very end from reading past the text.
        i = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? end + 2
                                                                                  : end + 1;
    }
    return lines;
}

// Brings the measured lines into the form qtLines() returns, so the two can be compared directly.
std::vector<std::pair<qsizetype, qsizetype>> ranges(const std::vector<ui::TextLine>& lines)
{
    std::vector<std::pair<qsizetype, qsizetype>> out;
    for (const auto& l : lines)
        out.emplace_back(l.start, l.length);
    return out;
}

TEST_F(TextMeasureTest, WrapsHardCasesExactlyAsQtsLayout)
{
    struct Case
    {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"ordinary message",
         QStringLiteral("The end of the active range, 12 March 2001 at 08:30, comes before its "
                        "start, so this item is never active.")},
        {"long unbroken word", QString(300, u'm')},
        {"long word after a short one",
         QStringLiteral("see ") + QString(200, u'W') + QStringLiteral(" and more words after it")},
        {"long word of mixed letters", QStringLiteral("Qx").repeated(150) + QStringLiteral("fij")},
        {"tabs", QStringLiteral("Error Code\t\tC000A408\tthen\ttext after several tab stops")},
        {"tab at the start and tabs in a row", QStringLiteral("\tindented\t\t\tfar out\t")},
        {"several spaces", QStringLiteral("word     word          word   word                      "
                                          "                             word")},
        {"spaces wider than a line",
         QStringLiteral("a") + QString(400, u' ') + QStringLiteral("b")},
        {"leading spaces before a long word", QStringLiteral("   ") + QString(120, u'x')},
        {"a line break at the end", QStringLiteral("first line\r\n")},
        {"breaks of all kinds", QStringLiteral("one\rtwo\nthree\r\n\r\nfive\n")},
        {"soft hyphens", QStringLiteral("Donau\u00addampf\u00adschiff\u00adfahrts\u00adgesell\u00ad"
                                        "schaft kapitaen des gesellschafts\u00adschiffs")},
        {"paths and identifiers",
         QStringLiteral("Cannot open /usr/lib/x86_64-linux-gnu/libzelvane.so.13 (0x8007000E) in "
                        "module core::registry::load_server_library_for_class")},
        {"hyphens and slashes",
         QStringLiteral("well-known/half-open state-of-the-art 2001-06-08 and/or either/or x-1")},
        {"punctuation around words",
         QStringLiteral("\"quoted\" (parenthesized) [bracketed], {braced}; end! really? yes... "
                        "'single' -- dash")},
        {"ligatures",
         QStringLiteral(
             "The office staff filed different flight configurations offline; fluffy waffles")},
        {"kerning pairs",
         QStringLiteral("AVATAR To Ta Te Yo WA LT Vo P. F, T. Y; AWAY \u00c0V T\u00e9")},
        {"latin with diacritics",
         QStringLiteral("Die \u00dcberpr\u00fcfung der Stra\u00dfe f\u00fcr \u00e9t\u00e9 \u00e0 "
                        "Z\u00fcrich ergab \u0141\u00f3d\u017a \u0160koda \u0159\u00edjen")},
        {"mixed scripts",
         QStringLiteral(
             "Fehler \u0645\u0644\u0641 \u063a\u064a\u0631 \u0645\u0648\u062c\u0648\u062f in "
             "\u6587\u4ef6\u6ca1\u6709\u627e\u5230 at line 12, \u0444\u0430\u0439\u043b "
             "\u043d\u0435 \u043d\u0430\u0439\u0434\u0435\u043d")},
        {"combining marks", QStringLiteral("cafe\u0301 nai\u0308ve re\u0301sume\u0301 with a long "
                                           "tail of ordinary words to wrap")},
        {"a character outside the basic plane",
         QString::fromUcs4(U"emoji \U0001F600 and math \U0001D400\U0001D401 letters")},
        {"no-break spaces",
         QStringLiteral("12\u00a0345\u00a0678 items\u00a0left in the queue of the scheduler")},
        {"only blanks", QStringLiteral("   \t  ")},
        {"empty", QString()},
        {"Chinese",
         QStringLiteral("\u65e0\u6cd5\u6253\u5f00\u6570\u636e\u5e93\u8fde\u63a5\uff0c\u8bf7"
                        "\u68c0\u67e5\u670d\u52a1\u5668\u7684\u8bbe\u7f6e\u3002\u6587\u4ef6"
                        "\u672a\u627e\u5230: /home/user/data/\u62a5\u544a.txt")},
        {"Japanese with kana and brackets",
         QStringLiteral("\u6a29\u9650\u304c\u3042\u308a\u307e\u305b\u3093\u3002\u300c\u8a2d"
                        "\u5b9a\u300d\u30d5\u30a1\u30a4\u30eb\u3092\u958b\u3051\u307e\u305b"
                        "\u3093\u3067\u3057\u305f\u3001\u3082\u3046\u4e00\u5ea6\u304a\u8a66"
                        "\u3057\u304f\u3060\u3055\u3044\u3002")},
        {"Korean with spaces",
         QStringLiteral("\uc124\uc815 \ud30c\uc77c\uc744 \uc77d\uc744 \uc218 \uc5c6\uc2b5"
                        "\ub2c8\ub2e4. \ub2e4\uc2dc \uc2dc\ub3c4\ud558\uc2ed\uc2dc\uc624 "
                        "(\uc624\ub958 0x80070005)")},
        {"full-width forms",
         QStringLiteral("\uff25\uff32\uff32\uff2f\uff32\uff1a\uff11\uff12\uff13\uff14 "
                        "\u30a8\u30e9\u30fc\uff08\u8a73\u7d30\uff09")},
        {"Arabic",
         QStringLiteral("\u062a\u0639\u0630\u0631 \u0641\u062a\u062d \u0627\u0644\u0627"
                        "\u062a\u0635\u0627\u0644 \u0628\u0642\u0627\u0639\u062f\u0629 "
                        "\u0627\u0644\u0628\u064a\u0627\u0646\u0627\u062a \u0648\u062a\u0645 "
                        "\u0631\u0641\u0636 \u0627\u0644\u0648\u0635\u0648\u0644 \u0625\u0644"
                        "\u0649 \u0627\u0644\u0645\u0644\u0641")},
        {"Arabic with marks and a path",
         QStringLiteral("\u0627\u0644\u0652\u0645\u064e\u0644\u064e\u0641\u0651 \u063a\u064a"
                        "\u0631 \u0645\u0648\u062c\u0648\u062f: C:\\Users\\admin\\"
                        "AppData\\report-2001.xml \u0660\u0661\u0662")},
    };
    const qreal tab = measure.tabStopDistance();
    for (const Case& c : cases) {
        for (qreal width : {0.0, 1.0, 37.0, 120.0, 260.0, 496.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << width << " px");
            EXPECT_EQ(ranges(measure.wrap(c.text, width)), qtLines(font, tab, c.text, width));
        }
    }

    // Chinese, Japanese, Korean and Arabic are measured without QTextLayout at a width where
    // no word must be broken inside.
    for (const Case& c : cases) {
        const std::string name = c.name;
        if (name != "Chinese" && name != "Japanese with kana and brackets" &&
            name != "Korean with spaces" && name != "Arabic")
            continue;
        SCOPED_TRACE(name);
        const ui::TextMeasure::Counts before = measure.counts();
        measure.lineCount(c.text, 260);
        EXPECT_EQ(measure.counts().declined, before.declined);
    }
}

// Messages made of random pieces: every width, every way of meeting a line's end.
TEST_F(TextMeasureTest, AgreesWithQtsLayoutOnRandomMessages)
{
    const QStringList pieces = {
        QStringLiteral("the"),
        QStringLiteral("office"),
        QStringLiteral("AVAWAY"),
        QStringLiteral("T\u00e9l\u00e9phone"),
        QStringLiteral("/var/lib/zelvane"),
        QStringLiteral("0x8007000E"),
        QStringLiteral("x86_64-linux-gnu"),
        QStringLiteral("(see"),
        QStringLiteral("below),"),
        QStringLiteral("12.5%"),
        QStringLiteral("$40"),
        QStringLiteral("fluffy"),
        QStringLiteral("\t"),
        QStringLiteral("  "),
        QStringLiteral("C:\\Temp\\a.txt"),
        QStringLiteral(
            "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"),
        QStringLiteral("\u0645\u0644\u0641"),
        QStringLiteral("\u0627\u0644\u0628\u064a\u0627\u0646\u0627\u062a"),
        QStringLiteral("\u6587\u4ef6"),
        QStringLiteral("\u65e0\u6cd5\u6253\u5f00\u6570\u636e\u5e93\u8fde\u63a5\u3002"),
        QStringLiteral("\u300c\u8a2d\u5b9a\u300d\u30d5\u30a1\u30a4\u30eb"),
        QStringLiteral("\uc77d\uc744"),
        QStringLiteral("n\u00e4chste"),
        QStringLiteral("don't"),
        QStringLiteral("f"),
        QStringLiteral("j"),
        QStringLiteral("\u2014"),
        QStringLiteral("\u201cquoted\u201d"),
    };
    QRandomGenerator random(20010608);
    const qreal tab = measure.tabStopDistance();
    int mismatches = 0;
    for (int i = 0; i < 20000 && mismatches < 5; ++i) {
        QString text;
        const int count = 1 + random.bounded(40);
        for (int w = 0; w < count; ++w) {
            text += pieces[random.bounded(int(pieces.size()))];
            text += random.bounded(8) == 0 ? QString() : QStringLiteral(" ");
        }
        const qreal width = random.bounded(600);
        if (ranges(measure.wrap(text, width)) != qtLines(font, tab, text, width)) {
            ++mismatches;
            ADD_FAILURE() << "at " << width << " px: \"" << text.toStdString() << "\"";
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Latin text takes the fast path, other scripts do not.
    EXPECT_GT(measure.counts().fast, 0);
    EXPECT_GT(measure.counts().declined, 0);
}

TEST_F(TextMeasureTest, BreaksAMegabyteWordIntoEqualLines)
{
    // Measuring must stay linear in the text's length: a word this long took minutes when each
    // break searched the word's whole head again.
    const QString word(1 << 20, u'x');
    const auto lines = measure.wrap(word, 496);
    // Fatal, because the code below reads the first line and would prove nothing about breaks if
    // there were just one.
    ASSERT_GT(lines.size(), 1u);
    const qsizetype perLine = lines.front().length;
    // Division rounded up. With 70 letters per line, for example, 1048576 letters need 14980
    // lines, the last one holding 46.
    EXPECT_EQ(qsizetype(lines.size()), (word.size() + perLine - 1) / perLine);
    // The last line is left out because it holds the remainder and may be shorter.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        ASSERT_EQ(lines[i].length, perLine) << "line " << i;
    QString words;
    // 131072 repeats of eight characters make a text of the same length as the word, this time
    // with a place to break after each blank.
    for (int i = 0; i < (1 << 20) / 8; ++i)
        words += QStringLiteral("abcdefg ");
    EXPECT_GT(measure.lineCount(words, 496), 1000);
    // Covers both long texts: the fixture, and with it the counters, is new for each test, so
    // neither text may have left the fast path.
    EXPECT_EQ(measure.counts().declined, 0);
}

TEST_F(TextMeasureTest, SharedMeasureIsKeptPerFont)
{
    ui::TextMeasure& a = ui::TextMeasure::shared(font);
    // This font is a separate object equal to the fixture's, so the shared measure has to be found
    // by the font's value and not by its identity.
    ui::TextMeasure& b = ui::TextMeasure::shared(uitest::pinnedFont());
    ui::TextMeasure& c = ui::TextMeasure::shared(uitest::pinnedFont(20));
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_EQ(c.font().pixelSize(), 20);
}

} // namespace
