// SPDX-License-Identifier: MIT
#include <ui/textmeasure.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ui {

namespace {

// Lengths in 1/64 pixel, the fixed point in which Qt's layout adds up advances, so that sums
// come out exactly as Qt's do.
using Fixed = qint64;

inline Fixed toFixed(qreal pixels)
{
    return static_cast<Fixed>(pixels * 64); // truncates, as QFixed::fromReal does
}

struct ViewHash
{
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const noexcept
    {
        return std::hash<std::u16string_view>{}(s);
    }
};

inline std::u16string_view u16(QStringView s)
{
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

inline bool isBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

// Characters of Latin text and common punctuation: one character is one glyph of the font's
// own Latin shaping, one grapheme, one direction. Anything else goes to QTextLayout.
inline bool isSimpleCode(char16_t u)
{
    return (u >= 0x20 && u < 0x7F) || (u >= 0xA1 && u < 0x250 && u != 0xAD) ||
           (u >= 0x2010 && u <= 0x2027) || u == u'\t';
}

constexpr int simpleSlots = 0x250 + 0x18;
inline int slotOf(char16_t u)
{
    return u < 0x250 ? u : 0x250 + (u - 0x2010);
}

// Ideographs, kana, Hangul syllables, CJK punctuation and full-width forms: one character is
// one glyph, left to right, with no shaping beyond kerning, whichever font of the fallback
// list draws it. Combining marks among them (the kana voicing marks, the ideographic tone
// marks) are left out.
inline bool isWideCode(char16_t u)
{
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x3040 && u <= 0x30FF && u != 0x3099 && u != 0x309A) ||
           (u >= 0x3000 && u <= 0x303F && !(u >= 0x302A && u <= 0x302F)) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xFF01 && u <= 0xFF60) ||
           (u >= 0xF900 && u <= 0xFAFF);
}

// Arabic letters, marks and presentation forms: shaped, so measured a whole word at a time.
inline bool isArabicCode(char16_t u)
{
    return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) ||
           (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFE);
}

inline bool isHangulSyllable(char16_t u)
{
    return u >= 0xAC00 && u <= 0xD7A3;
}

inline bool isMeasurableCode(char16_t u)
{
    return isSimpleCode(u) || isWideCode(u);
}

inline bool isLetterOrDigit(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           (u >= 0xC0 && u < 0x250 && u != 0xD7 && u != 0xF7);
}
inline bool isOpening(char16_t u)
{
    return u == u'(' || u == u'[' || u == u'{' || u == u'"' || u == u'\'';
}
inline bool isClosing(char16_t u)
{
    return u == u'.' || u == u',' || u == u':' || u == u';' || u == u'!' || u == u'?' ||
           u == u')' || u == u']' || u == u'}' || u == u'"' || u == u'\'';
}

// Opening punctuation, letters and digits, closing punctuation: Unicode allows no line break
// inside such a word, so the break finder is not needed for it.
bool hasNoInnerBreaks(QStringView token)
{
    qsizetype i = 0;
    const qsizetype n = token.size();
    while (i < n && isOpening(token[i].unicode()))
        ++i;
    while (i < n && isLetterOrDigit(token[i].unicode()))
        ++i;
    while (i < n && isClosing(token[i].unicode()))
        ++i;
    return i == n;
}

// Bounds of the caches: a vocabulary stays well below them; a stream of unique words must
// not grow them without end.
constexpr std::size_t maxCachedWords = 100000;
// A word with a ligature is shaped as a whole; a longer one is left to QTextLayout.
constexpr qsizetype maxShapedSegment = 64;
// Bound of the kerning pairs kept beyond ASCII: a stream of unique ideographs must not grow it
// without end.
constexpr std::size_t maxCachedPairs = 1 << 20;

constexpr Fixed notCalculated = -1;
// The ink past a shaped word's last glyph, which only shaping in place could tell.
constexpr Fixed unknownOverhang = -2;

} // namespace

struct TextMeasure::Private
{
    struct CharInfo
    {
        Fixed advance = 0;
        Fixed overhang = 0; // ink past the advance (a negative right bearing), positive
        qint8 state = 0;    // 0 not looked at, 1 measurable, -1 not
    };

