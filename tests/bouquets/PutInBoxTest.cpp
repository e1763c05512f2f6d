// Putting the edited settings back into the emulated receiver: what each answer sends, the
// reload or the telnet restart that follows, and every failure keeping the edits marked.
#include "BouquetsTestSupport.h"

#include "channels/SettingsUpload.h"
#include "core/GlobalsFiles.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "receiver/BoxRestart.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/PatientTelnet.h"
#include "support/Wait.h"
#include "ui/wBoxTransfer.h"

#include <QSemaphore>

namespace {

class PutInBox : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        // The restart as the program makes it, its login with a limit no load reaches.
        Dreambox::hooks().restartBoxOrEnigma = [](std::function<void(bool, const QString&)> done) {
            BoxRestart::restartBoxOrEnigma(std::move(done));
            patientTelnetLogins();
        };
    }
    void TearDown() override {
        Dreambox::hooks().restartBoxOrEnigma = nullptr;
        Dreambox::hooks().uploadChoice = nullptr;
        PaneTest::TearDown();
    }

    // Runs Put in Box with the answer and waits for its end; nullopt when it never started.
    std::optional<bool> put(int answer) {
        putAnswer = answer;
        std::optional<bool> result;
        auto c = QObject::connect(pane.get(), &wBouquets::settingsPut, [&](bool ok) { result = ok; });
        pane->PutInBox();
        if (answer != 0 && !Dreambox::state().OFFLINE)
            waitFor([&] { return result.has_value(); });
        QObject::disconnect(c);
        return result;
    }
    // An edit that must reach the receiver: the first TV bouquet gets a new name.
    void renameFirstBouquet(const QString& name) {
        Dreambox::state().UserTvBouquet.first()->Name = name;
        pane->PutUserTvBouquetsInListbox();
        pane->SetHasChanged(true);
    }
};

// After a Get: "bouquets only" leaves the receiver's service database alone, "bouquets and
// channels" sends it; satellites.xml never goes (no local folder was opened); either way the
// receiver reloads and the edit is no longer marked.
TEST_F(PutInBox, EachAnswerSendsItsFilesAndReloads) {
    for (const int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        FakeBox box;
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
        renameFirstBouquet(QStringLiteral("Edited %1").arg(answer));
        // The restart flag counts only with answer 2: with answer 1 the receiver still reloads.
        Globals::state().ReloadEnigmaAfterSettingsUpload = answer == 1;

        ASSERT_EQ(put(answer), std::optional<bool>(true)) << sheets.join(" | ").toStdString();
        const QStringList sent = box.ftpArguments("STOR");
        EXPECT_EQ(sent.filter("lamedb").isEmpty(), answer == 1) << sent.join(", ").toStdString();
        EXPECT_TRUE(sent.filter("satellites.xml").isEmpty());
        EXPECT_FALSE(sent.filter("bouquets.tv").isEmpty());
        EXPECT_TRUE(fileBytes(box.rootPath("/etc/enigma2/bouquets.tv")).size() > 0);
        bool named = false;
        for (const QString& f : QDir(box.rootPath("/etc/enigma2")).entryList({"userbouquet.*.tv"}))
            named |= fileBytes(box.rootPath("/etc/enigma2/" + f))
                         .contains(QStringLiteral("#NAME Edited %1").arg(answer).toUtf8());
        EXPECT_TRUE(named) << "the renamed bouquet is on the receiver";
        EXPECT_TRUE(box.httpPaths().contains("/web/servicelistreload?mode=0"));
        EXPECT_TRUE(box.telnetCommands().isEmpty());
        EXPECT_FALSE(pane->HasChanged);
    }
}

// With the restart flag and "bouquets and channels" the receiver restarts over telnet in place
// of the reload: its GUI on Enigma2, the whole receiver on Enigma1.
TEST_F(PutInBox, TheRestartRunsOverTelnetInPlaceOfTheReload) {
    struct Case {
        FakeBox::Generation generation;
        const char* os;
        const char* command;
        const char* reload;
    };
    for (const Case& c :
         {Case{FakeBox::Generation::OpenWebif, "enigma2", "killall -9 enigma2", "/web/servicelistreload"},
          Case{FakeBox::Generation::Enigma1, "enigma1", "reboot", "/cgi-bin/reload"}}) {
        SCOPED_TRACE(c.os);
        FakeBox::Options opts;
        opts.generation = c.generation;
        FakeBox box(opts);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box, c.os);
        ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
        renameFirstBouquet(QStringLiteral("Restarted"));
        Globals::state().ReloadEnigmaAfterSettingsUpload = true;

        ASSERT_EQ(put(2), std::optional<bool>(true)) << sheets.join(" | ").toStdString();
        EXPECT_TRUE(box.telnetCommands().contains(QString::fromLatin1(c.command)))
            << box.telnetCommands().join(", ").toStdString();
        for (const QString& p : box.httpPaths())
            EXPECT_FALSE(p.startsWith(QLatin1String(c.reload))) << p.toStdString();
        EXPECT_FALSE(pane->HasChanged);
        EXPECT_EQ(infos.last(), "<closed>");
    }
}

