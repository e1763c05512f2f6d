// Save As of the bouquet editor through the real dialog, clicked and typed as a user does: the set
// is written into the folder the name field names (never into a folder only clicked, never among
// the user's files for a "~" typed), a path into a folder that is not there is refused, a folder
// that holds a set is replaced only with a Yes, and after Open the dialog starts beside the set
// opened, not in it, unless nothing can be saved beside it (a stick's root).
#include "ChannelViewsSupport.h"

#include "platform/ui/FileDialogs.h"
#include "support/ChildProcess.h"
#include "support/FileDialogKeys.h"

#include <QDirIterator>
#include <QThreadPool>

namespace {

namespace K = FileDialogKeys;

// The user's home folder is folder while this lives.
struct HomeAt {
    explicit HomeAt(const QString& folder) : before(qgetenv("HOME")) {
        QDir().mkpath(folder);
        qputenv("HOME", QFile::encodeName(folder));
    }
    ~HomeAt() { qputenv("HOME", before); }
    QByteArray before;
};

// Every path below folder, sorted.
QStringList everythingIn(const QString& folder) {
    QStringList all;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        all << it.next();
    all.sort();
    return all;
}

class SaveAsDialog : public ChannelViews::Fixture {
protected:
    void SetUp() override {
        ChannelViews::Fixture::SetUp();
        FileDialogs::reset();
        tvBouquet({{"Alpha", refOf("Alpha")}});
    }
    void TearDown() override {
        FileDialogs::reset();
        ChannelViews::Fixture::TearDown();
    }
    // A folder of sets, the dialog's last folder: "other" holds another set and a file of the
    // user's, "stick" is a stick's root with a set in it, "receivers" is a plain folder.
    QString makeSets(const QString& name) {
        const QString sets = tmp.filePath(name);
        writeTestFile(sets + "/other/lamedb", "their services\n");
        writeTestFile(sets + "/other/bouquets.tv", "their bouquets\n");
        writeTestFile(sets + "/other/notes.txt", "mine\n");
        writeTestFile(sets + "/stick/lamedb", "the stick's services\n");
        QDir().mkpath(sets + "/receivers");
        FileDialogs::remember(sets);
        return sets;
    }
    static QString replaceQuestion(const QString& folder) {
        return "\"" + folder + "\" already holds a settings set.\nDo you want to replace it?";
    }
    // The set this pane saves, by its database.
    static bool holdsOurSet(const QString& folder) {
        return fileBytes(folder + "/lamedb").contains("Alpha") &&
               QFileInfo::exists(folder + "/userbouquet.favourites.tv");
    }
};

TEST_F(SaveAsDialog, TheSetGoesWhereTheNameFieldSays) {
    // The user's home folder, with the user's files and a set of the user's ("Old").
    const QString home = tmp.filePath("home");
    const HomeAt homeAt(home);
    writeTestFile(home + "/notes.txt", "mine\n");
    writeTestFile(home + "/Old/lamedb", "old services\n");
    const struct {
        const char* what;
        std::function<void(const QString& sets, QFileDialog*)> user;
        // The folder saved, in the folder of sets, or with "~/" in the home folder; with "<name>"
        // for the name proposed.
        QString saved;
        QStringList asked;
    } rows[] = {
        {"a folder with a set clicked, the name proposed left in the field",
         [](const QString& sets, QFileDialog* d) {
             K::clickRow(d, sets + "/other");
             K::click(K::acceptButton(d));
         },
         "<name>",
         {}},
        {"the field emptied in a stick's root",
         [](const QString&, QFileDialog* d) {
             K::typeName(d, "stick/");
             K::pressReturn(d);
             K::typeName(d, "");
             K::click(K::acceptButton(d));
         },
         "stick",
         {replaceQuestion("stick")}},
        {"an existing folder's name typed",
         [](const QString&, QFileDialog* d) {
             K::typeName(d, "other");
             K::pressReturn(d);
         },
         "other",
         {replaceQuestion("other")}},
        {"a folder double-clicked: the name proposed is made in it",
         [](const QString& sets, QFileDialog* d) {
             K::clickRow(d, sets + "/receivers", true);
             K::pressReturn(d);
         },
         "receivers/<name>",
         {}},
        {"~ typed: the home folder opened, a name then typed is the set",
         [](const QString&, QFileDialog* d) {
             K::typeName(d, "~");
             K::pressReturn(d);
             ASSERT_TRUE(d->isVisible());
             K::typeName(d, "Box");
             K::pressReturn(d);
         },
         "~/Box",
         {}},
        {"~/ typed: the home folder opened, the proposed name typed again",
         [](const QString&, QFileDialog* d) {
             const QString proposed = K::nameField(d)->text();
             K::typeName(d, "~/");
             K::pressReturn(d);
             ASSERT_TRUE(d->isVisible());
             K::typeName(d, proposed);
             K::click(K::acceptButton(d));
         },
         "~/<name>",
         {}},
        {"~/name of a set in the home folder",
         [](const QString&, QFileDialog* d) {
             K::typeName(d, "~/Old");
             K::pressReturn(d);
         },
         "~/Old",
         {replaceQuestion("Old")}},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString sets = makeSets(QString("sets%1").arg(n++));
        QString proposed;
        K::Questions questions(K::Questions::click(QMessageBox::Yes));
        K::whenUp([&](QFileDialog* d) {
            proposed = K::nameField(d)->text();
            r.user(sets, d);
        });
        pane->bbSaveAs_Action();
        ASSERT_FALSE(proposed.isEmpty());
        QString saved = QString(r.saved).replace("<name>", proposed);
        saved = saved.startsWith("~/") ? home + saved.mid(1) : sets + "/" + saved;
        EXPECT_EQ(questions.asked, r.asked);
        EXPECT_TRUE(holdsOurSet(saved)) << saved.toStdString();
        EXPECT_EQ(BouquetsModule::state().mySettingsFolder, saved);
        if (r.saved != "other") {
            EXPECT_EQ(fileBytes(sets + "/other/lamedb"), "their services\n")
                << "a folder not named was written";
            EXPECT_EQ(QDir(sets + "/other").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      (QStringList{"bouquets.tv", "lamedb", "notes.txt"}));
        } else {
            EXPECT_EQ(fileBytes(sets + "/other/notes.txt"), "mine\n") << "the user's own file stays";
        }
        EXPECT_TRUE(sheets.isEmpty()) << sheets.join("|").toStdString();
        EXPECT_FALSE(QFileInfo::exists(home + "/lamedb")) << "a set among the user's own files";
        EXPECT_EQ(fileBytes(home + "/notes.txt"), "mine\n");
    }
}

// A path typed into a folder that is not there (a slip in a folder's name) is refused in words
// naming that folder, the dialog stays up, and nothing is made or saved.
TEST_F(SaveAsDialog, APathIntoAFolderNotThereIsRefused) {
    const QString sets = makeSets("sets");
    const auto before = everythingIn(tmp.path());
    const QString opened = BouquetsModule::state().mySettingsFolder;
    K::Questions questions(K::Questions::pressReturn());
    bool stayedUp = false;
    K::whenUp([&](QFileDialog* d) {
        K::typeName(d, sets + "/nonexist/setX");
        K::pressReturn(d);
        stayedUp = d->isVisible();
        QTest::keyClick(K::nameField(d), Qt::Key_Escape);
    });
    pane->bbSaveAs_Action();
    EXPECT_TRUE(stayedUp);
    EXPECT_EQ(questions.asked,
              QStringList{QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory "
                                          "name was given.")
                              .arg(sets + "/nonexist")});
    EXPECT_EQ(everythingIn(tmp.path()), before) << "something was made";
    EXPECT_EQ(BouquetsModule::state().mySettingsFolder, opened);
    EXPECT_TRUE(sheets.isEmpty()) << sheets.join("|").toStdString();
}