    explicit Private(const QFont& f) : font(f), metrics(f)
    {
        lineHeight = QFontMetrics(f).height();
        // Tab stops every eight widths of "x", as edit controls set them.
        tabDistance = 8 * metrics.horizontalAdvance(QStringLiteral("x"));
        if (!(tabDistance > 0))
            tabDistance = 8;
        tabStop = std::max<Fixed>(1, toFixed(tabDistance));
        minOverhang = std::max<Fixed>(0, -toFixed(metrics.minRightBearing()));
        maxOverhang = minOverhang;
        asciiPairs.assign(95 * 95, unknownPair);
    }

    QFont font;
    QFontMetricsF metrics;
    int lineHeight = 0;
    qreal tabDistance = 0;
    Fixed tabStop = 0;
    Fixed minOverhang = 0; // the most ink past an advance in the font itself
    Fixed maxOverhang = 0; // the same with the fallback glyphs of wide characters met so far
    Counts counts;

    CharInfo chars[simpleSlots];
    // Wide characters, by pages of 256 made as they are met.
    std::unique_ptr<CharInfo[]> widePages[256];
    // Kerning of a pair, times two, plus one when the pair forms a ligature; small, so that
    // the table of ASCII pairs stays in the cache.
    static constexpr qint16 unknownPair = INT16_MIN;
    std::vector<qint16> asciiPairs;
    std::unordered_map<quint32, qint32> otherPairs;
    std::unordered_map<std::u16string, Fixed, ViewHash, std::equal_to<>> shapedWords;

    // Per paragraph: each character's advance in place (kerning with the next one included,
    // as shaping puts it on the first glyph of a pair), their running sum, ligature marks.
    std::vector<Fixed> sums;
    std::vector<char> ligatureNext;
    std::vector<qint32> ligaturesBefore; // ligature pairs that start before a character
    // Per paragraph, for each character of a word: where the word ends, and where the piece
    // that starts there ends (the next place Unicode allows a break, or the word's end).
    // Positions from the paragraph's start: 32 bits keep the tables small.
    std::vector<qint32> tokenEnd;
    std::vector<qint32> pieceEnd;
    std::vector<char> breakBefore;
    std::vector<char> shapedAt; // in a word measured by shaping it whole (Arabic)
    std::vector<TextLine> scratch;

    Fixed shaped(QStringView s) const { return toFixed(metrics.horizontalAdvance(s.toString())); }

    // Only for characters of isMeasurableCode().
    const CharInfo& info(char16_t u)
    {
        if (!isSimpleCode(u))
            return wideInfo(u);
        CharInfo& c = chars[slotOf(u)];
        if (c.state == 0) {
            const QChar ch(u);
            if (u != u'\t' && !metrics.inFont(ch)) {
                c.state = -1;
            } else {
                c.state = 1;
                c.advance = u == u'\t' ? 0 : shaped(QStringView(&ch, 1));
                c.overhang = std::max<Fixed>(0, -toFixed(metrics.rightBearing(ch)));
            }
        }
        return c;
    }

    // A wide character may come from a fallback font: its advance is measured as the font's
    // metrics measure it (with the fallbacks), and its ink may reach further than any glyph of
    // the font itself.
    const CharInfo& wideInfo(char16_t u)
    {
        std::unique_ptr<CharInfo[]>& page = widePages[u >> 8];
        if (!page)
            page = std::make_unique<CharInfo[]>(256);
        CharInfo& c = page[u & 0xFF];
        if (c.state == 0) {
            const QChar ch(u);
            c.state = 1;
            c.advance = shaped(QStringView(&ch, 1));
            c.overhang = std::max<Fixed>(0, -toFixed(metrics.rightBearing(ch)));
            maxOverhang = std::max(maxOverhang, c.overhang);
        }
        return c;
    }

    qint32 pair(char16_t a, char16_t b)
    {
        if (a == u'\t' || b == u'\t')
            return 0; // a tab is a run of its own: no shaping across it
        if (a >= 0x20 && a < 0x7F && b >= 0x20 && b < 0x7F) {
            qint16& slot = asciiPairs[static_cast<std::size_t>((a - 0x20) * 95 + (b - 0x20))];
            if (slot == unknownPair)
                slot = static_cast<qint16>(
                    std::clamp<qint32>(measurePair(a, b), INT16_MIN + 2, INT16_MAX));
            return slot;
        }
        if (otherPairs.size() >= maxCachedPairs)
            otherPairs.clear();
        auto [it, inserted] = otherPairs.try_emplace((quint32(a) << 16) | b, 0);
        if (inserted)
            it->second = measurePair(a, b);
        return it->second;
    }

