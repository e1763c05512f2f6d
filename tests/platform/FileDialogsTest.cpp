// Where the program's file dialogs open, and the folders it offers before they exist.
#include "platform/ui/FileDialogs.h"
#include "core/GlobalsFiles.h"
#include "iptv/wIPtvImportExport.h"
#include "platform/sys/Paths.h"
#include "support/FileDialogKeys.h"
#include "support/QtPrinting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A home folder of the test's own, the working directory elsewhere, and the dialogs answered
// by the test: each records where it would have opened.
struct DialogsTest : ::testing::Test {
    void SetUp() override {
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        savedCwd = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        FileDialogs::reset();
        FileDialogs::setRunnerForTest([this](const QString& kind, const QString& start) {
            opened << kind + " " + start;
            // The dialog can show only what is there.
            EXPECT_TRUE(QFileInfo(kind == "folder" ? start : QFileInfo(start).absolutePath()).isDir()) << start.toStdString();
            return answer.isEmpty() ? QStringList() : QStringList{answer};
        });
    }
    void TearDown() override {
        FileDialogs::reset();
        QDir::setCurrent(savedCwd);
        qputenv("HOME", savedHome);
    }
    QString inHome(const QString& path) const { return QDir(home.path()).filePath(path); }

    QTemporaryDir home, elsewhere;
    QByteArray savedHome;
    QString savedCwd;
    QStringList opened;
    QString answer;
};

TEST_F(DialogsTest, DialogsOpenInTheUsersFoldersNeverInTheWorkingDirectory) {
    const QString missing = inHome("Documents"); // a fresh account may not have it
    const struct {
        const char* kind;
        QString proposed;
        QString start;
    } rows[] = {
        {"open", "", home.path()},
        {"save", "Bouquet.m3u", inHome("Bouquet.m3u")},
        {"save", missing + "/Plugin log.txt", inHome("Plugin log.txt")},
        {"folder", missing, home.path()},
        {"folder", elsewhere.path(), elsewhere.path()}, // a folder given and there is kept
    };
    for (const auto& r : rows) {
        opened.clear();
        const QString kind = r.kind;
        if (kind == "open")
            FileDialogs::getOpenFileName(nullptr, {}, r.proposed);
        else if (kind == "save")
            FileDialogs::getSaveFileName(nullptr, {}, r.proposed);
        else
            FileDialogs::getExistingDirectory(nullptr, {}, r.proposed);
        EXPECT_EQ(opened, QStringList{kind + " " + r.start}) << r.proposed.toStdString();
    }
    // The folder of the last choice is where the next dialog without a folder opens.
    QDir().mkpath(inHome("Exports"));
    answer = inHome("Exports/list.m3u");
    FileDialogs::getSaveFileName(nullptr, {}, "list.m3u");
    answer.clear();
    opened.clear();
    FileDialogs::getOpenFileName(nullptr);
    FileDialogs::getSaveFileName(nullptr, {}, "Bouquet.m3u");
    EXPECT_EQ(opened, (QStringList{"open " + inHome("Exports"), "save " + inHome("Exports/Bouquet.m3u")}));
    EXPECT_EQ(Paths::existingUserFolder(QStandardPaths::DocumentsLocation), home.path());
}

// The IPTV export proposed its file name alone, which opened in the program's working folder.
TEST_F(DialogsTest, IptvExportProposesItsFileInTheHomeFolder) {
    wIPtvImportExport::chooseSaveFile()(nullptr, "Favourites.m3u");
    EXPECT_EQ(opened, QStringList{"save " + inHome("Favourites.m3u")});
}

// The movie folder is made on first use: offered before it exists, it is there while the dialog
// is up and stays only when the user chooses it.
TEST_F(DialogsTest, TheMovieFolderIsMadeWhenTheUserChoosesIt) {
    const QString movies = Globals::VeltranoMovieFolder();
    ASSERT_TRUE(movies.startsWith(home.path()));
    ASSERT_FALSE(QFileInfo::exists(movies));
    EXPECT_TRUE(Globals::ChooseFolder(nullptr, {}, movies).isEmpty()); // cancelled
    EXPECT_FALSE(QFileInfo::exists(movies));
    answer = elsewhere.path();
    Globals::ChooseSaveFile(nullptr, {}, movies + "/Tatort.ts");
    EXPECT_FALSE(QFileInfo::exists(movies));
    answer = movies;
    EXPECT_EQ(Globals::ChooseFolder(nullptr, {}, movies), movies);
    EXPECT_TRUE(QFileInfo(movies).isDir());
    EXPECT_EQ(opened, (QStringList{"folder " + movies, "save " + movies + "/Tatort.ts", "folder " + movies}));
}

