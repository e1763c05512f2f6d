// The Plugins page and the feed browser against the emulated receiver: the installed list
// from opkg's info folder, installing a dropped .ipk, removing, the upgrade check, failures
// that must read as failures, and the feed browser's install and downloads.
#include "core/LanguageConstants.h"
#include "ControlFixture.h"

#include "control/ControlDialogs.h"
#include "control/FeedDownload.h"
#include "control/PluginLists.h"
#include "control/PluginRecords.h"
#include "control/wPluginFeed.h"
#include "control/wPluginInstall.h"
#include "control/wPluginInstallDialog.h"
#include "control/wPluginSearch.h"
#include "core/GlobalsHooks.h"
#include "support/OkClick.h"
#include "support/FtpServer.h"
#include "support/TestMenuBar.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccLiveSearch.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QStringList rowsOf(Listbox* list) {
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r)
        out << list->Cell(r, 0);
    return out;
}

class PluginManagerTest : public ControlPaneTest {
protected:
    void SetUp() override {
        ControlPaneTest::SetUp();
        answerYes = false; // no restart of the receiver's GUI after a job
        wPluginInstallDialog::answerHook() = [this](const QString& question, const QString& mode,
                                                    const wPluginInstallDialog::Answer& answer) {
            asked << mode + ": " + question;
            answer(confirm, chosenOptions);
        };
        wPluginFeed::showMessage() = [this](const QString& message, const QString& explanation, QWidget*) {
            messages << message + (explanation.isEmpty() ? QString() : QStringLiteral("|") + explanation);
        };
    }
    void TearDown() override {
        if (wPluginInstall* w = wPluginInstall::current())
            w->close();
        if (wPluginFeed* f = wPluginFeed::current())
            f->close();
        wPluginInstallDialog::answerHook() = nullptr;
        ControlPaneTest::TearDown();
    }
    // The pane on the receiver with its installed packages read.
    void readPlugins(const FakeBox& box) {
        makePane();
        receiver(box);
        // The pane reopens on the page it showed last; a page already in front reads nothing.
        const bool already = pane->tpControl->Value() == wControl::PagePlugins;
        pane->tpControl->setValue(wControl::PagePlugins);
        if (already)
            pane->DoReadPlugins();
        ASSERT_TRUE(waitUntil([&] { return pane->lbPluginType->ListCount() > 0; }));
    }
    // The feed browser opened on the pane's receiver, its feeds read without a message.
    void openFeedBrowser(wPluginFeed*& feed) {
        pane->doOpenFeedWindow();
        feed = wPluginFeed::current();
        ASSERT_NE(feed, nullptr);
        ASSERT_TRUE(waitUntil([&] { return feed->feedsRead(); }));
        ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    }
    // Waits for the running job's end and closes its sheet.
    wPluginInstall* finishJob() {
        wPluginInstall* sheet = wPluginInstall::current();
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return sheet->completed(); }));
        return sheet;
    }
    QString fixtureIpk(const QTemporaryDir& dir) {
        const QString to = dir.filePath("enigma2-plugin-extensions-basesetup_0.1.4_all.ipk");
        QFile::copy(QStringLiteral(FIXTURES_DIR) + "/opkg/enigma2-plugin-extensions-basesetup_0.1.4_all.ipk", to);
        return to;
    }
    bool confirm = true;
    QString chosenOptions;
    QStringList asked;
};

} // namespace

