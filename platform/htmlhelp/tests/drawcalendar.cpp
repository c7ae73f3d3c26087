// SPDX-License-Identifier: MIT
// Draws the picture of the test help project: a small calendar page with one day marked.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstdio>

// Exits with 2 on wrong usage and 1 if the picture cannot be saved, so that a build step can tell.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawcalendar OUTPUT.png\n");
        return 2;
    }
    QImage image(112, 96, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF page(4, 4, 104, 88);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(page, 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa0));
    painter.drawRoundedRect(QRectF(5, 5, 102, 20), 5, 5);
    // Covers the lower half of the bar, so that only its upper corners stay round.
    painter.drawRect(QRectF(5, 15, 102, 10));

    // Five weeks of seven days, the third Monday marked.
    for (int week = 0; week < 5; ++week) {
        for (int day = 0; day < 7; ++day) {
            // The last cell ends at 10 + 6 * 13.5 + 10 = 101 across and 87 down, inside the page.
            const QRectF cell(10 + day * 13.5, 30 + week * 12, 10, 9);
            const bool marked = week == 2 && day == 0;
            painter.setBrush(marked ? QColor(0xd0, 0x30, 0x30) : QColor(0xc8, 0xd8, 0xe8));
            painter.drawRect(cell);
        }
    }
    // Drawing has to be finished before the image is saved.
    painter.end();

    // Saving does not create missing folders.
    QDir().mkpath(QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath());
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