    qint32 measurePair(char16_t a, char16_t b)
    {
        const QChar ab[2] = {QChar(a), QChar(b)};
        const QChar apart[3] = {QChar(a), QChar(0x200C), QChar(b)};
        const Fixed together = shaped(QStringView(ab, 2));
        // A zero-width non-joiner keeps the kerning but stops a ligature.
        const bool ligature = shaped(QStringView(apart, 3)) != together;
        const Fixed kern = together - info(a).advance - info(b).advance;
        return static_cast<qint32>(kern * 2 + (ligature ? 1 : 0));
    }

    Fixed shapedWord(QStringView word)
    {
        auto it = shapedWords.find(u16(word));
        if (it != shapedWords.end())
            return it->second;
        if (shapedWords.size() >= maxCachedWords)
            shapedWords.clear();
        const Fixed w = shaped(word);
        shapedWords.emplace(std::u16string(u16(word)), w);
        return w;
    }

    struct LineEnd
    {
        qsizetype next = 0; // where the next line starts
        Fixed width = 0;    // the line's width with the ink of its last glyph
        bool declined = false;
    };

    // Width of characters [s, t) of the paragraph in place; false where only shaping in place
    // could tell (a ligature at the end of the piece, or a long piece with one inside).
    bool pieceWidth(QStringView text, qsizetype b, qsizetype s, qsizetype t, Fixed& w)
    {
        if (ligatureNext[static_cast<std::size_t>(t - 1 - b)])
            return false;
        const bool ligature = ligaturesBefore[static_cast<std::size_t>(t - 1 - b)] !=
                              ligaturesBefore[static_cast<std::size_t>(s - b)];
        if (!ligature) {
            w = sums[static_cast<std::size_t>(t - b)] - sums[static_cast<std::size_t>(s - b)];
            return true;
        }
        if (t - s > maxShapedSegment)
            return false;
        // The shaped piece, and the kerning of its last glyph with what follows in place.
        const Fixed last =
            sums[static_cast<std::size_t>(t - b)] - sums[static_cast<std::size_t>(t - 1 - b)];
        w = shapedWord(text.sliced(s, t - s)) + (last - info(text[t - 1].unicode()).advance);
        return true;
    }

    // Overhang of the glyph at position k of the paragraph in place.
    Fixed overhangAt(QStringView text, qsizetype b, qsizetype k)
    {
        if (shapedAt[static_cast<std::size_t>(k - b)])
            return unknownOverhang;
        return info(text[k].unicode()).overhang;
    }

    // Overhang of the glyph Qt's layout takes as the one before position s.
    Fixed overhangBefore(QStringView text, qsizetype b, qsizetype s)
    {
        if (s <= b)
            return 0;
        return overhangAt(text, b, text[s - 1] == u'\t' ? s : s - 1);
    }

    // Whether a width w with the ink rb of its last glyph passes W: 1 yes, 0 no, -1 when only
    // the ink of a shaped word could tell.
    int passes(Fixed w, Fixed rb, Fixed W) const
    {
        if (rb == notCalculated)
            return w > W;
        if (rb != unknownOverhang)
            return w + rb > W;
        if (w > W)
            return 1;
        return w + maxOverhang > W ? -1 : 0;
    }

