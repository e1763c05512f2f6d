// The receiver file editor against the emulator: get, put with its backup, satellite removal.
#include "EditFileFixture.h"

#include <QDirIterator>
#include <QTest>

#include "bouquets/SatellitesXmlText.h"
#include "bouquets/wBouquets.h"
#include "bouquets/wDeleteSatTer.h"
#include "core/GlobalsFiles.h"
#include "platform/ui/BevelButton.h"
#include "ui/UndoEditField.h"

namespace {

using ReceiverFileEditorTest = EditFileTest;

// Each case aims the editor at a fresh emulated receiver, names the file and its folder with init,
// and then drives get or put as the buttons would. The outcome is read from three places: the
// editor's text and marks, the files under the emulator's root, and the messages and questions the
// fixture collects. Here one body serves both generations, which keep satellites.xml in different
// folders.
TEST_F(ReceiverFileEditorTest, GetFromEitherGenerationAndAFailedGetKeepsTheText) {
    for (auto generation : {FakeBox::Generation::OpenWebif, FakeBox::Generation::Enigma1}) {
        FakeBox::Options o;
        o.generation = generation;
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        const bool e1 = generation == FakeBox::Generation::Enigma1;
        aimAt(box, e1 ? "enigma1" : "enigma2");
        const QString dir = e1 ? "/var/etc/" : "/etc/tuxbox/";
        editor->init("satellites.xml", dir);
        ASSERT_TRUE(get());
        // The receiver holds bytes and the editor holds text, so the file goes through decode
        // before the two are compared.
        EXPECT_EQ(editor->efEdit->Text(),
                  SatellitesXmlText::decode(fileBytes(box.rootPath(dir + "satellites.xml"))));
        EXPECT_TRUE(editor->bbEdit->isEnabled());
        EXPECT_FALSE(editor->HasChanged);
        // On Enigma1 the request path has /root in front of the folder, so /var/etc/ is asked for
        // as /root/var/etc/satellites.xml.
        EXPECT_TRUE(box.httpPaths().join(' ').contains(e1 ? "/root/var/etc/satellites.xml" : "satellites.xml"));

        // A file the receiver does not have: the text stays, and the user is told.
        const QString before = editor->efEdit->Text();
        // Emptied so that the count of one below belongs to the failed get alone.
        sheets.clear();
        editor->init("terrestrial.xml", "/nowhere/");
        EXPECT_FALSE(get());
        EXPECT_EQ(editor->efEdit->Text(), before);
        EXPECT_EQ(sheets.size(), 1);
    }
}

TEST_F(ReceiverFileEditorTest, OptionGetTakesTheBuiltInFileOnlyForSatellitesXml) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    ChannelContext::overrides().builtInSatellitesXml = QStringLiteral("<satellites>built in</satellites>");
    // With the option set, get fills in the built-in text for satellites.xml, while
    // terrestrial.xml still comes from the receiver.
    option = true;
    editor->init("satellites.xml", "/etc/tuxbox/");
    ASSERT_TRUE(get());
    EXPECT_EQ(editor->efEdit->Text(), "<satellites>built in</satellites>");
    editor->init("terrestrial.xml", "/etc/tuxbox/");
    ASSERT_TRUE(get());
    EXPECT_NE(editor->efEdit->Text(), "<satellites>built in</satellites>");
}

TEST_F(ReceiverFileEditorTest, AContextualClickOnGetOffersTheProgramsFileAndNeverGets) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    ChannelContext::overrides().builtInSatellitesXml = QStringLiteral("<satellites>built in</satellites>");
    editor->init("terrestrial.xml", "/etc/tuxbox/");
    QString offered;
    QString answer;
    // The hook stands in for the menu: it notes the first entry's caption and returns the chosen
    // key. An empty answer means the menu was dismissed.
    wBouquets::hooks().contextMenu = [&](const MenuEntries& entries, bool) {
        offered = entries.value(0).caption;
        return answer;
    };
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        // On a Mac, Qt reports the Control key as MetaModifier, so the left button with it is a
        // Control-click, the other way to ask for a context menu.
        const Qt::KeyboardModifiers keys = button == Qt::LeftButton ? Qt::MetaModifier : Qt::NoModifier;
        answer.clear();
        QTest::mouseClick(editor->bbGet, button, keys);
        EXPECT_EQ(offered, "Veltrano \"satellites.xml\"");
        EXPECT_TRUE(editor->efEdit->Text().isEmpty()) << "dismissed: nothing";
        EXPECT_TRUE(editor->bbGet->isEnabled()) << "no get started";
        answer = "builtin";
        QTest::mouseClick(editor->bbGet, button, keys);
        EXPECT_EQ(editor->efEdit->Text(), "<satellites>built in</satellites>");
        EXPECT_TRUE(editor->HasChanged);
        EXPECT_TRUE(editor->bbEdit->isEnabled());
        // The second button must start from an empty editor too, or its check after a dismissed
        // menu would see the first round's text.
        editor->efEdit->setText(QString());
    }
    // The editor was set to terrestrial.xml, so a get started by any of these clicks would have
    // left that name among the requests.
    EXPECT_FALSE(box.httpPaths().join(' ').contains("terrestrial.xml")) << "no get from the receiver";
    // The hook refers to local variables of this test and must not outlive them.
    wBouquets::hooks().contextMenu = nullptr;
}

