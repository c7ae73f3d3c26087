// main() of every test program: one QApplication for the whole run, the test thread in a
// single-threaded apartment, and a watchdog for modal windows nobody closes.
#include "testsupport/apartment.h"
#include "testsupport/modaldriver.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The components speak the process's language: the tests check English texts whatever the
    // developer's locale, unless a program has chosen its locale (ZELVANE_TEST_LOCALE) itself.
    if (!qEnvironmentVariableIsSet("ZELVANE_TEST_LOCALE"))
        qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new testsupport::ComEnvironment);
    testsupport::installModalWatchdog();
    return RUN_ALL_TESTS();
}
