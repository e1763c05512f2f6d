// The picon menus of the two channel lists while the picon editor is open: what they offer,
// the queues they hand to the editor (run here against the emulator's FTP server), the
// local deletions and copies.
#include "BouquetsTestSupport.h"

#include "ChannelViewsSupport.h"
#include "core/GlobalsFiles.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "receiver/GlobalsPicons.h"
#include "ui/PiconEditorLink.h"
#include "support/ByteNames.h"

namespace {

namespace L = LanguageConstants;

// The picon editor as far as the menus need it: two local folders and an FTP connection
// that runs the queue against the current receiver.
class PiconEditorStandIn : public PiconEditorStub {
public:
    // Public, so that a test can point them elsewhere between two menus. An empty second folder
    // means that there is no second set.
    QString folder, other;
    FTPQueuePtr queue;
    // The name given with the last connection; it is read again when the queue has finished.
    QString action;
    // completed counts finished queues over the whole test, so a second transfer is awaited as 2,
    // not 1.
    int connects = 0, listUpdates = 0, completed = 0;
    FTPSocket socket;

    PiconEditorStandIn() {
        // The queue starts only from here, after the login. It must therefore have been set with
        // setFTPQueue before ConnectToFTP is called.
        QObject::connect(&socket, &FTPSocket::LoggedIn, [this] { socket.Perform(queue); });
        QObject::connect(&socket, &FTPSocket::QueueCompleted, [this](const FTPQueuePtr&) {
            // Closed first, so that the next ConnectToFTP begins with a new login. The count is
            // raised last: a test waiting for it then also finds the list update done.
            socket.Close();
            // Only a queue started under this action has the picon list read again. The text is
            // compared letter for letter with what the caller passed.
            if (action == "DownlodPiconFolder")
                UpdatePiconList();
            ++completed;
        });
    }
    // Returns the path of the picon found, or an empty string when there is none or no folder is
    // set.
    QString piconFile(const QString& ref) const override {
        return folder.isEmpty() ? QString() : Globals::getPiconFile(ref, folder, false);
    }
    QString piconFolder() const override { return folder; }
    QString otherPiconFolder() const override { return other; }
    bool OtherPiconExists(const QString& ref) const override {
        return !other.isEmpty() && !Globals::getPiconFile(ref, other, false).isEmpty();
    }
    void setFTPQueue(const FTPQueuePtr& q) override { queue = q; }
    FTPQueuePtr ftpQueue() const override { return queue; }
    // Address and login are read from the receiver state at this moment, so aimAt must have run
    // before a menu item that transfers something.
    void ConnectToFTP(const QString& a) override {
        action = a;
        ++connects;
        const auto& box = Dreambox::state();
        socket.Login(box.BoxIP, box.BoxServerFtpPort.toInt(), box.BoxUserName, box.BoxPassword);
    }
    void UpdatePiconList() override { ++listUpdates; }
};

class PiconMenus : public PaneTest {
protected:
    PiconEditorStandIn picons;
    ChannelViews::MenuSpy menu;
    // The folders and the picon mode are set up before the settings are opened, since opening them
    // is what causes the one list update expected here.
    void SetUp() override {
        PaneTest::SetUp();
        picons.folder = tmp.filePath("picons");
        picons.other = tmp.filePath("other");
        QDir().mkpath(picons.folder);
        QDir().mkpath(picons.other);
        piconMode(&picons);
        menu.install();
        openFirstBouquet();
        EXPECT_EQ(picons.listUpdates, 1) << "opened settings give the open picon editor's list new names";
        // Back to zero, so that the tests count only the updates they cause themselves.
        picons.listUpdates = 0;
    }
    // The rows of the shown bouquet that are channels (no markers), with their references.
    QList<int> channelRows() const {
        // These are row numbers of the listbox, not positions among the channels: with a marker in
        // row 0, channels[0] is 1.
        QList<int> out;
        for (int i = 0; i < pane->lbUserChannels->ListCount(); ++i)
            if (!wBouquets::isMarker(pane->entryReference(i)))
                out << i;
        return out;
    }
    // The first marker's row, or -1 if the bouquet has none; check that before selecting it.
    int markerRow() const {
        for (int i = 0; i < pane->lbUserChannels->ListCount(); ++i)
            if (wBouquets::isMarker(pane->entryReference(i)))
                return i;
        return -1;
    }
    // The old selection is dropped first, so exactly the given rows are selected afterwards.
    void selectRows(Listbox* list, const QList<int>& rowsToSelect) {
        list->setListIndex(-1);
        for (int r : rowsToSelect)
            list->setSelected(r, true);
    }
    // Only builds the path the picon would have; the file need not exist.
    QString localPicon(const QString& ref) const { return picons.folder + "/" + Globals::PiconStoredName(ref); }
    // The receiver's picon files, by name as the FTP server keeps them.
    static QStringList remotePicons(const FakeBox& box) {
        return QDir(box.rootPath("/usr/share/enigma2/picon")).entryList(QDir::Files);
    }
};

} // namespace