    // One line from `from`, following QTextLine's line breaking: words (or, breaking anywhere,
    // single characters) are taken while they fit; blanks before a word count only with it.
    LineEnd layoutLine(QStringView text, qsizetype b, qsizetype e, qsizetype from, Fixed W,
                       bool anywhere)
    {
        LineEnd r;
        Fixed lineW = 0;
        qsizetype lineLen = 0;
        Fixed pend = 0;
        qsizetype pendLen = 0;
        bool blankLast = true;
        Fixed lastRb = notCalculated;
        qsizetype p = from;
        while (p < e) {
            const char16_t c = text[p].unicode();
            if (c == u'\t') {
                blankLast = true;
                lastRb = notCalculated;
                if (lineLen > 0 && lineW + pend > W) {
                    r.next = p;
                    r.width = lineW;
                    return r;
                }
                lineW += pend;
                lineLen += pendLen;
                // The next stop, with the quotient rounded to 1/64 as Qt's fixed point rounds it:
                // a stop less than 1/128 of a tab ahead counts as reached.
                const Fixed stops = ((lineW * 64 + tabStop / 2) / tabStop) >> 6;
                const Fixed tab = (stops + 1) * tabStop - lineW;
                pend = tab;
                pendLen = 1;
                ++p;
                if (lineLen > 0 && lineW + pend > W) {
                    r.next = p;
                    r.width = lineW;
                    return r;
                }
                lineW += pend;
                lineLen += pendLen;
                pend = 0;
                pendLen = 0;
                continue;
            }
            if (c == u' ') {
                blankLast = true;
                lastRb = notCalculated;
                while (p < e && text[p] == u' ') {
                    if (ligatureNext[static_cast<std::size_t>(p - b)]) {
                        r.declined = true;
                        return r;
                    }
                    pend += sums[static_cast<std::size_t>(p + 1 - b)] -
                            sums[static_cast<std::size_t>(p - b)];
                    ++pendLen;
                    ++p;
                }
                if (pend > W) {
                    r.next = p;
                    r.width = lineW;
                    return r;
                }
                continue;
            }
            blankLast = false;
            const qsizetype te = b + tokenEnd[static_cast<std::size_t>(p - b)];
            qsizetype s = p;
            while (s < te) {
                const qsizetype t =
                    anywhere ? s + 1 : b + pieceEnd[static_cast<std::size_t>(s - b)];
                Fixed segW = 0;
                if (!pieceWidth(text, b, s, t, segW) ||
                    (anywhere && (ligatureNext[static_cast<std::size_t>(s - b)] ||
                                  shapedAt[static_cast<std::size_t>(s - b)]))) {
                    r.declined = true;
                    return r;
                }
                const Fixed newW = lineW + segW + pend;
                const Fixed rb =
                    newW + maxOverhang > W ? overhangAt(text, b, t - 1) : notCalculated;
                const int over = lineLen > 0 ? passes(newW, rb, W) : 0;
                if (over < 0) {
                    r.declined = true;
                    return r;
                }
                if (over) {
                    r.next = s;
                    if (!lineEndWidth(lineW, overhangBefore(text, b, s), W, r))
                        r.declined = true;
                    return r;
                }
                lineW = newW;
                lineLen += pendLen + (t - s);
                pend = 0;
                pendLen = 0;
                lastRb = rb;
                s = t;
            }
            p = te;
        }
        // The end of the paragraph: blanks left over count only when they still fit.
        const int over = lineLen > 0 ? passes(lineW + pend, lastRb, W) : 0;
        if (over < 0) {
            r.declined = true;
            return r;
        }
        if (!over)
            lineW += pend;
        Fixed rb = lastRb;
        if (rb == notCalculated && !blankLast)
            rb = overhangAt(text, b, e - 1);
        r.next = e;
        if (!lineEndWidth(lineW, rb, W, r))
            r.declined = true;
        return r;
    }

    // The width of a line that ends at lineW with the ink rb, as far as it matters: whether it
    // passes W. False when only shaping could tell.
    bool lineEndWidth(Fixed lineW, Fixed rb, Fixed W, LineEnd& r) const
    {
        if (rb != unknownOverhang) {
            r.width = lineW + (rb == notCalculated ? 0 : rb);
            return true;
        }
        const int over = passes(lineW, rb, W);
        r.width = over ? std::max(lineW, W + 1) : lineW;
        return over >= 0;
    }

