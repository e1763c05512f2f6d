// The case key of names against the up-case table that mkfs.exfat writes onto a new disk, the
// table by which an exFAT stick takes two names for one file.
#include "platform/sys/FolderWalk.h"
#include "support/CaseBlindDisk.h"
#include "support/MachineSkips.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace {

quint32 le32(const QByteArray& disk, qsizetype at) {
    return qFromLittleEndian<quint32>(disk.constData() + at);
}

// The up-case table of an exFAT image, one capital for each of the 65536 code units; empty when
// the image holds none.
std::vector<char16_t> upcaseTableOf(const QByteArray& disk) {
    const qsizetype sector = qsizetype(1) << quint8(disk[108]);
    const qsizetype cluster = sector << quint8(disk[109]);
    const qsizetype fat = le32(disk, 80) * sector;
    const qsizetype heap = le32(disk, 88) * sector;
    // A file's bytes through its chain in the FAT.
    const auto bytesOf = [&](quint32 first) {
        QByteArray out;
        for (quint32 c = first; c >= 2 && c < 0xFFFFFFF7 && out.size() < disk.size();
             c = le32(disk, fat + c * 4))
            out += disk.mid(heap + (c - 2) * cluster, cluster);
        return out;
    };
    const QByteArray root = bytesOf(le32(disk, 96));
    for (qsizetype at = 0; at + 32 <= root.size(); at += 32) {
        if (quint8(root[at]) != 0x82)
            continue;
        const QByteArray table =
            bytesOf(le32(root, at + 20)).left(qFromLittleEndian<quint64>(root.constData() + at + 24));
        std::vector<char16_t> upper;
        for (qsizetype i = 0; i + 1 < table.size() && upper.size() < 0x10000; i += 2) {
            const char16_t w = qFromLittleEndian<quint16>(table.constData() + i);
            // 0xFFFF and a count: that many code units that are their own capitals.
            if (w == 0xFFFF && i + 3 < table.size()) {
                const quint16 run = qFromLittleEndian<quint16>(table.constData() + i + 2);
                for (quint16 k = 0; k < run; ++k)
                    upper.push_back(char16_t(upper.size()));
                i += 2;
            } else {
                upper.push_back(w);
            }
        }
        while (upper.size() < 0x10000)
            upper.push_back(char16_t(upper.size()));
        return upper;
    }
    return {};
}

} // namespace

// Each code unit of the first plane upper-cased alone is what the stick's table makes of it:
// Georgian and Cherokee small letters, the Greek beta symbol and the like are their own
// capitals there, and the Greek letters with ypogegrammeni have theirs.
TEST(ExfatUpcase, KeyOfEachLetterIsTheCapitalOfTheTableMkfsWrites) {
    SKIP_WITHOUT_INSTALLED_PART(CaseBlindDisk::programsMissing());
    QTemporaryDir dir;
    const QString image = dir.filePath("stick.img");
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(8 << 20));
    }
    QString mkfs = QStandardPaths::findExecutable("mkfs.exfat");
    if (mkfs.isEmpty())
        mkfs = QStandardPaths::findExecutable("mkfs.exfat", {"/usr/sbin", "/sbin"});
    QProcess p;
    p.start(mkfs, {image});
    ASSERT_TRUE(p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << p.readAllStandardError().toStdString();
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<char16_t> upper = upcaseTableOf(f.readAll());
    ASSERT_EQ(upper.size(), 0x10000u) << "no up-case table on the image";
    QStringList wrong;
    for (char32_t c = 0; c < 0x10000; ++c) {
        const QString key = FolderWalk::toUpper(QString(QChar(char16_t(c))));
        if (key != QString(QChar(upper[c])))
            wrong << QStringLiteral("U+%1 -> U+%2 (table U+%3)")
                         .arg(uint(c), 4, 16, QChar('0'))
                         .arg(uint(key.at(0).unicode()), 4, 16, QChar('0'))
                         .arg(uint(upper[c]), 4, 16, QChar('0'));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " differ: " << wrong.mid(0, 40).join(", ").toStdString();
}
