// The FTP browser offscreen against the emulator: listings, tabs, the input sheet and the
// operations, checked against the emulator's files and its FTP and telnet logs.
#include "FtpPaneFixture.h"

#include "core/LanguageConstants.h"
#include "ftp/wFtpTransfer.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Ticks.h"
#include "support/FileDialogKeys.h"
#include "ui/ccOkCancel.h"

#include <QFileDialog>
#include <QScopeGuard>

namespace {

// Walks one folder holding a sample of each kind of entry and of names with quotes, ampersands,
// dollar signs and colons. The names must come back letter for letter: "a&amp;b.txt" is the real
// name on the box, not an escaped form to be decoded.
TEST_F(FtpPaneTest, SpecialFolderShowsEveryKindAndRawNames) {
    list(kSpecial);
    EXPECT_EQ(pane->myPath, kSpecial);
    EXPECT_EQ(pane->ActiveTab->Path(), kSpecial);
    const QStringList shown = names();
    for (const char* n :
         {"a&amp;b.txt", "tom && jerry.txt", "say \"hi\".txt", "cost $HOME.txt", "tick `id`.txt",
          "time 12:30.txt", "empty.txt", "pipe", "link-to-file", "link-to-folder", "folder"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(n))) << n;
    // The dot file is missing here and present further down once the box for invisibles is ticked,
    // so the pair shows that the pane's filter hides it and not that the emulator lacks it.
    EXPECT_FALSE(shown.contains(".profile"));
    // The count is of the rows shown, after filtering, not of the entries in the folder. One row
    // gives the singular, as checked at the live search below.
    EXPECT_EQ(pane->stObjectCount->text(), QString::number(shown.size()) + " Objects");

    // Sizes and digits follow the Unix listing. A link's size is the length of its target's name,
    // so link-to-file is 14B for "one-target.txt". The fourth digit from the right adds set-uid
    // (4), set-gid (2) and sticky (1). setuid-noexec is the awkward case, set-uid without execute,
    // which must still read as 4644.
    const struct {
        const char* name;
        const char* type;
        const char* size;
        const char* perms;
    } rows[] = {
        {"empty.txt", "File", "0B", "644"},
        {"folder", "folder", "", "755"},
        {"pipe", "", "0B", "644"},
        {"link-to-file", "Link", "14B", "777"},
        {"setuid-tool", "File", "10B", "4755"},
        {"setuid-noexec", "File", "2B", "4644"},
        {"sticky-folder", "folder", "", "1777"},
        {"setgid-folder", "folder", "", "2755"},
    };
    // Rows are found by name because the order of the listing is not what is tested. A missing
    // name gives a negative row, so the assertion stops the test before a cell of row -1 is asked
    // for.
    for (const auto& r : rows) {
        const int i = row(r.name);
        ASSERT_GE(i, 0) << r.name;
        EXPECT_EQ(pane->FtpList->Cell(i, 1), r.type) << r.name;
        EXPECT_EQ(pane->FtpList->Cell(i, 2), r.size) << r.name;
        EXPECT_EQ(pane->FtpList->Cell(i, 4), r.perms) << r.name;
    }
    // Column 5 differs from the size shown in column 2: twelve digits for an empty file, and empty
    // text for a folder.
    EXPECT_EQ(pane->FtpList->Cell(row("empty.txt"), 5), "000000000000");
    EXPECT_EQ(pane->FtpList->Cell(row("folder"), 5), "");
    EXPECT_TRUE(pane->FtpList->CellItalic(row("link-to-folder"), 0));

    pane->cbShowInvisibles->setValue(true);
    // Set to false after the box is ticked, so that the true read back below can come only from
    // the handler of Action and not from an older value.
    QuarnPrefs::SetPref("FtpShowInvisibles", false);
    QSignalSpy again(pane, &wFTP::listingShown);
    emit pane->cbShowInvisibles->Action();
    ASSERT_TRUE(waitFor(again));
    EXPECT_TRUE(names().contains(".profile"));
    EXPECT_TRUE(names().contains(".hidden"));
    EXPECT_TRUE(QuarnPrefs::GetPref("FtpShowInvisibles", false)); // kept at once, not only at quit

    // The search ignores case and takes effect within the call: the rows are read straight after,
    // with no listing to wait for.
    pane->ccLiveSearchFTP->setText("TOM");
    EXPECT_EQ(names(), QStringList{"tom && jerry.txt"});
    EXPECT_EQ(pane->stObjectCount->text(), "1 Object");
    // Clearing the search brings back the rows it hid, dot files included, as the box for
    // invisibles is still ticked.
    pane->ccLiveSearchFTP->setText("");
    EXPECT_TRUE(names().contains(".profile"));
}

// A folder clicked while another is still being listed is listed once that listing is in: the
// pane ends showing it, not the folder asked for first.
TEST_F(FtpPaneTest, AFolderAskedForWhileAListingRunsIsListedAfterIt) {
    // The spy is made after the fixture's own first listing was shown, so its entries 0 and 1
    // belong to the two folders asked for below.
    QSignalSpy shown(pane, &wFTP::listingShown);
    pane->doListFiles("/tmp", true);
    // A precondition of the test: if the first listing were already over, the second call would
    // start at once and nothing would have been queued.
    ASSERT_TRUE(pane->myFTPSocket->IsBusy());
    pane->doListFiles("/home/root/texts", true);
    // Each wait allows a minute for one more listing. The count is tested again after each wait,
    // so it does not matter whether the two arrive together or apart.
    while (shown.count() < 2)
        ASSERT_TRUE(shown.wait(60000)) << "shown: " << shown.count();
    EXPECT_EQ(shown.at(0).at(0).toString(), "/tmp");
    EXPECT_EQ(shown.at(1).at(0).toString(), "/home/root/texts");
    // The signal names the folder; this checks that the rows in the list belong to it too.
    EXPECT_GE(row("utf8-bom-crlf.txt"), 0);
}

// Follows one selection through what depends on it: the status line, the tool buttons, the info
// message and the keys. The rows are chosen by kind, since a link, a file, a folder and no row at
// all each give a different answer.
TEST_F(FtpPaneTest, SelectionDrivesButtonsStatusAndKeys) {
    list(kSpecial);
    pane->FtpList->setListIndex(row("link-to-file"));
    EXPECT_EQ(pane->stProgress->text(), "Link: one-target.txt");
    // Button 6 accepts a link and button 9 does not; the plain file chosen next enables 9. With no
    // row selected, both are off together with 3, 7 and 8.
    EXPECT_TRUE(pane->ToolsButtons[6]->isEnabled());
    EXPECT_FALSE(pane->ToolsButtons[9]->isEnabled());
    pane->FtpList->setListIndex(row("empty.txt"));
    EXPECT_TRUE(pane->ToolsButtons[9]->isEnabled());
    pane->FtpList->setListIndex(-1);
    for (int i : {3, 6, 7, 8, 9})
        EXPECT_FALSE(pane->ToolsButtons[i]->isEnabled()) << i;

    pane->FtpList->setListIndex(row("data.bin"));
    // The info text separates its lines with a carriage return and gives the size twice, short and
    // in exact bytes, and the permissions as letters and as digits.
    emit pane->FtpList->InfoAction();
    EXPECT_TRUE(messages.last().contains("type: file\rsize: 3K (3000 bytes)\r")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("permission: -rw-r--r-- (644)")) << messages.last().toStdString();
    pane->FtpList->setListIndex(row("link-to-folder"));
    emit pane->FtpList->InfoAction();
    // For a link the kind of its target is reported as well, so a link to a folder can be told
    // from one to a file.
    EXPECT_TRUE(messages.last().contains("type: symlink (folder)")) << messages.last().toStdString();
    // With no row selected the info describes the whole listing and begins with the number of rows
    // shown.
    pane->FtpList->setListIndex(-1);
    emit pane->FtpList->InfoAction();
    EXPECT_TRUE(messages.last().startsWith(QString("showing %1 objects.\r").arg(pane->FtpList->ListCount())));

    pane->FtpList->setListIndex(row("empty.txt"));
    // The key "c" puts the full path on the clipboard, not the bare name in the row.
    pane->doFTPKeyDown("c");
    EXPECT_EQ(QApplication::clipboard()->text(), kSpecial + "/empty.txt");

    pane->FtpList->setListIndex(row("folder"));
    // One spy serves both moves, so the waits are for a running total: Return (13) opens the
    // folder and gives the first listing, character 28 goes up to the parent and gives the second.
    QSignalSpy shown(pane, &wFTP::listingShown);
    pane->doFTPKeyDown(QString(QChar(13)));
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(pane->myPath, kSpecial + "/folder");
    pane->doFTPKeyDown(QString(QChar(28)));
    ASSERT_TRUE(waitFor(shown, 2));
    EXPECT_EQ(pane->myPath, kSpecial);
}

// Takes the tab strip from one tab to four and down again. The width of the tabs, the fifth
// canvas, the active tab and the stored count have to change together.
TEST_F(FtpPaneTest, TabsAddSwitchRemoveAndClamp) {
    list(kSpecial);
    pane->FtpList->setListIndex(row("folder"));
    pane->AddNewTab();
    EXPECT_EQ(Globals::state().FtpTabCount, 2);
    // A new tab takes the folder selected in the list, not the folder being shown.
    EXPECT_EQ(pane->cvTab[1]->Path(), kSpecial + "/folder");
    // Below four tabs, 23 pixels are kept free at the end and the rest is shared in whole pixels:
    // (676 - 23) / 2 is 326. With four tabs the fifth canvas is hidden and its space goes to the
    // tabs, 676 / 4 being 169.
    EXPECT_EQ(pane->cvTab[0]->width(), (676 - 23) / 2);
    EXPECT_FALSE(pane->cvTab[4]->isHidden());

    QSignalSpy shown(pane, &wFTP::listingShown);
    // Adding a tab left the active one alone; the press on it makes the switch, which lists the
    // tab's folder and moves the Value mark from tab 0 to tab 1.
    emit pane->cvTab[1]->MouseDown();
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(pane->ActiveTab, pane->cvTab[1]);
    EXPECT_EQ(pane->myPath, kSpecial + "/folder");
    EXPECT_TRUE(pane->cvTab[1]->Value);
    EXPECT_FALSE(pane->cvTab[0]->Value);

    pane->AddNewTab();
    pane->AddNewTab();
    EXPECT_EQ(Globals::state().FtpTabCount, 4);
    EXPECT_TRUE(pane->cvTab[4]->isHidden());
    EXPECT_EQ(pane->cvTab[0]->width(), 676 / 4);
    pane->cvTab[3]->setPath("/etc");
    // Removing tab 0 of four while tab 1 is active: tab 1 stays active with tab 2's folder.
    pane->cvTab[2]->setPath("/tmp");
    // The paths move down one place while the active index stays 1: "/tmp" goes from tab 2 to tab
    // 1 and "/etc" from tab 3 to tab 2. The folder under the active tab has changed, so it must be
    // listed again, the second listing on this spy.
    pane->RemoveTab(0);
    ASSERT_TRUE(waitFor(shown, 2));
    EXPECT_EQ(Globals::state().FtpTabCount, 3);
    EXPECT_EQ(pane->ActiveTab, pane->cvTab[1]);
    EXPECT_EQ(pane->myPath, "/tmp");
    EXPECT_EQ(pane->cvTab[2]->Path(), "/etc");

    // The stored count may be anything: the strip uses 1 to 4.
    Globals::state().FtpTabCount = 9;
    // placeTabs writes the corrected count back, 9 becoming 4 and 0 becoming 1. In the second case
    // the active tab 1 lies outside the strip, so tab 0 has to become the active one.
    pane->placeTabs();
    EXPECT_EQ(Globals::state().FtpTabCount, 4);
    Globals::state().FtpTabCount = 0;
    pane->placeTabs();
    EXPECT_EQ(Globals::state().FtpTabCount, 1);
    EXPECT_EQ(pane->ActiveTab, pane->cvTab[0]);
    EXPECT_TRUE(pane->cvTab[1]->isHidden());
}

// Deletes one selection of mixed kinds and checks it in three places: the emulator's files, the
// rows listed afterwards and the FTP log. Then come the two cases in which nothing may be deleted.
TEST_F(FtpPaneTest, DeleteRemovesFilesFoldersAndPipesNeverDotDot) {
    list(kSpecial);
    select({"empty.txt", "folder", "pipe", "tick `id`.txt"});
    pane->doDelete();
    EXPECT_EQ(questions.last(), "Really delete  4 Objects?");
    waitForQueueAndListing();
    for (const char* n : {"empty.txt", "folder", "pipe", "tick `id`.txt"}) {
        EXPECT_FALSE(QFileInfo::exists(box.rootPath(kSpecial + "/" + n))) << n;
        EXPECT_FALSE(names().contains(n)) << n;
    }
    // A pipe has no type in the list; it has to be handled like a file and go out as DELE with its
    // full path, not as a folder's RMD.
    EXPECT_TRUE(box.ftpArguments("DELE").contains(kSpecial + "/pipe"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    // Servers that list "." and "..": they are counted in the question and never deleted.
    pane->cbShowInvisibles->setValue(true);
    // Parsed text is handed to the pane directly, so the listing can hold "." and ".." whatever
    // the emulator sends. The box for invisibles is ticked first because these names begin with a
    // dot and must have rows to be selected.
    pane->showListing(FTPListing::Parse(kSpecial,
                                        "drwxr-xr-x 2 root root 4096 Jan  1  2024 .\r\n"
                                        "drwxr-xr-x 2 root root 4096 Jan  1  2024 ..\r\n"
                                        "-rw-r--r-- 1 root root    5 Jan  1  2024 a&amp;b.txt\r\n"));
    const int deletesBefore = box.ftpArguments("DELE").size() + box.ftpArguments("RMD").size();
    // With ".." alone selected nothing remains to delete, so no queue starts and there is no end
    // to wait for. The log and the window flag are read at once.
    select({".."});
    pane->doDelete();
    EXPECT_EQ(box.ftpArguments("DELE").size() + box.ftpArguments("RMD").size(), deletesBefore);
    EXPECT_FALSE(pane->TransferWindowIsOpen);

    // From here on the fixture answers no to the pane's questions, and the file must survive.
    answer = false;
    select({"a&amp;b.txt"});
    pane->doDelete();
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(kSpecial + "/a&amp;b.txt")));
}

// Each rename starts from the name as listed and is checked on the emulator's disk, the new name
// present and the old one gone. The row is looked up afresh on each pass because the folder is
// listed again after a rename.
TEST_F(FtpPaneTest, RenameAndNewFolderKeepOddNamesAsTheyAre) {
    list(kSpecial);
    const struct {
        const char* from;
        const char* to;
    } renames[] = {{"a&amp;b.txt", "c&amp;d.txt"},
                   {"cost $HOME.txt", "still $HOME.txt"},
                   {"say \"hi\".txt", "x:y `z`.txt"}};
    for (const auto& r : renames) {
        pane->FtpList->setListIndex(row(r.from));
        pane->doRename();
        ASSERT_TRUE(sheet);
        // The sheet opens with the name exactly as it is on the box. A decoded "a&b.txt" here
        // would ask the receiver to rename a file that does not exist.
        EXPECT_EQ(sheet->efInput->Text(), r.from);
        confirmSheetAndWait(r.to);
        EXPECT_TRUE(QFileInfo::exists(box.rootPath(kSpecial + "/" + r.to))) << r.to;
        EXPECT_FALSE(QFileInfo::exists(box.rootPath(kSpecial + "/" + r.from))) << r.from;
    }
    pane->doNewFolder();
    confirmSheetAndWait("new && folder");
    EXPECT_TRUE(QFileInfo(box.rootPath(kSpecial + "/new && folder")).isDir());
    EXPECT_TRUE(names().contains("new && folder"));

    // A line break would add an FTP command: refused, nothing sent, the sheet stays.
    const int before = box.requests("ftp").size();
    pane->doNewFolder();
    // confirmSheet without the wait, since a refused name starts no queue. Comparing the number of
    // requests shows that not even the harmless first part of the text was sent.
    confirmSheet("x\r\nDELE empty.txt");
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(box.requests("ftp").size(), before);
}

// Digits are read as octal. Three digits set owner, group and others and leave the special digit
// of each entry alone, so a plain 775 does not strip the sticky bit from a folder.
TEST_F(FtpPaneTest, PermissionsKeepSpecialBitsAndRefuseBadDigits) {
    list(kSpecial);
    const QString sticky = kSpecial + "/sticky-folder";
    pane->FtpList->setListIndex(row("sticky-folder"));
    pane->doPermission();
    EXPECT_EQ(sheet->efInput->Text(), "1777");
    // Too few digits, a digit that is not octal, and no digits at all. Each must give one refusal
    // and leave the sheet open for the next try, which is why the loop can go on using the same
    // sheet.
    for (const char* bad : {"77", "8", "abc"}) {
        confirmSheet(bad);
        EXPECT_TRUE(sheet && sheet->isVisible()) << bad;
    }
    EXPECT_EQ(refusals.size(), 3);
    EXPECT_TRUE(box.ftpArguments("SITE").isEmpty());
    confirmSheetAndWait("775");
    // The special digit is put in front of what was typed: sticky-folder was 1777, 775 is entered,
    // and 1775 is sent.
    EXPECT_EQ(box.ftpArguments("SITE"), QStringList{"CHMOD 1775 " + sticky});
    EXPECT_EQ(modeOf(box, sticky), 01775);
    EXPECT_EQ(pane->FtpList->Cell(row("sticky-folder"), 4), "1775");

    // Several rows: the current row's own digits, taken unchanged, go to every selected row;
    // three digits keep each row's special digit.
    select({"empty.txt", "setgid-folder", "setuid-tool"});
    pane->doPermission();
    const QString own = sheet->efInput->Text();
    // Converted in base 8 so that it can be combined with the octal masks below. With 644 in the
    // sheet, for example, the expected modes are 0644, 02644 and 04644.
    const int own8 = own.toInt(nullptr, 8);
    confirmSheetAndWait(own);
    // The log still holds the one command for sticky-folder; the three rows add one each.
    EXPECT_EQ(box.ftpArguments("SITE").size(), 4);
    EXPECT_EQ(modeOf(box, kSpecial + "/empty.txt"), own8);
    EXPECT_EQ(modeOf(box, kSpecial + "/setgid-folder"), 02000 | own8);
    EXPECT_EQ(modeOf(box, kSpecial + "/setuid-tool"), 04000 | own8);
    // Selected again because the queue ended in a new listing, which does not keep the selection
    // for the test to rely on.
    select({"empty.txt", "setgid-folder", "setuid-tool"});
    pane->doPermission();
    confirmSheetAndWait("750");
    EXPECT_EQ(modeOf(box, kSpecial + "/empty.txt"), 0750);
    EXPECT_EQ(modeOf(box, kSpecial + "/setgid-folder"), 02750);
    EXPECT_EQ(modeOf(box, kSpecial + "/setuid-tool"), 04750);
}

// Downloads a mixed selection in one queue: an empty file, a folder with contents, binary data, a
// name with a colon, and a file that cannot be fetched.
TEST_F(FtpPaneTest, DownloadsFilesFoldersAndEmptyFilesAndNamesAFailure) {
    list(kSpecial);
    select({"empty.txt", "folder", "data.bin", "time 12:30.txt", "tom && jerry.txt"});
    // A file that disappears on the receiver fails; the rest goes on and the failure is named.
    QFile::remove(box.rootPath(kSpecial + "/tom && jerry.txt"));
    pane->doDownload();
    waitForQueueAndListing();
    const QDir d(downloads.path());
    EXPECT_TRUE(QFileInfo(d.filePath("empty.txt")).isFile());
    // No bytes arrive for an empty file, yet the local file has to be created.
    EXPECT_EQ(QFileInfo(d.filePath("empty.txt")).size(), 0);
    EXPECT_EQ(readAll(d.filePath("data.bin")), readAll(box.rootPath(kSpecial + "/data.bin")));
    // The colon is replaced in the local name, "time 12:30.txt" becoming "time 12-30.txt". The
    // contents stay as they were and still hold the colon.
    EXPECT_EQ(readAll(d.filePath("time 12-30.txt")), "time 12:30.txt\n");
    EXPECT_EQ(readAll(d.filePath("folder/inner/deep.txt")), "deep\n");
    // One message for the whole queue, naming the file that failed. Nothing under that name may be
    // left in the download folder, and the transfer window closes in spite of the failure.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("tom && jerry.txt")) << messages.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(d.filePath("tom && jerry.txt")));
    EXPECT_FALSE(pane->TransferWindowIsOpen);
}

TEST_F(FtpPaneTest, DroppedFilesGoIntoTheTabsFolderAndASecondQueueWaits) {
    list(kSpecial);
    QTemporaryDir local;
    // Three megabytes keep the first upload running while the second drop is made; a tiny file
    // could be finished too soon to show the waiting.
    ASSERT_TRUE(writeFile(local.filePath("big.bin"), QByteArray(3 * 1024 * 1024, 'b')));
    ASSERT_TRUE(writeFile(local.filePath("small & odd $x.txt"), "small"));
    QDir(local.path()).mkpath("sub/deeper");
    ASSERT_TRUE(writeFile(local.filePath("sub/deeper/f.txt"), "f"));
    pane->AddNewTab();
    // The tab is given a folder but is not made active, so the drop has to use the tab's own path
    // and not the folder on show.
    pane->cvTab[1]->setPath("/tmp");
    QMimeData first;
    DragItem::setFolderItems(first, {local.filePath("big.bin")});
    emit pane->cvTab[1]->DropObject(&first, 0);
    // Started while the first runs: it waits and then runs, nothing is dropped.
    QMimeData second;
    DragItem::setFolderItems(second, {local.filePath("small & odd $x.txt"), local.filePath("sub")});
    emit pane->cvTab[1]->DropObject(&second, 0);
    // Each drop is a queue of its own and ends with its own signal, so two ends must arrive. The
    // second covers a file with odd characters and a folder with a folder inside.
    QSignalSpy finished(pane, &wFTP::queueFinished);
    ASSERT_TRUE(waitFor(finished, 2));
    EXPECT_EQ(readAll(box.rootPath("/tmp/big.bin")).size(), 3 * 1024 * 1024);
    EXPECT_EQ(readAll(box.rootPath("/tmp/small & odd $x.txt")), "small");
    EXPECT_EQ(readAll(box.rootPath("/tmp/sub/deeper/f.txt")), "f");
    // Uploading into another tab's folder leaves the pane where it was.
    EXPECT_EQ(pane->myPath, kSpecial);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// Follows a file through an outside editor: fetched to a local copy, changed there, and sent back
// when the program gets the focus again. The finished spy counts both transfers, the download
// first and the upload second.
TEST_F(FtpPaneTest, EditedFileReturnsToItsFolderOnce) {
    list("/home/root/texts");
    pane->FtpList->setListIndex(row("plain.conf"));
    pane->TemporaryEditApplication = "true"; // a program that opens nothing
    QSignalSpy finished(pane, &wFTP::queueFinished);
    pane->doEdit();
    ASSERT_TRUE(waitFor(finished));
    EXPECT_TRUE(pane->TemporaryEditApplication.isEmpty()); // one-shot
    // The flag is set once the download is in and tells the focus handler that a local copy has to
    // be looked at.
    ASSERT_TRUE(pane->WaitForFocusIsBack);
    const QString local = pane->TextFileToBeEdit;
    EXPECT_EQ(readAll(local), readAll(box.rootPath("/home/root/texts/plain.conf")));

    // The user goes elsewhere meanwhile, where a file of the same name must stay untouched.
    ASSERT_TRUE(writeFile(box.rootPath("/tmp/plain.conf"), "other"));
    list("/tmp");
    ASSERT_TRUE(writeFile(local, "edited\n"));
    QFile f(local);
    // Qt sets a file's time only through an open file. Ten seconds ahead makes the change visible
    // even when the download and the edit fall within the same second.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    f.close();
    pane->VeltranoinFocusAgain();
    ASSERT_TRUE(waitFor(finished, 2));
    EXPECT_EQ(readAll(box.rootPath("/home/root/texts/plain.conf")), "edited\n");
    EXPECT_EQ(readAll(box.rootPath("/tmp/plain.conf")), "other");
    // The upload ends with a rename onto the original's full path, so this also shows that the
    // folder was remembered from the time of the fetch and not taken from the pane, which now
    // shows "/tmp".
    EXPECT_EQ(box.ftpArguments("RNTO").last(), "/home/root/texts/plain.conf");
    EXPECT_FALSE(pane->WaitForFocusIsBack);
    const int stores = box.ftpArguments("STOR").size();
    pane->VeltranoinFocusAgain(); // checked once
    EXPECT_EQ(box.ftpArguments("STOR").size(), stores);
}

// The number goes after the whole name, extension included: "data.bin" becomes "data.bin copy 1".
TEST_F(FtpPaneTest, DuplicateMakesANumberedCopyAlsoOfAnEmptyFile) {
    list(kSpecial);
    for (const char* name : {"data.bin", "empty.txt"}) {
        pane->FtpList->setListIndex(row(name));
        pane->doDuplicate();
        waitForQueueAndListing();
        const QString copy = kSpecial + "/" + name + " copy 1";
        EXPECT_EQ(readAll(box.rootPath(copy)), readAll(box.rootPath(kSpecial + "/" + name))) << name;
        // Comparing the bytes of an empty file proves little, so the copy's existence is checked
        // as well.
        EXPECT_TRUE(QFileInfo::exists(box.rootPath(copy))) << name;
    }
    // "copy 1" is taken by now, so the next free number has to be used and the first copy is not
    // overwritten.
    pane->FtpList->setListIndex(row("data.bin"));
    pane->doDuplicate();
    waitForQueueAndListing();
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(kSpecial + "/data.bin copy 2")));
}