TEST_F(PluginManagerTest, InstalledPackagesAreReadAndGrouped) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    const QStringList types = rowsOf(pane->lbPluginType);
    EXPECT_EQ(types.last(), "All");
    EXPECT_TRUE(types.contains("extensions"));
    EXPECT_EQ(pane->lbPluginType->ListIndex(), pane->lbPluginType->ListCount() - 1);
    const QStringList names = rowsOf(pane->lbPluginName);
    for (const char* n : {"openwebif", "busybox", "enigma2", "openssl", "vsftpd"})
        EXPECT_TRUE(names.contains(n)) << n;
    EXPECT_EQ(pane->PluginReadDirectory, "/usr/lib/opkg/info/");
    EXPECT_EQ(pane->lObjectCount->text(), "5 Objects");

    // A package's files, and the text of its control file from the receiver.
    const int row = int(names.indexOf("openwebif"));
    pane->lbPluginName->setListIndex(row);
    EXPECT_EQ(rowsOf(pane->lbPluginFiles), (QStringList{"control", "list"}));
    ASSERT_TRUE(waitUntil([&] { return pane->taInfo->Text().contains("Version: "); }));
    EXPECT_TRUE(pane->taInfo->Text().startsWith("Package: enigma2-plugin-extensions-openwebif"));
    pane->lbPluginFiles->setListIndex(1);
    ASSERT_TRUE(waitUntil([&] { return pane->lbPluginListFiles->ListCount() == 1; }));
    EXPECT_TRUE(pane->lbPluginListFiles->isVisibleTo(pane));
    // Return in the name list (as a double click) closes the upper area, a second one opens it
    // with the same file shown again: the list of its lines, not the text area.
    pane->lbPluginListFiles->DeleteAllRows();
    pane->lbPluginName->onKeyDown(QString(QChar(13)));
    pane->lbPluginName->onKeyDown(QString(QChar(13)));
    EXPECT_TRUE(pane->lbPluginListFiles->isVisibleTo(pane));
    EXPECT_FALSE(pane->taInfo->isVisibleTo(pane));
    ASSERT_TRUE(waitUntil([&] { return pane->lbPluginListFiles->ListCount() == 1; }))
        << "the file read again";

    // Return on a listed file shows it in the FTP browser: its folder listed, its name selected.
    bool shown = false;
    QString folder, name;
    wControl::hooks().showFtpPane = [&] { shown = true; };
    wControl::hooks().revealInFtp = [&](const QString& f, const QString& n) { folder = f, name = n; };
    pane->lbPluginListFiles->setListIndex(0);
    const QString path = pane->lbPluginListFiles->List(0);
    EXPECT_TRUE(pane->lbPluginListFiles->onKeyDown(QString(QChar(13))));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(waitUntil([&] { return !name.isEmpty(); }));
    EXPECT_EQ(folder + name, path);
    EXPECT_TRUE(folder.endsWith('/'));
    wControl::hooks().showFtpPane = nullptr;
    wControl::hooks().revealInFtp = nullptr;
}

