// An entry of the swap journal names a folder; it is no proof that what lies beside that folder was
// left by a swap of this program. A start that finds an entry it did not write (made by hand, or by
// another program) must not rename or remove folders of the user's that only look like a swap's.
#include "channels/FolderSwap.h"
#include "platform/sys/PathBytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}

// A whole entry written as a hand would write it: no swap of this program took place. The
// earlier form named the folder only; the present one also names the old folder's place aside,
// here one that the user's folders below do not have.
QByteArray handMadeEntry(const QString& target, bool presentForm) {
    const QByteArray path = QFile::encodeName(target);
    QByteArray bytes(presentForm ? "veltrano swap 2\n" : "veltrano swap 1\n");
    char size[4];
    qToBigEndian<quint32>(quint32(path.size()), size);
    bytes.append(size, 4);
    bytes.append(path);
    if (presentForm)
        bytes.append("zzzzzz");
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    return bytes;
}

TEST(SwapJournalHandMadeEntry, AStartLeavesFoldersItsSwapDidNotMakeAlone) {
    for (const bool presentForm : {false, true}) {
        SCOPED_TRACE(presentForm ? "present form" : "earlier form");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        struct ConfigDir {
            QByteArray saved = qgetenv("VELTRANO_CONFIG_DIR");
            ~ConfigDir() { qputenv("VELTRANO_CONFIG_DIR", saved); }
        } restore;
        qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));

        // The user's own folders, named like a swap's halves, beside a name that holds nothing.
        const QString place = dir.filePath("notes/victim");
        const QString old = dir.filePath("notes/.victim.old-abc123");
        const QString saving = dir.filePath("notes/.victim.saving-abc123");
        ASSERT_TRUE(QDir().mkpath(old));
        ASSERT_TRUE(QDir().mkpath(saving));
        ASSERT_TRUE(writeBytes(old + "/notes.txt", "user's own"));
        ASSERT_TRUE(writeBytes(saving + "/notes.txt", "user's other"));
        ASSERT_TRUE(QDir().mkpath(FolderSwap::swapJournalFolder()));
        ASSERT_TRUE(
            writeBytes(FolderSwap::swapJournalFolder() + "/swap-victim", handMadeEntry(place, presentForm)));

        FolderSwap::recoverNotedSwaps();

        EXPECT_FALSE(PathBytes::exists(place)) << "a folder of the user's was renamed";
        EXPECT_EQ(readBytes(old + "/notes.txt"), QByteArray("user's own"));
        EXPECT_EQ(readBytes(saving + "/notes.txt"), QByteArray("user's other"))
            << "a folder of the user's was removed";
    }
}

} // namespace