TEST_F(PiconMenus, ItemsFollowTheRowsPiconsAndFolders) {
    // With no row selected, only the two items that need no service stay enabled.
    pane->lbAllServices->setListIndex(-1);
    pane->doContextMenuAllChannels(false);
    EXPECT_EQ(menu.enabled(), (QStringList{"NewChannels", "SameFrequency"}));
    // Disabled items count here too, so this stays the same whatever is selected.
    EXPECT_EQ(menu.all().size(), 13) << "nine items and the submenu's four";
    EXPECT_EQ(menu.separators(), 4);

    pane->lbAllServices->setListIndex(0);
    pane->doContextMenuAllChannels(false);
    EXPECT_EQ(menu.enabled(), (QStringList{"download", "DeleteOnBox", "CopyFileName", "CopysRef", "NewChannels",
                                           "SameProvider", "SameTransponder", "SameFrequency"}))
        << "no local picon: no upload, deletion, copies or reveal";

    const QList<int> channels = channelRows();
    ASSERT_GE(channels.size(), 3);
    // Only the second channel gets a picon. That leaves gaps in the bouquet, and below gives a
    // selection in which one row has a picon and one has not.
    writeTestFile(localPicon(pane->entryReference(channels[1])), "png");
    pane->lbUserChannels->setListIndex(-1);
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(menu.enabled(), QStringList{"GetMissingPicons"}) << "gaps of the whole bouquet";
    EXPECT_EQ(menu.all().size(), 10);
    EXPECT_EQ(menu.separators(), 4);
    // Without a second set there is nothing to fill gaps from, so GetMissingPicons drops out. One
    // picon among the two selected rows is enough to enable upload, deletion and copies.
    picons.other.clear();
    selectRows(pane->lbUserChannels, {channels[0], channels[1]});
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(menu.enabled(), (QStringList{"upload", "DeletePicons", "SaveAsReferencePicon", "SaveAsChannelName",
                                           "download", "DeleteOnBox", "reveal", "CopyFileName", "CopysRef"}));
    // This folder is never created: a path that is set but does not exist must turn the download
    // off as well.
    picons.folder = tmp.filePath("missing");
    pane->doContextMenuUserChannels(false);
    EXPECT_FALSE(menu.enabled().contains("download")) << "no picon folder";
}

// Three rows selected, one with a local picon: one question, one file on the receiver under
// the upper-case name; an own name behind "::" uses its service's picon.
TEST_F(PiconMenus, UploadQueuesTheSelectedRowsThatHavePicons) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    Dreambox::state().BoxPiconPath = "/usr/share/enigma2/picon/";
    const QList<int> channels = channelRows();
    const QString ref = pane->entryReference(channels[2]);
    // The emulator may already hold this picon. It is removed so that the file found at the end
    // can only come from the upload.
    QFile::remove(box.rootPath("/usr/share/enigma2/picon") + "/" + Globals::PiconStoredName(ref));
    // The local name is in lower case, while the check at the end looks for the stored name. The
    // upload must find the one and write the other.
    const QString local = picons.folder + "/" + Globals::PiconStoredName(ref).toLower();
    writeTestFile(local, "uploaded");
    // The entry now carries an own name after its reference. That name must not become part of the
    // picon's file name.
    pane->entryAt(channels[2])->Service = BouquetsModule::CleanedServiceReference(ref) + ":Own name";

    // The first two channels have no local picon, so of three selected rows only one reaches the
    // queue.
    selectRows(pane->lbUserChannels, {channels[0], channels[1], channels[2]});
    menu.answer = "upload";
    // Answering No must end it after the question, before any connection is made.
    answerYes = false;
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(questions, QStringList{L::kReallyUploadTo() + " Test box"});
    EXPECT_EQ(picons.connects, 0);
    answerYes = true;
    pane->doContextMenuUserChannels(false);
    ASSERT_EQ(picons.queue->Count(), 1);
    ASSERT_TRUE(waitFor([&] { return picons.completed == 1; }));
    EXPECT_EQ(fileBytes(box.rootPath("/usr/share/enigma2/picon") + "/" + Globals::PiconStoredName(ref)), "uploaded");
}

