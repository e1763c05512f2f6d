// The picon editor's folder dialogs, used as a user does: the download's button says "Download",
// the copy's "Save"; a folder of the chosen name (or one a link of the name leads to) is replaced
// by the new folder after a Yes, No the default, and left as it was after No.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "core/Globals.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/FileDialogs.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/FileBytes.h"
#include "support/FileDialogKeys.h"
#include "support/HeldPicons.h"
#include "PiconTransferUser.h"
#include "support/ReadFault.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"
#include "ui/DropOnRowListbox.h"

namespace {
namespace picon_folder_dialog {

using FileBytes::namesIn;
using FileBytes::writeFile;

namespace K = FileDialogKeys;
namespace L = LanguageConstants;

// What the dialog is opened for: the copy of the picon folder or the download from the receiver.
enum class Start { Copy, Download };

class PiconFolderDialog : public ::testing::Test {
protected:
    void SetUp() override {
        FileDialogs::reset();
        folder = dir.filePath("picons");
        QDir().mkpath(folder);
        QImage picture(100, 60, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(folder + "/1_0_1_ABCD_1_1_C00000_0_0_0.png", "PNG"));
        answeredPiconEditor(messages); // chooseSaveName left unset: the real dialog.
    }
    void TearDown() override {
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wPiconEditor::hooks() = wPiconEditor::Hooks();
        FileDialogs::reset();
        Dreambox::reset();
        Globals::reset();
    }
    wPiconEditor* openEditor() {
        QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
        wPiconEditor* e = wPiconEditor::instance();
        EXPECT_TRUE(waitUntil([e] { return !e->busy(); }));
        return e;
    }

    // The emulator started with options, aimed at, with its picons at piconPath.
    static void startBox(std::unique_ptr<FakeBox>& box, const QStringList& options,
                         const QString& piconPath) {
        FakeBox::Options o;
        o.extraArgs = options;
        box = std::make_unique<FakeBox>(o);
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        aimAtFakeBox(*box, "Test box", "enigma2");
        Dreambox::state().BoxPiconPath = piconPath;
    }
    // Clicks the button of start (the download's options sheet taken by Return); it runs until
    // the folder dialog is done.
    static void begin(wPiconEditor* e, Start start) {
        if (start == Start::Download)
            PiconTransferUser::clickGetFromBox(e);
        else
            WindowMouse::click(e->bbSave);
    }
    // The folder named was made and became the picon folder; a download ended well first.
    static void expectNewPiconFolder(wPiconEditor* e, Start start, const bool& done, const bool& ok,
                                     const QString& named) {
        if (start == Start::Download) {
            ASSERT_TRUE(waitUntil([&] { return done; }));
            EXPECT_TRUE(ok);
        }
        ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
        EXPECT_EQ(e->myPiconFolder.path(), named) << "the new folder is the picon folder";
    }