// The restart answers the question of its own upload only: an upload that asked none (a
// settings folder sent as it is) reloads, also after a Put that chose the restart.
TEST_F(PutInBox, TheRestartFollowsOnlyTheQuestionOfItsOwnUpload) {
    ASSERT_TRUE(Dreambox::hooks().uploadChoice) << "the pane answers for the question from the start";
    EXPECT_TRUE(Dreambox::hooks().uploadChoice().isEmpty());
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
    renameFirstBouquet(QStringLiteral("Restarted"));
    Globals::state().ReloadEnigmaAfterSettingsUpload = true;
    ASSERT_EQ(put(2), std::optional<bool>(true)) << sheets.join(" | ").toStdString();
    EXPECT_EQ(box.telnetCommands().count("killall -9 enigma2"), 1);
    EXPECT_TRUE(Dreambox::hooks().uploadChoice().isEmpty()) << "the answer ends with its upload";

    const qsizetype reloads = box.httpPaths().count("/web/servicelistreload?mode=0");
    pane->command(QStringLiteral("UploadUserSettings:") +
                  QDir(Globals::TempFolder()).filePath(QStringLiteral("VltUserSettings")));
    ASSERT_TRUE(waitFor([&] { return box.httpPaths().count("/web/servicelistreload?mode=0") > reloads; }));
    EXPECT_EQ(box.telnetCommands().count("killall -9 enigma2"), 1);
}

// A failed upload sends no reload and no restart; a failed restart is shown. The edits stay
// marked in both cases, since the receiver does not run them.
TEST_F(PutInBox, FailuresAreShownAndKeepTheEditsMarked) {
    enum Fault { FileInTheWay, WrongPassword, NoTelnet };
    for (const Fault fault : {FileInTheWay, WrongPassword, NoTelnet}) {
        SCOPED_TRACE(int(fault));
        sheets.clear();
        FakeBox box;
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
        renameFirstBouquet(QStringLiteral("Never there"));
        Globals::state().ReloadEnigmaAfterSettingsUpload = fault == NoTelnet;
        const QString settings = box.rootPath("/etc/enigma2");
        QStringList before;
        for (const QString& f : QDir(settings).entryList(QDir::Files))
            before << f + ":" + QString::fromLatin1(fileBytes(settings + "/" + f).toBase64());
        if (fault == FileInTheWay)
            QDir().mkpath(settings + "/.bouquets.tv.veltrano-upload");
        if (fault == WrongPassword)
            Dreambox::state().BoxPassword = QStringLiteral("wrong");
        if (fault == NoTelnet)
            Dreambox::state().BoxServerTelnetPort = QStringLiteral("1"); // nothing listens there

        ASSERT_EQ(put(2), std::optional<bool>(false));
        EXPECT_TRUE(pane->HasChanged);
        EXPECT_FALSE(sheets.isEmpty()) << "the failure is shown";
        EXPECT_FALSE(box.httpPaths().contains("/web/servicelistreload?mode=0"));
        EXPECT_FALSE(box.telnetCommands().contains("killall -9 enigma2"));
        if (fault != NoTelnet) {
            QStringList after;
            for (const QString& f : QDir(settings).entryList(QDir::Files))
                after << f + ":" + QString::fromLatin1(fileBytes(settings + "/" + f).toBase64());
            EXPECT_EQ(after, before) << "the receiver keeps its settings";
        }
    }
}

TEST_F(PutInBox, CancelOrOfflineSendsNothing) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    ASSERT_TRUE(getFromBox());
    renameFirstBouquet(QStringLiteral("Kept here"));
    // The get's sessions say QUIT once they are done: counted only when the emulator has it.
    ASSERT_TRUE(waitUntil([&] { return box.ftpArguments("QUIT").size() == box.ftpArguments("USER").size(); }));
    const qsizetype ftpBefore = box.requests("ftp").size();
    EXPECT_FALSE(put(0).has_value());
    Dreambox::state().OFFLINE = true;
    EXPECT_FALSE(put(2).has_value());
    EXPECT_EQ(box.requests("ftp").size(), ftpBefore);
    EXPECT_TRUE(pane->HasChanged);
}