    // Lines of paragraph [b, e) into `scratch`; false when the paragraph is left to QTextLayout.
    bool fastParagraph(QStringView text, qsizetype b, qsizetype e, qreal width)
    {
        scratch.clear();
        if (e - b >= INT32_MAX)
            return false;
        const std::size_t n = static_cast<std::size_t>(e - b);
        const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
        // Words (runs between blanks). A word with an Arabic character is shaped whole; any
        // other word must be made of characters measured one by one.
        tokenEnd.resize(n);
        pieceEnd.resize(n);
        shapedAt.assign(n, 0);
        bool plain = true;
        for (qsizetype ts = b; ts < e;) {
            if (u[ts] == u' ' || u[ts] == u'\t') {
                ++ts;
                continue;
            }
            qsizetype te = ts;
            bool arabic = false;
            while (te < e && u[te] != u' ' && u[te] != u'\t') {
                arabic = arabic || isArabicCode(u[te]);
                ++te;
            }
            if (arabic) {
                if (te - ts > maxShapedSegment)
                    return false;
                plain = false;
            } else {
                for (qsizetype k = ts; k < te; ++k)
                    if (!isMeasurableCode(u[k]) || info(u[k]).state < 0)
                        return false;
                if (plain)
                    plain = hasNoInnerBreaks(text.sliced(ts, te - ts));
            }
            for (qsizetype k = ts; k < te; ++k) {
                const std::size_t i = static_cast<std::size_t>(k - b);
                tokenEnd[i] = static_cast<qint32>(te - b);
                pieceEnd[i] = static_cast<qint32>(te - b);
                shapedAt[i] = arabic;
            }
            ts = te;
        }
        // Each character's advance in place, with the kerning of the pair it starts; a shaped
        // word's whole width stands on its last character, and no kerning is measured across
        // its ends.
        sums.resize(n + 1);
        ligatureNext.resize(n);
        ligaturesBefore.resize(n + 1);
        sums[0] = 0;
        ligaturesBefore[0] = 0;
        Fixed shapedWidth = 0;
        for (qsizetype k = b; k < e; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - b);
            if (shapedAt[i] && (k == b || !shapedAt[i - 1]))
                shapedWidth = shapedWord(text.sliced(k, b + tokenEnd[i] - k));
            Fixed g = 0;
            bool ligature = false;
            if (shapedAt[i]) {
                if (k + 1 == b + tokenEnd[i])
                    g = shapedWidth;
            } else {
                g = info(u[k]).advance;
                if (k + 1 < e && !shapedAt[i + 1]) {
                    const qint32 pr = pair(u[k], u[k + 1]);
                    g += pr >> 1;
                    ligature = pr & 1;
                }
            }
            ligatureNext[i] = ligature;
            ligaturesBefore[i + 1] = ligaturesBefore[i] + (ligature ? 1 : 0);
            sums[i + 1] = sums[i] + g;
        }
        // Where Unicode allows a break inside a word: Qt's own break finder over the whole
        // paragraph, as its layout runs it, unless every word is plainly unbreakable. A shaped
        // word must have none.
        if (!plain) {
            breakBefore.assign(n + 1, 0);
            QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.data() + b, e - b);
            for (qsizetype p = finder.toNextBoundary(); p > 0 && p < e - b;
                 p = finder.toNextBoundary()) {
                // Qt's layout breaks Korean at spaces only: between two syllables there is no
                // break. Where a syllable meets anything else, the finder's rules and the
                // layout's may differ, and the layout decides.
                const char16_t previous = u[b + p - 1];
                const bool before = isHangulSyllable(previous);
                const bool after = isHangulSyllable(u[b + p]);
                if (before && after)
                    continue;
                if (before != after && previous != u' ' && previous != u'\t')
                    return false;
                breakBefore[static_cast<std::size_t>(p)] = 1;
            }
            for (qsizetype k = e - 1, next = e; k >= b; --k) {
                const std::size_t i = static_cast<std::size_t>(k - b);
                if (u[k] == u' ' || u[k] == u'\t')
                    continue;
                if (k + 1 >= e || u[k + 1] == u' ' || u[k + 1] == u'\t')
                    next = b + tokenEnd[i]; // the last character of a word
                pieceEnd[i] = static_cast<qint32>(next - b);
                if (breakBefore[i] && k > b && u[k - 1] != u' ' && u[k - 1] != u'\t') {
                    if (shapedAt[i])
                        return false;
                    next = k;
                }
            }
        }
        const Fixed W = toFixed(std::max<qreal>(0, width));
        qsizetype from = b;
        while (from < e) {
            LineEnd end = layoutLine(text, b, e, from, W, false);
            if (!end.declined && end.width > W)
                end = layoutLine(text, b, e, from, W, true);
            if (end.declined)
                return false;
            scratch.push_back({from, end.next - from});
            from = end.next;
        }
        return true;
    }

    template <class Sink>
    void qtParagraph(QStringView text, qsizetype b, qsizetype e, qreal width, Sink& sink)
    {
        QTextLayout layout(text.sliced(b, e - b).toString(), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(tabDistance);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max<qreal>(0, width));
            sink(b + line.textStart(), line.textLength());
        }
        layout.endLayout();
    }

    template <class Sink>
    void layoutParagraph(QStringView text, qsizetype b, qsizetype e, qreal width, Sink& sink)
    {
        if (width >= 1e7) { // no wrapping
            ++counts.fast;
            sink(b, e - b);
            return;
        }
        if (fastParagraph(text, b, e, width)) {
            ++counts.fast;
            for (const TextLine& l : scratch)
                sink(l.start, l.length);
            return;
        }
        ++counts.declined;
        qtParagraph(text, b, e, width, sink);
    }

    template <class Sink> void layout(QStringView text, qreal width, Sink&& sink)
    {
        const qsizetype n = text.size();
        qsizetype i = 0;
        for (;;) {
            qsizetype end = i;
            while (end < n && !isBreak(text[end].unicode()))
                ++end;
            if (end == i)
                sink(i, 0);
            else
                layoutParagraph(text, i, end, width, sink);
            if (end >= n)
                break;
            i = (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ? end + 2 : end + 1;
        }
    }
};

