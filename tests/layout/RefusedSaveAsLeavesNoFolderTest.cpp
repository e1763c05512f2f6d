// File › Save As, pressed as the user presses it in the running program, into a folder of an
// exFAT stick that is not there yet, of a set the stick cannot hold: a bouquet file named in
// Latin-1, or two bouquet files whose names differ only in letter case. The save is refused in
// words and leaves the stick as it was: the folders Save As made for it are gone again, and the
// folder opened at the next start is the one before. A folder the user had made stays. The stick
// is mounted in a namespace of a child; the program runs in a run of this binary started there.
#include "SavesByKey.h"
#include "core/LanguageConstants.h"
#include "platform/sys/FolderWalk.h"
#include "support/Focus.h"
#include "ui/DropOnRowListbox.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
namespace refused_save_as {

// The stick's root, set in the child run.
const char kStick[] = "VELTRANO_REFUSED_SAVE_AS_STICK";

QByteArray indexLine(const QByteArray& file) {
    return "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
}

TEST(RefusedSaveAs, LeavesNoFolderOnTheStick) {
    if (qEnvironmentVariableIsSet(kStick))
        return;
    expectPassedOnCaseBlindStick(kStick, "RefusedSaveAsInChild.*");
}

class RefusedSaveAsInChild : public AppWithReceiver {};

TEST_F(RefusedSaveAsInChild, LeavesTheStickAsItWas) {
    const QString stick = qEnvironmentVariable(kStick);
    // Only in the child run of RefusedSaveAs.
    if (stick.isEmpty())
        return;
    QTemporaryDir disk;
    // A name Qt cannot spell, which QTemporaryDir would leave behind, goes too.
    const auto removeDisk = qScopeGuard([&disk] { FolderWalk::removeTree(disk.path()); });
    const struct {
        const char* name;
        // A bouquet file added to the set on this computer's disk.
        QByteArray file;
        // Words of the refusal.
        const char* said;
        // The folder saved into, in the stick; made by the user first.
        const char* target;
        bool madeBefore;
    } cases[] = {
        {"a name in Latin-1", "userbouquet.caf\xe9.tv", "This disk cannot hold the file name",
         "Receivers/New Settings", false},
        {"twins in letter case", "userbouquet.Favourites.tv", "differ only in letter case",
         "Receivers/New Settings", false},
        {"a name in Latin-1, into a folder made before", "userbouquet.caf\xe9.tv",
         "This disk cannot hold the file name", "Made before", true},
    };
    wMain* main = wMain::instance();
    wBouquets* bouquets = bouquetEditorShown(main);
    ASSERT_TRUE(bouquets);
    const QString from = QStringLiteral(FIXTURES_DIR) + "/settings/e2-3360";
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString set = disk.filePath(QString("set%1").arg(n++));
        QDir().mkpath(set);
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + "/" + name, set + "/" + name));
        {
            QFile index(set + "/bouquets.tv");
            ASSERT_TRUE(index.open(QIODevice::Append));
            index.write(indexLine(c.file));
            const QByteArray path = QFile::encodeName(set) + "/" + c.file;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            const QByteArray bouquet = "#NAME Added\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n";
            ASSERT_EQ(::write(fd, bouquet.constData(), size_t(bouquet.size())), ssize_t(bouquet.size()));
            ::close(fd);
        }
        ASSERT_TRUE(openedWithTheButton(bouquets, set));
        ASSERT_TRUE(activateWithFocus(main, bouquets->lbUserBouquet));
        const QString target = stick + "/" + c.target;
        if (c.madeBefore) {
            ASSERT_TRUE(QDir().mkpath(target));
        }
        const auto before = everythingIn(stick);
        const QString defaultBefore = QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), QString());
        messages.clear();
        ASSERT_EQ(saveAsByKeys(main, target), 1);
        ASSERT_EQ(messages.size(), 2) << messages.join("\n---\n").toStdString();
        EXPECT_TRUE(messages.first().contains(c.said)) << messages.first().toStdString();
        EXPECT_EQ(messages.last(), LanguageConstants::kErrorSavingSettings());
        EXPECT_EQ(everythingIn(stick), before) << "the stick changed";
        // The folder opened at the next start is one that is there.
        if (!c.madeBefore) {
            EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), QString()), defaultBefore);
        }
        EXPECT_EQ(BouquetsModule::state().mySettingsFolder, set);
    }
}

} // namespace refused_save_as
} // namespace
