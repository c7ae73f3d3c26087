// SPDX-License-Identifier: MIT
// The dialog's dates are wall-clock times without a zone: a time that the local clock skips
// (a spring-forward night) is shown, typed and written back as it is.
#include "editortest.h"

#include <testsupport/localzone.h>

#include <QLineEdit>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace editortest;

using testsupport::LocalZone;

class WallClockTest : public EditorTest
{
};

TEST_F(WallClockTest, TimesTheLocalClockSkipsAreShownTypedAndWrittenAsTheyAre)
{
    struct Case
    {
        const char* zone;
        int month;
        int day; // 02:00 to 03:00 does not exist on this day in this zone
    };
    const Case cases[] = {{"America/New_York", 3, 14}, {"Europe/Berlin", 3, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const LocalZone zone(c.zone);
        const QLocale saved;
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        auto interval = intervalCriterion(3, date(2027, c.month, c.day, 2, 30),
                                          date(2027, c.month, c.day, 2, 15));
        // A time inside the range, so that the engine finds an occurrence and OK raises no warning.
        setTimePart(interval.get(), timeList({timeOfDay(2, 40)}).get());
        com::Ptr<ICriterion> ref = asCriterion(interval);
        const LONG result = edit(ref, [&](QWidget* dialog) {
            EXPECT_NEAR(pickerValue(dialog, "activeStartTime"), timeOfDay(2, 30), 1e-9);
            EXPECT_NEAR(pickerValue(dialog, "activeStartDate"), date(2027, c.month, c.day), 1e-9);
            // The end moves into the gap by typing.
            auto* endTime = control<QWidget>(dialog, "activeEndTime");
            endTime->setFocus(Qt::TabFocusReason);
            QTest::keyClick(endTime, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(endTime, QStringLiteral("2:45:00 AM"));
            click(dialog, "OK");
        });
        QLocale::setDefault(saved);
        ASSERT_EQ(result, zelvane_ui::kConfirmed);
        auto criterion = ref.as<IDateTimeCriterion>();
        ASSERT_TRUE(criterion);
        com::Variant start, end;
        criterion->get_ActiveStart(start.put());
        criterion->get_ActiveEnd(end.put());
        EXPECT_NEAR(dateOf(start), date(2027, c.month, c.day, 2, 30), 1e-9);
        EXPECT_NEAR(dateOf(end), date(2027, c.month, c.day, 2, 45), 1e-9);
    }
}

} // namespace
