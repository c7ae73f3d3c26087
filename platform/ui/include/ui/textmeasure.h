// Text measurement for row heights: the height of a line of a font, and the lines a text takes
// when word-wrapped at a width the way a multi-line edit control wraps it:
// - CR LF, LF and CR each end a line; a text ending in a line break has an empty last line;
// - lines break at blanks (space, tab); blanks at a break hang past the width;
// - a word wider than the whole width is broken inside, between characters;
// - an empty text (or an empty line) is one line.
// Widths are the font's advances; words are cached, so measuring many texts of one vocabulary
// costs little more than splitting them.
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
    // Number of lines at `width` pixels.
    int lineCount(QStringView text, qreal width) const;
    std::vector<TextLine> wrap(QStringView text, qreal width) const;
    // Advance of a text without line breaks, in pixels.
    qreal width(QStringView text) const;

    // The measure of a font shared by all callers on the GUI thread, kept while the application
    // lives; other threads get a measure of their own.
    static TextMeasure& shared(const QFont& font);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Shortcuts through TextMeasure::shared().
UI_EXPORT int lineHeight(const QFont& font);
UI_EXPORT int lineCount(const QFont& font, QStringView text, int widthPixels);

} // namespace ui
