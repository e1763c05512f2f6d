#pragma once
// Timer deletes held on the Box Timer tab while the phone's box page switches receivers: "Emulated"
// holds the deletes, "Garten" holds its timer list, and two timers are on the list to delete.
#include "epg/EpgPaneFixture.h"
#include "support/PhoneReceiverChoice.h"
#include "support/ReceiverPair.h"

#include <QDateTime>

#include <memory>

class TimerDeleteSwitchTest : public EpgPaneTest {
protected:
    // Both receivers up and listed, the phone logged in, and timers "A" (in two hours) and "B" (in
    // three) on the chosen one; the tab's list is not read yet.
    void startWithTwoTimers() {
        start(FakeBox::Generation::OpenWebif, {"--stall", "--stall-path", "/web/timerdelete"});
        FakeBox::Options held;
        held.stall = true;
        held.stallPath = "/web/timerlist";
        garten = std::make_unique<FakeBox>(held);
        ASSERT_TRUE(garten->started()) << garten->errorString().toStdString();
        listReceivers({{"Emulated", box.get()}, {"Garten", garten.get()}});
        Dreambox::state().BoxWebinterface = "OWIF 1.5.2";
        BoxesTable::instance().hooks.initGUI = [this] { pane->initForReceiver(chosenReceiverInfo()); };
        phone.login();
        addOnReceiver("A", 2);
        addOnReceiver("B", 3);
    }
    static void addOnReceiver(const QString& name, int hours) {
        TimerClass t;
        t.ServiceRef = kArd;
        t.Start = qint32(QDateTime::currentSecsSinceEpoch() / 60 * 60 + hours * 3600);
        t.Duration = 1800;
        t.NameOfTvShow = name;
        t.EventAction = 1;
        t.AfterEventAction = 3;
        ASSERT_TRUE(Dreambox::SendTimerEvent(t, false).accepted) << name.toStdString();
    }

    std::unique_ptr<FakeBox> garten;
    PhoneReceiverChoice phone;
};
