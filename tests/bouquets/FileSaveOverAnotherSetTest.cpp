// File › Save pressed as the user presses it in the running program: the folder of the set opened
// or last saved is saved into without a question while its set is that one; once another program
// has put another set in its place, the save asks first (No leaves that set as it is, Yes replaces
// it). Save As asks before it replaces a set, whatever chose the folder.
#include "layout/SavesByKey.h"
#include "support/Focus.h"
#include "support/QtPrinting.h"
#include "ui/DropOnRowListbox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class FileSaveOverAnotherSet : public AppWithReceiver {
protected:
    void saveByKeys() {
        QTest::keyClick(main->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        QTest::mouseMove(main->windowHandle(), QPoint(3, 3));
        QTest::mouseMove(main->windowHandle(), QPoint(5, 5));
        ASSERT_TRUE(waitUntil([] {
            settle();
            return !messageBoxShowing();
        }));
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Another program's set put in the folder's place, as a program that saves by swapping a
    // new folder in does.
    static void replacedByAnotherSet(const QString& folder) {
        const QString theirs = folder + ".theirs";
        write(theirs + "/lamedb", "their services\n");
        write(theirs + "/bouquets.tv", "their bouquets\n");
        ASSERT_TRUE(QDir().rename(folder, folder + ".old"));
        ASSERT_TRUE(QDir().rename(theirs, folder));
    }
    static QString question(const QString& name) {
        return "\"" + name +
               "\" now holds another settings set than the one opened or last saved there.\n"
               "Do you want to replace it?";
    }

    // What No is followed by: nothing was saved, and the changes are still open.
    static QString nothingSaved(const QString& name) {
        return "Nothing was saved: \"" + name +
               "\" still holds the other settings set, and what is open here is still open, with its "
               "changes unsaved.";
    }

    wMain* main = nullptr;
};

TEST_F(FileSaveOverAnotherSet, AsksOnlyOnceAnotherSetTookItsPlace) {
    main = wMain::instance();
    wBouquets* bouquets = bouquetEditorShown(main);
    ASSERT_TRUE(bouquets);
    QTemporaryDir disk;
    const QString set = disk.filePath("Living Room");
    QDir().mkpath(set);
    const QString from = QStringLiteral(FIXTURES_DIR) + "/settings/e2-3360";
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, set + "/" + name));
    ASSERT_TRUE(openedWithTheButton(bouquets, set));
    ASSERT_TRUE(activateWithFocus(main, bouquets->lbUserBouquet));
    const QByteArray ours = bytesOf(set + "/lamedb");

    // The set opened, and then the set saved: no question.
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    // A file of the user's beside the set is no other set.
    write(set + "/notes.txt", "mine\n");
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n---\n").toStdString();
    EXPECT_EQ(bytesOf(set + "/lamedb"), ours);

    // Another set in its place: asked, No (a click) leaves it.
    ASSERT_NO_FATAL_FAILURE(replacedByAnotherSet(set));
    answers.insert(question("Living Room"), QMessageBox::No);
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_EQ(messages, (QStringList{question("Living Room"), nothingSaved("Living Room")}));
    EXPECT_EQ(bytesOf(set + "/lamedb"), "their services\n");
    EXPECT_EQ(bytesOf(set + "/bouquets.tv"), "their bouquets\n");
    // Yes replaces it; the set saved is the pane's own then.
    answers.insert(question("Living Room"), QMessageBox::Yes);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_EQ(messages, QStringList{question("Living Room")});
    EXPECT_TRUE(bytesOf(set + "/lamedb").startsWith("eDVB services"))
        << bytesOf(set + "/lamedb").left(80).toStdString();
    EXPECT_TRUE(QFileInfo::exists(set + "/userbouquet.favourites.tv"));
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n---\n").toStdString();

    // Saved as a new folder: its set is the one saved there, though the files it kept came from
    // the folder opened. One file of it written anew by another program is another set.
    const QString copy = disk.filePath("Copy");
    ASSERT_EQ(saveAsByKeys(main, copy), 1);
    ASSERT_EQ(BouquetsModule::state().mySettingsFolder, copy);
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n---\n").toStdString();
    write(copy + "/bouquets.tv.new", "their bouquets\n");
    ASSERT_TRUE(QDir().rename(copy + "/bouquets.tv", copy + "/bouquets.tv.was"));
    ASSERT_TRUE(QDir().rename(copy + "/bouquets.tv.new", copy + "/bouquets.tv"));
    answers.insert(question("Copy"), QMessageBox::No);
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_EQ(messages, (QStringList{question("Copy"), nothingSaved("Copy")}));
    EXPECT_EQ(bytesOf(copy + "/bouquets.tv"), "their bouquets\n");

    // Save As over a folder with a set asks as well, and No saves nothing.
    messages.clear();
    const QString replace = "\"Living Room\" already holds a settings set.\nDo you want to replace it?";
    answers.insert(replace, QMessageBox::No);
    write(set + "/lamedb", "changed by hand\n");
    ASSERT_EQ(saveAsByKeys(main, set), 1);
    EXPECT_EQ(messages, QStringList{replace});
    EXPECT_EQ(bytesOf(set + "/lamedb"), "changed by hand\n");
    EXPECT_EQ(BouquetsModule::state().mySettingsFolder, copy);
}

} // namespace
