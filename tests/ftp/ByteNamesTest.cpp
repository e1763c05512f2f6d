// Receiver files whose names are not UTF-8 (a Latin-1 "caf\xe9"), through the FTP browser's own
// actions against the emulator: each lands on the disk and goes back to the receiver under its
// own bytes.
#include "FtpPaneFixture.h"

#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/DragItem.h"

#include <QMimeData>
#include <QScopeGuard>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "support/ByteNames.h"

namespace {

const QString kBytesFolder = QStringLiteral("/home/root/bytes");

class ByteNamesTest : public FtpPaneTest {
protected:
    void SetUp() override {
        FtpPaneTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(box.rootPath(kBytesFolder)));
        tempBefore = PathBytes::list(Globals::TempFolder());
    }
    void TearDown() override {
        // Names Qt cannot spell, which the emulator's and QTemporaryDir's clean-up leave behind.
        // The edits' and duplicates' local copies.
        for (const QString& name : PathBytes::list(Globals::TempFolder()))
            if (!tempBefore.contains(name))
                FolderWalk::removeTree(Globals::TempFolder() + '/' + name);
        FolderWalk::removeTree(box.rootPath(kBytesFolder));
        FolderWalk::removeTree(downloads.path());
        FtpPaneTest::TearDown();
    }
    // The receiver path of a name in kBytesFolder, as bytes.
    QByteArray onBox(const QByteArray& name) const {
        return QFile::encodeName(box.rootPath(kBytesFolder)) + '/' + name;
    }
    QByteArray downloaded(const QByteArray& name) const {
        return QFile::encodeName(downloads.path()) + '/' + name;
    }
    // Opens the receiver file name (holding "first\n") in an outside editor that opens nothing;
    // the local copy it was handed, empty when the edit did not get that far.
    QString editOutside(const QByteArray& name, QSignalSpy& finished) {
        EXPECT_TRUE(ByteNames::writeFile(onBox(name), "first\n"));
        list(kBytesFolder);
        pane->FtpList->setListIndex(row(PathBytes::decode(name)));
        pane->TemporaryEditApplication = "true";
        pane->doEdit();
        if (!waitFor(finished) || !pane->WaitForFocusIsBack) {
            ADD_FAILURE() << messages.join("|").toStdString();
            return QString();
        }
        return pane->TextFileToBeEdit;
    }
    QStringList tempBefore;
};

TEST_F(ByteNamesTest, NamesThatDifferOnlyInBytesDownloadIntoFilesOfTheirOwn) {
    ASSERT_TRUE(ByteNames::writeFile(onBox("caf\xe9.txt"), "Latin-1 e acute\n"));
    ASSERT_TRUE(ByteNames::writeFile(onBox("caf\xe8.txt"), "Latin-1 e grave\n"));
    // The emulator cannot go into a folder named so: the names in bytes are the files'.
    ASSERT_EQ(::mkdir(onBox("inner").constData(), 0755), 0);
    ASSERT_TRUE(ByteNames::writeFile(onBox("inner/f\xe9.txt"), "inside\n"));
    list(kBytesFolder);
    select({PathBytes::decode("caf\xe9.txt"), PathBytes::decode("caf\xe8.txt"), "inner"});
    pane->doDownload();
    waitForQueueAndListing();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(ByteNames::readFile(downloaded("caf\xe9.txt")), "Latin-1 e acute\n");
    EXPECT_EQ(ByteNames::readFile(downloaded("caf\xe8.txt")), "Latin-1 e grave\n");
    EXPECT_EQ(ByteNames::readFile(downloaded("inner/f\xe9.txt")), "inside\n");
    // Nothing under a name the receiver does not have, no temporary left.
    EXPECT_EQ(PathBytes::list(downloads.path()).size(), 3)
        << PathBytes::list(downloads.path()).join("|").toStdString();
}