// The time remaining counts from the last status change on the program's one clock: nothing for
// the first 15 seconds, then the estimate for the time that has passed.
TEST_F(FtpPaneTest, TimeRemainingCountsFromTheLastStatusChange) {
    Ticks::freezeForTest(true);
    // Thaws the clock on each way out, a failed assertion included; otherwise later tests would
    // run with time standing still.
    const auto thaw = qScopeGuard([] { Ticks::freezeForTest(false); });
    pane->showTransferWindow();
    wFtpTransfer* sheet = shownTransferSheet();
    ASSERT_TRUE(sheet);
    // The status change is where the count begins. Ticks run at 60 a second, so the 900 that
    // follow are 15 seconds, the last moment at which nothing is shown.
    emit pane->myFTPSocket->ProgressChange("Downloading file...", "Transferring");
    Ticks::advanceForTest(900);
    pane->Transfer(100, 400, 0);
    EXPECT_EQ(sheet->stTimeRemain->text(), "");
    // 960 ticks are 16 seconds for 100 of 400 bytes, so the remaining 300 take 16 * 300 / 100 = 48
    // seconds.
    Ticks::advanceForTest(60); // 16 s: a quarter done, three quarters to go
    pane->Transfer(100, 400, 0);
    EXPECT_EQ(sheet->stTimeRemain->text(),
              "48 " + LanguageConstants::kSeconds() + " " + LanguageConstants::kRemaining());
    // The next file starts the count again.
    emit pane->myFTPSocket->ProgressChange("Downloading file...", "Transferring");
    // Half the file is done, but no time has passed since the new status, so the earlier 16
    // seconds must not lead to an estimate.
    pane->Transfer(200, 400, 0);
    EXPECT_EQ(sheet->stTimeRemain->text(), "");
    pane->closeTransferWindow();
}

