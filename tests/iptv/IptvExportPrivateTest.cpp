// An IPTV address may carry the provider's login, in forms no pattern can tell from any address
// ("/live/USER/PASS/1.ts"): a list exported to a new file in any format is the owner's alone from
// the moment the file is made, its temporary included, whatever the umask. A file that is there
// already keeps the mode the user gave it (a playlist that a web server reads stays readable there).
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

TEST(IptvExportPrivate, ANewExportIsTheOwnersAloneAndAFileThereKeepsItsMode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RestoreOnExit restoreSave(wIPtvImportExport::chooseSaveFile());
    RestoreOnExit restoreOpen(wIPtvImportExport::openFile());
    wIPtvImportExport::openFile() = [](const QString&) {};
    QString target;
    wIPtvImportExport::chooseSaveFile() = [&](QWidget*, const QString&) { return target; };
    const QString withUser =
        QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//viewer:Secret.9@iptv.example/live:Login TV");
    const QString inQuery = QStringLiteral(
        "4097:0:1:0:0:0:0:0:0:0:http%3a//iptv.example/get.php?username=viewer&password=Secret.9:Query TV");
    const QString plain = QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//iptv.example/live/1.ts:Plain TV");
    const QString inPath =
        QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//iptv.example:8080/live/viewer/Secret.9/1.ts:Path TV");
    const struct {
        const char* format;
        const char* file;
        QStringList references;
        mode_t mask;
        int before; // the mode of a file an older export or another program left, -1 for none
        int expected;
    } cases[] = {
        {"enigma", "userbouquet.iptv.tv", {withUser, plain}, 022, -1, 0600},
        {"m3u", "iptv.m3u", {withUser}, 022, -1, 0600},
        {"m3u", "query.m3u", {inQuery}, 022, -1, 0600},
        {"html", "iptv.html", {plain, inQuery}, 0, -1, 0600},
        {"m3u", "old.m3u", {withUser}, 077, 0644, 0644},
        {"enigma", "userbouquet.path.tv", {inPath}, 022, -1, 0600},
        {"m3u", "path.m3u", {inPath, plain}, 0, -1, 0600},
        {"html", "path.html", {inPath}, 022, -1, 0600},
        {"enigma", "userbouquet.plain.tv", {plain}, 022, -1, 0600},
        {"m3u", "plain.m3u", {plain}, 027, -1, 0600},
        {"html", "plain.html", {plain}, 022, -1, 0600},
        {"m3u", "old path.m3u", {inPath}, 077, 0640, 0640},
        {"m3u", "old plain.m3u", {plain}, 077, 0664, 0664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.file);
        target = dir.filePath(QString::fromLatin1(c.file));
        if (c.before >= 0) {
            ASSERT_TRUE(PathBytes::writeFile(target, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(c.before)), 0);
        }
        IptvTestRows rows;
        for (const QString& reference : c.references)
            rows.add(reference.section(QLatin1Char(':'), -1), reference, true);
        MadeFiles made(dir.path(), c.mask);
        ASSERT_TRUE(made.watching());
        QPointer<wIPtvImportExport> w = wIPtvImportExport::instance(&rows);
        w->setFormat(QString::fromLatin1(c.format));
        w->init();
        ASSERT_TRUE(w->bbFileImport1_Action());
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
        const QList<MadeFiles::File> files = made.take();
        EXPECT_FALSE(files.isEmpty()) << "no file was made";
        // No file is wider at its making than it ends up.
        for (const MadeFiles::File& f : files) {
            SCOPED_TRACE(f.name.toStdString());
            EXPECT_NE(f.atMaking, -1) << "made otherwise than by the program's saves";
            EXPECT_EQ(f.atMaking & ~c.expected, 0) << MadeFiles::octal(f.atMaking);
        }
        EXPECT_EQ(MadeFiles::octal(modeOf(target)), MadeFiles::octal(c.expected));
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        EXPECT_TRUE(bytes.contains("iptv.example")) << bytes.toStdString();
        // No temporary is left beside the file.
        for (const QString& item : PathBytes::list(dir.path()))
            EXPECT_FALSE(item.startsWith('.')) << item.toStdString();
    }
}

} // namespace iptv_export_private