TextMeasure::TextMeasure(const QFont& font) : d(std::make_unique<Private>(font)) {}

TextMeasure::~TextMeasure() = default;

const QFont& TextMeasure::font() const
{
    return d->font;
}

int TextMeasure::lineHeight() const
{
    return d->lineHeight;
}

qreal TextMeasure::tabStopDistance() const
{
    return d->tabDistance;
}

int TextMeasure::lineCount(QStringView text, qreal width) const
{
    int count = 0;
    d->layout(text, width, [&count](qsizetype, qsizetype) { ++count; });
    return count;
}

std::vector<TextLine> TextMeasure::wrap(QStringView text, qreal width) const
{
    std::vector<TextLine> lines;
    d->layout(text, width, [&lines](qsizetype start, qsizetype length) {
        lines.push_back({start, length});
    });
    return lines;
}

qreal TextMeasure::width(QStringView text) const
{
    return d->metrics.horizontalAdvance(text.toString());
}

TextMeasure::Counts TextMeasure::counts() const
{
    return d->counts;
}

namespace {

// Measures shared on the GUI thread; owned by the application so that fonts are released
// before Qt's font database goes away.
class SharedMeasures : public QObject
{
public:
    using QObject::QObject;

    TextMeasure& get(const QFont& font)
    {
        if (m_last && font == m_lastFont)
            return *m_last;
        auto& slot = m_measures[font.key()];
        if (!slot)
            slot = std::make_unique<TextMeasure>(font);
        m_last = slot.get();
        m_lastFont = font;
        return *slot;
    }

private:
    std::map<QString, std::unique_ptr<TextMeasure>> m_measures;
    QFont m_lastFont;
    TextMeasure* m_last = nullptr;
};

QPointer<SharedMeasures>& guiMeasures()
{
    static QPointer<SharedMeasures> measures;
    return measures;
}

std::map<QString, std::unique_ptr<TextMeasure>>& threadMeasures()
{
    thread_local std::map<QString, std::unique_ptr<TextMeasure>> own;
    return own;
}

bool onGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

TextMeasure& TextMeasure::shared(const QFont& font)
{
    if (onGuiThread()) {
        QPointer<SharedMeasures>& measures = guiMeasures();
        if (!measures)
            measures = new SharedMeasures(QCoreApplication::instance());
        return measures->get(font);
    }
    auto& slot = threadMeasures()[font.key()];
    if (!slot)
        slot = std::make_unique<TextMeasure>(font);
    return *slot;
}

void TextMeasure::releaseShared()
{
    if (onGuiThread())
        delete guiMeasures().data();
    else
        threadMeasures().clear();
}

int lineHeight(const QFont& font)
{
    return TextMeasure::shared(font).lineHeight();
}

int lineCount(const QFont& font, QStringView text, int widthPixels)
{
    return TextMeasure::shared(font).lineCount(text, widthPixels);
}

} // namespace ui
