// The built-in editor's Save As with receiver files whose names Qt cannot take as they stand
// (a Latin-1 byte, quotes): the dialog proposes the local copy's name (the receiver's, made safe
// for a file dialog), the text is written under its bytes, and a file of that name already there
// is asked about, then replaced.
#include "FtpPaneFixture.h"

#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MenuCommands.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include "support/ByteNames.h"

namespace {

const QString kSaveAsFolder = QStringLiteral("/home/root/saveas");

class EditorSaveAs : public FtpPaneTest {
protected:
    void SetUp() override {
        FtpPaneTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(box.rootPath(kSaveAsFolder)));
        tempBefore = PathBytes::list(Globals::TempFolder());
        FileDialogs::reset();
    }
    void TearDown() override {
        for (const QString& name : PathBytes::list(Globals::TempFolder()))
            if (!tempBefore.contains(name))
                FolderWalk::removeTree(Globals::TempFolder() + '/' + name);
        FolderWalk::removeTree(box.rootPath(kSaveAsFolder));
        FileDialogs::reset();
        FtpPaneTest::TearDown();
    }
    QStringList tempBefore;
};

TEST_F(EditorSaveAs, SaveAsProposesTheCopysNameAndWritesItsBytes) {
    Globals::state().App_Name = "Veltrano";
    QTemporaryDir saves;
    const auto cleanUp = qScopeGuard([&] { FolderWalk::removeTree(saves.path()); });
    const QByteArray savesBytes = QFile::encodeName(saves.path());
    const struct {
        QByteArray onBox, proposed;
    } rows[] = {
        {"caf\xe9.conf", "caf\xe9.conf"},
        {"setup \"x\".conf", "setup -x-.conf"},
        {"Caf\xe9 \"neu\".conf", "Caf\xe9 -neu-.conf"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.onBox.toStdString());
        const QByteArray& bytes = r.proposed;
        const QString name = PathBytes::decode(bytes);
        ASSERT_TRUE(ByteNames::writeFile(QFile::encodeName(box.rootPath(kSaveAsFolder)) + '/' + r.onBox, "on the box\n"));
        // A copy saved earlier under the same name.
        ASSERT_TRUE(ByteNames::writeFile(savesBytes + '/' + bytes, "saved before\n"));
        list(kSaveAsFolder);
        pane->FtpList->setListIndex(row(PathBytes::decode(r.onBox)));
        pane->TemporaryEditApplication = "Veltrano";
        QSignalSpy finished(pane, &wFTP::queueFinished);
        pane->doEdit();
        ASSERT_TRUE(waitFor(finished));
        ASSERT_TRUE(pane->m_editor) << messages.join("|").toStdString();
        wFtpEdit* editor = pane->m_editor;
        editor->efEditText->setText("edited\n");

        QAction saveAs("Save As...");
        MenuCommands::registerItem("FileSaveAs", &saveAs);
        MenuCommands::runEnablersFrom(editor->efEditText);
        EXPECT_EQ(saveAs.text(), "Save \"" + name + "\"...");

        FileDialogs::remember(saves.path());
        EXPECT_TRUE(MenuCommands::dispatchFrom(editor, "FileSaveAs"));
        QFileDialog* dialog = editor->findChild<QFileDialog*>();
        ASSERT_TRUE(dialog);
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), name) << "the local copy's name is proposed";
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(saves.path()).absolutePath());

        // The question about the file that is there comes as a box over the dialog: yes.
        QString question;
        QTimer::singleShot(0, dialog, [&question] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(question, name + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(ByteNames::readFile(savesBytes + '/' + bytes), "edited\n");
        EXPECT_EQ(PathBytes::encode(editor->SaveFile), savesBytes + '/' + bytes);
        // No second file under Qt's spelling of the name.
        EXPECT_EQ(PathBytes::list(saves.path()), QStringList{name});

        // Save writes there again without a dialog.
        editor->efEditText->setText("again\n");
        EXPECT_TRUE(MenuCommands::dispatchFrom(editor, "FileSave"));
        EXPECT_EQ(ByteNames::readFile(savesBytes + '/' + bytes), "again\n");
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

        QPointer<wFtpEdit> alive(editor);
        editor->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 600000));
        FolderWalk::removeTree(saves.path() + '/' + name);
    }
}

} // namespace
