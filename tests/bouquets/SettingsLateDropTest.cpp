// Reads of the receiver's settings whose answer is held while the phone's box page switches
// receivers (or the pane closes): the work queue drops them. A drop ends its own progress, and
// leaves alone the progress a read of the new receiver has put up meanwhile.
#include "BouquetsTestSupport.h"

#include "core/LanguageConstants.h"
#include "movies/wMovie.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/PatientTelnet.h"
#include "support/PhoneReceiverChoice.h"
#include "support/ReceiverPair.h"
#include "support/Wait.h"

#include <QSignalSpy>

#include <memory>
#include <optional>

namespace {

class SettingsLateDropTest : public PaneTest {
protected:
    void TearDown() override {
        PaneTest::TearDown();
        emulated.reset();
        garten.reset();
        BoxesTable::reset();
    }
    // The two receivers, the first held at path (and the second at secondPath, else at path too),
    // the first current; a switch reaches the pane as the main window passes it on.
    void listHeldReceivers(FakeBox::Generation generation, const QString& path, const QString& os,
                           const QString& secondPath = {}) {
        FakeBox::Options held;
        held.generation = generation;
        held.stall = true;
        held.stallPath = path;
        emulated = std::make_unique<FakeBox>(held);
        held.stallPath = secondPath.isEmpty() ? path : secondPath;
        garten = std::make_unique<FakeBox>(held);
        ASSERT_TRUE(emulated->started()) << emulated->errorString().toStdString();
        ASSERT_TRUE(garten->started()) << garten->errorString().toStdString();
        listReceivers({{"Emulated", emulated.get()}, {"Garten", garten.get()}}, os);
        ASSERT_EQ(Dreambox::state().BoxName, "Emulated");
        BoxesTable::instance().hooks.initGUI = [this] {
            if (pane)
                pane->initForReceiver(chosenReceiverInfo());
        };
        phone.login();
    }
    static bool asked(const FakeBox& box, const QString& path) {
        return !box.httpPaths().filter(path).isEmpty();
    }

    std::unique_ptr<FakeBox> emulated;
    std::unique_ptr<FakeBox> garten;
    PhoneReceiverChoice phone;
};

// The parameter: whether the new receiver's Get from Box starts before the old one is dropped.
class GetFromBoxLateDropTest : public SettingsLateDropTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GetFromBoxLateDropTest, TheDropEndsOnlyItsOwnProgress) {
    const bool newLoad = GetParam();
    // The web-interface road of an Enigma1 receiver, held at its services file.
    const QString services = "/root/var/tuxbox/config/enigma/services";
    ASSERT_NO_FATAL_FAILURE(listHeldReceivers(FakeBox::Generation::Enigma1, services, "enigma1"));
    ASSERT_TRUE(Dreambox::isEnigma1());
    QSignalSpy loaded(pane.get(), &wBouquets::settingsLoaded);
    pane->GetFromBox();
    ASSERT_TRUE(waitUntil([&] { return asked(*emulated, services); }));
    infos.clear();

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    if (newLoad) {
        pane->GetFromBox();
        ASSERT_EQ(infos, QStringList({"reading services..."}));
    }
    // The held answer ends with the receiver left; the box page comes after the drop.
    emulated->stop();
    ASSERT_TRUE(phone.answered());
    EXPECT_TRUE(loaded.isEmpty()) << "the old receiver's settings are not shown";
    if (!newLoad) {
        EXPECT_EQ(infos.count("<closed>"), 1) << infos.join('|').toStdString();
        EXPECT_EQ(infos.value(infos.size() - 1), "<closed>") << infos.join('|').toStdString();
        return;
    }
    EXPECT_FALSE(infos.contains("<closed>"))
        << "the old read closed the new one's progress: " << infos.join('|').toStdString();
    // The new receiver's read ends (its receiver goes away too): its progress closes, its failure
    // is told.
    garten->stop();
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_FALSE(loaded.first().first().toBool());
    EXPECT_EQ(infos.count("<closed>"), 1) << infos.join('|').toStdString();
    ASSERT_EQ(sheets.size(), 1) << sheets.join('|').toStdString();
    EXPECT_TRUE(sheets[0].startsWith(LanguageConstants::kReceiverAnsweredNothing()))
        << sheets[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Switch, GetFromBoxLateDropTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "NewReceiverReads" : "NothingReadsAfter";
                         });

// "User Bouquets only", dropped: its progress ends whether the receiver changed or the pane went.
// After a switch the buttons stay as the switch left them: the lists of the receiver left are
// gone, and a Put in Box would send empty ones to the new receiver.
class UserBouquetsReloadDropTest : public SettingsLateDropTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UserBouquetsReloadDropTest, TheDropEndsItsProgress) {
    const bool paneCloses = GetParam();
    ASSERT_NO_FATAL_FAILURE(listHeldReceivers(FakeBox::Generation::OpenWebif, "/web/getservices", "enigma2"));
    ASSERT_NO_FATAL_FAILURE(openFirstBouquet());
    ASSERT_TRUE(pane->bbPutInBox->isEnabled());
    ASSERT_GT(pane->lbUserBouquet->ListCount(), 0);
    infos.clear();
    sheets.clear();
    QSignalSpy loaded(pane.get(), &wBouquets::settingsLoaded);
    pane->partialReload("UserBouquets");
    ASSERT_EQ(infos, QStringList({LanguageConstants::kUserBouquets() + "..."}));
    ASSERT_TRUE(waitUntil([&] { return asked(*emulated, "/web/getservices"); }));

