// The fatal-error window keeps its report where a disk or a name gets in the way: on a full disk
// (when the report is first kept, and when it is completed), and in a home folder whose name is
// not UTF-8. The line under the window says what became of it, and no file holds part of a
// report.
#include "FatalWindowFixture.h"

#include "core/GlobalsFiles.h"
#include "layout/OwnTmpfsRun.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Label.h"
#include "support/ByteNames.h"
#include "support/FullDisk.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "ui/wFatalError.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The documents folder on the full disk, set in the child run.
const char kFullDocuments[] = "VELTRANO_FULL_DOCUMENTS";

// A run of the fatal-error window without a support address: dpkg-query answers once go() is
// called, and VLC names a version long enough that the completed report needs more room on the
// disk than the one kept first.
class KeptReportRun : public FatalWindowFixture {
protected:
    // A stand-in dpkg-query and VLC of their own (VLC's version is kept per program).
    void standIns() {
        bin = std::make_unique<QTemporaryDir>();
        TestScript::write(bin->filePath("dpkg-query"), "while [ ! -e '" + bin->filePath("go").toUtf8() +
                                                           "' ]; do /bin/sleep 0.05; done\nexit 1\n");
        qputenv("PATH", QFile::encodeName(bin->path()));
        Globals::state().VlcPath = TestScript::write(
            bin->filePath("vlc"), "printf 'VLC media player 3.0.99%s Vetinari\\n' \"$(/usr/bin/head -c 12000 "
                                  "/dev/zero | /usr/bin/tr '\\0' 9)\"\n");
    }
    void go() { QFile(bin->filePath("go")).open(QIODevice::WriteOnly); }
    // The report asked for with a click on the window's line; what the line says then.
    QString clickForTheReport() {
        showWindow();
        QTest::mouseClick(window->lError, Qt::LeftButton);
        return window->lError->Text();
    }
    // What the line says once every answer came and the report was completed.
    QString completed() {
        if (!waitUntil([&] { return window && window->lError->Text().contains("Please send it to"); }))
            return "<not completed>";
        return window->lError->Text();
    }
    // The path the line names. (No regular expression: a name's kept bytes are no UTF-16 it takes.)
    static QString savedAs(const QString& told) {
        const QString before = QStringLiteral("saved as \"");
        const qsizetype from = told.indexOf(before);
        const qsizetype to = from < 0 ? -1 : told.indexOf('"', from + before.size());
        return to < 0 ? QString() : told.mid(from + before.size(), to - from - before.size());
    }
    static QByteArray contents(const QString& path) { return ByteNames::readFile(PathBytes::encode(path)); }
    static QStringList namesIn(const QString& folder) {
        QStringList names = PathBytes::list(folder);
        names.sort();
        return names;
    }
};

} // namespace

TEST(KeptReportOnAFullDisk, SaysWhatWasKeptAndLeavesNoPartOfAReport) {
    if (qEnvironmentVariableIsSet(kFullDocuments))
        return;
    QTemporaryDir tmp;
    const QString documents = tmp.filePath("home/Documents");
    QDir().mkpath(documents);
    expectPassedOnOwnTmpfs(documents, kFullDocuments, "KeptReportOnAFullDiskInChild.*", 1);
}

using KeptReportOnAFullDiskInChild = KeptReportRun;

// The documents folder is a disk of its own. Full at the click, no file is kept and the line says
// why; full once the answers came, the file keeps the report as it was first kept, whole, and the
// line says so. The clipboard holds the whole report either way.
TEST_F(KeptReportOnAFullDiskInChild, ClicksAndReadsWhatTheLineSays) {
    const QString documents = qEnvironmentVariable(kFullDocuments);
    // Only in the child run of KeptReportOnAFullDisk.
    if (documents.isEmpty())
        return;
    qputenv("HOME", QFile::encodeName(QFileInfo(documents).path()));
    const QString full = PathBytes::errorText(ENOSPC);
    for (const bool fullAtTheClick : {true, false}) {
        SCOPED_TRACE(fullAtTheClick ? "full at the click" : "full when the report is completed");
        standIns();
        if (fullAtTheClick) {
            ASSERT_TRUE(FullDisk::fill(documents));
        }
        const QString first = clickForTheReport();
        const QString path = savedAs(first);
        ASSERT_FALSE(path.isEmpty()) << first.toStdString();
        EXPECT_EQ(QFileInfo(path).path(), documents);
        const QByteArray kept = QGuiApplication::clipboard()->text().toUtf8();
        if (fullAtTheClick) {
            EXPECT_EQ(first, "The report is on the clipboard; it could not be saved as \"" + path + "\" (" +
                                 full + ").");
        } else {
            EXPECT_EQ(first, "The report is on the clipboard and saved as \"" + path + "\".");
            EXPECT_EQ(contents(path), kept);
            ASSERT_TRUE(FullDisk::fill(documents));
        }
        go();
        const QString told = completed();
        const QString whole = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(whole.contains("VLC Version: 3.0.9999999")) << whole.left(2000).toStdString();
        if (fullAtTheClick) {
            EXPECT_TRUE(told.startsWith(first + " Please send it to ")) << told.toStdString();
            EXPECT_EQ(namesIn(documents), QStringList{".filler"});
        } else {
            EXPECT_TRUE(told.startsWith("The report is on the clipboard and saved as \"" + path +
                                        "\", but only as it was first kept: the full report could not be "
                                        "written (" +
                                        full + "). Please send it to "))
                << told.toStdString();
            EXPECT_EQ(contents(path), kept);
            EXPECT_EQ(namesIn(documents), QStringList({".filler", QFileInfo(path).fileName()}));
        }
        window->close();
        for (const QString& name : namesIn(documents))
            ASSERT_TRUE(PathBytes::remove(documents + "/" + name));
    }
}