TEST_F(ByteNamesTest, AnEditInTheBuiltInEditorReachesTheReceiver) {
    Globals::state().App_Name = "Veltrano";
    ASSERT_TRUE(ByteNames::writeFile(onBox("caf\xe9.conf"), "first\n"));
    list(kBytesFolder);
    pane->FtpList->setListIndex(row(PathBytes::decode("caf\xe9.conf")));
    pane->TemporaryEditApplication = "Veltrano";
    QSignalSpy finished(pane, &wFTP::queueFinished);
    pane->doEdit();
    ASSERT_TRUE(waitFor(finished));
    ASSERT_TRUE(pane->m_editor) << messages.join("|").toStdString();
    EXPECT_TRUE(PathBytes::encode(pane->m_editor->myFile).endsWith("/caf\xe9.conf"));
    EXPECT_EQ(pane->m_editor->efEditText->Text(), "first\n");
    pane->m_editor->efEditText->setText("edited\n");
    QSignalSpy done(pane->m_editor.data(), &wFtpEdit::putInBoxDone);
    clickOk(pane->m_editor->ccOkCancel1);
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done.first().first().toBool(), true);
    EXPECT_EQ(ByteNames::readFile(onBox("caf\xe9.conf")), "edited\n");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(ByteNamesTest, AnEditInAnOutsideEditorReachesTheReceiver) {
    QSignalSpy finished(pane, &wFTP::queueFinished);
    const QString local = editOutside("caf\xe9.conf", finished);
    ASSERT_FALSE(local.isEmpty());
    // What the editor is handed is a name its argument list can carry.
    EXPECT_FALSE(PathBytes::holdsKeptBytes(local)) << local.toStdString();
    EXPECT_EQ(ByteNames::readFile(PathBytes::encode(local)), "first\n");

    // The user's editor saves a new text.
    ASSERT_TRUE(ByteNames::writeFile(PathBytes::encode(local), "edited outside\n"));
    const timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, PathBytes::encode(local).constData(), later, 0), 0);
    pane->VeltranoinFocusAgain();
    ASSERT_TRUE(pane->TransferWindowIsOpen) << "nothing was sent back";
    ASSERT_TRUE(waitFor(finished, 2));
    EXPECT_EQ(ByteNames::readFile(onBox("caf\xe9.conf")), "edited outside\n");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// A character beyond the first plane whose second half lies where the kept bytes do (a playing
// card, U+1F0A1) is a character like any other: only the Latin-1 byte beside it changes.
TEST_F(ByteNamesTest, AnOutsideEditorGetsEveryWholeCharacterOfTheName) {
    QSignalSpy finished(pane, &wFTP::queueFinished);
    const QString local = editOutside("caf\xe9 \xf0\x9f\x82\xa1.conf", finished);
    EXPECT_TRUE(local.endsWith(QString::fromUtf8("/caf\xc3\xa9 \xf0\x9f\x82\xa1.conf")))
        << local.toStdString();
    EXPECT_EQ(ByteNames::readFile(PathBytes::encode(local)), "first\n");
}

TEST_F(ByteNamesTest, ADuplicateKeepsTheNamesBytes) {
    ASSERT_TRUE(ByteNames::writeFile(onBox("caf\xe9.conf"), "original\n"));
    list(kBytesFolder);
    pane->FtpList->setListIndex(row(PathBytes::decode("caf\xe9.conf")));
    pane->doDuplicate();
    waitForQueueAndListing();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(ByteNames::readFile(onBox("caf\xe9.conf copy 1")), "original\n");
    EXPECT_EQ(ByteNames::readFile(onBox("caf\xe9.conf")), "original\n");
}

TEST_F(ByteNamesTest, AnUploadedFolderTakesItsFilesNamedInBytes) {
    QTemporaryDir local;
    // Before QTemporaryDir, which cannot remove names Qt cannot spell.
    const auto cleanUp = qScopeGuard([&] { FolderWalk::removeTree(local.path()); });
    const QByteArray up = QFile::encodeName(local.path()) + "/up";
    ASSERT_EQ(::mkdir(up.constData(), 0755), 0);
    ASSERT_TRUE(ByteNames::writeFile(up + "/up_\344.txt", "umlaut\n"));
    ASSERT_TRUE(ByteNames::writeFile(up + "/plain.txt", "plain\n"));
    list(kBytesFolder);
    QMimeData drop;
    DragItem::setFolderItems(drop, {local.path() + "/up"});
    emit pane->FtpList->DropObject(&drop, 0, false, pane->FtpList, 0);
    waitForQueueAndListing();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(ByteNames::readFile(onBox("up/up_\344.txt")), "umlaut\n");
    EXPECT_EQ(ByteNames::readFile(onBox("up/plain.txt")), "plain\n");
}

} // namespace