// No, the question's default, taken by Return: the dialog stays up; cancelled then, nothing is
// saved anywhere. A Yes, clicked, replaces the set.
TEST_F(SaveAsDialog, ASetIsReplacedOnlyWithAYes) {
    const QString sets = makeSets("sets");
    const auto before = QDir(sets + "/other").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString opened = BouquetsModule::state().mySettingsFolder;
    K::Questions questions(K::Questions::pressReturn());
    bool stayedUp = false;
    K::whenUp([&](QFileDialog* d) {
        K::typeName(d, "other");
        K::pressReturn(d);
        stayedUp = d->isVisible();
        QTest::keyClick(K::nameField(d), Qt::Key_Escape);
    });
    pane->bbSaveAs_Action();
    EXPECT_TRUE(stayedUp);
    EXPECT_EQ(questions.asked, QStringList{replaceQuestion("other")});
    EXPECT_EQ(questions.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(fileBytes(sets + "/other/lamedb"), "their services\n");
    EXPECT_EQ(QDir(sets + "/other").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(BouquetsModule::state().mySettingsFolder, opened);
    EXPECT_EQ(QDir(sets).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"other", "receivers", "stick"}))
        << "nothing was made";

    questions.asked.clear();
    K::whenUp([&](QFileDialog* d) {
        K::typeName(d, "other");
        K::pressReturn(d);
        ASSERT_TRUE(d->isVisible());
        questions.answer = K::Questions::click(QMessageBox::Yes);
        K::click(K::acceptButton(d));
    });
    pane->bbSaveAs_Action();
    EXPECT_EQ(questions.asked, QStringList(2, replaceQuestion("other")));
    EXPECT_TRUE(holdsOurSet(sets + "/other"));
}