// The user moves or removes the kept report before it is complete: the line no longer says it is
// saved where it was; a moved report is completed where it went.
TEST_F(KeptReportRun, AReportMovedOrRemovedBeforeItIsCompleteIsNotSaidToBeSaved) {
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "removed");
        standIns();
        const QString first = clickForTheReport();
        const QString path = savedAs(first);
        ASSERT_FALSE(path.isEmpty()) << first.toStdString();
        const QString other = path + ".moved";
        if (moved) {
            ASSERT_TRUE(QFile::rename(path, other));
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        go();
        const QString told = completed();
        EXPECT_TRUE(told.startsWith("The report is on the clipboard; \"" + path +
                                    "\" was moved or removed before the report was complete, so it is not "
                                    "saved there."))
            << told.toStdString();
        EXPECT_FALSE(QFile::exists(path));
        if (moved) {
            EXPECT_EQ(contents(other), QGuiApplication::clipboard()->text().toUtf8());
            QFile::remove(other);
        }
        window->close();
    }
}

// The home folder's name is not UTF-8, so Qt finds no documents folder in it: the report is kept
// in the home folder as the disk spells it, also where a report of the same second is there
// already, and is completed in the same file.
TEST_F(KeptReportRun, AHomeFolderWhoseNameIsNotUtf8KeepsTheReport) {
    const QByteArray homeBytes = QFile::encodeName(home.path()) + "/h\xe9me";
    ASSERT_EQ(::mkdir(homeBytes.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((homeBytes + "/Documents").constData(), 0700), 0);
    const QString byteHome = PathBytes::decode(homeBytes);
    const auto removeIt = qScopeGuard([&] { FolderWalk::removeTree(byteHome); });
    qputenv("HOME", homeBytes);
    for (const bool sameSecond : {false, true}) {
        SCOPED_TRACE(sameSecond ? "a report of the same second is there" : "the first report");
        standIns();
        QStringList before;
        if (sameSecond) {
            // One for each second the click may come in.
            const QDateTime now = QDateTime::currentDateTime();
            for (int s = -1; s < 120; ++s) {
                const QString name =
                    Globals::SafeFileName("Veltrano error report " +
                                          now.addSecs(s).toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"))) +
                    ".txt";
                ASSERT_TRUE(ByteNames::writeFile(homeBytes + "/" + PathBytes::encode(name), "another"));
                before << name;
            }
        }
        const QString first = clickForTheReport();
        const QString path = savedAs(first);
        EXPECT_EQ(first, "The report is on the clipboard and saved as \"" + path + "\".");
        EXPECT_EQ(QFileInfo(path).path(), byteHome);
        EXPECT_EQ(path.endsWith("_01.txt"), sameSecond) << path.toStdString();
        EXPECT_EQ(contents(path), QGuiApplication::clipboard()->text().toUtf8());
        struct stat st {};
        ASSERT_TRUE(PathBytes::linkStat(path, &st));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        go();
        const QString told = completed();
        EXPECT_TRUE(told.startsWith(first + " Please send it to ")) << told.toStdString();
        EXPECT_EQ(contents(path), QGuiApplication::clipboard()->text().toUtf8());
        EXPECT_TRUE(contents(path).contains("VLC Version: 3.0.9999"));
        if (sameSecond) {
            for (const QString& name : before)
                EXPECT_EQ(contents(byteHome + "/" + name), "another") << name.toStdString();
        }
        window->close();
        ASSERT_TRUE(PathBytes::remove(path));
    }
}