// The folder the read lists follows the path check: opkg's folder under /usr when the receiver
// says it is there, the one under /var when it says it is not. When it says nothing in time,
// neither is listed (either may be the one) and the user learns why.
TEST_F(PluginManagerTest, TheInstalledListFollowsThePathCheck) {
    const struct {
        const char* name;
        QStringList args;
        bool underVar;  // the receiver keeps opkg's folder under /var
        QString folder; // empty: none is listed
    } cases[] = {
        {"there", {}, false, "/usr/lib/opkg/info/"},
        {"absent", {}, true, "/var/lib/opkg/info/"},
        // Telnet cannot tell: the FTP listing shows which folder is there.
        {"unchecked, under /usr", {"--telnet-mute", "shell"}, false, "/usr/lib/opkg/info/"},
        {"unchecked, under /var", {"--telnet-mute", "shell"}, true, "/var/lib/opkg/info/"},
        {"unchecked, neither", {"--telnet-mute", "shell"}, false, ""},
        // Neither telnet nor FTP lets the login in: the read ends with a word, not in silence.
        {"unchecked, FTP refuses the login", {}, false, "<refused>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBox box(options(FakeBox::Generation::OpenWebif, c.args));
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        if (c.underVar) {
            ASSERT_TRUE(QDir().mkpath(box.rootPath("/var/lib/opkg")));
            ASSERT_TRUE(
                QDir().rename(box.rootPath("/usr/lib/opkg/info"), box.rootPath("/var/lib/opkg/info")));
        }
        if (c.folder.isEmpty()) {
            ASSERT_TRUE(QDir(box.rootPath("/usr/lib/opkg/info")).removeRecursively());
        }
        const bool refused = c.folder == "<refused>";
        const bool unchecked = !c.args.isEmpty() || refused;
        messages.clear();
        makePane();
        receiver(box);
        if (refused)
            Dreambox::state().BoxPassword = QStringLiteral("wrong");
        if (unchecked)
            Globals::pathCheckLimits().answerSec = 1; // the check's own limit ends the silence
        const bool already = pane->tpControl->Value() == wControl::PagePlugins;
        pane->tpControl->setValue(wControl::PagePlugins);
        if (already)
            pane->DoReadPlugins();
        if (refused) {
            ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
            EXPECT_EQ(messages.first(), LanguageConstants::kPluginsNotReadOverFtp());
            EXPECT_EQ(pane->lbPluginType->ListCount(), 0);
        } else if (c.folder.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
            EXPECT_EQ(messages.first(), LanguageConstants::kPluginFoldersNotRead());
            EXPECT_EQ(pane->lbPluginType->ListCount(), 0);
        } else {
            ASSERT_TRUE(waitUntil([&] { return pane->lbPluginType->ListCount() > 0; }));
            EXPECT_EQ(pane->PluginReadDirectory, c.folder);
            EXPECT_TRUE(rowsOf(pane->lbPluginName).contains("openwebif"));
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        }
        pane->closePane();
    }
}

TEST_F(PluginManagerTest, DroppedIpkIsUploadedInstalledAndOnlyItsFileRemoved) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    QTemporaryDir dir;
    const QString ipk = fixtureIpk(dir);
    // Someone else's package file in the receiver's /tmp stays.
    QFile other(box.rootPath("/tmp/other.ipk"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    chosenOptions = " --force-reinstall";
    pane->e2PluginInstall({ipk});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(),
              "install: Really install:: \n\"enigma2-plugin-extensions-basesetup_0.1.4_all.ipk\" ?");
    wPluginInstall* sheet = finishJob();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->succeeded()) << sheet->taPluginInstallOut->Text().toStdString();
    const QStringList lines = box.telnetCommands();
    EXPECT_TRUE(lines.filter("opkg install --force-reinstall '/tmp/enigma2-plugin-extensions-basesetup_0.1.4_all.ipk'")
                    .size() == 1)
        << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("rm -f '/tmp/enigma2-plugin-extensions-basesetup_0.1.4_all.ipk'"));
    EXPECT_TRUE(QFile::exists(box.rootPath("/tmp/other.ipk")));
    EXPECT_FALSE(QFile::exists(box.rootPath("/tmp/enigma2-plugin-extensions-basesetup_0.1.4_all.ipk")));
    EXPECT_TRUE(sheet->taPluginInstallOut->Text().contains("exit status 0"));
    EXPECT_TRUE(
        sheet->taPluginInstallOut->Text().contains(">>>>>>>>>>>> INSTALLATION COMPLETED <<<<<<<<<<<<"));
    EXPECT_TRUE(sheet->taPluginInstallOut->Text().contains(
        ">>Upload to '/tmp/'<<\nTransferring \"enigma2-plugin-extensions-basesetup_0.1.4_all.ipk\"\nUpload "
        "complete"))
        << sheet->taPluginInstallOut->Text().toStdString();
    // The receiver's output can be saved once the job has ended.
    const QString log = dir.filePath("log.txt");
    const auto savedChooser = wPluginInstall::chooseLogFile();
    wPluginInstall::chooseLogFile() = [&](QWidget*) { return log; };
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(MenuCommands::invoke(sheet, QStringLiteral("FileSaveAs")));
    QFile saved(log);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("opkg install")) << "the receiver's echo of the command";
    // opkg names the feeds it fetches from, a private feed's login included: a new log is the
    // owner's alone; saved again over one the user opened to others, it keeps their mode.
    saved.close();
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    EXPECT_EQ(QFileInfo(log).permissions() & others, QFileDevice::Permissions());
    ASSERT_TRUE(saved.setPermissions(saved.permissions() | others));
    EXPECT_TRUE(MenuCommands::invoke(sheet, QStringLiteral("FileSaveAs")));
    ::umask(mask);
    wPluginInstall::chooseLogFile() = savedChooser;
    EXPECT_EQ(QFileInfo(log).permissions() & others, others);

    // Closing the sheet reads the list again and asks about the restart.
    sheet->pbClose->click();
    ASSERT_TRUE(waitUntil([&] { return rowsOf(pane->lbPluginName).contains("basesetup"); }));
    EXPECT_TRUE(questions.last().startsWith("Really Restart"));
}

