// SPDX-License-Identifier: MIT
// comreg list: what it says when nothing is registered, and columns that hold long ProgIDs.
#include <testsupport/tempregistry.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::TempRegistry;

// Runs comreg through TempRegistry::runComreg and checks the text that its list command prints.
// One test points --registry first at a path that does not exist and then at an empty folder; the
// other sets up a temporary registry and compares the lines of the listing with one another.
TEST(ComregList, WithNoRegistryItSaysWhichFoldersItSearched)
{
    QTemporaryDir dir;
    const std::string missing = dir.path().toStdString() + "/none";
    const std::string empty = dir.path().toStdString();
    std::string output;
    EXPECT_EQ(TempRegistry::runComreg({"--registry", missing, "list"}, &output), 0);
    EXPECT_NE(output.find("No classes are registered. Folders searched, in order:\n  " + missing +
                          "  (no such folder)\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(TempRegistry::runComreg({"--registry", empty, "list"}, &output), 0);
    EXPECT_NE(output.find("  " + empty + "  (no entries)\n"), std::string::npos) << output;
}

TEST(ComregList, LongProgIdsKeepTheColumnsAligned)
{
    TempRegistry registry{"zelvane", "faultkit"};
    std::string output;
    ASSERT_EQ(TempRegistry::runComreg({"list"}, &output), 0);
    const QStringList lines =
        QString::fromStdString(output).split('\n', Qt::SkipEmptyParts).filter("  {");
    ASSERT_GE(lines.size(), 7) << output;
    bool sawLong = false;
    // -1 means that no line has been measured yet; the first line sets the column and the later
    // ones must match it.
    qsizetype column = -1;
    for (const QString& line : lines) {
        // The space at the end makes the name complete, so a longer ProgID that only begins this
        // way does not count.
        sawLong |= line.contains("Zelvane.TimeIntervalSpecification ");
        // The library column starts at the same place on every line.
        const qsizetype library = line.indexOf(" /");
        ASSERT_GT(library, 0) << line.toStdString();
        if (column < 0)
            column = library;
        EXPECT_EQ(library, column) << line.toStdString();
    }
    EXPECT_TRUE(sawLong) << output;
}

} // namespace