// A save dialog with a button of its own says so in the movie folder and anywhere else, and
// still proposes the name.
TEST_F(DialogsTest, ASaveDialogShowsTheButtonItIsGiven) {
    FileDialogs::setRunnerForTest(nullptr);
    for (const QString& folder : {Globals::VeltranoMovieFolder(), elsewhere.path()}) {
        QString button, name;
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            button = dialog->labelText(QFileDialog::Accept);
            name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->reject();
        });
        EXPECT_TRUE(Globals::ChooseSaveFile(nullptr, "Stream recording to disk", folder + "/Tatort.ts", "Start Stream")
                        .isEmpty());
        EXPECT_EQ(button, "Start Stream") << folder.toStdString();
        EXPECT_EQ(name, "Tatort.ts") << folder.toStdString();
    }
}

// The open dialog for several files with a button of its own: it opens in the folder given,
// says the button and hands back every file chosen, its folder then the last one used.
TEST_F(DialogsTest, AnOpenDialogForSeveralFilesShowsTheButtonItIsGiven) {
    FileDialogs::setRunnerForTest(nullptr);
    for (const char* name : {"a.ts", "b.ts"}) {
        QFile f(QDir(elsewhere.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString button, folder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QTimer::singleShot(0, qApp, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        button = dialog->labelText(QFileDialog::Accept);
        folder = dialog->directory().absolutePath();
        mode = dialog->fileMode();
        dialog->selectFile(QStringLiteral("\"a.ts\" \"b.ts\""));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const QStringList chosen =
        FileDialogs::getOpenFileNamesLabelled(nullptr, "Upload movies", elsewhere.path(), "Upload");
    EXPECT_EQ(button, "Upload");
    EXPECT_EQ(folder, QDir(elsewhere.path()).absolutePath());
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(chosen, (QStringList{QDir(elsewhere.path()).filePath("a.ts"), QDir(elsewhere.path()).filePath("b.ts")}));
    EXPECT_EQ(FileDialogs::startPath(), QDir(elsewhere.path()).absolutePath());
}

// A name typed with quotes is one name. Qt's dialog alone reads quoted text as a list of names:
// it saved `Spielfilm- "Der Fall".ts` as "Der Fall" and asked about replacing that file instead.
TEST_F(DialogsTest, ANameTypedWithQuotesIsTakenAsOneName) {
    FileDialogs::setRunnerForTest(nullptr);
    const QString typed = "Spielfilm- \"Der Fall\".ts";
    const QString path = QDir(elsewhere.path()).filePath(typed);
    for (const bool exists : {false, true}) {
        if (exists) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QString question;
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* edit = qobject_cast<QLineEdit*>(dialog->focusWidget());
            ASSERT_NE(edit, nullptr);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, typed);
            // The question about replacing comes as a box over the dialog: yes.
            QTimer::singleShot(0, dialog, [&question] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    question = box->text();
                    box->button(QMessageBox::Yes)->click();
                }
            });
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const QString chosen = Globals::ChooseSaveFile(nullptr, "Stream recording to disk",
                                                       QDir(elsewhere.path()).filePath("Spielfilm.ts"));
        EXPECT_EQ(chosen, path) << exists;
        EXPECT_EQ(question, exists ? typed + " already exists.\nDo you want to replace it?" : QString());
    }
}

// The suffix a filter of one "*.ext" pattern gives a typed name; any other filter gives none.
TEST(FilterSuffix, OnePatternGivesItsSuffix) {
    const struct {
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"Box Profiles (*.vlt)", "vlt"},
        {"Conversion Presets (*.vltc)", "vltc"},
        {"*.txt", "txt"},
        {"Pictures (*.png *.jpg *.bmp)", ""},
        {"Box Profiles (*.vlt);;All Files (*)", ""},
        {"All Files (*)", ""},
        {"Backups (*.tar.gz)", ""},
        {"Odd (*.t?t)", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileDialogs::filterSuffix(c.filter), c.suffix) << c.filter;
}

// A name typed without a suffix in a save dialog with such a filter gets it, as Qt's default
// suffix adds it: to a name with no dot at all, and before the question about replacing a file.
TEST_F(DialogsTest, ATypedNameGetsTheSuffixOfTheFilter) {
    FileDialogs::setRunnerForTest(nullptr);
    QFile existing(QDir(elsewhere.path()).filePath("Kept.vlt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const struct {
        const char* filter;
        const char* typed;
        const char* saved;
        const char* question; // the file the replace question names, if any
    } cases[] = {
        {"Box Profiles (*.vlt)", "Mine", "Mine.vlt", ""},
        {"Box Profiles (*.vlt)", "Mine.txt", "Mine.txt", ""},
        {"Box Profiles (*.vlt)", "my.profiles", "my.profiles", ""},
        {"Box Profiles (*.vlt)", "Kept", "Kept.vlt", "Kept.vlt"},
        {"Box Profiles (*.vlt)", "Say \"hi\"", "Say \"hi\".vlt", ""},
        {"Pictures (*.png *.jpg)", "Shot", "Shot", ""},
        {"", "Plain", "Plain", ""},
    };
    // The plain dialog, and the one whose button says what it does (the presets' export).
    for (const auto& c : cases)
        for (const bool labelled : {false, true}) {
            SCOPED_TRACE(std::string(c.filter) + " / " + c.typed + (labelled ? " / labelled" : ""));
            FileDialogKeys::Questions questions(FileDialogKeys::Questions::click(QMessageBox::Yes));
            FileDialogKeys::whenUp([&](QFileDialog* dialog) {
                FileDialogKeys::typeName(dialog, c.typed);
                FileDialogKeys::pressReturn(dialog);
            });
            const QString start = QDir(elsewhere.path()).filePath("x");
            const QString chosen =
                labelled ? FileDialogs::getSaveFileNameLabelled(nullptr, "Export", start, "Export", c.filter)
                         : FileDialogs::getSaveFileName(nullptr, "Export", start, c.filter);
            EXPECT_EQ(chosen, QDir(elsewhere.path()).filePath(c.saved));
            const QString question =
                QString(c.question).isEmpty()
                    ? QString()
                    : QString(c.question) + " already exists.\nDo you want to replace it?";
            EXPECT_EQ(questions.asked.join("|"), question);
        }
}

// The desktop's own dialog asks about replacing the name as typed; the filter's suffix comes after
// it. So "Kept" where "Kept.vlt" is there is asked about here as "Kept.vlt", No the default, and No
// brings the dialog up again at that name. A name that gets no suffix was asked about by the dialog.
TEST_F(DialogsTest, TheDesktopsOwnDialogLeavesNoNameWrittenUnasked) {
    FileDialogs::setRunnerForTest(nullptr);
    const QDir folder(elsewhere.path());
    QFile existing(folder.filePath("Kept.vlt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString question = "Kept.vlt already exists.\nDo you want to replace it?";
    using Questions = FileDialogKeys::Questions;
    const struct {
        const char* filter;
        QStringList typed; // at each showing of the desktop's dialog; "" cancels it
        Questions::Answer answer;
        QStringList asked;
        const char* saved; // "" for nothing chosen
    } cases[] = {
        {"Box Profiles (*.vlt)", {"Kept"}, Questions::click(QMessageBox::Yes), {question}, "Kept.vlt"},
        {"Box Profiles (*.vlt)", {"Kept", ""}, Questions::pressReturn(), {question}, ""},
        {"Box Profiles (*.vlt)",
         {"Kept", "Other"},
         Questions::click(QMessageBox::No),
         {question},
         "Other.vlt"},
        {"Box Profiles (*.vlt)", {"Kept.vlt"}, Questions::click(QMessageBox::No), {}, "Kept.vlt"},
        {"Box Profiles (*.vlt)", {"Mine"}, Questions::click(QMessageBox::No), {}, "Mine.vlt"},
        {"Box Profiles (*.vlt)", {"Kept.txt"}, Questions::click(QMessageBox::No), {}, "Kept.txt"},
        {"", {"Kept"}, Questions::click(QMessageBox::No), {}, "Kept"},
    };
    for (const auto& c : cases)
        for (const bool labelled : {false, true}) {
            SCOPED_TRACE(std::string(c.filter) + " / " + c.typed.join(", ").toStdString() +
                         (labelled ? " / labelled" : ""));
            QStringList proposed;
            int shown = 0;
            FileDialogs::setDesktopDialogForTest([&](QFileDialog& dialog) {
                proposed << QFileInfo(dialog.selectedFiles().value(0)).fileName();
                EXPECT_EQ(dialog.directory().absolutePath(), folder.absolutePath());
                const QString typed = c.typed.value(shown++);
                return typed.isEmpty() ? QString() : folder.filePath(typed);
            });
            Questions questions(c.answer);
            const QString start = folder.filePath("x");
            const QString chosen =
                labelled ? FileDialogs::getSaveFileNameLabelled(nullptr, "Export", start, "Export", c.filter)
                         : FileDialogs::getSaveFileName(nullptr, "Export", start, c.filter);
            EXPECT_EQ(chosen, QString(c.saved).isEmpty() ? QString() : folder.filePath(c.saved));
            EXPECT_EQ(questions.asked, c.asked);
            for (const QMessageBox::StandardButton b : questions.defaults)
                EXPECT_EQ(b, QMessageBox::No);
            EXPECT_EQ(shown, c.typed.size());
            // Shown again after a No, at the name that would have been written.
            if (c.typed.size() > 1) {
                EXPECT_EQ(proposed.value(1), "Kept.vlt");
            }
            EXPECT_TRUE(QFileInfo::exists(folder.filePath("Kept.vlt")));
        }
    FileDialogs::setDesktopDialogForTest(nullptr);
}

} // namespace