// Cuts three names that a shell would alter if they were not quoted, turns the cut into a copy,
// and pastes in another folder. The telnet commands must reach exactly the files listed.
TEST_F(FtpPaneTest, PasteMovesOverTelnetWithNamesAsListed) {
    list(kSpecial);
    select({"a&amp;b.txt", "cost $HOME.txt", "tick `id`.txt"});
    EXPECT_TRUE(pane->FtpList->onCutAction());
    // Copy with nothing selected takes the mode alone: the rows cut before are copied.
    pane->FtpList->setListIndex(-1);
    // The set of files is kept and the mode alone changes from the cut to "copy", which is why the
    // originals must still exist after the paste.
    pane->command("EditCopy");
    EXPECT_EQ(pane->MovingFilesType, "copy");
    list(kSpecial + "/folder");
    // The telnet progress window follows each command and is gone at the end.
    auto progressShown = [] {
        // Looks through the widgets of the whole application, as the progress window is not
        // reached through the pane.
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<wTelnetProgress*>(w) && w->isVisible())
                return true;
        return false;
    };
    int commandsWithProgress = 0;
    // Counts the queue changes at which the window was visible. Three files make three commands,
    // so the sum must be 3; a change without the window adds nothing.
    QObject::connect(pane->myTelnetSocket, &TelnetSocketQNL::QueueChanged, pane,
                     [&] { commandsWithProgress += progressShown() ? 1 : 0; });
    QSignalSpy telnet(pane, &wFTP::telnetFinished);
    pane->command("EditPaste");
    ASSERT_TRUE(waitFor(telnet));
    EXPECT_EQ(questions.last(), "Really copy to:\r" + kSpecial + "/folder   ?");
    for (const char* n : {"a&amp;b.txt", "cost $HOME.txt", "tick `id`.txt"}) {
        EXPECT_TRUE(QFileInfo::exists(box.rootPath(kSpecial + "/folder/" + n))) << n;
        EXPECT_TRUE(QFileInfo::exists(box.rootPath(kSpecial + "/" + n))) << n;
    }
    EXPECT_EQ(commandsWithProgress, 3);
    EXPECT_FALSE(progressShown());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    // A set is pasted once, a copied one too: the next paste asks nothing and copies nothing.
    EXPECT_TRUE(pane->MovingFiles.isEmpty());
    const qsizetype asked = questions.size();
    pane->command("EditPaste");
    EXPECT_EQ(questions.size(), asked);
}

} // namespace

