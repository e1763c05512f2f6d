// A receiver choice sent from a page built before the desktop moved its receivers: the number is
// the page's, so the choice, its refusal, the streams and the log all go by the receiver the page
// named there, not by the row that has that number now.
#include "WebIfTestSupport.h"

#include "receiver/BoxesPrefs.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"

namespace {

class CallerChecks9StaleChoice : public WebIfFixture {
protected:
    void SetUp() override {
        WebIfFixture::SetUp();
        BoxesTable::reset();
        Dreambox::reset();
        box = std::make_unique<FakeBox>();
        ASSERT_TRUE(box->started()) << qPrintable(box->errorString());
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
        Dreambox::state().OFFLINE = false;
        login();
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfFixture::TearDown();
    }
    QString page(const QString& path) { return QString::fromUtf8(body(get(path))); }

    // The page of `shown` offers Wohnzimmer as 0 and Kitchen as 1, with Wohnzimmer in use; then the
    // desktop moves Kitchen to the top (Wohnzimmer, still in use, is row 1 now) and holds unsaved
    // bouquet changes.
    void staleList(const QString& shown) {
        BoxesTable::reset();
        // The web interface's earlier choices are not carried from one case to the next.
        WebIfModule::state().myBoxes.clear();
        BoxesTable& t = BoxesTable::instance();
        t.AddRow({"Wohnzimmer", "127.0.0.1", QString::number(box->httpPort()), "", "", "", "enigma2", "0"});
        t.AddRow({"Kitchen", "127.0.0.1", QString::number(box->httpPort()), "", "", "", "enigma2", "0"});
        t.setListIndex(0);
        const QString before = page(shown);
        ASSERT_TRUE(before.contains("<option value=\"1\">Kitchen</option>")) << qPrintable(before);
        t.MoveRow(1, 0);
        ASSERT_EQ(t.ListIndex(), 1);
        t.hooks.holdsUnsavedWork = [] { return true; };
        logLines.clear();
        streamsKilled = 0;
    }

    std::unique_ptr<FakeBox> box;
};

} // namespace

TEST_F(CallerChecks9StaleChoice, DISABLED_AStaleNumberIsJudgedByTheReceiverItsPageNamed) {
    const struct {
        const char* page;  // the page the choice is made on
        const char* query; // its choice, by the page's numbers: "%1" is the number
    } pages[] = {
        {"BoxControl.html", "BoxControl.html?SelectedBox=%1"},
        {"WebTv.html", "SelectBox?SelectedBox=%1"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        BoxesTable& t = BoxesTable::instance();
        {
            SCOPED_TRACE("the receiver in use, by its old number");
            staleList(p.page);
            const QString shown = page(QString(p.query).arg(0));
            EXPECT_FALSE(shown.contains("unsaved bouquet changes")) << qPrintable(shown);
            EXPECT_TRUE(logLines.filter("refused").isEmpty()) << qPrintable(logLines.join('\n'));
            EXPECT_EQ(Dreambox::state().BoxName, "Wohnzimmer");
        }
        {
            SCOPED_TRACE("the other receiver, whose old number the one in use has now");
            staleList(p.page);
            const QString shown = page(QString(p.query).arg(1));
            EXPECT_TRUE(shown.contains("unsaved bouquet changes")) << qPrintable(shown);
            EXPECT_FALSE(logLines.filter("refused box change to: Kitchen").isEmpty())
                << qPrintable(logLines.join('\n'));
            EXPECT_TRUE(logLines.filter("changed box").isEmpty()) << qPrintable(logLines.join('\n'));
            EXPECT_EQ(streamsKilled, 0);
            EXPECT_EQ(t.ListIndex(), 1);
            EXPECT_EQ(Dreambox::state().BoxName, "Wohnzimmer");
        }
    }
}