// Download and deletion on the receiver pass over markers; with only markers selected
// nothing is queued and no connection made (the deletion still asks).
TEST_F(PiconMenus, DownloadAndDeleteOnTheReceiverSkipMarkers) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    Dreambox::state().BoxPiconPath = "/usr/share/enigma2/picon/";
    // Taken before anything is changed; the deletion at the end is measured against this number.
    const QStringList onBox = remotePicons(box);
    ASSERT_FALSE(onBox.isEmpty());
    QList<int> withPicon;
    // Letter case is ignored, since the receiver's files may be spelled differently from the
    // computed name.
    for (int row : channelRows())
        if (onBox.contains(Globals::PiconStoredName(pane->entryReference(row)), Qt::CaseInsensitive))
            withPicon << row;
    ASSERT_GE(withPicon.size(), 2);
    const int marker = markerRow();
    ASSERT_GE(marker, 0);

    // A marker has no picon. Deletion asks before it finds nothing to do, while download does not
    // ask at all, so one question is recorded for the two menus.
    selectRows(pane->lbUserChannels, {marker});
    menu.answer = "DeleteOnBox";
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(questions.size(), 1);
    menu.answer = "download";
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(picons.connects, 0);

    // The menu's answer is still "download". Three rows are selected, but the marker adds no job
    // and the queue holds two.
    selectRows(pane->lbUserChannels, {marker, withPicon[0], withPicon[1]});
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(picons.queue->Count(), 2);
    ASSERT_TRUE(waitFor([&] { return picons.completed == 1; }));
    EXPECT_EQ(picons.listUpdates, 1) << "the picon list is read again";
    for (int row : {withPicon[0], withPicon[1]})
        EXPECT_TRUE(picons.PiconExists(pane->entryReference(row)));

    selectRows(pane->lbUserChannels, {withPicon[0]});
    menu.answer = "DeleteOnBox";
    pane->doContextMenuUserChannels(false);
    // The download was the first finished queue and this deletion is the second.
    ASSERT_TRUE(waitFor([&] { return picons.completed == 2; }));
    // Exactly one file fewer than at the start: the download removed nothing, and the deletion
    // took only the selected row's picon.
    EXPECT_EQ(remotePicons(box).size(), onBox.size() - 1);
    EXPECT_TRUE(picons.PiconExists(pane->entryReference(withPicon[0]))) << "the local file stays";
}

// Copies under reference names in upper case (suffix as it is) or under channel names that
// cannot leave the chosen folder; rows without a picon are passed over.
TEST_F(PiconMenus, CopiesKeepToTheChosenFolder) {
    const QList<int> channels = channelRows();
    const QString ref = pane->entryReference(channels[0]);
    writeTestFile(picons.folder + "/" + Globals::PiconStoredName(ref).toLower(), "picon");
    // Column 0 holds the channel name the copy is named after. Used as it is, "a/b" would point to
    // a file b in a subfolder a.
    pane->lbUserChannels->setCell(channels[0], 0, "a/b");
    const QString chosen = tmp.filePath("chosen");
    QDir().mkpath(chosen);
    // Stands in for the folder dialog; both copy commands ask here for their target.
    wBouquets::hooks().chooseFolder = [&](const QString&) { return chosen; };

    // The second channel has no picon, so each command makes one file instead of two.
    selectRows(pane->lbUserChannels, {channels[0], channels[1]});
    menu.answer = "SaveAsChannelName";
    pane->doContextMenuUserChannels(false);
    menu.answer = "SaveAsReferencePicon";
    pane->doContextMenuUserChannels(false);
    QStringList made = QDir(chosen).entryList(QDir::Files);
    made.sort();
    QStringList expected{Globals::PiconStoredName(ref), Globals::SafeFileName("a/b") + ".png"};
    // Both lists are sorted, so the comparison does not depend on the order in which the folder is
    // read.
    expected.sort();
    EXPECT_EQ(made, expected);
    EXPECT_TRUE(QDir(tmp.filePath("chosen/a")).entryList(QDir::Files).isEmpty());
}