namespace {

// Put in Box, clicked, and Save write every line ending in LF, whatever the file had: the
// receiver's scripts and configuration files take LF. Each file keeps its encoding (UTF-8 with
// its mark, Latin-1), and a file whose lines end in LF goes back as it came.
TEST_F(FtpEditorTest, PutInBoxAndSaveWriteLFInTheFilesOwnEncoding) {
    // An empty onBox is a null array and means that the emulator's own file is used as it is. Some
    // literals are split because a hex escape takes in all the hex digits after it: "\xdf"
    // followed by "e" would be read as one number. In mixed.sh a CRLF and a lone CR each become
    // one LF, and the last row shows that no final line ending is added.
    const struct {
        const char* name;
        QByteArray onBox, written;
    } rows[] = {
        {"utf8-bom-crlf.txt",
         {},
         "\xef\xbb\xbf"
         "First line \xc3\xa4\nSecond line\nThird line\n"},
        {"cr-only.txt", {}, "one\ntwo\nthree\n"},
        {"latin1-crlf.conf",
         "Gr\xfc\xdf"
         "e\r\nK\xf6ln\r\n",
         "Gr\xfc\xdf"
         "e\nK\xf6ln\n"},
        {"mixed.sh", "#!/bin/sh\r\necho a\recho b\n", "#!/bin/sh\necho a\necho b\n"},
        {"latin1.txt",
         {},
         "Gr\xfc\xdf"
         "e aus K\xf6ln\nZweite Zeile\n"},
        {"no-final-newline.txt", {}, "alpha\nbeta\ngamma"},
    };
    QTemporaryDir saves;
    FileDialogs::reset();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString onBox = box.rootPath(QStringLiteral("/home/root/texts/") + r.name);
        if (!r.onBox.isNull()) {
            ASSERT_TRUE(writeFile(onBox, r.onBox));
        }
        openInEditor(r.name);
        ASSERT_TRUE(pane->m_editor);
        wFtpEdit* editor = pane->m_editor;

        // Save As: for the first file the name typed in the dialog, then answered as a dialog would.
        FileDialogs::remember(saves.path());
        if (&r == rows) {
            EXPECT_TRUE(MenuCommands::dispatchFrom(editor, "FileSaveAs"));
            QFileDialog* dialog = editor->findChild<QFileDialog*>();
            ASSERT_TRUE(dialog);
            FileDialogKeys::typeName(dialog, r.name);
            FileDialogKeys::pressReturn(dialog);
        } else {
            const QString file = saves.filePath(r.name);
            FileDialogs::setRunnerForTest([file](const QString&, const QString&) { return QStringList{file}; });
            EXPECT_TRUE(MenuCommands::dispatchFrom(editor, "FileSaveAs"));
            FileDialogs::setRunnerForTest({});
        }
        // The saved copy must hold the same bytes as the upload checked next, since both have to
        // apply the same line endings and encoding.
        EXPECT_EQ(readAll(saves.filePath(r.name)), r.written);

        // Made before the click, so that the end of the upload cannot slip by unseen.
        QSignalSpy done(editor, &wFtpEdit::putInBoxDone);
        QTest::mouseClick(editor->ccOkCancel1->pbOk(), Qt::LeftButton);
        ASSERT_TRUE(waitFor(done));
        EXPECT_EQ(readAll(onBox), r.written);
        EXPECT_FALSE(editorOpen()); // closed after the upload succeeded
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    FileDialogs::reset();
}

TEST_F(FtpEditorTest, AnEditedLineGoesBackToTheOriginFolder) {
    openInEditor("utf8-bom-crlf.txt");
    ASSERT_TRUE(pane->m_editor);
    EXPECT_EQ(pane->m_editor->stInfo->text(), "Edit File: /home/root/texts/utf8-bom-crlf.txt");
    // Only the text is replaced; the mark at the start of the file is not typed by the user and
    // still has to be there in the bytes checked below.
    QString text = pane->m_editor->efEditText->Text();
    text.replace("Second line", "Zweite Zeile");
    pane->m_editor->efEditText->setText(text);
    ASSERT_TRUE(writeFile(box.rootPath("/tmp/utf8-bom-crlf.txt"), "other"));
    list("/tmp"); // the pane moved on meanwhile
    putInBox();
    // The whole file is compared: the mark and the UTF-8 letter are kept, the edited line is in,
    // and the CRLF endings have become LF. The file of the same name in "/tmp" keeps its contents.
    EXPECT_EQ(readAll(box.rootPath("/home/root/texts/utf8-bom-crlf.txt")),
              QByteArray("\xef\xbb\xbf"
                         "First line \xc3\xa4\nZweite Zeile\nThird line\n"));
    EXPECT_EQ(readAll(box.rootPath("/tmp/utf8-bom-crlf.txt")), "other");
}

// The file is fetched before it can be judged, so the queue ends normally; the refusal is one
// message and no visible editor.
TEST_F(FtpEditorTest, ABinaryFileIsRefused) {
    openInEditor("binary.bin");
    EXPECT_FALSE(editorOpen());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("no text file")) << messages.first().toStdString();
}

