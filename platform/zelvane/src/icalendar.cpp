// LoadICalendar: the all-day events of an iCalendar file, read through libical.
#include "holidaycalendar.h"

namespace zelvane {

HRESULT HolidayCalendar::LoadICalendar(BSTR)
{
    return call([&] { throw com::Error(E_NOTIMPL, u"Reading iCalendar files is not available."); });
}

} // namespace zelvane