TEST_F(ReceiverFileEditorTest, RemovingASatelliteAndPuttingItBackKeepsABackup) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    const QString onBox = box.rootPath("/etc/tuxbox/satellites.xml");
    // Read before any edit: the same bytes show that the cancelled put changed nothing and that
    // the backup is complete.
    const QByteArray original = fileBytes(onBox);
    editor->init("satellites.xml", "/etc/tuxbox/");
    ASSERT_TRUE(get());
    const QStringList names = SatellitesXmlText::satelliteNames(editor->efEdit->Text());
    ASSERT_FALSE(names.isEmpty());
    const QString gone = names.first();

    wDeleteSatTer removal(editor);
    removal.init(editor->efEdit);
    ASSERT_EQ(removal.lbSatTer->ListCount(), names.size());
    // Row 0 stands for the first of the sorted names, so the dialog has to list the satellites in
    // the order of satelliteNames.
    removal.lbSatTer->setCellCheck(0, 0, true);
    removal.pbRemove_Action();
    EXPECT_TRUE(editor->HasChanged);
    EXPECT_FALSE(SatellitesXmlText::satelliteNames(editor->efEdit->Text()).contains(gone));

    // No: nothing is sent, nothing backed up.
    answerYes = false;
    EXPECT_EQ(put(), BoxTransfer::Outcome::Cancelled);
    EXPECT_EQ(fileBytes(onBox), original);
    ASSERT_FALSE(questions.isEmpty());

    // The cancelled put asked its question too; without this the count below would be 2.
    questions.clear();
    answerYes = true;
    EXPECT_EQ(put(), BoxTransfer::Outcome::Done);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_FALSE(editor->HasChanged);
    EXPECT_FALSE(SatellitesXmlText::satelliteNames(QString::fromUtf8(fileBytes(onBox))).contains(gone));
    // The receiver's copy before the put is kept, whole.
    ASSERT_FALSE(editor->lastBackup.isEmpty());
    EXPECT_TRUE(editor->lastBackup.startsWith(Globals::Veltrano_Folder()));
    EXPECT_EQ(fileBytes(editor->lastBackup + "/satellites.xml"), original);
}

TEST_F(ReceiverFileEditorTest, NoBackupNoPut) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    editor->init("satellites.xml", "/etc/tuxbox/");
    ASSERT_TRUE(get());
    const QByteArray original = fileBytes(box.rootPath("/etc/tuxbox/satellites.xml"));
    QString text = editor->efEdit->Text();
    // The text has to differ from the receiver's file, otherwise an upload that went through would
    // leave the same bytes and pass unnoticed.
    ASSERT_TRUE(SatellitesXmlText::removeSatellite(text, SatellitesXmlText::satelliteNames(text).first()));
    editor->efEdit->setText(text);
    // The backup folder cannot be made: a file stands where its parent folder should be.
    const QString backups = Globals::Veltrano_Folder() + "/Receiver Backups";
    // A backup folder left by an earlier put would keep the blocking file from being created under
    // the same name.
    QDir(backups).removeRecursively();
    QFile blocker(backups);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    sheets.clear();
    EXPECT_EQ(put(), BoxTransfer::Outcome::Failed);
    EXPECT_EQ(sheets.size(), 1);
    // The backup comes before the upload, so a backup that fails leaves the receiver's file as it
    // was and the edit marked.
    EXPECT_EQ(fileBytes(box.rootPath("/etc/tuxbox/satellites.xml")), original);
    EXPECT_TRUE(editor->HasChanged);
    // The blocker goes again, so that later puts can make their backup folder here.
    QFile::remove(backups);
}

} // namespace