TEST_F(FtpEditorTest, AFailedUploadKeepsTheText) {
    openInEditor("plain.conf");
    ASSERT_TRUE(pane->m_editor);
    pane->m_editor->efEditText->setText("changed\n");
    // The folder is gone: the upload fails and the editor stays with the text.
    QDir(box.rootPath("/home/root/texts")).removeRecursively();
    // putInBoxDone arrives after a failed upload too, so the same helper works here. What differs
    // from a success is that the editor stays open, with the changed text and a message.
    putInBox();
    ASSERT_TRUE(editorOpen());
    EXPECT_EQ(pane->m_editor->efEditText->Text(), "changed\n");
    EXPECT_FALSE(messages.isEmpty());
}

TEST_F(FtpPaneTest, NewFileInTheBuiltInEditorLandsInTheFolder) {
    // The application's own name together with entry 0 of the editor list leads to the built-in
    // editor.
    Globals::state().App_Name = "Veltrano";
    QuarnPrefs::SetPref("FtpTextEditorsListIndex", 0);
    list("/tmp");
    pane->doNewFile();
    // An empty name, the parent folder and a name with a slash do not name a new file in this
    // folder. The sheet stays open after each, ready for the next one.
    for (const char* bad : {"", "..", "a/b"}) {
        confirmSheet(bad);
        EXPECT_TRUE(sheet && sheet->isVisible()) << bad;
    }
    confirmSheet("hello.txt");
    // The editor is there as soon as the name is accepted, with no transfer to wait for; the
    // upload comes with Put in Box.
    ASSERT_TRUE(pane->m_editor);
    pane->m_editor->efEditText->setText("hello\n");
    QSignalSpy done(pane->m_editor.data(), &wFtpEdit::putInBoxDone);
    clickOk(pane->m_editor->ccOkCancel1);
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(readAll(box.rootPath("/tmp/hello.txt")), "hello\n");
}

