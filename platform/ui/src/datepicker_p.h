// SPDX-License-Identifier: MIT
// What a DatePicker holds, apart from its interface so that it can change without breaking the
// library's binary interface.
#pragma once

#include <ui/datepicker.h>

#include <QPointer>
#include <QValidator>

namespace ui {

struct DatePicker::Private
{
    QString m_shownFormat;
    bool m_typing = false;
    QDateTime m_valueBeforeTyping;
    QPointer<const QValidator> m_validator;
    bool m_fitting = false;
    bool m_ownFont = false;

    Format m_format = Format::ShortDate;
    QString m_customPattern;
    QDateTime m_value;
    bool m_updating = false;
};

} // namespace ui
