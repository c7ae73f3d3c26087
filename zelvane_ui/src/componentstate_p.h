// SPDX-License-Identifier: MIT
// State the component keeps once per thread, shared by every CriterionEditor and read by the
// dialogs' Help buttons.
#pragma once

#include <com/ptr.h>
#include <com/types.h>
#include <zelvane/zelvane.h>
#include <zelvane_ui/zelvane_ui.h>

#include <QString>

#include <string>

namespace zelvane_ui {

inline constexpr const char* kHelpFileName = "zelvaneui.chm";
// Window help context numbers of the two dialogs, added to helpContextBase().
inline constexpr LONG kDateTypeHelpContext = 501;
inline constexpr LONG kDaySelectHelpContext = 502;

// The help-file path: at first "zelvaneui.chm", made absolute by makeHelpFilePathAbsolute().
QString& helpFilePath();
// Added to the dialogs' own help context numbers; 0 at first.
LONG& helpContextBase();

// The editor's options (ICriterionEditorOptions), read by both dialogs when they are built.
struct EditorOptions
{
    bool showPreview = false;
    // The holidays of criteria that have none of their own; may be empty.
    com::Ptr<IHolidayCalendar> holidays;
    LONG previewCount = kDefaultPreviewCount;
    // The zone new criteria are read in; empty for floating wall-clock time.
    std::u16string timeZone;
};
EditorOptions& editorOptions();

// The holidays a Select Days preview uses: those of the criterion being edited, while a Date and
// Time Selection dialog has lent them for its nested dialogs, else the editor's.
com::Ptr<IHolidayCalendar> previewHolidays();
// The holiday treatment lent with them, which the preview's days follow; kHolidaysNormal when
// none is lent.
LONG previewHolidayTreatment();
class LentHolidays
{
public:
    explicit LentHolidays(com::Ptr<IHolidayCalendar> calendar,
                          LONG treatment = zelvane::kHolidaysNormal);
    ~LentHolidays();
    LentHolidays(const LentHolidays&) = delete;
    LentHolidays& operator=(const LentHolidays&) = delete;

private:
    com::Ptr<IHolidayCalendar> m_previous;
    LONG m_previousTreatment;
};

// The folder libzelvaneui.so was loaded from, without a trailing separator.
QString componentFolder();

// Puts the component's folder and "/" in front of the bare help file name. Any other path
// (already completed, or set by the host) is kept, so the folder is never put in front twice.
void makeHelpFilePathAbsolute();

} // namespace zelvane_ui
