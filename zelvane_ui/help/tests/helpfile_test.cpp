// SPDX-License-Identifier: MIT
// The compiled help file of the criterion editor: the window topics and every What's This
// topic of both dialogs open a page of their own.
#include <htmlhelp/htmlhelp.h>

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>

namespace {

class HelpFile : public testing::Test
{
protected:
    void SetUp() override
    {
        htmlhelp::setLibraryPath(ZELVANE_HTMLHELP_PATH);
        auto loaded = htmlhelp::load();
        ASSERT_TRUE(loaded) << loaded.error;
        m_help = loaded.function;
    }
    void TearDown() override
    {
        m_help(nullptr, nullptr, HH_CLOSE_ALL, 0);
        QApplication::processEvents();
    }
    // The title of the help window showing a context number, or empty when none opens.
    QString titleOf(unsigned context)
    {
        std::uintptr_t handle = m_help(nullptr, ZELVANE_HELP_FILE, HH_HELP_CONTEXT, context);
        if (!handle)
            return {};
        return reinterpret_cast<QWidget*>(handle)->windowTitle();
    }

    htmlhelp::HtmlHelpFunction m_help = nullptr;
};

// Every whatsThisTopic number the dialogs' forms carry.
std::set<int> whatsThisTopics()
{
    std::set<int> topics;
    const QStringList forms = QString(ZELVANE_DIALOG_FORMS).split('|');
    static const QRegularExpression property(
        R"(name="whatsThisTopic"[^>]*>\s*<number>(\d+)</number>)");
    for (const QString& path : forms) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = property.globalMatch(text); it.hasNext();)
            topics.insert(it.next().captured(1).toInt());
    }
    return topics;
}

TEST_F(HelpFile, WindowTopicsOpenWithTheirTitles)
{
    EXPECT_EQ(titleOf(501), "Date and Time Selection - Help");
    EXPECT_EQ(titleOf(502), "Select Days - Help");
}

TEST_F(HelpFile, EveryWhatsThisTopicOfBothDialogsHasAPage)
{
    const std::set<int> topics = whatsThisTopics();
    // Both forms carry topics: the Date and Time Selection dialog 1 to 25, Select Days 101 on.
    ASSERT_TRUE(topics.count(1) && topics.count(25) && topics.count(101) && topics.count(112));
    for (int topic : topics) {
        SCOPED_TRACE(topic);
        EXPECT_FALSE(titleOf(static_cast<unsigned>(topic)).isEmpty());
    }
}

TEST_F(HelpFile, UnknownContextOpensNothing)
{
    EXPECT_TRUE(titleOf(9999).isEmpty());
}

} // namespace