// The button shows the transfer: a sheet within the window, naming the receiver and the step it
// is at, that goes when the files are on the receiver; the receiver then reloads.
TEST_F(PutInBox, TheButtonShowsTheTransferSheetUntilTheFilesAreThere) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
    renameFirstBouquet(QStringLiteral("Through the sheet"));
    putAnswer = 2;
    std::optional<bool> result;
    QObject::connect(pane.get(), &wBouquets::settingsPut, pane.get(), [&](bool ok) { result = ok; });
    QTest::mouseClick(pane->bbPutInBox, Qt::LeftButton);
    QPointer<wBoxTransfer> sheet = wBoxTransfer::openSheet();
    ASSERT_TRUE(sheet) << "the transfer shows at once";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), pane->window()) << "within the window it came from";
    // What the sheet shows as each step of the upload begins, however soon the next one follows.
    auto* upload = qApp->findChild<SettingsUpload*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(upload);
    QStringList steps{sheet->stProgress->text()};
    QObject::connect(upload, &SettingsUpload::progress, sheet, [&] { steps << sheet->stProgress->text(); });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result, std::optional<bool>(true)) << sheets.join(" | ").toStdString();
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible()) << "gone once the files were there";
    EXPECT_FALSE(steps.filter("Uploading").isEmpty()) << steps.join(" | ").toStdString();
    EXPECT_TRUE(box.httpPaths().contains("/web/servicelistreload?mode=0"));
    EXPECT_FALSE(pane->HasChanged);
}

// While the receiver reloads, the pane is usable again: an edit made then stays marked, and a
// second Put in Box waits for the first to end instead of rewriting its files.
TEST_F(PutInBox, EditsMadeWhileTheReceiverReloadsStayMarked) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
    renameFirstBouquet(QStringLiteral("Before the reload"));
    int asked = 0;
    wBouquets::hooks().askPutInBox = [&asked] {
        ++asked;
        return 1;
    };
    // The receiver queue is held, so the reload waits behind this job.
    QSemaphore hold;
    ReceiverQueue::post(pane.get(), [&hold] { hold.acquire(); });
    std::optional<bool> result;
    QObject::connect(pane.get(), &wBouquets::settingsPut, pane.get(), [&](bool ok) { result = ok; });
    QTest::mouseClick(pane->bbPutInBox, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return infos.filter(LanguageConstants::kReloadingSettings()).size() > 0; }))
        << sheets.join(" | ").toStdString();
    EXPECT_FALSE(wBoxTransfer::openSheet() && wBoxTransfer::openSheet()->isVisible());

    // Meanwhile: a channel of the shown bouquet is removed with its key, and Put in Box is
    // pressed again.
    Listbox* channels = pane->lbUserChannels;
    pane->lbUserBouquet->setListIndex(0);
    ASSERT_GT(channels->ListCount(), 1);
    channels->activateWindow();
    channels->setFocus(Qt::MouseFocusReason);
    channels->setListIndex(0);
    QTest::keyClick(channels, Qt::Key_Backspace);
    EXPECT_TRUE(pane->HasChanged);
    QTest::mouseClick(pane->bbPutInBox, Qt::LeftButton);
    EXPECT_EQ(asked, 1) << "one put at a time";

    hold.release();
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_TRUE(pane->HasChanged) << "the edit made during the reload is not on the receiver";
    result.reset();
    QTest::mouseClick(pane->bbPutInBox, Qt::LeftButton);
    EXPECT_EQ(asked, 2) << "the next put is open again";
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(pane->HasChanged);
}

// The telnet restart on its own: a refused login is an error with its reason, and no command
// reaches the receiver.
TEST_F(PutInBox, ARefusedTelnetLoginIsAFailedRestart) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    Dreambox::state().BoxPassword = QStringLiteral("wrong");
    std::optional<std::pair<bool, QString>> outcome;
    BoxRestart::restartBoxOrEnigma(
        [&](bool ok, const QString& error) { outcome = std::make_pair(ok, error); });
    patientTelnetLogins();
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->first);
    EXPECT_FALSE(outcome->second.isEmpty());
    EXPECT_FALSE(box.telnetCommands().contains("killall -9 enigma2"));
}

} // namespace