    QTemporaryDir dir;
    QString folder;
    QStringList messages;
};

TEST_F(PiconFolderDialog, AnExistingFolderIsReplacedAfterYesAndKeptAfterNo) {
    std::unique_ptr<FakeBox> box;
    ASSERT_NO_FATAL_FAILURE(startBox(box, {"--picons", "3"}, "/usr/share/enigma2/picon/"));
    wPiconEditor* e = openEditor();
    bool done = false, ok = false;
    QObject::connect(e, &wPiconEditor::transferFinished, [&](bool good, const QString&) {
        done = true;
        ok = good;
    });
    const QStringList boxPicons = namesIn(box->rootPath("/usr/share/enigma2/picon"));
    ASSERT_EQ(boxPicons.size(), 3);

    const struct {
        const char* what;
        Start start;
        const char* name;   // typed into the dialog
        const char* linkTo; // the name is a link to this folder
        QMessageBox::StandardButton answer;
        QStringList after; // what the folder the name leads to holds afterwards
    } cases[] = {
        {"the copy over a folder, No", Start::Copy, "picons copy", nullptr, QMessageBox::No, {"old.png"}},
        {"the copy over a folder, Yes",
         Start::Copy,
         "picons copy",
         nullptr,
         QMessageBox::Yes,
         {"1_0_1_ABCD_1_1_C00000_0_0_0.png"}},
        {"the download over a folder, No",
         Start::Download,
         "Box Picons",
         nullptr,
         QMessageBox::No,
         {"old.png"}},
        {"the download over a folder, Yes", Start::Download, "Box Picons", nullptr, QMessageBox::Yes,
         boxPicons},
        {"the download over a link's folder, Yes", Start::Download, "Linked", "real", QMessageBox::Yes,
         boxPicons},
        {"the download over a link's folder, No",
         Start::Download,
         "Other link",
         "other real",
         QMessageBox::No,
         {"old.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString named = dir.filePath(c.name);
        const QString real = c.linkTo ? dir.filePath(c.linkTo) : named;
        if (!QFileInfo::exists(real + "/old.png")) {
            QDir(real).removeRecursively();
            writeFile(real + "/old.png", "old");
        }
        if (c.linkTo && !QFileInfo(named).isSymLink()) {
            ASSERT_TRUE(QFile::link(c.linkTo, named));
        }
        const QString before = e->myPiconFolder.path();
        messages.clear();
        done = false;
        K::Questions questions(K::Questions::click(c.answer));
        bool shown = false;
        K::whenUp([&](QFileDialog* d) {
            shown = true;
            EXPECT_EQ(K::acceptButton(d)->text(),
                      c.start == Start::Download ? QStringLiteral("Download") : QFileDialog::tr("&Save"));
            K::typeName(d, c.name);
            K::pressReturn(d);
            if (c.answer == QMessageBox::No) {
                EXPECT_TRUE(d->isVisible()) << "No keeps the dialog up";
                d->reject();
            }
        });
        begin(e, c.start);
        EXPECT_TRUE(shown);
        if (c.linkTo) {
            // What is replaced is the folder the link leads to: the question names it.
            ASSERT_NO_FATAL_FAILURE(K::expectAskedToReplaceLinked(questions, c.name, real));
        } else {
            ASSERT_NO_FATAL_FAILURE(K::expectAskedToReplace(questions, c.name));
        }
        if (c.answer == QMessageBox::Yes) {
            ASSERT_NO_FATAL_FAILURE(expectNewPiconFolder(e, c.start, done, ok, named));
            EXPECT_EQ(e->lbPicons->ListCount(), c.after.size());
        } else {
            EXPECT_EQ(e->myPiconFolder.path(), before);
            EXPECT_FALSE(done) << "nothing was fetched";
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_EQ(namesIn(real), c.after);
        EXPECT_EQ(QFileInfo(named).isSymLink(), c.linkTo != nullptr) << "a link stays a link";
        for (const QString& item : namesIn(dir.path()))
            EXPECT_FALSE(item.startsWith('.')) << "left beside it: " << item.toStdString();
    }
}

// A row of the dialog's list clicked, then Save or Return: a folder (or a link to one) clicked
// leaves the proposed name in the field, so Save makes the new folder under that name beside it
// and Return opens the folder clicked; a file clicked becomes the name, and is replaced by the new
// folder only after a Yes to the question.
TEST_F(PiconFolderDialog, ARowClickedThenSaveOrReturn) {
    std::unique_ptr<FakeBox> box;
    ASSERT_NO_FATAL_FAILURE(startBox(box, {"--picons", "3"}, "/usr/share/enigma2/picon/"));
    const QStringList boxPicons = namesIn(box->rootPath("/usr/share/enigma2/picon"));
    ASSERT_EQ(boxPicons.size(), 3);
    const QStringList copied{"1_0_1_ABCD_1_1_C00000_0_0_0.png"};

    using K::Then;
    const struct {
        const char* what;
        Start start;
        const char* row; // clicked in the list
        Then then;
        QMessageBox::StandardButton answer; // to a question, if one comes
        bool asked;                         // whether to replace the row's file
        const char* opens;                  // the folder the dialog steps into (then cancelled), or none
        bool made;                          // a new folder is made, under the proposal or the file's name
    } cases[] = {
        {"the copy, a folder, Save", Start::Copy, "old", Then::Save, QMessageBox::Yes, false, nullptr, true},
        {"the copy, a folder, Return", Start::Copy, "old", Then::Return, QMessageBox::Yes, false, "old", false},
        {"the copy, a link, Save", Start::Copy, "link", Then::Save, QMessageBox::Yes, false, nullptr, true},
        {"the download, a link, Return", Start::Download, "link", Then::Return, QMessageBox::Yes, false, "link",
         false},
        {"the copy, a file, Save, No", Start::Copy, "notes.txt", Then::Save, QMessageBox::No, true, nullptr, false},
        {"the download, a file, Return, No", Start::Download, "notes.txt", Then::Return, QMessageBox::No, true,
         nullptr, false},
        {"the copy, a file, Return, Yes", Start::Copy, "notes.txt", Then::Return, QMessageBox::Yes, true, nullptr,
         true},
        {"the download, a file, Save, Yes", Start::Download, "notes.txt", Then::Save, QMessageBox::Yes, true,
         nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& item : namesIn(dir.path())) {
            if (item == "picons")
                continue;
            const QString path = dir.filePath(item);
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
        writeFile(dir.filePath("old/old.png"), "old");
        writeFile(dir.filePath("real/old.png"), "old");
        ASSERT_TRUE(QFile::link("real", dir.filePath("link")));
        writeFile(dir.filePath("notes.txt"), "a file");
        wPiconEditor* e = openEditor();
        bool done = false, ok = false;
        QObject::connect(e, &wPiconEditor::transferFinished, e, [&](bool good, const QString&) {
            done = true;
            ok = good;
        });
        messages.clear();
        K::Questions questions(K::Questions::click(c.answer));
        QString proposed;
        K::whenUp([&](QFileDialog* d) {
            proposed = K::nameField(d)->text();
            K::clickRow(d, dir.filePath(c.row));
            ASSERT_NO_FATAL_FAILURE(K::saveOrReturn(d, c.then));
            if (c.opens) {
                ASSERT_NO_FATAL_FAILURE(K::expectSteppedInto(d, dir.filePath(c.opens), proposed));
            }
            if (!c.made) {
                EXPECT_TRUE(d->isVisible()) << "nothing chosen yet";
                d->reject();
            }
        });
        begin(e, c.start);
        ASSERT_FALSE(proposed.isEmpty()) << "the dialog proposes a name";
        if (c.asked) {
            ASSERT_NO_FATAL_FAILURE(K::expectAskedToReplace(questions, c.row));
        } else {
            EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join("|").toStdString();
        }
        const QString named = dir.filePath(c.asked ? c.row : proposed);
        if (c.made) {
            ASSERT_NO_FATAL_FAILURE(expectNewPiconFolder(e, c.start, done, ok, named));
            EXPECT_EQ(namesIn(named), c.start == Start::Download ? boxPicons : copied);
        } else {
            EXPECT_FALSE(done) << "nothing was fetched";
            EXPECT_EQ(e->myPiconFolder.path(), folder);
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(proposed)));
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_EQ(namesIn(dir.filePath("old")), QStringList{"old.png"}) << "the folder clicked is kept";
        EXPECT_EQ(namesIn(dir.filePath("real")), QStringList{"old.png"}) << "the link's folder is kept";
        EXPECT_TRUE(QFileInfo(dir.filePath("link")).isSymLink());
        EXPECT_EQ(QFileInfo(dir.filePath("notes.txt")).isFile(), !(c.asked && c.made));
        EXPECT_EQ(namesIn(folder), copied) << "the picon folder is kept";
        for (const QString& item : namesIn(dir.path()))
            EXPECT_FALSE(item.startsWith('.')) << "left beside it: " << item.toStdString();
    }
}

// The picon folder itself, also by a link of another name, and a folder holding it are refused in
// the dialog, before any question: replacing it would take the picons away before they are copied.
// The dialog stays up for another name, which is then saved.
TEST_F(PiconFolderDialog, ThePiconFolderIsNeverReplaced) {
    ASSERT_TRUE(QFile::link(folder, dir.filePath("to picons")));
    wPiconEditor* e = openEditor();
    const QString holding = QDir::cleanPath(dir.path());
    for (const QString& name : {QStringLiteral("picons"), QStringLiteral("to picons"), holding}) {
        SCOPED_TRACE(name.toStdString());
        const bool last = name == holding;
        messages.clear();
        // A refusal has only OK; a question is answered Yes.
        K::Questions questions([](QMessageBox* box) {
            WindowMouse::click(
                box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok));
        });
        K::whenUp([&](QFileDialog* d) {
            K::typeName(d, name);
            K::pressReturn(d);
            ASSERT_TRUE(d->isVisible()) << "refused, the dialog stays up";
            EXPECT_EQ(questions.asked, QStringList{L::kPiconFolderRefused().arg(
                                           QDir::cleanPath(QDir(dir.path()).filePath(name)))});
            EXPECT_EQ(K::nameField(d)->text(), name);
            if (!last) {
                d->reject();
                return;
            }
            K::typeName(d, "picons copy");
            K::pressReturn(d);
        });
        WindowMouse::click(e->bbSave);
        ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
        EXPECT_EQ(questions.asked.size(), 1) << questions.asked.join("|").toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_EQ(namesIn(folder), QStringList{"1_0_1_ABCD_1_1_C00000_0_0_0.png"});
        if (last) {
            EXPECT_EQ(e->myPiconFolder.path(), dir.filePath("picons copy")) << "another name is saved";
            EXPECT_EQ(namesIn(dir.filePath("picons copy")), QStringList{"1_0_1_ABCD_1_1_C00000_0_0_0.png"});
        } else {
            EXPECT_EQ(e->myPiconFolder.path(), folder);
        }
    }
}

// A download into a folder of the name that does not end well (the receiver has no such folder,
// the session breaks off, Cancel): the old folder stays as it was, whole, and stays the picon
// folder; nothing of the download is left beside it. After Cancel the user is told the folder was
// left as it was. (A Cancel into a new name keeps what arrived, as before.)
TEST_F(PiconFolderDialog, ADownloadThatDoesNotEndWellLeavesTheOldFolder) {
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names << QStringLiteral("1_0_1_%1_1_1_C00000_0_0_0.png").arg(QString::number(0xE000 + i, 16).toUpper());
    const struct {
        const char* ending;
        QStringList boxOptions;
        const char* boxPath;
        bool cancel;
    } endings[] = {
        {"no such folder on the receiver", {}, "/usr/share/enigma2/no-such-folder/", false},
        {"the session breaks off", {"--ftp-drop", names.last()}, "/usr/share/enigma2/picon/", false},
        {"Cancel", {"--ftp-rate", "1000"}, "/usr/share/enigma2/picon/", true},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.ending);
        std::unique_ptr<FakeBox> box;
        ASSERT_NO_FATAL_FAILURE(startBox(box, ending.boxOptions, ending.boxPath));
        const QString boxFolder = box->rootPath("/usr/share/enigma2/picon");
        QByteArray bytes(3000, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7919 % 251);
        for (const QString& name : std::as_const(names))
            writeFile(boxFolder + "/" + name, bytes);
        const QString target = dir.filePath(QString("Old %1").arg(ending.ending));
        writeFile(target + "/old.png", "old");
        writeFile(target + "/notes.txt", "mine");
        messages.clear();
        wPiconEditor* e = openEditor();
        bool done = false;
        QObject listening;
        QObject::connect(e, &wPiconEditor::transferFinished, &listening, [&](bool, const QString&) { done = true; });
        K::Questions questions(K::Questions::click(QMessageBox::Yes));
        PiconTransferUser::downloadInto(e, target);
        ASSERT_NO_FATAL_FAILURE(K::expectAskedToReplace(questions, QFileInfo(target).fileName()));
        if (ending.cancel) {
            // The first picon arrives in the folder built beside the name, not in the name.
            ASSERT_TRUE(waitUntil([&] {
                for (const QString& item : namesIn(dir.path())) {
                    if (item.startsWith(".Old Cancel.saving-") && !namesIn(dir.filePath(item)).isEmpty())
                        return true;
                }
                return done;
            }));
            ASSERT_FALSE(done) << "the download ended before Cancel";
            EXPECT_EQ(namesIn(target), QStringList({"notes.txt", "old.png"})) << "the old folder stands meanwhile";
            ASSERT_TRUE(waitUntil([&] { return e->transferWindow && e->transferWindow->isVisible(); }));
            QTest::mouseClick(e->transferWindow->pbCancel, Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
        EXPECT_EQ(namesIn(target), QStringList({"notes.txt", "old.png"}));
        EXPECT_EQ(e->myPiconFolder.path(), folder);
        ASSERT_FALSE(messages.isEmpty());
        if (ending.cancel) {
            EXPECT_TRUE(messages.last().contains(target) && messages.last().contains("left as it was"))
                << messages.join("|").toStdString();
        } else if (QString(ending.ending) == "the session breaks off") {
            // The folder is named once, where the download says what it left.
            EXPECT_EQ(messages.last(), QString("The connection to the receiver broke off; \"%1\" was left as it was.")
                                           .arg(target));
        }
        for (const QString& item : namesIn(dir.path()))
            EXPECT_FALSE(item.startsWith('.')) << "left beside it: " << item.toStdString();
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The copy of a private picon folder is private, and a picon only its owner could read stays so;
// a picon that cannot be read (a worn disk, ...) stops the copy, which is told with the file and
// the system's words, and a folder that stood under the name stays as it was.
TEST_F(PiconFolderDialog, TheCopyKeepsPrivacyAndAFailedReadReplacesNothing) {
    const QString secret = folder + "/1_0_1_BEEF_1_1_C00000_0_0_0.png";
    QImage picture(100, 60, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(secret, "PNG"));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    wPiconEditor* e = openEditor();
    ASSERT_EQ(e->lbPicons->ListCount(), 2);
    const QString copy = dir.filePath("copy");
    wPiconEditor::hooks().chooseSaveName = [&](const QString&, const QString&, const QString&) { return copy; };
    WindowMouse::click(e->bbSave);
    ASSERT_TRUE(waitUntil([e] { return !e->busy(); }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << std::oct << (st.st_mode & 0777);
    ASSERT_EQ(::stat(QFile::encodeName(copy + "/1_0_1_BEEF_1_1_C00000_0_0_0.png").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << (st.st_mode & 0777);
    EXPECT_EQ(e->myPiconFolder.path(), copy);

    SKIP_WITHOUT_READ_FAULTS();
    const QString again = dir.filePath("again");
    writeFile(again + "/old.png", "old");
    wPiconEditor::hooks().chooseSaveName = [&](const QString&, const QString&, const QString&) { return again; };
    const QString faulted = copy + "/1_0_1_BEEF_1_1_C00000_0_0_0.png";
    const int result = ReadFault::run(faulted, false, [&]() -> int {
        messages.clear();
        WindowMouse::click(e->bbSave);
        if (!waitUntil([e] { return !e->busy(); }))
            return 3;
        const QString said = messages.join("|");
        if (messages.size() != 1 || !said.contains("1_0_1_BEEF_1_1_C00000_0_0_0.png") ||
            !said.contains(PathBytes::errorText(EIO)) || !said.contains(again)) {
            std::fprintf(stderr, "said \"%s\"\n", qPrintable(said));
            return 1;
        }
        return e->myPiconFolder.path() == copy ? 0 : 2;
    });
    EXPECT_RAN_WITH_READ_FAULT(result);
    EXPECT_EQ(namesIn(again), QStringList{"old.png"});
    for (const QString& item : namesIn(dir.path()))
        EXPECT_FALSE(item.startsWith('.')) << "left beside it: " << item.toStdString();
}

} // namespace picon_folder_dialog
} // namespace
