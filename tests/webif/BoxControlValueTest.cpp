// The box-control page's receiver choice with a value that holds no number at all (a hand-made
// link, a form sent empty): it names no receiver, so it chooses none and the log tells no change.
#include "WebIfTestSupport.h"

#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"

namespace {

class BoxControlValue : public WebIfFixture {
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
        page("BoxControl.html");
        // The web interface and the desktop both on the second receiver.
        page("BoxControl.html?SelectedBox=1");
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

TEST_F(BoxControlValue, AValueWithNoNumberChoosesNoReceiver) {
    BoxesTable& t = BoxesTable::instance();
    ASSERT_EQ(t.ListIndex(), 1);
    for (const char* value : {"", "abc", "x1"}) {
        SCOPED_TRACE(value);
        logLines.clear();
        const QString shown = page(QString("BoxControl.html?SelectedBox=") + value);
        EXPECT_TRUE(shown.contains("<option value=\"1\" selected>Kitchen</option>")) << qPrintable(shown);
        EXPECT_EQ(t.ListIndex(), 1);
        EXPECT_EQ(Dreambox::state().BoxName, "Kitchen");
        EXPECT_TRUE(logLines.filter("changed box").isEmpty()) << qPrintable(logLines.join('\n'));
    }
}
