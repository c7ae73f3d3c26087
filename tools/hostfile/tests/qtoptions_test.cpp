// SPDX-License-Identifier: MIT
// Qt's own options on the hosts' command lines: taken off before the host reads its own.
#include "qtoptions.h"

#include <gtest/gtest.h>

using namespace hostfile;

namespace {

QByteArrayList split(const char* line)
{
    return QByteArray(line).split(' ');
}

} // namespace

TEST(QtOptions, TakesQtsOptionsAndLeavesTheHostsOwn)
{
    struct Case
    {
        const char* name;
        const char* args;
        const char* qt;   // what Qt is given
        const char* rest; // what the host reads
    };
    const Case cases[] = {
        {"none", "--modeless file.json", "", "--modeless file.json"},
        {"reverse", "-reverse file.json", "-reverse", "file.json"},
        {"two dashes", "--reverse file.json", "-reverse", "file.json"},
        {"style with its value", "-style Fusion file.json", "-style Fusion", "file.json"},
        {"value after =", "--style=Fusion file.json", "-style=Fusion", "file.json"},
        {"platform among the host's", "--caption X -platform offscreen -", "-platform offscreen",
         "--caption X -"},
        {"after --, a file name", "-reverse -- -style", "-reverse", "-- -style"},
        {"a value missing: the host refuses it", "file.json -style", "", "file.json -style"},
        {"an option of the host's alike", "--styles file.json", "", "--styles file.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArrayList args = split(c.args);
        const QByteArrayList qt = takeQtOptions(args);
        EXPECT_EQ(qt.join(' '), QByteArray(c.qt));
        EXPECT_EQ(args.join(' '), QByteArray(c.rest));
    }
}

TEST(QtOptions, ArgumentsKeepTheProgramFirstAndEndWithNull)
{
    QtArguments arguments("zelvane-edit", {"-platform", "offscreen"});
    ASSERT_EQ(arguments.argc(), 3);
    EXPECT_STREQ(arguments.argv()[0], "zelvane-edit");
    EXPECT_STREQ(arguments.argv()[2], "offscreen");
    EXPECT_EQ(arguments.argv()[3], nullptr);
    EXPECT_TRUE(choosesPlatform({"-reverse", "-platform", "xcb"}));
    EXPECT_TRUE(choosesPlatform({"-platform=xcb"}));
    EXPECT_FALSE(choosesPlatform({"-reverse"}));
}