    if (paneCloses) {
        pane.reset();
    } else {
        phone.choose("Garten");
        ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    }
    emulated->stop();
    if (!paneCloses) {
        ASSERT_TRUE(phone.answered());
    }
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    QCoreApplication::processEvents();

    EXPECT_EQ(infos.count("<closed>"), 1) << infos.join('|').toStdString();
    EXPECT_EQ(infos.value(infos.size() - 1), "<closed>") << infos.join('|').toStdString();
    EXPECT_TRUE(sheets.isEmpty()) << sheets.join('|').toStdString();
    EXPECT_FALSE(asked(*garten, "/web/getservices")) << "the new receiver is not read";
    if (paneCloses)
        return;
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(pane->lbUserBouquet->ListCount(), 0);
    EXPECT_FALSE(pane->bbPutInBox->isEnabled());
    EXPECT_FALSE(pane->bbSaveAs->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Drop, UserBouquetsReloadDropTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "PaneCloses" : "ReceiverSwitches";
                         });

// The progress window is one for every pane: a drop of this pane's read leaves alone the progress
// of the recordings pane's read of the new receiver.
TEST_F(SettingsLateDropTest, ADropLeavesAnotherPanesProgressUp) {
    ASSERT_NO_FATAL_FAILURE(listHeldReceivers(FakeBox::Generation::OpenWebif, "/web/getservices", "enigma2",
                                              "/web/getlocations"));
    ASSERT_NO_FATAL_FAILURE(openFirstBouquet());
    auto movies = std::make_unique<wMovie>();
    patientTelnetLogin(movies->myTelnetSocket);
    movies->dialogs.showInfo = [](const QString&, const QString&) {};
    movies->initForReceiver(chosenReceiverInfo());
    infos.clear();
    pane->partialReload("UserBouquets");
    ASSERT_TRUE(waitUntil([&] { return asked(*emulated, "/web/getservices"); }));

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    movies->initForReceiver(chosenReceiverInfo());
    movies->reloadForReceiver();
    emulated->stop();
    ASSERT_TRUE(phone.answered());
    // The old read still shows its own texts while its work ends; it closes nothing.
    EXPECT_TRUE(infos.contains(LanguageConstants::kGettingMovieLocations())) << infos.join('|').toStdString();
    EXPECT_FALSE(infos.contains("<closed>")) << infos.join('|').toStdString();

    garten->stop();
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(infos.value(infos.size() - 1), "<closed>") << infos.join('|').toStdString();
    EXPECT_EQ(infos.count("<closed>"), 1) << infos.join('|').toStdString();
}

// Put in Box sent the settings; the receiver's reload is held when the phone switches. The drop
// tells the user and ends the put, and closes the reload's progress unless the new receiver's
// user-bouquet read has put up its own meanwhile.
class UploadReloadLateDropTest : public SettingsLateDropTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        Dreambox::hooks().uploadChoice = nullptr;
        SettingsLateDropTest::TearDown();
    }
};

TEST_P(UploadReloadLateDropTest, TheDropEndsOnlyItsOwnProgress) {
    const bool newLoad = GetParam();
    ASSERT_NO_FATAL_FAILURE(listHeldReceivers(FakeBox::Generation::OpenWebif, "/web/servicelistreload",
                                              "enigma2", "/web/getservices"));
    ASSERT_NO_FATAL_FAILURE(openFirstBouquet());
    putAnswer = 1;
    std::optional<bool> put;
    QObject::connect(pane.get(), &wBouquets::settingsPut, [&put](bool ok) { put = ok; });
    pane->PutInBox();
    ASSERT_TRUE(waitUntil([&] { return asked(*emulated, "/web/servicelistreload") || put.has_value(); }));
    ASSERT_FALSE(put.has_value()) << (infos + sheets).join('|').toStdString();
    ASSERT_TRUE(infos.value(infos.size() - 1).startsWith(LanguageConstants::kReloadingSettings()))
        << infos.join('|').toStdString();
    infos.clear();
    sheets.clear();

    phone.choose("Garten");
    ASSERT_EQ(Dreambox::state().BoxName, "Garten");
    if (newLoad) {
        pane->partialReload("UserBouquets");
        ASSERT_EQ(infos, QStringList({LanguageConstants::kUserBouquets() + "..."}));
    }
    emulated->stop();
    ASSERT_TRUE(phone.answered());
    ASSERT_TRUE(waitUntil([&] { return put.has_value(); }));
    EXPECT_FALSE(*put);
    ASSERT_EQ(sheets.size(), 1) << sheets.join('|').toStdString();
    EXPECT_EQ(sheets[0], "The settings were sent to \"Emulated\", but it was not asked to reload them: "
                         "the receiver in use changed to \"Garten\".");
    if (!newLoad) {
        EXPECT_EQ(infos, QStringList({"<closed>"}));
        return;
    }
    EXPECT_FALSE(infos.contains("<closed>"))
        << "the reload's drop closed the new read's progress: " << infos.join('|').toStdString();
    garten->stop();
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(infos.count("<closed>"), 1) << infos.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Switch, UploadReloadLateDropTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "NewReceiverReads" : "NothingReadsAfter";
                         });

} // namespace