// Gaps are filled from the second set: for the selected rows, or for all rows when none is.
TEST_F(PiconMenus, MissingPiconsComeFromTheOtherSet) {
    const QList<int> channels = channelRows();
    // The second set covers three channels while the picon folder is still empty, so the number of
    // files afterwards tells which rows were filled.
    for (int row : {channels[0], channels[1], channels[2]})
        writeTestFile(picons.other + "/" + Globals::PiconStoredName(pane->entryReference(row)), "other");
    selectRows(pane->lbUserChannels, {channels[1]});
    menu.answer = "GetMissingPicons";
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(QDir(picons.folder).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(picons.listUpdates, 1);
    // With no row selected the whole bouquet is worked on. The second channel already has its
    // picon, so the first and third bring the number from 1 to 3.
    pane->lbUserChannels->setListIndex(-1);
    pane->doContextMenuUserChannels(false);
    EXPECT_EQ(QDir(picons.folder).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(picons.connects, 0) << "no FTP";
}

// Two rows that differ only by an own name lead to one picon, deleted once after the question.
TEST_F(PiconMenus, CheckAndDeleteSelectedPicons) {
    const QList<int> channels = channelRows();
    const QString ref = pane->entryReference(channels[0]);
    // The second row becomes the first one's service under another name; both lead to the same
    // picon file.
    pane->entryAt(channels[1])->Service = BouquetsModule::CleanedServiceReference(ref) + ":Twin";
    selectRows(pane->lbUserChannels, {channels[0], channels[1]});
    EXPECT_FALSE(pane->CheckPiconSelected(pane->lbUserChannels));
    // One file serves both rows, so the check turns true for the pair and false again once that
    // file is deleted.
    writeTestFile(localPicon(ref), "png");
    EXPECT_TRUE(pane->CheckPiconSelected(pane->lbUserChannels));
    answerYes = false;
    pane->DeleteSelectedPiconsBouquetChannels();
    EXPECT_TRUE(QFile::exists(localPicon(ref)));
    // A refused deletion changes no file, so the list need not be read again.
    EXPECT_EQ(picons.listUpdates, 0);
    answerYes = true;
    pane->DeleteSelectedPiconsBouquetChannels();
    EXPECT_FALSE(QFile::exists(localPicon(ref)));
    // One update for the whole deletion, not one for each selected row.
    EXPECT_EQ(picons.listUpdates, 1);
    EXPECT_FALSE(pane->CheckPiconSelected(pane->lbUserChannels));
}

namespace {


// Opened through PathBytes, because the names may hold bytes that are not UTF-8. "<missing>" tells
// a file that cannot be opened from an empty one.
QByteArray contentAt(const QString& path) {
    QFile f;
    return PathBytes::openForReading(f, path) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Channel names become picon names as the receiver spells them (a Latin-1 byte kept, a quote or
// a line break made safe); a picon of that name already there is replaced, none is made beside.
TEST_F(PiconMenus, ChannelNamePiconsKeepTheChannelsBytes) {
    const QList<int> channels = channelRows();
    const QString ref = pane->entryReference(channels[0]);
    writeTestFile(localPicon(ref), "picon");
    const QString chosen = tmp.filePath("named");
    QDir().mkpath(chosen);
    wBouquets::hooks().chooseFolder = [&](const QString&) { return chosen; };
    // Raw bytes on both sides: \xe9 is an e with acute accent in Latin-1 and is kept, quotes
    // become hyphens, and a line break is dropped without a substitute.
    const struct {
        QByteArray channel, file;
    } rows[] = {
        {"Caf\xe9", "Caf\xe9.png"},
        {"Die \"Eins\"", "Die -Eins-.png"},
        {"Zwei\nZeilen", "ZweiZeilen.png"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.channel.toStdString());
        // The path is put together as bytes and decoded afterwards, so the Latin-1 byte of the
        // file name is not converted on the way.
        const QString target = PathBytes::decode(QFile::encodeName(chosen) + '/' + r.file);
        // An older file already has the target name. If the copy were put beside it or skipped,
        // the content or the folder listing below would show it.
        ASSERT_TRUE(PathBytes::writeFile(target, "old"));
        pane->lbUserChannels->setCell(channels[0], 0, PathBytes::decode(r.channel));
        selectRows(pane->lbUserChannels, {channels[0]});
        menu.answer = "SaveAsChannelName";
        pane->doContextMenuUserChannels(false);
        EXPECT_TRUE(menu.enabled().contains("SaveAsChannelName"));
        EXPECT_EQ(contentAt(target), "picon");
        EXPECT_EQ(ByteNames::sortedNames(chosen), QList<QByteArray>{r.file});
        // All three names share one folder; a file left here would make the next round's listing
        // two names long.
        PathBytes::remove(target);
    }
}

// A picon folder named in Latin-1: its picons are deleted and its gaps filled like any other's.
TEST_F(PiconMenus, APiconFolderNamedInBytesIsWorkedOn) {
    // The byte 0xdc at the end is no valid UTF-8 by itself, so this folder is reached only if
    // every step keeps the path's bytes.
    picons.folder = PathBytes::decode(QFile::encodeName(tmp.path()) + "/Picons \xdc");
    ASSERT_TRUE(PathBytes::makePath(picons.folder));
    const QList<int> channels = channelRows();
    const QString first = pane->entryReference(channels[0]);
    const QString second = pane->entryReference(channels[1]);
    ASSERT_TRUE(PathBytes::writeFile(localPicon(first), "mine"));
    // Only the second channel is a gap: the first has its own picon, which must still read "mine"
    // afterwards.
    writeTestFile(picons.other + "/" + Globals::PiconStoredName(second), "other");

    selectRows(pane->lbUserChannels, {channels[0], channels[1]});
    menu.answer = "GetMissingPicons";
    pane->doContextMenuUserChannels(false);
    EXPECT_TRUE(menu.enabled().contains("GetMissingPicons"));
    EXPECT_EQ(contentAt(localPicon(second)), "other");
    EXPECT_EQ(contentAt(localPicon(first)), "mine");

    answerYes = true;
    selectRows(pane->lbUserChannels, {channels[0]});
    pane->DeleteSelectedPiconsBouquetChannels();
    EXPECT_FALSE(PathBytes::exists(localPicon(first)));
    EXPECT_TRUE(PathBytes::exists(localPicon(second)));

    // The file manager is shown the folder by its address, which carries the folder's bytes.
    const QString log = tmp.filePath("revealed");
    // The script stands in for the file manager and records the address it is given, without a
    // line feed. It writes to a .part file and renames it, so the log is complete as soon as it
    // exists.
    const QString opener = tmp.filePath("opener.sh");
    writeTestFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + log.toUtf8() + ".part\" && mv \"" + log.toUtf8() +
                              ".part\" \"" + log.toUtf8() + "\"\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Desktop::setOpener(opener);
    pane->lbUserChannels->setListIndex(channels[1]);
    menu.answer = "reveal";
    pane->doContextMenuUserChannels(false);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(log); }));
    Desktop::setOpener(QString());
    const QUrl shown = QUrl::fromEncoded(fileBytes(log));
    EXPECT_TRUE(shown.isLocalFile()) << fileBytes(log).toStdString();
    // The path is taken in its encoded form and decoded to bytes: %DC gives back the byte 0xdc.
    // Reading it as text would take it for broken UTF-8 and lose it.
    EXPECT_EQ(QByteArray::fromPercentEncoding(shown.path(QUrl::FullyEncoded).toLatin1()),
              PathBytes::encode(picons.folder));
    FolderWalk::removeTree(picons.folder);
}
