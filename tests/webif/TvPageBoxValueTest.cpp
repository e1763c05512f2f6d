// Caller check of the web pages' receiver numbers: the TV page's receiver choice (SelectBox) reads
// its value as the box-control page does, so that a value with no number chooses no receiver there
// either (read as a number, it would be 0, the first receiver).
#include "WebIfTestSupport.h"

#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"

namespace {

class TvPageBoxValue : public WebIfFixture {
protected:
    void SetUp() override {
        WebIfFixture::SetUp();
        BoxesTable::reset();
        Dreambox::reset();
        box = std::make_unique<FakeBox>();
        ASSERT_TRUE(box->started()) << qPrintable(box->errorString());
        BoxesTable& t = BoxesTable::instance();
        t.AddRow({"Wohnzimmer", "127.0.0.1", QString::number(box->httpPort()), "", "", "", "enigma2", "0"});
        t.AddRow({"Kitchen", "127.0.0.1", QString::number(box->httpPort()), "", "", "", "enigma2", "0"});
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
        t.setListIndex(0);
        Dreambox::state().OFFLINE = false;
        login();
        page("WebTv.html");
        page("SelectBox?SelectedBox=1");
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfFixture::TearDown();
    }
    QString page(const QString& path) { return QString::fromUtf8(body(get(path))); }

    std::unique_ptr<FakeBox> box;
};

} // namespace

TEST_F(TvPageBoxValue, AValueWithNoNumberChoosesNoReceiver) {
    BoxesTable& t = BoxesTable::instance();
    for (const char* value : {"", "abc", "x1"}) {
        SCOPED_TRACE(value);
        page("SelectBox?SelectedBox=1");
        ReceiverQueue::waitForIdle();
        ASSERT_EQ(t.ListIndex(), 1);
        logLines.clear();
        page(QString("SelectBox?SelectedBox=") + value);
        ReceiverQueue::waitForIdle();
        EXPECT_EQ(t.ListIndex(), 1);
        EXPECT_EQ(Dreambox::state().BoxName, "Kitchen");
        EXPECT_TRUE(logLines.filter("changed box").isEmpty()) << qPrintable(logLines.join('\n'));
    }
}
