// File › Save pressed as the user presses it in the running program asks before it replaces the
// set in the folder only where that folder holds another set than the one opened or last saved
// there, judged by what its files hold: not for a stick pulled and plugged in again (its files
// numbered anew) and read under another time offset, not for the program's own save that failed
// part way among its renames, not for a set file the open did not read. A set replaced by hand, a
// bouquet file edited by hand and lamedb rewritten with its size and time kept are asked about,
// and No says that nothing was saved. The stick is an exFAT disk mounted in a
// namespace of a child, where a run of this binary presses the keys.
#include "channels/FolderSwap.h"
#include "layout/SavesByKey.h"
#include "support/Focus.h"
#include "ui/DropOnRowListbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace asks_only_about_another_set {

// The stick's root, set in the child run.
const char kStick[] = "VELTRANO_STICK_MOUNTED_AGAIN";

QString question(const QString& name) {
    return "\"" + name +
           "\" now holds another settings set than the one opened or last saved there.\n"
           "Do you want to replace it?";
}

QString nothingSaved(const QString& name) {
    return "Nothing was saved: \"" + name +
           "\" still holds the other settings set, and what is open here is still open, with its "
           "changes unsaved.";
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class FileSaveAsksOnlyAboutAnotherSet : public AppWithReceiver {
protected:
    void saveByKeys() {
        QTest::keyClick(main->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        QTest::mouseMove(main->windowHandle(), QPoint(3, 3));
        QTest::mouseMove(main->windowHandle(), QPoint(5, 5));
        ASSERT_TRUE(waitUntil([] {
            settle();
            settle();
            return !messageBoxShowing();
        }));
    }
    bool asked() const {
        return std::any_of(messages.begin(), messages.end(),
                           [](const QString& m) { return m.contains("now holds another settings set"); });
    }
    void openSet(const QString& folder) {
        main = wMain::instance();
        wBouquets* bouquets = bouquetEditorShown(main);
        ASSERT_TRUE(bouquets);
        ASSERT_TRUE(openedWithTheButton(bouquets, folder));
        ASSERT_TRUE(activateWithFocus(main, bouquets->lbUserBouquet));
    }
    static void copyFixture(const QString& to) {
        const QString from = QStringLiteral(FIXTURES_DIR) + "/settings/e2-3360";
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << qPrintable(name);
    }

    wMain* main = nullptr;
};

// The stick pulled (unmounted, which writes everything back) and plugged in again at the same
// place: mounted anew from its image, through a new loop device.
bool pluggedInAgain(const QString& stick, QString* why) {
    if (::umount2(QFile::encodeName(stick).constData(), 0) != 0) {
        *why = QStringLiteral("could not unmount the stick: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QString image = QFileInfo(stick).absolutePath() + "/stick.img";
    QProcess mount;
    mount.start("mount", {"-t", "exfat-fuse", "-o",
                          QString("loop,uid=%1,gid=%2").arg(::getuid()).arg(::getgid()), image, stick});
    if (!mount.waitForFinished(60000) || mount.exitStatus() != QProcess::NormalExit ||
        mount.exitCode() != 0) {
        *why = QStringLiteral("could not mount the stick again: %1")
                   .arg(QString::fromLocal8Bit(mount.readAllStandardError()));
        return false;
    }
    return true;
}

struct FileStat {
    quint64 inode = 0;
    quint64 device = 0;
};

FileStat statOf(const QString& file) {
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return {quint64(st.st_ino), quint64(st.st_dev)};
}

TEST(FileSaveOnAStick, AsksOnlyAboutAnotherSet) {
    if (qEnvironmentVariableIsSet(kStick))
        return;
    expectPassedOnCaseBlindStick(kStick, "FileSaveAsksOnlyAboutAnotherSet.OnAStickInChild");
}

TEST_F(FileSaveAsksOnlyAboutAnotherSet, OnAStickInChild) {
    const QString stick = qEnvironmentVariable(kStick);
    // Only in the child run of FileSaveOnAStick.
    if (stick.isEmpty())
        return;
    ASSERT_NO_FATAL_FAILURE(copyFixture(stick));
    ASSERT_NO_FATAL_FAILURE(openSet(stick));
    const QString name = QFileInfo(stick).fileName();

    // Saved onto the stick, pulled, plugged in again and read an hour off: the same set.
    Dreambox::state().UserTvBouquet.first()->Name += " renamed";
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_FALSE(asked()) << messages.join("\n---\n").toStdString();
    const FileStat before = statOf(stick + "/lamedb");
    QString why;
    ASSERT_TRUE(pluggedInAgain(stick, &why)) << why.toStdString();
    // Looked up in another order than before, the files get other numbers.
    QStringList items = QDir(stick).entryList(QDir::Files);
    std::reverse(items.begin(), items.end());
    for (const QString& item : items) {
        const QString file = stick + "/" + item;
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        times[1].tv_sec += 3600;
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    }
    const FileStat after = statOf(stick + "/lamedb");
    ASSERT_TRUE(after.inode != before.inode || after.device != before.device) << "lamedb kept its number";
    Dreambox::state().UserTvBouquet.first()->Name += " again";
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_FALSE(asked()) << messages.join("\n---\n").toStdString();
    EXPECT_FALSE(main->isWindowModified());

    // A save that fails among its renames (an I/O error at the second file) leaves part of it
    // in place and the rest beside; the next save finishes it without asking about it.
    Dreambox::state().UserTvBouquet.first()->Name += " and again";
    ServiceModul::state().myServices.first()->Name = "Renamed";
    bool recorded = false;
    int renames = 0;
    FolderSwap::setStepHook([&](FolderSwap::Step step) {
        recorded = recorded || step == FolderSwap::Step::Record;
        return !(recorded && step == FolderSwap::Step::FileInPlace && ++renames == 2);
    });
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    FolderSwap::setStepHook({});
    ASSERT_EQ(renames, 2) << messages.join("\n---\n").toStdString();
    ASSERT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& m) {
        return m.contains("Input/output error");
    })) << messages.join("\n---\n").toStdString();
    EXPECT_FALSE(asked());
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_FALSE(asked()) << messages.join("\n---\n").toStdString();
    EXPECT_FALSE(main->isWindowModified()) << messages.join("\n---\n").toStdString();
    EXPECT_TRUE(bytesOf(stick + "/lamedb").contains("\nRenamed\n"));
    for (const QString& item : QDir(stick).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(item.contains(".saving-")) << qPrintable(item);

    // A bouquet file edited by hand, and lamedb rewritten in place with other bytes of its size and
    // its time put back (the stick's change time is its modification time): each is asked about;
    // No leaves what is there, Yes writes what is open over it.
    for (const char* file : {"userbouquet.dbe01.tv", "lamedb"}) {
        SCOPED_TRACE(file);
        const QString path = stick + "/" + file;
        const QByteArray held = bytesOf(path);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        QByteArray theirs = held;
        theirs[theirs.size() / 2] = theirs.at(theirs.size() / 2) == 'x' ? 'y' : 'x';
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_EQ(f.write(theirs), theirs.size());
        }
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        answers.insert(question(name), QMessageBox::No);
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(saveByKeys());
        EXPECT_EQ(messages, (QStringList{question(name), nothingSaved(name)}));
        EXPECT_EQ(bytesOf(path), theirs);
        // Yes: what is open is written over it.
        answers.insert(question(name), QMessageBox::Yes);
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(saveByKeys());
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.first(), question(name));
        EXPECT_FALSE(messages.contains(nothingSaved(name))) << messages.join("\n---\n").toStdString();
        EXPECT_NE(bytesOf(path), theirs);
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(saveByKeys());
        EXPECT_FALSE(asked()) << messages.join("\n---\n").toStdString();
    }

    // Another set written over it by hand: asked; No (Return) saves nothing and says so.
    const QByteArray theirs = "eDVB services /4/\ntransponders\nend\nservices\nend\n";
    ASSERT_NO_FATAL_FAILURE(write(stick + "/lamedb", theirs));
    ASSERT_NO_FATAL_FAILURE(write(stick + "/bouquets.tv", "#NAME their bouquets\n"));
    answers.insert(question(name), QMessageBox::No);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_EQ(messages, (QStringList{question(name), nothingSaved(name)}));
    EXPECT_EQ(bytesOf(stick + "/lamedb"), theirs);
    EXPECT_EQ(bytesOf(stick + "/bouquets.tv"), "#NAME their bouquets\n");
}

// A services file beside lamedb, which an Enigma2 open does not read, is no other set: File › Save
// asks nothing, after the open or after the save.
TEST_F(FileSaveAsksOnlyAboutAnotherSet, NotForAServiceFileTheOpenDidNotRead) {
    QTemporaryDir disk;
    const QString set = disk.filePath("Living Room");
    QDir().mkpath(set);
    ASSERT_NO_FATAL_FAILURE(copyFixture(set));
    // Either may be read first: both hold services an open can read.
    ASSERT_NO_FATAL_FAILURE(write(set + "/services", bytesOf(set + "/lamedb")));
    ASSERT_NO_FATAL_FAILURE(openSet(set));
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    ASSERT_NO_FATAL_FAILURE(saveByKeys());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n---\n").toStdString();
    EXPECT_FALSE(main->isWindowModified());
}

} // namespace asks_only_about_another_set
