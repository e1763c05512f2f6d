// A phone page whose receiver work is held while the desktop's Box menu switches to another receiver
// (the web interface answers one request after the other, so the phone itself cannot switch
// meanwhile): the work's result is dropped, and the page still answers, saying why and where to go
// back to.
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <memory>

#include "core/GlobalsState.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/FakeBoxRow.h"
#include "support/PhoneReceiverChoice.h"
#include "support/Wait.h"
#include "webif/WebIfModule.h"

namespace {

class PhonePageSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
        BoxesTable::reset();
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        box.reset();
        BoxesTable::reset();
        Dreambox::reset();
        Globals::reset();
    }

    // The emulator, its web answers under stallPath held, as "Emulated" (in use) and "Garten".
    void start(const QString& stallPath) {
        FakeBox::Options held;
        held.stall = true;
        held.stallPath = stallPath;
        box = std::make_unique<FakeBox>(held);
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        for (const QString name : {"Emulated", "Garten"}) {
            QStringList row = fakeBoxRow(name, *box);
            row[BoxesPrefs::Internet] = "0";
            BoxesTable::instance().AddRow(row);
        }
        BoxesTable::instance().setListIndex(0);
        ASSERT_EQ(Dreambox::state().BoxName, "Emulated");
        phone.login();
    }
    // The phone asks for a page; its answer comes later.
    void ask(const QByteArray& path) {
        phone.send(path, [this](const QByteArray& a) {
            answer = a;
            answered = true;
        });
    }
    int asked(const QString& path) const { return box->httpPaths().filter(path).size(); }

    std::unique_ptr<FakeBox> box;
    PhoneReceiverChoice phone;
    QByteArray answer;
    bool answered = false;
};

TEST_F(PhonePageSwitchTest, ADroppedPageSaysTheReceiverChangedAndLeadsBack) {
    struct Case {
        const char* page;
        const char* held;
    };
    for (const Case c : {Case{"/mobile/doShowMobileBoxControl", "/web/getcurrent"},
                         Case{"/mobile/ShowTimers", "/web/timerlist"}}) {
        SCOPED_TRACE(c.page);
        ASSERT_NO_FATAL_FAILURE(start(c.held));
        answered = false;
        ASSERT_NO_FATAL_FAILURE(ask(c.page));
        ASSERT_TRUE(waitUntil([&] { return asked(c.held) > 0; }));
        BoxesTable::instance().setListIndex(1);
        ASSERT_EQ(Dreambox::state().BoxName, "Garten");
        box->stop();
        ASSERT_TRUE(waitUntil([&] { return answered; }));

        const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(200).constData();
        EXPECT_TRUE(
            body.contains("The receiver in use changed from &quot;Emulated&quot; to &quot;Garten&quot; "
                          "while this page was being made."))
            << body.constData();
        EXPECT_TRUE(body.contains("action=\"mobilePortal.html\"")) << body.constData();
        ASSERT_TRUE(ReceiverQueue::waitForIdle());
        box.reset();
        BoxesTable::reset();
        Dreambox::reset();
    }
}

} // namespace