// Follows the favourites from the editor to the pane's list and on to the stored preference. Edits
// count only when OK accepts them, and they are stored when the host window closes.
TEST_F(FtpPaneTest, FavouritesEditorAddsReordersAndRefusesLineBreaks) {
    list(kSpecial);
    EXPECT_EQ(pane->lbFavorites->ListCount(), 3);
    pane->FtpList->setListIndex(row("folder"));
    QList<bool> closed;
    pane->editFavorites([&](bool ok) { closed << ok; });
    ASSERT_TRUE(pane->m_favoritesEditor);
    wEditFTPFavorites* e = pane->m_favoritesEditor;
    e->AddFavorite("Special", kSpecial);
    EXPECT_EQ(e->stHeading->text(), "Add to Favorites");
    // In the stored text a carriage return separates one favourite from the next, so a name
    // holding one would be read back as two entries. OK must refuse it, leave the editor open and
    // not call the callback.
    e->lbEditFTPFavorites->setCell(0, 0, QString("bad\rname"));
    clickOk(e->ccOkCancel1);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(closed.isEmpty());
    e->lbEditFTPFavorites->setCell(0, 0, "Settings");
    // Three favourites and the added one make four; without the second, three remain and "Special"
    // moves up to row 2.
    e->lbEditFTPFavorites->RemoveRow(1);
    clickOk(e->ccOkCancel1);
    EXPECT_EQ(closed, QList<bool>{true});
    EXPECT_EQ(pane->lbFavorites->ListCount(), 3);
    EXPECT_EQ(pane->lbFavorites->Cell(2, 0), "Special");
    EXPECT_EQ(pane->myEnigma2Favorites.last().myPath, kSpecial);

    // A click on a favourite lists its folder in the active tab.
    QSignalSpy shown(pane, &wFTP::listingShown);
    pane->lbFavorites->setListIndex(0);
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(pane->myPath, "/etc/enigma2");
    // The list drops its selection after the click, although the folder is now being shown.
    EXPECT_EQ(pane->lbFavorites->ListIndex(), -1);

    // Cancel changes nothing.
    pane->editFavorites([&](bool ok) { closed << ok; });
    // The row is removed in the editor's own list; after Cancel the pane must still have three,
    // and the callback is told false.
    pane->m_favoritesEditor->lbEditFTPFavorites->RemoveRow(0);
    pane->m_favoritesEditor->ccOkCancel1_CancelAction();
    EXPECT_EQ(closed.last(), false);
    EXPECT_EQ(pane->lbFavorites->ListCount(), 3);

    // Stored exactly as given when the pane closes.
    host->close();
    // Name and path are separated by character 0 and the favourites by character 13, with no
    // separator after the last one. "Settings" comes first because it was typed over row 0, whose
    // path stayed as it was.
    EXPECT_EQ(QuarnPrefs::GetPref("FTPe2Favorites", QString()),
              QStringLiteral("Settings") + QChar(0) + "/etc/enigma2" + QChar(13) + "movie" + QChar(0) +
                  "/hdd/movie" + QChar(13) + "Special" + QChar(0) + kSpecial);
}