TEST_F(PluginManagerTest, FailuresReadAsFailures) {
    QTemporaryDir dir;
    {
        // A refused upload runs no opkg.
        FakeBox box(options(FakeBox::Generation::OpenWebif,
                            {"--ftp-refuse-upload", "enigma2-plugin-extensions-basesetup_0.1.4_all.ipk"}));
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        readPlugins(box);
        pane->e2PluginInstall({fixtureIpk(dir)});
        wPluginInstall* sheet = finishJob();
        ASSERT_NE(sheet, nullptr);
        EXPECT_FALSE(sheet->succeeded());
        EXPECT_TRUE(sheet->taPluginInstallOut->Text().contains("Upload failed"));
        EXPECT_TRUE(box.telnetCommands().filter("opkg install").isEmpty());
        sheet->close();
        pane->closePane();
    }
    {
        // opkg's own failure and a failed update.
        FakeBox box(options(FakeBox::Generation::OpenWebif, {"--opkg-fail-install", "--opkg-fail-update"}));
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        readPlugins(box);
        pane->e2PluginInstall({fixtureIpk(dir)});
        wPluginInstall* sheet = finishJob();
        ASSERT_NE(sheet, nullptr);
        EXPECT_FALSE(sheet->succeeded());
        EXPECT_TRUE(sheet->taPluginInstallOut->Text().contains("exit status 255"));
        sheet->close();

        messages.clear();
        pane->bbUpgrades->setValue(true);
        pane->getUpgradablePlugins();
        ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
        EXPECT_TRUE(messages.first().contains("failed")) << messages.first().toStdString();
        EXPECT_FALSE(pane->bbUpgrades->Value());
        EXPECT_FALSE(rowsOf(pane->lbPluginType).contains("Upgrades"));
    }
}

// A file job whose FTP login is refused goes no further and does not end: the sheet keeps
// Cancel, saves nothing, and closing it asks as while any job runs.
TEST_F(PluginManagerTest, ARefusedUploadLoginLeavesTheSheetUnendedUntilClosed) {
    FtpServer server;
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    makePane();
    TestMenuBar menus;
    Dreambox::State& box = Dreambox::state();
    box.BoxIP = QStringLiteral("127.0.0.1");
    box.BoxIsInternet = true;
    box.BoxServerFtpPort = QString::number(server.port());
    box.BoxUserName = server.user();
    box.BoxPassword = QStringLiteral("wrong");
    QTemporaryDir dir;
    QStringList stopQuestions;
    bool stop = false;
    QPointer<wPluginInstall> sheet;
    const auto savedAsk = wPluginInstall::askYesNo();
    const auto restoreAsk = qScopeGuard([&] {
        if (sheet)
            sheet->job()->cancel(); // a sheet left open closes without its question
        wPluginInstall::askYesNo() = savedAsk;
    });
    wPluginInstall::askYesNo() = [&](const QString& message, QWidget*) {
        stopQuestions << message;
        return stop;
    };
    int closings = 0;
    sheet = wPluginInstall::run(PackageJob::Kind::Files, {fixtureIpk(dir)}, QString(),
                                                         window.get(), QString(), [&](bool) { ++closings; });
    ASSERT_TRUE(waitUntil([&] { return sheet->taPluginInstallOut->Text().contains("Login failed!"); }));
    EXPECT_EQ(sheet->taPluginInstallOut->Text(), "\nLogin failed!") << "no upload line, no banner";
    EXPECT_TRUE(sheet->job()->logText().startsWith("Login failed!\r530")) << sheet->job()->logText().toStdString();
    EXPECT_TRUE(sheet->job()->logText().endsWith('\r'));
    EXPECT_TRUE(sheet->labPleaseWait->isHidden());
    EXPECT_EQ(sheet->pbClose->Caption(), LanguageConstants::kCancel());
    EXPECT_FALSE(sheet->pbClose->isDefault());
    EXPECT_FALSE(sheet->pbClose->Cancel());
    EXPECT_FALSE(sheet->completed());
    EXPECT_TRUE(sheet->job()->running());
    EXPECT_TRUE(server.commands().filter("STOR").isEmpty());
    MenuCommands::runUpdatePass(sheet->taPluginInstallOut);
    QAction* saveAs = MenuCommands::item(QStringLiteral("FileSaveAs"));
    ASSERT_NE(saveAs, nullptr);
    EXPECT_FALSE(saveAs->isEnabled()) << "nothing to save before the job has ended";
    EXPECT_NE(saveAs->text(), "Save inastallation log as text...");

    // Closing asks; No leaves the sheet as it was, Yes closes it.
    sheet->pbClose->click();
    EXPECT_EQ(stopQuestions, QStringList{"Really stop progress?"});
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(closings, 0);
    EXPECT_EQ(sheet->pbClose->Caption(), LanguageConstants::kCancel());
    stop = true;
    sheet->pbClose->click();
    EXPECT_EQ(stopQuestions.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
    // The caller hears of it once the sheet has gone.
    ASSERT_TRUE(waitUntil([&] { return closings > 0; }));
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(saveAs->text(), LanguageConstants::kSaveAs());
}

TEST_F(PluginManagerTest, RefusedLoginOfTheUpgradeCheckIsTold) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    Dreambox::state().BoxPassword = QStringLiteral("wrong");
    pane->bbUpgrades->setValue(true);
    pane->getUpgradablePlugins();
    ASSERT_TRUE(waitUntil([&] { return messages.size() >= 2; }));
    EXPECT_EQ(messages.mid(0, 2), (QStringList{"Login Failed!", "Error: 10 (Login incorrect)"}));
    EXPECT_FALSE(pane->bbUpgrades->Value());
}

