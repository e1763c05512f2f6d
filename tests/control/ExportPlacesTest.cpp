// Saving a boot logo or a spinner touches nothing but the file or folder the user chose: what
// lies beside it (a browser's download in progress named "<name>.part", folders named like the
// choice plus ".part" or ".old") stays as it was, and a link chosen stays a link to what it names.
#include "control/LogoFixture.h"

#include "control/LogoTools.h"
#include "platform/sys/PathBytes.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Every name in the folder, hidden ones included, sorted.
QStringList allNamesIn(const QString& folder) {
    QStringList names = PathBytes::list(folder);
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST_F(LogoPaneTest, ExportsLeaveWhatLiesBesideTheirTarget) {
    ReceiverInfo e2;
    e2.enigma2 = true;
    openWhiteBootlogo(e2);
    ASSERT_NO_FATAL_FAILURE(openThreeFrames());
    const struct {
        const char* what;
        const char* name;
        std::function<void()> save;
        std::function<bool(const QString& file)> made;
    } exports[] = {
        {"logo", "bootlogo.mvi", [this] { pane->SaveBootlogoAsMvi("bootlogo.mvi"); },
         [](const QString& file) {
             return LogoTools::run("ffprobe",
                                   {"-v", "error", "-f", "mpegvideo", "-show_entries", "stream=codec_name",
                                    "-of", "csv=p=0", file},
                                   60000)
                 .output.startsWith("mpeg2video");
         }},
        {"spinner", "frames.gif", [this] { pane->SaveSpinnerGif(); },
         [](const QString& file) {
             return LogoTools::run("gifsicle", {"--info", file}, 60000).output.contains("3 images");
         }},
    };
    for (const auto& e : exports) {
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(e.what) + (replacing ? ", over an older one" : ", new"));
            const QString place = temp.filePath(QString("%1 %2").arg(e.what).arg(replacing));
            const QString target = place + "/" + e.name;
            writeText(target + ".part", "a download under way");
            if (replacing)
                writeText(target, "older");
            saveTo = target;
            e.save();
            settleLogos();
            EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
            EXPECT_TRUE(e.made(target));
            EXPECT_EQ(contentOf(target + ".part"), "a download under way");
            EXPECT_EQ(allNamesIn(place), QStringList({e.name, QString(e.name) + ".part"}));
        }
    }
}

// The spinner saved as a folder: a new one, over a folder, over a file, through a link to a
// folder and through a link to nothing. Only the target changes; folders named like it with
// ".part" or ".old" stay, and a link stays a link whose folder now holds the frames.
TEST_F(LogoPaneTest, ASpinnerFolderSavedReplacesOnlyItsTarget) {
    makePane();
    ASSERT_NO_FATAL_FAILURE(openThreeFrames());
    const QStringList framesSaved{"wait1.png", "wait2.png", "wait3.png"};
    enum class There { Nothing, Folder, File, LinkToFolder, LinkToNothing };
    const struct {
        const char* what;
        There there;
    } cases[] = {
        {"new", There::Nothing},
        {"over a folder", There::Folder},
        {"over a file", There::File},
        {"through a link to a folder", There::LinkToFolder},
        {"through a link to nothing", There::LinkToNothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString place = temp.filePath(QString("saves/%1").arg(c.what));
        const QString target = place + "/busy";
        const QString real = place + "/real";
        writeText(target + ".part/wait1.png", "the user's");
        writeText(target + ".old/notes.txt", "the user's too");
        QStringList expected{"busy", "busy.old", "busy.part"};
        switch (c.there) {
        case There::Nothing:
            break;
        case There::Folder:
            writeFrames(target, {7, 8});
            writeText(target + "/notes.txt", "old");
            break;
        case There::File:
            writeText(target, "a file of that name");
            break;
        case There::LinkToFolder:
            writeFrames(real, {7});
            writeText(real + "/notes.txt", "old");
            [[fallthrough]];
        case There::LinkToNothing:
            ASSERT_TRUE(QFile::link("real", target));
            expected << "real";
            break;
        }
        saveTo = target;
        pane->SaveSpinnerFolder();
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        const bool throughLink = c.there == There::LinkToFolder || c.there == There::LinkToNothing;
        const QString saved = throughLink ? real : target;
        EXPECT_EQ(QFileInfo(target).isSymLink(), throughLink) << "the link is kept, and none is made";
        if (throughLink) {
            EXPECT_EQ(QFileInfo(target).symLinkTarget(), real);
        }
        EXPECT_TRUE(QFileInfo(saved).isDir());
        EXPECT_EQ(allNamesIn(saved), framesSaved) << "exactly the spinner's frames";
        EXPECT_EQ(contentOf(saved + "/wait2.png"), contentOf(folder + "/wait2.png"));
        EXPECT_EQ(allNamesIn(place), expected) << "nothing left or taken beside it";
        EXPECT_EQ(allNamesIn(target + ".part"), QStringList{"wait1.png"});
        EXPECT_EQ(contentOf(target + ".part/wait1.png"), "the user's");
        EXPECT_EQ(contentOf(target + ".old/notes.txt"), "the user's too");
    }
    EXPECT_EQ(pane->SpinnerFolder, wControl::spinnerWorkFolder());
    EXPECT_EQ(allNamesIn(pane->SpinnerFolder), framesSaved) << "the work folder stays as it was";
}
