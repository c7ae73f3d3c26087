/*
 * Shrinks a window's font step by step until its captions fit the fixed widths of their controls,
 * and keeps the result per thread so that later windows of the same class and font skip the
 * search.
 */
#include "formlayout_p.h"

#include <ui/twips.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace zelvane_ui {

namespace {

constexpr qreal kSmallestPointSize = 6.5;
constexpr qreal kStep = 0.5;

bool captionsFit(const QWidget* window)
{
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
            qobject_cast<const QLabel*>(w)) {
            // One pixel of slack: the styles' hints round up.
            if (w->sizeHint().width() > w->width() + 1)
                return false;
        } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
            // A push button's hint has a minimum width of the style; only the text counts.
            QString text = button->text();
            // The mnemonic marker is not drawn as a character, so it must not count as width.
            text.remove(QLatin1Char('&'));
            if (button->fontMetrics().horizontalAdvance(text) + 6 > button->width())
                return false;
        }
    }
    return true;
}

QString fontKey(const QFont& font, const char* form)
{
    return font.key() + QLatin1Char('|') + QLatin1String(form);
}

} // namespace

void fitFontToCaptions(QWidget* window)
{
    thread_local QHash<QString, qreal> fitted;
    QFont font = window->font();
    // pointSizeF is -1 for a font set in pixels.
    const bool inPixels = font.pointSizeF() <= 0;
    const QString key = fontKey(font, window->metaObject()->className());
    const auto apply = [&](qreal size) {
        if (inPixels)
            font.setPixelSize(qRound(size));
        else
            font.setPointSizeF(size);
        window->setFont(font);
    };

    if (const auto known = fitted.constFind(key); known != fitted.constEnd()) {
        if (*known > 0)
            apply(*known);
        return;
    }
    qreal size = inPixels ? font.pixelSize() : font.pointSizeF();
    // 0 remembers that the font fits as it is.
    qreal chosen = 0;
    // At 96 dpi a point is 4/3 pixel, so 6.5 points become about 8.67 pixels.
    const qreal floor = inPixels ? kSmallestPointSize * 4 / 3 : kSmallestPointSize;
    // From 7.5 points the trials are 7 and 6.5, then the search ends even if a caption is still
    // too wide. In pixels, 10 goes to 9 and stops, since 8.5 is below 8.67.
    while (!captionsFit(window) && size - kStep >= floor) {
        size -= inPixels ? 1 : kStep;
        apply(size);
        chosen = size;
    }
    fitted.insert(key, chosen);
}

} // namespace zelvane_ui