TEST_F(PluginManagerTest, UpgradesAreMarkedAndRemovalRemoves) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    pane->bbUpgrades->setValue(true);
    pane->getUpgradablePlugins();
    ASSERT_TRUE(waitUntil([&] { return rowsOf(pane->lbPluginType).contains("Upgrades"); }));
    EXPECT_EQ(rowsOf(pane->lbPluginName), QStringList{"openwebif"});
    EXPECT_TRUE(pane->bbInstallUpgrade->isEnabled());
    EXPECT_TRUE(pane->myPlugins.size() > 0);

    // The menu bar's Save As item, whose text the log window sets when its job ends.
    QAction saveAs(QStringLiteral("Save As..."));
    MenuCommands::registerItem(QStringLiteral("FileSaveAs"), &saveAs);
    const auto unregister = qScopeGuard([] { MenuCommands::registerItem(QStringLiteral("FileSaveAs"), nullptr); });

    // Remove busybox: the quoted name reaches opkg, and the re-read list lacks it.
    pane->lbPluginType->setListIndex(int(rowsOf(pane->lbPluginType).indexOf("All")));
    pane->lbPluginName->setListIndex(int(rowsOf(pane->lbPluginName).indexOf("busybox")));
    pane->DoRemovePlugin();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), "remove: Really remove plugin: \"busybox\"");
    wPluginInstall* sheet = finishJob();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->succeeded());
    EXPECT_TRUE(box.telnetCommands().filter("opkg remove 'busybox'").size() == 1);
    EXPECT_TRUE(sheet->taPluginInstallOut->Text().contains(">>>>>>>>>>>> UNINSTALL COMPLETE <<<<<<<<<<<<"));
    EXPECT_EQ(sheet->windowTitle(), "Plugin Removal"); // a removal is not called an installation
    // Save As reads one text after every job, spelling and all.
    EXPECT_EQ(saveAs.text(), "Save inastallation log as text...");
    sheet->pbClose->click();
    ASSERT_TRUE(waitUntil([&] {
        return pane->lbPluginName->ListCount() > 0 && !rowsOf(pane->lbPluginName).contains("busybox");
    }));
}

