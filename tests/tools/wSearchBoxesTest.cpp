#include "tools/wSearchBoxes.h"

#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "receiver/BoxesTable.h"
#include "receiver/ReceiverQueue.h"
#include "ui/CaptionButtons.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "receiver/BoxEmulator.h"
#include "receiver/FakeNmap.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"

namespace {

class wSearchBoxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: both resets come first, the preference string is set before the table
        // is rebuilt from it, and a row can be selected only once the table has one.
        BoxesTable::reset();
        Dreambox::reset();
        BoxesTable::instance().hooks.setTitle = [](const QString&) {};
        Globals::state().BoxesPrefsString = "Current,127.0.0.3,80,root,secret,DM800,enigma2";
        BoxesTable::instance().ReCreateBoxesFromPrefString();
        BoxesTable::instance().setListIndex(0);
    }
    void TearDown() override {
        // instance() makes a sheet when there is none, so exists() is asked first; a cancelled
        // search has already removed its own.
        if (wSearchBoxes::exists())
            delete wSearchBoxes::instance();
        BoxesTable::reset();
    }
    // Returns the sheet after its search has ended. The port and the local address must be in
    // place before Event_Open() starts the search. wait() counts only signals that come after it
    // is called, so the search has to end from the event loop and not inside Event_Open(). A
    // timeout is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    wSearchBoxes* open(quint16 port) {
        Dreambox::state().BoxPort = QString::number(port);
        wSearchBoxes* w = wSearchBoxes::instance();
        w->search()->localAddress = "127.0.0.9";
        QSignalSpy ended(w, &wSearchBoxes::searchEnded);
        w->show();
        w->Event_Open();
        EXPECT_TRUE(ended.wait(kEventWaitMs));
        return w;
    }
};

TEST_F(wSearchBoxesTest, FoundReceiverCanGiveItsAddressToTheSelectedBox) {
    FakeBox::Options o = boxOptions(FakeBox::Generation::OpenWebif);
    o.noAuth = true;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    FakeNmap nmap("Nmap scan report for localhost (127.0.0.1)\nNmap scan report for 127.0.0.3\n"
                  "Nmap scan report for 127.0.0.9");
    wSearchBoxes* w = open(box.httpPort());
    ASSERT_EQ(w->lbNewBoxes->ListCount(), 1);
    EXPECT_EQ(w->lbNewBoxes->Cell(0, 1), "DM7080");
    EXPECT_EQ(w->stHeading->Text(), LanguageConstants::kNewBoxFound());
    EXPECT_EQ(w->StaticText1->Text(), LanguageConstants::kSearchingForBoxes());
    EXPECT_EQ(w->height(), 240);
    EXPECT_TRUE(w->pbUseIP->isVisibleTo(w));
    EXPECT_TRUE(w->pbUseIP->isEnabled());
    EXPECT_TRUE(w->bbSendMessage->isVisibleTo(w));
    // Probing another host must not leave its address behind as the current receiver.
    EXPECT_EQ(Dreambox::state().BoxIP, "127.0.0.3");

    // The message goes to the found box, without the current receiver's login.
    w->bbSendMessage_Action();
    // The message goes through the receiver queue, so the request log is complete only once the
    // queue is idle.
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    const QStringList paths = box.httpPaths();
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_TRUE(paths.last().startsWith("/web/message?text=found%20box:%20127.0.0.1&timeout=10&type=2"))
        << paths.last().toStdString();
    // Looks at the probes as well as the message: "root" is the user name of the selected box and
    // must not reach a different host.
    for (const QJsonObject& e : box.requests("http"))
        EXPECT_NE(e.value("user").toString(), "root");
    EXPECT_EQ(Dreambox::state().BoxIP, "127.0.0.3");

    // Only the address moves to the selected row. Its name and password stay, and the shared state
    // follows the row at once.
    w->pbUseIP_Action();
    EXPECT_EQ(BoxesTable::instance().Cell(0, BoxesPrefs::Address), "127.0.0.1");
    EXPECT_EQ(BoxesTable::instance().Cell(0, BoxesPrefs::Name), "Current");
    EXPECT_EQ(Dreambox::state().BoxIP, "127.0.0.1");
    EXPECT_EQ(Dreambox::state().BoxPassword, "secret");
}

