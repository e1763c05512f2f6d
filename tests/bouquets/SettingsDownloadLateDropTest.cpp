// Put in Box's reload held while the phone's box page switches receivers, and the new receiver's
// settings download (FTP) under way when the held reload is dropped: the drop leaves the download's
// progress up; the download ends it.
#include "BouquetsTestSupport.h"

#include "core/LanguageConstants.h"
#include "support/FtpGate.h"
#include "support/PhoneReceiverChoice.h"
#include "support/ReceiverPair.h"
#include "support/Wait.h"

#include <QSignalSpy>

#include <memory>
#include <optional>

// Named, so that its helpers meet no other test file's in a unity build.
namespace settings_download_late_drop {
namespace {

class SettingsDownloadLateDropTest : public PaneTest {
protected:
    void TearDown() override {
        // Whatever a failed case left held ends before the pane waits for its work.
        gate.letGo();
        emulated.reset();
        PaneTest::TearDown();
        garten.reset();
        BoxesTable::reset();
    }

    // Put in Box to "Emulated", its reload held there; then the phone switches to "Garten".
    void putHeldThenSwitch() {
        FakeBox::Options held;
        held.stall = true;
        held.stallPath = "/web/servicelistreload";
        emulated = std::make_unique<FakeBox>(held);
        garten = std::make_unique<FakeBox>(gate.options());
        ASSERT_TRUE(emulated->started()) << emulated->errorString().toStdString();
        ASSERT_TRUE(garten->started()) << garten->errorString().toStdString();
        // A file of the new receiver's settings folder whose transfer the gate holds half way.
        ASSERT_NO_FATAL_FAILURE(
            writeTestFile(garten->rootPath("/etc/enigma2/zz-held.bin"), QByteArray(256 * 1024, 'x')));
        listReceivers({{"Emulated", emulated.get()}, {"Garten", garten.get()}});
        ASSERT_EQ(Dreambox::state().BoxName, "Emulated");
        BoxesTable::instance().hooks.initGUI = [this] {
            if (pane)
                pane->initForReceiver(chosenReceiverInfo());
        };
        phone.login();

        ASSERT_NO_FATAL_FAILURE(openFirstBouquet());
        putAnswer = 1;
        QObject::connect(pane.get(), &wBouquets::settingsPut, [this](bool ok) { put = ok; });
        pane->PutInBox();
        ASSERT_TRUE(waitUntil([&] {
            return !emulated->httpPaths().filter("/web/servicelistreload").isEmpty() || put.has_value();
        }));
        ASSERT_FALSE(put.has_value()) << (infos + sheets).join('|').toStdString();
        ASSERT_TRUE(infos.value(infos.size() - 1).startsWith(LanguageConstants::kReloadingSettings()))
            << infos.join('|').toStdString();

        phone.choose("Garten");
        ASSERT_EQ(Dreambox::state().BoxName, "Garten");
        infos.clear();
        sheets.clear();
    }
    // The held reload ends with the receiver left: dropped, it tells so.
    void dropTheReload() {
        emulated->stop();
        ASSERT_TRUE(phone.answered());
        ASSERT_TRUE(waitUntil([&] { return put.has_value(); }));
        EXPECT_FALSE(*put);
        EXPECT_TRUE(sheets.filter("it was not asked to reload them").size() == 1)
            << sheets.join('|').toStdString();
    }

    FtpGate gate{"/etc/enigma2/zz-held.bin"};
    std::unique_ptr<FakeBox> emulated;
    std::unique_ptr<FakeBox> garten;
    PhoneReceiverChoice phone;
    std::optional<bool> put;
};

TEST_F(SettingsDownloadLateDropTest, TheReloadsDropLeavesTheNewReceiversDownloadProgressUp) {
    ASSERT_NO_FATAL_FAILURE(putHeldThenSwitch());
    // The Bouquets tab's start action for the new receiver, its download held.
    QSignalSpy loaded(pane.get(), &wBouquets::settingsLoaded);
    pane->GetFromBox();
    ASSERT_EQ(infos, QStringList({LanguageConstants::kDownloadSettings()}));
    ASSERT_TRUE(waitUntil([&] { return FtpGate::held(*garten) == 1; }));

    ASSERT_NO_FATAL_FAILURE(dropTheReload());
    EXPECT_TRUE(loaded.isEmpty()) << "the download is still held";
    EXPECT_FALSE(infos.contains("<closed>"))
        << "the reload's drop closed the new receiver's download progress: " << infos.join('|').toStdString();

    // The download goes on and ends its own progress.
    ASSERT_TRUE(gate.letGo());
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_TRUE(loaded.first().first().toBool()) << (infos + sheets).join('|').toStdString();
    EXPECT_EQ(infos.value(infos.size() - 1), "<closed>") << infos.join('|').toStdString();
}

// The new receiver does not answer: its download's failure is told in the floating window (with
// its Ok button) before the held reload is dropped; the drop leaves that message for the user.
TEST_F(SettingsDownloadLateDropTest, TheReloadsDropLeavesTheNewReceiversFailureUp) {
    ASSERT_NO_FATAL_FAILURE(putHeldThenSwitch());
    garten->stop();
    QSignalSpy loaded(pane.get(), &wBouquets::settingsLoaded);
    pane->GetFromBox();
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_FALSE(loaded.first().first().toBool());
    ASSERT_EQ(sheets.size(), 1) << (infos + sheets).join('|').toStdString();
    EXPECT_TRUE(sheets[0].startsWith("Download Settings FTP-Error")) << sheets[0].toStdString();
    ASSERT_EQ(infos.value(infos.size() - 1), sheets[0]) << infos.join('|').toStdString();

    infos.clear();
    ASSERT_NO_FATAL_FAILURE(dropTheReload());
    EXPECT_FALSE(infos.contains("<closed>"))
        << "the reload's drop closed the new receiver's failure message: " << infos.join('|').toStdString();
}

} // namespace
} // namespace settings_download_late_drop