TEST_F(PluginManagerTest, FeedBrowserInstallsAndDownloads) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    wPluginFeed* feed = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFeedBrowser(feed));
    ASSERT_EQ(feed->myFeeds.size(), 1);
    EXPECT_EQ(rowsOf(feed->lbTypeFeed).last(), "All");
    const QStringList names = rowsOf(feed->lbNameFeed);
    EXPECT_TRUE(names.contains("basesetup"));

    // Install one package by name.
    feed->lbNameFeed->setListIndex(int(names.indexOf("basesetup")));
    EXPECT_TRUE(feed->taInfoFeed->Text().contains("Download URL: http://127.0.0.1:"));
    feed->DoInstall();
    // ": " follows "Really install:", so the question's opening words end in two colons.
    EXPECT_EQ(asked, QStringList{"install: Really install:: \n\"enigma2-plugin-extensions-basesetup\" ?"});
    wPluginInstall* sheet = finishJob();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->succeeded());
    EXPECT_TRUE(box.telnetCommands().filter("opkg install 'enigma2-plugin-extensions-basesetup'").size() == 1);
    sheet->pbClose->click();
    EXPECT_TRUE(waitUntil([&] { return pane->InstalledFromFeed; }));
    // The installed list is read again and the browser marks the new package.
    const auto markedRow = [&] {
        const int r = int(rowsOf(feed->lbNameFeed).indexOf("basesetup"));
        return r >= 0 &&
               feed->lbNameFeed->RowPicture(r).toImage() != PluginLists::blankRowPicture().toImage();
    };
    EXPECT_TRUE(waitUntil(markedRow));

    // Downloads: one file, one 404, one whose feed name leaves the feed's folder.
    QTemporaryDir parent;
    const QString folder = parent.filePath("downloads");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Files of the user's beside the targets, named as browsers name their downloads in
    // progress: the one download that succeeds and the one that fails leave them as they were.
    const QStringList usersParts = {folder + "/escape_1.0_all.ipk.part",
                                    folder + "/enigma2-plugin-extensions-hydra_4.8.5_all.ipk.part"};
    for (const QString& p : usersParts) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own");
    }
    const auto savedChooser = wPluginFeed::chooseFolder();
    wPluginFeed::chooseFolder() = [&](QWidget*) { return folder; };
    for (const char* n : {"basesetup", "hydra", "escape"})
        feed->lbNameFeed->setSelected(int(names.indexOf(n)), true);
    messages.clear();
    feed->doDownload();
    ASSERT_TRUE(waitUntil([&] { return feed->download() == nullptr; }));
    wPluginFeed::chooseFolder() = savedChooser;
    EXPECT_TRUE(QFile::exists(folder + "/enigma2-plugin-extensions-basesetup_0.1.4_all.ipk"));
    EXPECT_TRUE(QFile::exists(folder + "/escape_1.0_all.ipk"));
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::Files), QStringList()) << "nothing outside the folder";
    for (const QString& p : usersParts) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
        EXPECT_EQ(f.readAll(), "the user's own") << p.toStdString();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2 + usersParts.size())
        << "no file of the 404, no partial file";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("404"));
}

