// SPDX-License-Identifier: MIT
#include "componentstate_p.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include <utility>

namespace zelvane_ui {

QString& helpFilePath()
{
    thread_local QString path = QString::fromLatin1(kHelpFileName);
    return path;
}

LONG& helpContextBase()
{
    thread_local LONG base = 0;
    return base;
}

EditorOptions& editorOptions()
{
    thread_local EditorOptions options;
    return options;
}

namespace {
com::Ptr<IHolidayCalendar>& lentHolidays()
{
    thread_local com::Ptr<IHolidayCalendar> calendar;
    return calendar;
}
LONG& lentTreatment()
{
    thread_local LONG treatment = zelvane::kHolidaysNormal;
    return treatment;
}
} // namespace

com::Ptr<IHolidayCalendar> previewHolidays()
{
    const com::Ptr<IHolidayCalendar>& lent = lentHolidays();
    return lent ? lent : editorOptions().holidays;
}

LONG previewHolidayTreatment()
{
    return lentTreatment();
}

LentHolidays::LentHolidays(com::Ptr<IHolidayCalendar> calendar, LONG treatment)
    : m_previous(std::exchange(lentHolidays(), std::move(calendar))),
      m_previousTreatment(std::exchange(lentTreatment(), treatment))
{
}

LentHolidays::~LentHolidays()
{
    lentHolidays() = std::move(m_previous);
    lentTreatment() = m_previousTreatment;
}

QString componentFolder()
{
    Dl_info info{};
    // Any address inside this library names the file it was loaded from.
    if (dladdr(reinterpret_cast<void*>(&componentFolder), &info) == 0 || !info.dli_fname)
        return QDir::currentPath();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

void makeHelpFilePathAbsolute()
{
    // Only the bare initial name is completed: a path already made absolute, or one the host
    // has set, stays as it is.
    QString& path = helpFilePath();
    if (path != QLatin1String(kHelpFileName))
        return;
    path = componentFolder() + QLatin1Char('/') + path;
}

} // namespace zelvane_ui
