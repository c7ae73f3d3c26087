// SPDX-License-Identifier: MIT
// Text measurement for row heights: the height of a line of a font, and the lines a text takes
// when word-wrapped at a width, as Qt's own layout of a multi-line text box (QPlainTextEdit)
// wraps it:
// - CR LF, LF and CR each end a paragraph; a text ending in a line break has an empty last line;
// - lines break after blanks and where Unicode allows a break (after a hyphen, a slash, ...);
//   blanks at a break hang past the width;
// - a word wider than the whole width is broken inside, between characters;
// - tab stops stand every eight widths of "x";
// - an empty text (or an empty paragraph) is one line.
// Latin text, and Chinese, Japanese and Korean (whose characters may come from fallback fonts),
// is measured from per-character advances and kerning pairs, following Qt's line breaking step
// by step (Unicode's line breaking rules, and Korean broken at spaces only, as Qt's layout
// breaks it), in time linear in the text's length. Arabic words are shaped whole, once per
// word, and broken between words. A paragraph it cannot measure exactly that way (other
// scripts, combining marks outside shaped words, characters the font lacks, soft hyphens,
// ligatures where a line may end, a shaped word that must be broken inside or whose ink alone
// decides a line's end) is laid out by QTextLayout instead.
#pragma once

#include <ui/ui_export.h>

#include <QFont>
#include <QStringView>

#include <memory>
#include <vector>

namespace ui {

// One line of a wrapped text: its characters in the text, without the line break that ends it.
struct TextLine
{
    qsizetype start = 0;
    qsizetype length = 0;
};

class UI_EXPORT TextMeasure
{
public:
    explicit TextMeasure(const QFont& font);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    const QFont& font() const;
    // Height of one line in pixels (ascent + descent, as lines of an edit control stand).
    int lineHeight() const;
    // Distance between tab stops in pixels.
    qreal tabStopDistance() const;
    // Number of lines at `width` pixels.
    int lineCount(QStringView text, qreal width) const;
    std::vector<TextLine> wrap(QStringView text, qreal width) const;
    // Advance of a text without line breaks, in pixels.
    qreal width(QStringView text) const;

    // Paragraphs measured so far by the fast path and by QTextLayout.
    struct Counts
    {
        qint64 fast = 0;
        qint64 declined = 0;
    };
    Counts counts() const;

    // The measure of a font shared by all callers on the GUI thread, kept while the application
    // lives; other threads get a measure of their own.
    static TextMeasure& shared(const QFont& font);
    // Drops the shared measures of this thread (and with them every cache they hold), so
    // that the next measuring starts cold. References from shared() become invalid.
    static void releaseShared();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Shortcuts through TextMeasure::shared().
UI_EXPORT int lineHeight(const QFont& font);
UI_EXPORT int lineCount(const QFont& font, QStringView text, int widthPixels);

} // namespace ui