// The receiver's list has text before its first "Package: " line: that text is the feed's first
// record, without a name, and it shows in no row of either list.
TEST_F(PluginManagerTest, TheTextBeforeAFeedsFirstPackageShowsInNoList) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    wPluginFeed* feed = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFeedBrowser(feed));
    // The list as "opkg update" left it on the receiver.
    QFile list(box.rootPath("/var/lib/opkg/lists/all"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(list.readAll());
    ASSERT_FALSE(text.startsWith("Package: "));
    const int packages = int(text.count("\nPackage: "));
    ASSERT_EQ(feed->myFeeds.size(), 1);
    const auto& records = feed->myFeeds.first()->myPlugins;
    ASSERT_EQ(records.size(), 1 + packages);
    EXPECT_EQ(records.first()->Package, "");
    EXPECT_TRUE(text.startsWith(records.first()->Info)) << records.first()->Info.toStdString();
    EXPECT_EQ(feed->myPlugins.size(), 1 + packages);
    for (int t = 0; t < feed->lbTypeFeed->ListCount(); ++t) {
        feed->lbTypeFeed->setListIndex(t);
        SCOPED_TRACE(feed->lbTypeFeed->Cell(t, 0).toStdString());
        for (int r = 0; r < feed->lbNameFeed->ListCount(); ++r) {
            EXPECT_FALSE(feed->lbNameFeed->Cell(r, 0).isEmpty());
            EXPECT_NE(feed->lbNameFeed->CellTag(r, 0).value<PluginFeedPtr>(), records.first());
        }
    }
    ASSERT_EQ(rowsOf(feed->lbTypeFeed).last(), "All");
    EXPECT_EQ(feed->lbNameFeed->ListCount(), packages);
    EXPECT_EQ(feed->lObjectCount->text(), QString::number(packages) + " " + LanguageConstants::kObjects());
}

// The info window follows the reading: a "-" for each piece of the session, the feed being
// read, then, while the installed packages are marked, the marking message with a "-" at the
// first record of the feed. Without the marks that message never shows.
TEST_F(PluginManagerTest, TheFeedReadingShowsItsProgressMarks) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    const QString marking = LanguageConstants::kMarkingIstalledPlugins() + "\n";
    for (const bool marks : {true, false}) {
        QStringList shown;
        Globals::hooks().showInfoWindow = [&](const Globals::InfoRequest& r) { shown << r.text; };
        ControlDialogs::hooks() = ControlDialogs::Hooks();
        ControlDialogs::hooks().optionKey = [marks] { return !marks; };
        pane->doOpenFeedWindow();
        ControlDialogs::hooks() = ControlDialogs::Hooks();
        wPluginFeed* feed = wPluginFeed::current();
        ASSERT_NE(feed, nullptr);
        ASSERT_TRUE(waitUntil([&] { return feed->feedsRead(); }));
        QCoreApplication::processEvents();
        Globals::hooks().showInfoWindow = nullptr;
        ASSERT_EQ(feed->MarkInstalledPlugins, marks);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.first().startsWith(LanguageConstants::kReading()));
        EXPECT_FALSE(shown.filter(QRegularExpression("-$")).isEmpty()) << "a mark per piece of the session";
        EXPECT_TRUE(shown.contains(LanguageConstants::kReading() + "\"all\""));
        if (marks) {
            // One feed of fewer than 500 packages: one mark, after the message.
            const qsizetype at = shown.indexOf(marking);
            ASSERT_GE(at, 0) << shown.join(" | ").toStdString();
            ASSERT_LT(at + 1, shown.size());
            EXPECT_EQ(shown.at(at + 1), marking + "-");
            EXPECT_FALSE(shown.contains(marking + "--"));
        } else {
            EXPECT_TRUE(shown.filter(LanguageConstants::kMarkingIstalledPlugins()).isEmpty());
        }
        feed->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An installation that opkg reports failed still counts for the restart question, and with the
// installed marks switched off the lists are still chosen again: the search emptied, the
// whole type listed, the noted row selected.
TEST_F(PluginManagerTest, AFailedFeedInstallStillCountsAndTheListsComeBack) {
    FakeBox box([] {
        FakeBox::Options o;
        o.extraArgs = {"--opkg-fail-install"};
        return o;
    }());
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    ControlDialogs::hooks() = ControlDialogs::Hooks();
    ControlDialogs::hooks().optionKey = [] { return true; }; // no marks for this browser
    pane->doOpenFeedWindow();
    ControlDialogs::hooks() = ControlDialogs::Hooks();
    wPluginFeed* feed = wPluginFeed::current();
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitUntil([&] { return feed->feedsRead(); }));
    ASSERT_FALSE(feed->MarkInstalledPlugins);
    const int whole = feed->lbNameFeed->ListCount();
    feed->ccFeedPluginSearch->setText(QStringLiteral("base"));
    ASSERT_EQ(rowsOf(feed->lbNameFeed), QStringList{"basesetup"});
    feed->lbNameFeed->setListIndex(0);

    feed->DoInstall();
    wPluginInstall* sheet = finishJob();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->succeeded());
    sheet->pbClose->click();
    EXPECT_TRUE(waitUntil([&] { return pane->InstalledFromFeed; }));
    ASSERT_TRUE(waitUntil([&] { return feed->ccFeedPluginSearch->Text().isEmpty(); }));
    EXPECT_EQ(feed->lbNameFeed->ListCount(), whole);
    EXPECT_EQ(feed->lbNameFeed->ListIndex(), 0);

    questions.clear();
    feed->close();
    EXPECT_EQ(questions.size(), 1) << "the restart question";
}

