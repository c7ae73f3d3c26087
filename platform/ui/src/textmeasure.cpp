#include <ui/textmeasure.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ui {

namespace {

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

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

inline bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// A vocabulary of messages stays well below this; a stream of unique words must not grow
// the cache without end.
constexpr std::size_t maxCachedWords = 200000;

} // namespace

struct TextMeasure::Private
{
    struct Word
    {
        qreal advance;
        qreal overhang; // ink of the last character past its advance
    };

    explicit Private(const QFont& f) : font(f), metrics(f)
    {
        lineHeight = QFontMetrics(f).height();
        spaceWidth = metrics.horizontalAdvance(QStringLiteral(" "));
        // Tab stops every eight average characters, as edit controls set them.
        tabWidth = 8 * metrics.horizontalAdvance(QStringLiteral("x"));
        if (!(tabWidth > 0))
            tabWidth = 8;
        checkNumberGlyphs();
    }

    // Numbers are the words that repeat least. When the font shapes no pair of these
    // characters differently from their single advances (no kerning among them), a number's
    // width is the sum of its characters' advances and needs no shaping.
    static constexpr char16_t numberChars[] = u"0123456789.,:";
    static constexpr int numberCharCount = 13;
    void checkNumberGlyphs()
    {
        for (int i = 0; i < numberCharCount; ++i) {
            numberAdvance[i] = metrics.horizontalAdvance(QChar(numberChars[i]));
            numberOverhang[i] = overhangOf(QChar(numberChars[i]));
        }
        sumNumbers = true;
        for (int i = 0; i < numberCharCount && sumNumbers; ++i)
            for (int j = 0; j < numberCharCount && sumNumbers; ++j) {
                const QChar pair[2] = {QChar(numberChars[i]), QChar(numberChars[j])};
                const qreal shaped = metrics.horizontalAdvance(QString(pair, 2));
                sumNumbers = std::abs(shaped - (numberAdvance[i] + numberAdvance[j])) < 1e-9;
            }
    }
    static int numberCharIndex(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        return u == u'.' ? 10 : u == u',' ? 11 : u == u':' ? 12 : -1;
    }
    // The summed width of a word made of number characters only; false for another word.
    bool numberWidth(QStringView word, Word& out) const
    {
        if (!sumNumbers)
            return false;
        qreal w = 0;
        int last = -1;
        for (QChar c : word) {
            last = numberCharIndex(c);
            if (last < 0)
                return false;
            w += numberAdvance[last];
        }
        out = {w, last >= 0 ? numberOverhang[last] : 0};
        return true;
    }

    qreal overhangOf(QChar c) const
    {
        return std::max<qreal>(0, -metrics.rightBearing(c));
    }

    QFont font;
    QFontMetricsF metrics;
    int lineHeight = 0;
    qreal spaceWidth = 0;
    qreal tabWidth = 0;
    std::unordered_map<std::u16string, Word, ViewHash, std::equal_to<>> words;
    qreal numberAdvance[numberCharCount] = {};
    qreal numberOverhang[numberCharCount] = {};
    bool sumNumbers = false;

    Word measureWord(QStringView word)
    {
        const auto key = u16(word);
        auto it = words.find(key);
        if (it != words.end())
            return it->second;
        Word w;
        if (numberWidth(word, w))
            return w;
        if (words.size() >= maxCachedWords)
            words.clear();
        w = {metrics.horizontalAdvance(word.toString()), word.isEmpty() ? 0 : overhangOf(word.back())};
        words.emplace(std::u16string(key), w);
        return w;
    }

    qreal blankWidth(QStringView blanks, qreal x) const
    {
        qreal end = x;
        for (QChar c : blanks) {
            if (c == u'\t')
                end = (std::floor(end / tabWidth + 1e-9) + 1) * tabWidth;
            else
                end += spaceWidth;
        }
        return end - x;
    }

    // Length of the longest head of `word` (whole characters, at least one) that fits `width`.
    qsizetype fittingHead(QStringView word, qreal width) const
    {
        const QString s = word.toString();
        std::vector<qsizetype> bounds;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
        for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
            bounds.push_back(p);
        if (bounds.empty())
            return word.size();
        std::size_t lo = 0, hi = bounds.size() - 1; // bounds[lo] always taken
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            if (metrics.horizontalAdvance(s.left(bounds[mid])) + overhangOf(s[bounds[mid] - 1]) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        return bounds[lo];
    }

    template <class Sink>
    void layoutParagraph(QStringView text, qsizetype begin, qsizetype end, qreal width, Sink& sink)
    {
        qsizetype lineStart = begin;
        qreal x = 0;           // end of the last word on the line
        qreal pendingBlank = 0; // blanks after it; they count only when a word follows
        bool lineUsed = false;
        qsizetype p = begin;
        while (p < end) {
            qsizetype q = p;
            if (isBlank(text[p])) {
                while (q < end && isBlank(text[q]))
                    ++q;
                pendingBlank += blankWidth(text.sliced(p, q - p), x + pendingBlank);
                lineUsed = true;
                p = q;
                continue;
            }
            while (q < end && !isBlank(text[q]))
                ++q;
            QStringView word = text.sliced(p, q - p);
            const Word measured = measureWord(word);
            qreal w = measured.advance;
            // A word fits when its ink does: a last character reaching past its advance counts,
            // as it does for Qt's own layout.
            if (lineUsed && x + pendingBlank + w + measured.overhang > width) {
                sink(lineStart, p - lineStart);
                lineStart = p;
                x = 0;
                pendingBlank = 0;
                lineUsed = false;
            }
            if (!lineUsed && w + measured.overhang > width) {
                // A word wider than a whole line: as many characters on each line as fit.
                for (;;) {
                    const qsizetype head = fittingHead(word, width);
                    if (head >= word.size())
                        break;
                    sink(lineStart, p + head - lineStart);
                    p += head;
                    lineStart = p;
                    word = word.sliced(head);
                    w = metrics.horizontalAdvance(word.toString());
                    if (w + overhangOf(word.back()) <= width)
                        break;
                }
            }
            x += pendingBlank + w;
            pendingBlank = 0;
            lineUsed = true;
            p = q;
        }
        sink(lineStart, end - lineStart);
    }

    template <class Sink>
    void layout(QStringView text, qreal width, Sink&& sink)
    {
        const qsizetype n = text.size();
        qsizetype i = 0;
        for (;;) {
            qsizetype end = i;
            while (end < n && !isBreak(text[end]))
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

} // namespace

TextMeasure& TextMeasure::shared(const QFont& font)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        static QPointer<SharedMeasures> measures;
        if (!measures)
            measures = new SharedMeasures(app);
        return measures->get(font);
    }
    thread_local std::map<QString, std::unique_ptr<TextMeasure>> own;
    auto& slot = own[font.key()];
    if (!slot)
        slot = std::make_unique<TextMeasure>(font);
    return *slot;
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
