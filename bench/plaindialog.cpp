// SPDX-License-Identifier: MIT
#include "plaindialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace bench_dialogs {

const WidgetMix& dateTimeMix()
{
    static const WidgetMix mix = [] {
        WidgetMix m;
        m.groups = 4;
        m.buttons = 3;
        m.pictureButtons = 5;
        m.options = 7;
        m.checks = 1;
        m.edits = 2;
        m.labels = 4;
        m.combos = 1;
        // One entry count per combo box, so its length should match combos.
        m.comboItems = {2};
        m.dateEdits = 7;
        m.lists = {10, 3};
        return m;
    }();
    return mix;
}

const WidgetMix& selectDaysMix()
{
    // Picture buttons and date edits are not set here and stay at the struct's default of 0.
    static const WidgetMix mix = [] {
        WidgetMix m;
        m.groups = 2;
        m.buttons = 4;
        m.options = 5;
        m.checks = 12;
        m.edits = 3;
        m.labels = 6;
        m.combos = 6;
        m.comboItems = {6, 11, 2, 2, 2, 2};
        m.lists = {32, 11};
        m.checkableLists = true;
        return m;
    }();
    return mix;
}

// Needs a running QApplication. The dialog has no parent, so the caller owns it; deleting it
// deletes the frames and controls too.
QDialog* buildDialogOf(const WidgetMix& mix)
{
    auto* dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("Plain dialog"));
    dialog->setFixedSize(531, 440);
    std::vector<QWidget*> frames;
    for (int i = 0; i < mix.groups; ++i) {
        auto* box = new QGroupBox(QStringLiteral("Frame %1").arg(i + 1), dialog);
        // Two frames per row: the fourth (i = 3) goes to x = 268, y = 208 and still fits the fixed
        // size.
        box->setGeometry(8 + (i % 2) * 260, 8 + (i / 2) * 200, 255, 195);
        frames.push_back(box);
    }
    int n = 0;
    // Controls go into the frames in turn, in rows of three.
    auto place = [&](QWidget* w, int height = 21) {
        QWidget* parent =
            frames.empty() ? static_cast<QWidget*>(dialog) : frames[std::size_t(n) % frames.size()];
        // With four frames, control n = 14 goes to frame 2, slot 3: the first column of the second
        // row, at x = 8, y = 48.
        const int slot = frames.empty() ? n : n / int(frames.size());
        // The parent comes first, because setParent() moves the widget to the parent's origin and
        // would undo the position.
        w->setParent(parent);
        w->setGeometry(8 + (slot % 3) * 80, 20 + (slot / 3) * 28, 75, height);
        ++n;
    };
    for (int i = 0; i < mix.buttons; ++i)
        place(new QPushButton(QStringLiteral("&Button")));
    for (int i = 0; i < mix.pictureButtons; ++i) {
        auto* b = new QPushButton;
        QPixmap picture(16, 16);
        // A new pixmap has undefined contents until it is filled.
        picture.fill(Qt::darkGreen);
        b->setIcon(QIcon(picture));
        b->setToolTip(QStringLiteral("Picture"));
        place(b);
    }
    for (int i = 0; i < mix.options; ++i)
        place(new QRadioButton(QStringLiteral("Option")));
    for (int i = 0; i < mix.checks; ++i)
        place(new QCheckBox(QStringLiteral("Check")));
    for (int i = 0; i < mix.edits; ++i)
        place(new QLineEdit(QStringLiteral("12")));
    for (int i = 0; i < mix.labels; ++i)
        place(new QLabel(QStringLiteral("Label")));
    for (int i = 0; i < mix.combos; ++i) {
        auto* combo = new QComboBox;
        const int items = i < int(mix.comboItems.size()) ? mix.comboItems[std::size_t(i)] : 2;
        for (int k = 0; k < items; ++k)
            combo->addItem(QStringLiteral("Entry %1").arg(k + 1));
        place(combo);
    }
    // Even indexes show date and time, odd ones only a time: seven edits make four and three.
    for (int i = 0; i < mix.dateEdits; ++i)
        place(i % 2 ? new QDateTimeEdit(QTime(8, 0))
                    : new QDateTimeEdit(QDateTime(QDate(2001, 6, 8), QTime(0, 0))));
    // Keep the lists last: at 60 pixels they are taller than the 28-pixel row step, so a control
    // three slots later would overlap them.
    for (int entries : mix.lists) {
        auto* list = new QListWidget;
        for (int k = 0; k < entries; ++k) {
            // Passing the list as parent both appends the item and hands over its ownership.
            auto* item =
                new QListWidgetItem(QStringLiteral("Entry number %1 of the list").arg(k + 1), list);
            if (mix.checkableLists) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
        place(list, 60);
    }
    return dialog;
}

void addStockPreview(QDialog* dialog, const PreviewContent& content)
{
    auto* frame = new QGroupBox(QStringLiteral("Preview"), dialog);
    auto* layout = new QVBoxLayout(frame);
    auto* description = new QLabel(content.description, frame);
    description->setWordWrap(true);
    layout->addWidget(description);
    auto* months = new QHBoxLayout;
    QTextCharFormat firing;
    firing.setBackground(QColor(0x30, 0x8C, 0xC6));
    firing.setForeground(Qt::white);
    firing.setFontWeight(QFont::Bold);
    for (int i = 0; i < 3; ++i) {
        auto* calendar = new QCalendarWidget(frame);
        const QDate month = content.firstMonth.addMonths(i);
        calendar->setCurrentPage(month.year(), month.month());
        calendar->setNavigationBarVisible(i == 0);
        for (const QDate& day : content.firing)
            if (day.year() == month.year() && day.month() == month.month())
                calendar->setDateTextFormat(day, firing);
        months->addWidget(calendar);
    }
    layout->addLayout(months);
    auto* list = new QListWidget(frame);
    list->addItems(content.lines);
    layout->addWidget(list);
    const QSize hint = frame->sizeHint();
    const int left = dialog->width();
    frame->setGeometry(left, 8, hint.width(), std::max(hint.height(), dialog->height() - 16));
    dialog->setFixedSize(left + hint.width() + 8, std::max(dialog->height(), hint.height() + 16));
    frame->show();
}

PreviewContent samplePreviewContent()
{
    PreviewContent c;
    c.description = QStringLiteral("Days 1 and 15 of every month, at 8:00 AM");
    c.firstMonth = QDate(2031, 3, 1);
    for (int i = 0; i < 3; ++i)
        for (int day : {1, 15})
            c.firing.push_back(c.firstMonth.addMonths(i).addDays(day - 1));
    for (int i = 0; i < 10; ++i)
        c.lines << QLocale().toString(
            QDateTime(c.firstMonth.addMonths(i / 2).addDays(i % 2 * 14), QTime(8, 0)),
            QLocale::ShortFormat);
    return c;
}

} // namespace bench_dialogs