TEST_F(wSearchBoxesTest, RefusedLoginIsListedWithoutTheMessageButton) {
    FakeBox box(boxOptions(FakeBox::Generation::WebInterface));
    ASSERT_TRUE(box.started());
    // Two hosts are up but one row is expected: being reported by nmap is not enough to be listed.
    FakeNmap nmap("Nmap scan report for 127.0.0.1\nNmap scan report for 127.0.0.2");
    wSearchBoxes* w = open(box.httpPort());
    ASSERT_EQ(w->lbNewBoxes->ListCount(), 1);
    EXPECT_EQ(w->lbNewBoxes->Cell(0, 1), "enigma2");
    EXPECT_EQ(w->lbNewBoxes->Cell(0, 2), "failed");
    // Without a working login no message can be offered, but the address can still be taken over.
    EXPECT_FALSE(w->bbSendMessage->isVisibleTo(w));
    EXPECT_TRUE(w->pbUseIP->isEnabled());
}

TEST_F(wSearchBoxesTest, NothingNewEndsWithClose) {
    // Both hosts drop out, one as the selected box and one as the local address, so the port given
    // to open() needs no receiver behind it.
    FakeNmap nmap("Nmap scan report for 127.0.0.3\nNmap scan report for 127.0.0.9");
    wSearchBoxes* w = open(9);
    EXPECT_EQ(w->lbNewBoxes->ListCount(), 0);
    EXPECT_EQ(w->stHeading->Text(), LanguageConstants::kNoNewBoxFound());
    EXPECT_EQ(w->StaticText1->Text(), LanguageConstants::kSearchingForBoxes());
    EXPECT_TRUE(w->stHeading->Bold());
    EXPECT_EQ(w->pbCancel->Caption(), LanguageConstants::kClose());
    // The sheet stays at 111 here, against 240 when there is a box to list.
    EXPECT_EQ(w->height(), 111);
    EXPECT_FALSE(w->pbUseIP->isVisibleTo(w));
}

// A host that accepts and never answers keeps its probe waiting for seconds: the sheet shows
// that it works and offers Cancel, which closes it at once; nothing follows.
TEST_F(wSearchBoxesTest, SilentHostCanBeCancelledWhileItIsProbed) {
    FakeBox::Options o = boxOptions(FakeBox::Generation::OpenWebif);
    o.stall = true;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    FakeNmap nmap("Nmap scan report for 127.0.0.1");
    Dreambox::state().BoxPort = QString::number(box.httpPort());
    // Cancelling deletes the sheet; the QPointer turns null then, where a plain pointer would
    // dangle.
    QPointer<wSearchBoxes> w = wSearchBoxes::instance();
    w->search()->localAddress = "127.0.0.9";
    QSignalSpy ended(w.data(), &wSearchBoxes::searchEnded);
    QSignalSpy finished(w->search(), &BoxSearch::finished);
    w->show();
    w->Event_Open();
    // A logged request proves that the scan is over and the probe is under way, which is the state
    // to cancel in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.httpPaths().isEmpty(); }, kEventWaitMs));
    EXPECT_EQ(w->stHeading->Text(), "Checking IP's...");
    EXPECT_TRUE(w->pbProgress->isVisibleTo(w));
    EXPECT_EQ(w->pbProgress->maximum(), 0); // busy
    ASSERT_TRUE(w->pbCancel->isVisibleTo(w));
    // Visible is not enough: the button's bottom right corner has to lie inside the sheet, or its
    // height would cut the button off.
    EXPECT_TRUE(w->rect().contains(w->pbCancel->mapTo(w.data(), w->pbCancel->rect().bottomRight())));
    EXPECT_EQ(w->pbCancel->Caption(), LanguageConstants::kCancel());

    w->pbCancel->click();
    // A deleteLater() is carried out by a DeferredDelete event; sending those events here makes
    // the deletion happen before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // The search itself reports its end once, flagged as cancelled, while the sheet does not pass
    // that on as searchEnded.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.first().first().toBool()); // cancelled
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(Dreambox::state().BoxIP, "127.0.0.3");
}

TEST_F(wSearchBoxesTest, CancelWhileScanningClosesAndRestores) {
    FakeNmap nmap("Nmap scan report for 127.0.0.1", 30);
    // open() would wait for the search to end, so the steps are done here without the wait.
    wSearchBoxes* w = wSearchBoxes::instance();
    w->search()->localAddress = "127.0.0.9";
    w->show();
    w->Event_Open();
    EXPECT_EQ(w->stHeading->Text(), LanguageConstants::kSearchingNetwork());
    EXPECT_TRUE(w->pbCancel->isVisibleTo(w));
    w->pbCancel_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wSearchBoxes::exists());
    // The selected box is the current receiver again, with the values SetUp() gave it.
    EXPECT_EQ(Dreambox::state().BoxIP, "127.0.0.3");
    EXPECT_EQ(Dreambox::state().BoxOS, "enigma2");
}

} // namespace
