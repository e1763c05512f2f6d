// An IPTV address may carry the provider's login: the list exported to a file, in every format,
// is the owner's alone from the moment the file is made, its temporary included, also where it
// takes the place of a file all could read.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "IptvTestRows.h"
#include "iptv/wIPtvImportExport.h"
#include "platform/sys/PathBytes.h"
#include "support/MadeFiles.h"
#include "support/RestoreOnExit.h"
#include "support/Wait.h"

// Named: a unity build compiles this folder's files together.
namespace iptv_export_private {

int modeOf(const QString& path) {
    struct stat st {};
    return PathBytes::fileStat(path, &st) ? int(st.st_mode & 07777) : -1;
}

TEST(IptvExportPrivate, TheExportedListIsTheOwnersAloneFromItsMaking) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RestoreOnExit restoreSave(wIPtvImportExport::chooseSaveFile());
    RestoreOnExit restoreOpen(wIPtvImportExport::openFile());
    wIPtvImportExport::openFile() = [](const QString&) {};
    QString target;
    wIPtvImportExport::chooseSaveFile() = [&](QWidget*, const QString&) { return target; };
    const struct {
        const char* format;
        const char* file;
        bool oldFileThere; // one an older export or another program left, that all may read
    } cases[] = {
        {"enigma", "userbouquet.iptv.tv", false},
        {"m3u", "iptv.m3u", false},
        {"html", "iptv.html", false},
        {"m3u", "old.m3u", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.file);
        target = dir.filePath(QString::fromLatin1(c.file));
        if (c.oldFileThere) {
            ASSERT_TRUE(PathBytes::writeFile(target, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        }
        IptvTestRows rows;
        rows.add(QStringLiteral("Login TV"),
                 QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//viewer:Secret.9@iptv.example/live:Login TV"),
                 true);
        rows.add(QStringLiteral("Query TV"),
                 QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//iptv.example/get.php?username=viewer&"
                                "password=Secret.9:Query TV"),
                 true);
        MadeFiles made(dir.path());
        ASSERT_TRUE(made.watching());
        QPointer<wIPtvImportExport> w = wIPtvImportExport::instance(&rows);
        w->setFormat(QString::fromLatin1(c.format));
        w->init();
        ASSERT_TRUE(w->bbFileImport1_Action());
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
        const QList<MadeFiles::File> files = made.take();
        EXPECT_FALSE(files.isEmpty()) << "no file was made";
        for (const MadeFiles::File& f : files) {
            SCOPED_TRACE(f.name.toStdString());
            EXPECT_NE(f.atMaking, -1) << "made otherwise than by the program's private writes";
            EXPECT_EQ(MadeFiles::octal(f.atMaking), "600");
        }
        EXPECT_EQ(MadeFiles::octal(modeOf(target)), "600");
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        EXPECT_TRUE(bytes.contains("Secret.9")) << bytes.toStdString();
        // No temporary is left beside the file.
        for (const QString& item : PathBytes::list(dir.path()))
            EXPECT_FALSE(item.startsWith('.')) << item.toStdString();
    }
}

} // namespace iptv_export_private
