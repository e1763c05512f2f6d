// Deleting several recordings while the phone's box page switches to another receiver: the held
// delete is dropped, its progress ends, nothing more is deleted (neither on the receiver left nor
// on the new one), and the user learns which recordings were not deleted.
#include "MoviesTestUtil.h"

#include "core/GlobalsHooks.h"
#include "receiver/BoxesTable.h"
#include "support/HeldSwitch.h"
#include "support/PhoneReceiverChoice.h"
#include "support/RestoreOnExit.h"

#include <memory>

namespace {

// Changes the receiver in the middle of a deletion and checks what each side has seen. SetUp()
// starts two emulators, one that holds its answer to a delete request and one to switch to, then
// loads the recordings of every location of the first. The test confirms three deletions, waits
// until the first is held, lets the phone choose the other receiver and stops the first emulator,
// which ends the held request. The result is read from the progress texts, the pane's messages and
// the delete requests counted at each emulator.
class MovieDeleteDropTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        // A failed ASSERT inside a helper only leaves that helper. The wrapper stops SetUp() as
        // well, before "emulated" is dereferenced below.
        ASSERT_NO_FATAL_FAILURE(HeldSwitch::startHolding(emulated, "/web/moviedelete"));
        ASSERT_TRUE(garten.started()) << garten.errorString().toStdString();
        aimAt(*emulated);
        ASSERT_NO_FATAL_FAILURE(HeldSwitch::listForASwitch(phone, *emulated, garten));

        Globals::hooks().showInfoWindow = [this](const Globals::InfoRequest& r) { info << r.text; };
        // Closing goes into the same list as the texts, so the list also shows that the progress
        // window closed last.
        Globals::hooks().closeInfoWindow = [this] { info << "(closed)"; };
        pane = new wMovie;
        patientTelnetLogin(pane->myTelnetSocket);
        pane->resize(648, 480);
        pane->dialogs.showInfo = [this](const QString& m, const QString& e) { messages << m + e; };
        pane->dialogs.askYesNo = [](const QString&) { return true; };
        pane->show();
        ReceiverInfo receiver;
        receiver.enigma2 = true;
        receiver.name = "Emulated";
        pane->initForReceiver(receiver);
        QSignalSpy loaded(pane, &wMovie::movieListLoaded);
        pane->reloadForReceiver();
        ASSERT_TRUE(waitFor(loaded));
        // Every location's recordings.
        for (int i = 0; i < pane->lbMovieLocations->ListCount(); ++i)
            pane->lbMovieLocations->setSelected(i, true);
        // A new spy, because the first one already holds the signal of the first reading.
        QSignalSpy all(pane, &wMovie::movieListLoaded);
        pane->GetMovieList();
        ASSERT_TRUE(waitFor(all));
    }
    void TearDown() override {
        // Still null when SetUp() stopped early, which delete accepts. The queue is then emptied
        // while both emulators, being members, still exist.
        delete pane;
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        MoviesTest::TearDown();
    }
    int rowOf(const QString& title) const {
        for (int i = 0; i < pane->lbMovies->ListCount(); ++i) {
            if (pane->lbMovies->Cell(i, 0) == title)
                return i;
        }
        return -1;
    }
    static int deletesSentTo(const FakeBox& box) { return box.httpPaths().filter("/web/moviedelete").size(); }

    // Copies the hooks before SetUp() replaces them and puts them back when the fixture is
    // destroyed.
    RestoreOnExit<Globals::Hooks> globals{Globals::hooks()};
    std::unique_ptr<FakeBox> emulated;
    FakeBox garten;
    PhoneReceiverChoice phone;
    wMovie* pane = nullptr;
    QStringList info;
    QStringList messages;
};

TEST_F(MovieDeleteDropTest, ASwitchEndsTheRunAndNamesWhatWasNotDeleted) {
    const QStringList chosen = {"Tatort", "Tom & Jerry", "The Big Bang Theory"};
    pane->lbMovies->setListIndex(rowOf(chosen[0]));
    for (const QString& title : chosen.mid(1)) {
        ASSERT_GE(rowOf(title), 0) << title.toStdString();
        pane->lbMovies->setSelected(rowOf(title), true);
    }
    QSignalSpy deleted(pane, &wMovie::moviesDeleted);
    // Drops texts from the loading, so info[0] is the first progress text of the deletion.
    info.clear();
    pane->DeleteMovie();
    // The answer is held, so the run stands still after exactly one request, and the switch falls
    // between the first recording and the second.
    ASSERT_TRUE(waitUntil([&] { return deletesSentTo(*emulated) == 1; }));
    ASSERT_EQ(info.size(), 1);
    // The rows go in the list's order; the first is held.
    QString first;
    for (const QString& title : chosen) {
        // The progress text tells which recording went first, so the test need not assume how the
        // list is sorted.
        if (info[0] == "Deleting movie: \"" + title + "\"")
            first = title;
    }
    ASSERT_FALSE(first.isEmpty()) << info[0].toStdString();
    QStringList rest;
    // Collected in row order, the order the message uses, which can differ from that in "chosen".
    // This is done before the switch, while the list still shows the first receiver.
    for (int i = 0; i < pane->lbMovies->ListCount(); ++i) {
        const QString title = pane->lbMovies->Cell(i, 0);
        if (chosen.contains(title) && title != first)
            rest << "\"" + title + "\"";
    }

    // Only the progress is up: the phone's choice goes through.
    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    // The held answer ends with the receiver left; its result no longer counts.
    const int deletesHeld = deletesSentTo(*emulated);
    emulated->stop();
    // Looks at what the spy has collected so far, so it also succeeds if the signal came before
    // this line.
    ASSERT_TRUE(waitUntil([&] { return !deleted.isEmpty(); }));
    ASSERT_TRUE(phone.answered());
    ASSERT_TRUE(ReceiverQueue::waitForIdle());

    EXPECT_EQ(info.value(info.size() - 1), "(closed)") << info.join('|').toStdString();
    EXPECT_EQ(deletesHeld, 1);
    EXPECT_EQ(deletesSentTo(garten), 0) << "the new receiver's recordings are left alone";
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    // The held recording is listed apart from the rest, because its request went out and its fate
    // is unknown. The other two were never requested, so they are named as not deleted.
    EXPECT_EQ(messages[0], "Deleting stopped: the receiver in use changed from \"Emulated\" to \"Garten\".\n"
                           "Its answer did not come, it may be deleted: \"" +
                               first +
                               "\"\n"
                               "Not deleted:\n" +
                               rest.join('\n'));
    // Both the switch and the broken request could end the run; it must report its end only once.
    EXPECT_EQ(deleted.count(), 1);
}

} // namespace