// Where a test answers in place of the dialog (the editor's hook), the save asks all the same.
TEST_F(SaveAsDialog, TheSaveAsksWhateverChoseTheFolder) {
    const QString sets = makeSets("sets");
    wBouquets::hooks().chooseSaveFile = [&](const QString&, const QString&) { return sets + "/other"; };
    K::Questions questions(K::Questions::click(QMessageBox::No));
    pane->bbSaveAs_Action();
    EXPECT_EQ(questions.asked, QStringList{replaceQuestion("other")});
    EXPECT_EQ(fileBytes(sets + "/other/lamedb"), "their services\n");
    questions.answer = K::Questions::click(QMessageBox::Yes);
    pane->bbSaveAs_Action();
    EXPECT_EQ(questions.asked.size(), 2);
    EXPECT_TRUE(holdsOurSet(sets + "/other"));
}

// After Open the next Save As starts beside the set opened: a new name typed without looking is
// a set of its own, not one inside the set opened.
TEST_F(SaveAsDialog, AfterOpenSaveAsStartsBesideTheSet) {
    const QString sets = makeSets("sets");
    const QString set = sets + "/Living Room";
    QDir().mkpath(set);
    const QString from = fixturesFolder() + "/e2-3360";
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, set + "/" + name));
    K::whenUp([&](QFileDialog* d) {
        K::typeName(d, set);
        K::pressReturn(d);
    });
    pane->bbOpenSettingsFolder_Action();
    ASSERT_EQ(BouquetsModule::state().mySettingsFolder, set);

    QString shown;
    K::whenUp([&](QFileDialog* d) {
        shown = QDir::cleanPath(d->directory().absolutePath());
        K::typeName(d, "New Settings");
        K::pressReturn(d);
    });
    K::Questions questions(K::Questions::pressReturn());
    pane->bbSaveAs_Action();
    EXPECT_EQ(shown, QDir::cleanPath(sets));
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_TRUE(QFileInfo(sets + "/New Settings/lamedb").isFile());
    EXPECT_EQ(QDir(set).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList()) << "a set in the set";
}

} // namespace

namespace {

// A stick's root is a mount point, and its parent the system's folder of mounts, which the user
// cannot write: after Open of a set there, and after a save into it, Save As starts in the stick,
// a name typed is saved on it. A set in a folder that cannot be written to (a read-only disk)
// keeps the dialog in the set as well. The stick is a disk of a child process's own (a tmpfs in
// a mount namespace of its own).
TEST_F(SaveAsDialog, AtAStickRootSaveAsStartsInTheStick) {
    const QString sets = makeSets("sets");
    const QString stick = sets + "/media/STICK";
    const QString from = fixturesFolder() + "/e2-3360";
    constexpr int kNoNamespace = 77;
    // Qt paints large areas on threads of the global pool: a child forked while they wait would
    // hand its painting to threads it does not have.
    QThreadPool::globalInstance()->waitForDone();
    const int result = inChild([&]() -> int {
        if (!mountPrivateTmpfs(stick))
            return kNoNamespace;
        for (const QString& name : QDir(from).entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(from + "/" + name, stick + "/" + name));
        const auto open = [this](const QString& set) {
            K::whenUp([set](QFileDialog* d) {
                K::typeName(d, set);
                K::pressReturn(d);
            });
            pane->bbOpenSettingsFolder_Action();
            EXPECT_EQ(BouquetsModule::state().mySettingsFolder, set);
        };
        // The folder the next Save As shows; name typed there and saved, or cancelled for none.
        const auto saveAs = [this](const QString& name, bool cancel = false) {
            QString shown;
            K::whenUp([&](QFileDialog* d) {
                shown = QDir::cleanPath(d->directory().absolutePath());
                if (cancel) {
                    QTest::keyClick(K::nameField(d), Qt::Key_Escape);
                    return;
                }
                K::typeName(d, name);
                K::click(K::acceptButton(d));
            });
            pane->bbSaveAs_Action();
            return shown;
        };
        open(stick);
        K::Questions questions(K::Questions::click(QMessageBox::Yes));
        EXPECT_EQ(saveAs("New Settings"), stick) << "started in the folder of mounts";
        EXPECT_TRUE(QFileInfo(stick + "/New Settings/lamedb").isFile());
        // Saved into the stick's root (no name): the next one starts there again.
        QFile::remove(stick + "/lamedb");
        EXPECT_EQ(saveAs(""), stick);
        EXPECT_TRUE(QFileInfo(stick + "/lamedb").isFile());
        EXPECT_EQ(questions.asked, QStringList{replaceQuestion("STICK")});
        EXPECT_EQ(saveAs("", true), stick);
        // A mount point is saved file by file, and says so; no save failed.
        EXPECT_FALSE(sheets.contains(LanguageConstants::kErrorSavingSettings()))
            << sheets.join("|").toStdString();

        // The stick made read-only: a set in a folder on it starts the dialog in the set.
        if (::mount(nullptr, QFile::encodeName(stick).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0) {
            ADD_FAILURE() << "could not remount the stick read-only";
        } else {
            open(stick + "/New Settings");
            EXPECT_EQ(saveAs("", true), stick + "/New Settings");
        }
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (result == kNoNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(result, 0) << "what was wrong is in the output";
}

} // namespace
