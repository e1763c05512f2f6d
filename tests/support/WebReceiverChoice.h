#pragma once
// The web interface's pages logged in, with the emulator for the receivers they choose between: the
// desktop's list of two receivers at the emulator, "Wohnzimmer" (row 0) and "Kitchen" (row 1), and
// every receiver answering a ping, so that the pages offer every row.
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "webif/WebIfTestSupport.h"

#include <memory>

class WebReceiverChoice : public WebIfFixture {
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

    // The two rows in the desktop's list, Wohnzimmer in use.
    void listReceivers() {
        BoxesTable& t = BoxesTable::instance();
        t.AddRow({"Wohnzimmer", "127.0.0.1", QString::number(box->httpPort()), "", "", "", "enigma2", "0"});
        t.AddRow({"Kitchen", "127.0.0.1", QString::number(box->httpPort()), "", "", "", "enigma2", "0"});
        t.setListIndex(0);
    }

    std::unique_ptr<FakeBox> box;
};
