// File › Save As, pressed as the user presses it in the running program, of a set whose bouquet
// file is named in Latin-1 (as an older PC tool names it), onto an exFAT stick, which holds only
// names in UTF-8: the user reads in words that the stick cannot hold that name and what to do,
// and the stick is as it was. Once that bouquet is gone, Save As into a new folder of the stick
// saves and says nothing. The stick is mounted in a namespace of a child; the program runs in a
// run of this binary started there.
#include "SavesByKey.h"
#include "core/LanguageConstants.h"
#include "platform/sys/FolderWalk.h"
#include "support/Focus.h"
#include "ui/DropOnRowListbox.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The stick's root, set in the child run.
const char kUtf8Stick[] = "VELTRANO_UTF8_STICK";

const QByteArray kLatin1Bouquet = "userbouquet.caf\xe9.tv";

TEST(SaveANameTheStickCannotHold, SaysSoInWordsAndLeavesTheStickAsItWas) {
    if (qEnvironmentVariableIsSet(kUtf8Stick))
        return;
    expectPassedOnCaseBlindStick(kUtf8Stick, "SaveANameTheStickCannotHoldInChild.*");
}

class SaveANameTheStickCannotHoldInChild : public AppWithReceiver {};

TEST_F(SaveANameTheStickCannotHoldInChild, SavesAsUntilTheNameIsGone) {
    const QString stick = qEnvironmentVariable(kUtf8Stick);
    // Only in the child run of SaveANameTheStickCannotHold.
    if (stick.isEmpty())
        return;
    // The set on this computer's disk, with a bouquet whose file is named in Latin-1.
    QTemporaryDir disk;
    // A name Qt cannot spell, which QTemporaryDir would leave behind, goes too.
    const auto removeDisk = qScopeGuard([&disk] { FolderWalk::removeTree(disk.path()); });
    const QString set = disk.filePath("set");
    QDir().mkpath(set);
    const QString from = QStringLiteral(FIXTURES_DIR) + "/settings/e2-3360";
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, set + "/" + name));
    {
        QFile index(set + "/bouquets.tv");
        ASSERT_TRUE(index.open(QIODevice::Append));
        index.write("#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + kLatin1Bouquet +
                    "\" ORDER BY bouquet\n");
        const QByteArray path = QFile::encodeName(set) + "/" + kLatin1Bouquet;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray bouquet = "#NAME Caf\xe9\n#SERVICE 1:0:1:6D66:437:1:C00000:0:0:0:\n";
        ASSERT_EQ(::write(fd, bouquet.constData(), size_t(bouquet.size())), ssize_t(bouquet.size()));
        ::close(fd);
    }
    // An older set in a folder of the stick.
    const QString older = stick + "/Older";
    QDir().mkpath(older);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, older + "/" + name));

    wMain* main = wMain::instance();
    wBouquets* bouquets = bouquetEditorShown(main);
    ASSERT_TRUE(bouquets);
    ASSERT_TRUE(openedWithTheButton(bouquets, set));
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    DropOnRowListbox* list = bouquets->lbUserBouquet;
    ASSERT_EQ(list->Cell(list->ListCount() - 1, 0), QString("Caf") + QChar(0xDCE9));
    ASSERT_TRUE(activateWithFocus(main, list));

    // Onto the stick's root (saved file by file there: it is a mount point), and over the older
    // set in its folder (a new folder swapped in), which the user is asked about and says Yes.
    const QString replaceOlder = "\"Older\" already holds a settings set.\nDo you want to replace it?";
    answers.insert(replaceOlder, QMessageBox::Yes);
    const auto before = everythingIn(stick);
    for (const QString& target : {stick, older}) {
        SCOPED_TRACE(target.toStdString());
        messages.clear();
        ASSERT_EQ(saveAsByKeys(main, target), 1);
        if (target == older) {
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_EQ(messages.takeFirst(), replaceOlder);
        }
        ASSERT_EQ(messages.size(), 2) << messages.join("\n---\n").toStdString();
        const QString& why = messages.first();
        EXPECT_TRUE(why.contains("This disk cannot hold the file name \"userbouquet.caf"))
            << why.toStdString();
        EXPECT_TRUE(why.contains("takes only file names in UTF-8")) << why.toStdString();
        EXPECT_TRUE(why.contains("Save the set onto another disk")) << why.toStdString();
        EXPECT_TRUE(
            why.contains("copy the bouquet, paste it into the bouquet list (the copy gets a file name in "
                         "UTF-8) and remove the old one"))
            << why.toStdString();
        EXPECT_EQ(messages.last(), LanguageConstants::kErrorSavingSettings());
        EXPECT_EQ(everythingIn(stick), before) << "the stick changed";
        EXPECT_EQ(BouquetsModule::state().mySettingsFolder, set);
    }

    // As the message says: the bouquet copied and pasted, which gives the copy a new file name,
    // and the old one removed. Then Save As into a new folder of the stick saves and says nothing.
    const int count = list->ListCount();
    list->clearSelection();
    list->setListIndex(count - 1);
    settle();
    QTest::keyClick(main->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(main->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTest::mouseMove(main->windowHandle());
    settle();
    ASSERT_EQ(list->ListCount(), count + 1);
    ASSERT_EQ(list->Cell(count, 0), QString("Caf") + QChar(0xDCE9));
    list->clearSelection();
    list->setListIndex(count - 1);
    QTest::mouseClick(bouquets->bbRemoveUserBouquet, Qt::LeftButton);
    settle();
    ASSERT_EQ(list->ListCount(), count);
    ASSERT_TRUE(activateWithFocus(main, list));
    messages.clear();
    const QString fresh = stick + "/New Settings";
    ASSERT_EQ(saveAsByKeys(main, fresh), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n---\n").toStdString();
    EXPECT_EQ(BouquetsModule::state().mySettingsFolder, fresh);
    for (const char* file : {"lamedb", "bouquets.tv", "bouquets.radio", "userbouquet.favourites.tv"})
        EXPECT_TRUE(QFileInfo(fresh + "/" + file).isFile()) << file;
    EXPECT_EQ(QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"New Settings", "Older"}));
    // The copy is there, under its new name, with what the bouquet held.
    QFile index(fresh + "/bouquets.tv");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray lines = index.readAll();
    EXPECT_FALSE(lines.contains(kLatin1Bouquet)) << lines.toStdString();
    bool copied = false;
    for (const QString& name : QDir(fresh).entryList({"userbouquet.*.tv"}, QDir::Files)) {
        QFile f(fresh + "/" + name);
        if (f.open(QIODevice::ReadOnly) &&
            f.readAll().startsWith("#NAME Caf\xe9\n#SERVICE 1:0:1:6D66:437:1:C00000"))
            copied = lines.contains(name.toUtf8());
    }
    EXPECT_TRUE(copied) << "the copy of the bouquet is not in the set";
}

} // namespace