TEST_F(FtpPaneTest, LinksAreMadeAndRemovedThroughThePane) {
    list(kSpecial);
    pane->CreateSymlink();
    ASSERT_TRUE(linkSheet);
    // The blanks around the name are cut off, while the one inside and the backquotes are kept.
    linkSheet->efSymlinkName->setText("  my `link`  ");
    linkSheet->efSymlinkPath->setText("/media/hdd");
    // Both spies are set before the click, since making the link and listing the folder again end
    // separately.
    QSignalSpy links(pane, &wFTP::linksFinished);
    QSignalSpy shown(pane, &wFTP::listingShown);
    clickOk(linkSheet->ccOkCancel1);
    ASSERT_TRUE(waitFor(links));
    ASSERT_TRUE(waitFor(shown));
    EXPECT_EQ(QFile::symLinkTarget(box.rootPath(kSpecial + "/my `link`")), "/media/hdd");
    ASSERT_GE(row("my `link`"), 0);
    // The selection holds links alone, one just made and one that was there before. Their removal
    // is reported by linksFinished, the second time on this spy.
    select({"my `link`", "link-to-file"});
    pane->doDelete();
    ASSERT_TRUE(waitFor(links, 2));
    // isSymLink looks at the entry itself. A plain test for existence would follow the link and
    // could report it gone merely because its target is missing.
    EXPECT_FALSE(QFileInfo(box.rootPath(kSpecial + "/my `link`")).isSymLink());
    EXPECT_FALSE(QFileInfo(box.rootPath(kSpecial + "/link-to-file")).isSymLink());
    // Deleting a link must not touch the file it points to.
    EXPECT_TRUE(QFileInfo::exists(box.rootPath(kSpecial + "/one-target.txt")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// A field left empty, or holding blanks only: a beep, the sheet closes, nothing reaches the
// receiver, and the folder is listed again.
TEST_F(FtpPaneTest, TheLinkSheetWithAnEmptyFieldBeepsClosesAndListsTheFolder) {
    // Either field may be the empty one, or both, and blanks include a tab: what counts is the
    // text left after trimming.
    const struct {
        const char* name;
        const char* target;
    } cases[] = {{"", "/media/hdd"}, {"   ", "/media/hdd"}, {"x", ""}, {"x", " \t "}, {" ", " "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("name '") + c.name + "', target '" + c.target + "'");
        list(kSpecial);
        pane->CreateSymlink();
        ASSERT_TRUE(linkSheet);
        // A guarded pointer, which turns null if the closed sheet is deleted. The check below
        // accepts either outcome, deleted or merely hidden.
        QPointer<wNewSymLink> sheet = linkSheet;
        sheet->efSymlinkName->setText(c.name);
        sheet->efSymlinkPath->setText(c.target);
        const int beeps = Beep::count();
        QSignalSpy shown(pane, &wFTP::listingShown);
        clickOk(sheet->ccOkCancel1);
        EXPECT_EQ(Beep::count(), beeps + 1);
        EXPECT_TRUE(!sheet || !sheet->isVisible());
        // Waits for this folder by name, so that another listing still on its way is not taken for
        // the one that follows the sheet.
        ASSERT_TRUE(waitForListing(shown, kSpecial));
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join("|").toStdString();
    }
    // Checked after the last case, so it covers the five of them together.
    EXPECT_TRUE(box.telnetCommands().isEmpty()) << box.telnetCommands().join("|").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

} // namespace