TEST_F(PluginManagerTest, FeedBrowserCommandsSizeAndMarks) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    window->resize(900, 700);
    ControlDialogs::hooks() = ControlDialogs::Hooks();
    bool option = true;
    ControlDialogs::hooks().optionKey = [&] { return option; };
    QStringList entries;
    bool atKeyboard = false;
    ControlDialogs::hooks().chooseMenuItem = [&](QMenu* menu, bool keyboard) -> QAction* {
        entries.clear();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                entries << a->text() + (a->isEnabled() ? "" : " (off)");
        atKeyboard = keyboard;
        return nullptr;
    };

    // Option held at the opening: no installed marks, though the preference asks for them.
    pane->doOpenFeedWindow();
    wPluginFeed* feed = wPluginFeed::current();
    ASSERT_NE(feed, nullptr);
    EXPECT_TRUE(Globals::state().PluginFeedWindowIsOpen);
    EXPECT_EQ(feed->size(), QSize(900, 700)) << "the main window's size";
    EXPECT_FALSE(feed->MarkInstalledPlugins);
    ASSERT_TRUE(waitUntil([&] { return feed->feedsRead(); }));
    EXPECT_TRUE(feed->isVisible());
    // The browser keeps the main window's size while it is open.
    pane->resize(950, 720);
    window->resize(950, 720);
    QResizeEvent resized(pane->size(), QSize(900, 700));
    QCoreApplication::sendEvent(pane, &resized);
    EXPECT_EQ(feed->size(), QSize(950, 720));

    // The context menu: Download and Install, on the selection; X opens it at the keyboard place.
    const QStringList names = rowsOf(feed->lbNameFeed);
    feed->lbNameFeed->setListIndex(int(names.indexOf("basesetup")));
    EXPECT_TRUE(feed->DoKeyDown("x"));
    EXPECT_EQ(entries, (QStringList{"Download...", "Install..."}));
    EXPECT_TRUE(atKeyboard);
    feed->lbNameFeed->setListIndex(-1);
    feed->FeedContextMenu(false);
    EXPECT_EQ(entries, (QStringList{"Download... (off)", "Install... (off)"}));
    EXPECT_FALSE(atKeyboard);

    // Copy takes the first selected package's address; the feed information names the feeds.
    feed->lbNameFeed->setListIndex(int(names.indexOf("basesetup")));
    const PluginFeedPtr chosen =
        feed->lbNameFeed->CellTag(feed->lbNameFeed->ListIndex(), 0).value<PluginFeedPtr>();
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(feed->lbNameFeed_CopyAction());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), chosen->DownloadURL());
    messages.clear();
    feed->showFeedInfo();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), "Feed Info:|" + feed->myFeeds.first()->Name + "\n");

    // Return and Esc in the search field select the first package; Esc also focuses the list.
    feed->ccFeedPluginSearch->setText(QStringLiteral("base"));
    ASSERT_EQ(feed->lbNameFeed->ListCount(), 1);
    feed->lbNameFeed->setListIndex(-1);
    emit feed->ccFeedPluginSearch->ReturnAction();
    EXPECT_EQ(feed->lbNameFeed->ListIndex(), 0);
    feed->lbNameFeed->setListIndex(-1);
    emit feed->ccFeedPluginSearch->escKeyPressed();
    EXPECT_EQ(feed->lbNameFeed->ListIndex(), 0);

    // A browser that closes while the program quits asks nothing, not even after an install.
    pane->InstalledFromFeed = true;
    pane->stopForQuit(true);
    questions.clear();
    feed->close();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(Globals::state().PluginFeedWindowIsOpen);
    ControlDialogs::hooks() = ControlDialogs::Hooks();
}

TEST(FeedDownloadNames, OnlyTheLastPartOfAFeedNameIsUsed) {
    const struct {
        const char* feedName;
        const char* file;
    } cases[] = {{"x_1.0_all.ipk", "/d/x_1.0_all.ipk"},
                 {"../x.ipk", "/d/x.ipk"},
                 {"./sub/x.ipk", "/d/x.ipk"},
                 {":x.ipk", "/d/:x.ipk"}, // no resource path, no path of the working folder
                 {"../../", ""}};
    for (const auto& c : cases) {
        const QString got = FeedDownload::targetPath("/d", c.feedName);
        if (QString(c.file).isEmpty())
            EXPECT_FALSE(got.startsWith("/d/..")) << c.feedName;
        else
            EXPECT_EQ(got, c.file) << c.feedName;
    }
    EXPECT_TRUE(FeedDownload::addressAllowed("https://feed.example/a/x.ipk"));
    EXPECT_FALSE(FeedDownload::addressAllowed("file:///etc/passwd"));
    EXPECT_FALSE(FeedDownload::addressAllowed("ftp://host/x.ipk"));
}

TEST_F(PluginManagerTest, GlobalSearchFindsAPackageAndSelectsIt) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    readPlugins(box);
    pane->DoGlobalPluginSearch();
    wPluginSearch* search = wPluginSearch::current();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->lbPlugins->ListCount(), 5) << "every package once, the All row adds none";
    search->TextField1->setText("OPENweb");
    ASSERT_EQ(search->lbPlugins->ListCount(), 1);
    EXPECT_EQ(search->lbPlugins->Cell(0, 1), "extensions");
    EXPECT_EQ(search->lObjectCount->text(), "1 Object");
    clickOk(search->ccOkCancel1);
    EXPECT_EQ(pane->lbPluginType->Cell(pane->lbPluginType->ListIndex(), 0), "extensions");
    EXPECT_EQ(pane->lbPluginName->Cell(pane->lbPluginName->ListIndex(), 0), "openwebif");
}
