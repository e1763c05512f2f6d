// The spinner upload cut off or refused at each of its steps on the emulated receiver: every end
// leaves a whole spinner, the old or the new one, under its name or under the program's own name
// for the old one set aside, and says which; a download then tells what it finds and changes
// nothing, and the next upload puts the old spinner back first where none is in place.
#include "control/LogoFixture.h"

#include "platform/ui/GroupBox.h"

#include <QDir>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThreadPool>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "support/FtpGate.h"
#include "support/HeldChildQuit.h"

namespace {
namespace spinner_upload_cut {

const QString kSkin = QStringLiteral("/usr/share/enigma2/skin_default");
const QStringList kOldFrames{"wait1.png", "wait2.png", "wait3.png", "wait4.png",
                             "wait5.png", "wait6.png", "wait7.png", "wait8.png"};
const QStringList kNewFrames{"wait1.png", "wait2.png", "wait3.png"};

QStringList filesAt(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Every item of the receiver's skin folder, hidden ones too.
QStringList skinItems(const FakeBox& box) {
    return QDir(box.rootPath(kSkin))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class SpinnerUploadCut : public LogoPaneTest {
protected:
    // The FTP commands of the box from the entry on, as "CMD arg".
    static QStringList ftpCommands(const FakeBox& box) {
        QStringList out;
        for (const QJsonObject& e : box.requests("ftp"))
            if (e.contains("cmd") && !e.contains("event"))
                out << e.value("cmd").toString() + " " + e.value("arg").toString();
        return out;
    }
};

TEST_F(SpinnerUploadCut, EveryCutLeavesAWholeSpinnerAndSaysWhich) {
    enum class Stands { Old, New, NoneOldAside, NewOldAside };
    const struct {
        const char* what;
        // The emulator's fault: its option, the FTP command and the path below the skin folder.
        const char* fault;
        Stands stands;
        QStringList told; // parts of the one message; none for an upload that is done
    } cases[] = {
        {"the backup cut off",
         "--ftp-cut-before RETR /spinner/wait3.png",
         Stands::Old,
         {"could not be backed up", "the connection to the receiver was cut",
          "The receiver keeps its spinner."}},
        {"the new frames cut off",
         "--ftp-cut-before STOR /.veltrano-spinner-new/wait2.png",
         Stands::Old,
         {"could not be put on the receiver", "the connection to the receiver was cut",
          "The receiver keeps its spinner."}},
        {"cut as the old one was to go aside",
         "--ftp-cut-before RNTO /.veltrano-spinner-old",
         Stands::Old,
         {"connection to the receiver was lost", "either it still stands", ".veltrano-spinner-old"}},
        {"cut once the old one was aside",
         "--ftp-cut-after RNTO /.veltrano-spinner-old",
         Stands::NoneOldAside,
         {"connection to the receiver was lost", "no spinner in place", ".veltrano-spinner-old",
          "the next upload puts it back first"}},
        {"cut once the new one was in place",
         "--ftp-cut-after RNTO /spinner",
         Stands::NewOldAside,
         {"connection to the receiver was lost", "either the new spinner stands"}},
        {"the new one refused its place",
         "--ftp-refuse-once RNTO /spinner",
         Stands::Old,
         {"could not be replaced", "550", "The receiver keeps its spinner."}},
        {"cut while the old one went",
         "--ftp-cut-before DELE /.veltrano-spinner-old/*",
         Stands::NewOldAside,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList fault = QString(c.fault).split(' ');
        FakeBox box(options(FakeBox::Generation::OpenWebif, {fault[0], fault[1] + ":" + kSkin + fault[2]}));
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        makePane();
        logoReceiver(box);
        const QString spinner = box.rootPath(kSkin + "/spinner");
        const QString aside = box.rootPath(kSkin + "/.veltrano-spinner-old");
        const QByteArray oldFirst = bytes(spinner + "/wait1.png");
        messages.clear();
        questions.clear();
        const QString mine = putThreeFrames();
        ASSERT_TRUE(waitUntil([&box] {
            for (const QJsonObject& e : box.requests("ftp"))
                if (e.value("event").toString() == "cut" || e.value("event").toString() == "refused")
                    return true;
            return false;
        }));

        // What stands, whole, and where.
        switch (c.stands) {
        case Stands::Old:
            EXPECT_EQ(filesAt(spinner), kOldFrames);
            EXPECT_EQ(bytes(spinner + "/wait1.png"), oldFirst);
            break;
        case Stands::New:
        case Stands::NewOldAside:
            EXPECT_EQ(filesAt(spinner), kNewFrames);
            EXPECT_EQ(bytes(spinner + "/wait2.png"), bytes(mine + "/wait2.png"));
            break;
        case Stands::NoneOldAside:
            EXPECT_FALSE(QFileInfo::exists(spinner));
            break;
        }
        if (c.stands == Stands::NoneOldAside) {
            EXPECT_EQ(filesAt(aside), kOldFrames) << "the old spinner is whole aside";
            EXPECT_EQ(bytes(aside + "/wait1.png"), oldFirst);
        }
        // What was said.
        if (c.told.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
            EXPECT_EQ(questions.size(), 2) << "the restart is offered";
        } else {
            ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
            for (const QString& part : c.told)
                EXPECT_TRUE(messages[0].contains(part))
                    << part.toStdString() << " in: " << messages[0].toStdString();
            EXPECT_EQ(questions.size(), 1) << "no restart is offered";
        }

        // A download tells what it finds and changes nothing.
        const QStringList before = skinItems(box);
        messages.clear();
        pane->getSpinnerFromBox();
        settleLogos();
        EXPECT_EQ(skinItems(box), before);
        if (c.stands == Stands::NoneOldAside) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains("The receiver has no spinner in place"))
                << messages[0].toStdString();
            EXPECT_TRUE(messages[0].contains(".veltrano-spinner-old")) << messages[0].toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
            EXPECT_EQ(pane->gbSpinnerInfo->Caption(), "Box spinner");
        }

        // The next upload: the old spinner back first where none stood, then the new one in place,
        // and nothing of the program's left beside it.
        QDir(wControl::receiverBackupFolder(QString())).removeRecursively();
        messages.clear();
        questions.clear();
        const int commandsBefore = int(ftpCommands(box).size());
        putThreeFrames();
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_EQ(filesAt(spinner), kNewFrames);
        EXPECT_EQ(skinItems(box), QStringList{"spinner"});
        const QStringList sent = ftpCommands(box).mid(commandsBefore);
        const qsizetype putBack = sent.indexOf("RNTO " + kSkin + "/spinner");
        qsizetype backup = 0;
        while (backup < sent.size() && !sent[backup].startsWith("RETR "))
            ++backup;
        ASSERT_LT(backup, sent.size()) << "the spinner is backed up";
        if (c.stands == Stands::NoneOldAside) {
            EXPECT_GE(putBack, 0) << sent.join(" | ").toStdString();
            EXPECT_LT(putBack, backup) << "put back before anything else";
            EXPECT_EQ(sent.value(putBack - 1), "RNFR " + kSkin + "/.veltrano-spinner-old");
            const QDir backups(wControl::receiverBackupFolder("Spinner"));
            const QStringList stamps = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            ASSERT_EQ(stamps.size(), 1);
            EXPECT_EQ(filesAt(backups.filePath(stamps[0] + "/spinner")), kOldFrames)
                << "the old spinner put back is the one backed up";
        } else {
            EXPECT_TRUE(sent.mid(0, backup).filter("RNTO ").isEmpty()) << "nothing renamed before the backup";
        }
    }
}

// What the upload cannot read or must not use stops it before anything changes: the skin folder
// unlisted (an old spinner set aside would look absent), or a program's name taken by a link to a
// folder of the user's or by a file (frames sent there, or removed from there, would land in it).
TEST_F(SpinnerUploadCut, AnUnreadFolderOrATakenNameStopsTheUploadAndTouchesNothing) {
    const struct {
        const char* what;
        QStringList boxArgs;
        QString link; // name in the skin folder made a link to the user's folder
        QString file; // name in the skin folder made a plain file
        QString told;
    } cases[] = {
        {"the skin folder unlisted", {"--ftp-refuse-once", "CWD:" + kSkin}, {}, {}, "could not be listed"},
        {"a link under the new frames' name",
         {},
         ".veltrano-spinner-new",
         {},
         "is no folder of this program's"},
        {"a link under the old spinner's name",
         {},
         ".veltrano-spinner-old",
         {},
         "is no folder of this program's"},
        {"a file under the new frames' name",
         {},
         {},
         ".veltrano-spinner-new",
         "is no folder of this program's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBox box(options(FakeBox::Generation::OpenWebif, c.boxArgs));
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        makePane();
        logoReceiver(box);
        const QString spinner = box.rootPath(kSkin + "/spinner");
        const QString users = box.rootPath("/media/hdd/mine");
        ASSERT_TRUE(QDir().mkpath(users));
        ASSERT_TRUE(QFile::copy(spinner + "/wait1.png", users + "/wait1.png"));
        ASSERT_TRUE(QFile::copy(spinner + "/wait2.png", users + "/keep.png"));
        if (!c.link.isEmpty()) {
            ASSERT_TRUE(QFile::link("../../../../media/hdd/mine", box.rootPath(kSkin + "/" + c.link)));
        }
        if (!c.file.isEmpty()) {
            QFile note(box.rootPath(kSkin + "/" + c.file));
            ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            note.write("a user's note");
        }
        const QByteArray oldFirst = bytes(spinner + "/wait1.png");
        const QStringList before = skinItems(box);
        messages.clear();
        putThreeFrames();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(c.told)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith("The receiver keeps its spinner.")) << messages[0].toStdString();
        EXPECT_EQ(filesAt(spinner), kOldFrames);
        EXPECT_EQ(bytes(spinner + "/wait1.png"), oldFirst);
        EXPECT_EQ(skinItems(box), before);
        EXPECT_EQ(filesAt(users), (QStringList{"keep.png", "wait1.png"}));
        EXPECT_EQ(bytes(users + "/wait1.png"), oldFirst);
        const QStringList sent = ftpCommands(box);
        EXPECT_TRUE(sent.filter(QRegularExpression("^(STOR|RNFR|RNTO|DELE|RMD|MKD) ")).isEmpty())
            << sent.join(" | ").toStdString();
    }
}

// A download whose look at the skin folder is refused, where no spinner is in place: it cannot say
// whether an old spinner was set aside, and says so; nothing changes.
TEST_F(SpinnerUploadCut, ADownloadThatCannotListTheFolderSaysWhatIsNotKnown) {
    FakeBox box(options(FakeBox::Generation::OpenWebif, {"--ftp-refuse-once", "CWD:" + kSkin}));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    logoReceiver(box);
    ASSERT_TRUE(
        QDir().rename(box.rootPath(kSkin + "/spinner"), box.rootPath(kSkin + "/.veltrano-spinner-old")));
    const QStringList before = skinItems(box);
    messages.clear();
    pane->getSpinnerFromBox();
    settleLogos();
    ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages[0].contains("The spinner could not be got from the receiver."))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("is not known: the folder \"" + kSkin + "\" could not be listed"))
        << messages[0].toStdString();
    EXPECT_EQ(skinItems(box), before);
}

// The receiver's spinner is a link to a folder of the user's: the new spinner takes its name, and
// the link set aside goes as a link; the folder it pointed to keeps its frames.
TEST_F(SpinnerUploadCut, ASpinnerThatIsALinkGoesAsALinkAndItsFolderStays) {
    FakeBox box(options(FakeBox::Generation::OpenWebif, {}));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    logoReceiver(box);
    const QString spinner = box.rootPath(kSkin + "/spinner");
    const QString users = box.rootPath("/media/hdd/myspinner");
    ASSERT_TRUE(QDir().rename(spinner, users));
    ASSERT_TRUE(QFile::link("../../../../media/hdd/myspinner", spinner));
    const QByteArray oldFirst = bytes(users + "/wait1.png");
    messages.clear();
    questions.clear();
    const QString mine = putThreeFrames();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_FALSE(QFileInfo(spinner).isSymLink());
    EXPECT_EQ(filesAt(spinner), kNewFrames);
    EXPECT_EQ(bytes(spinner + "/wait2.png"), bytes(mine + "/wait2.png"));
    EXPECT_EQ(skinItems(box), QStringList{"spinner"});
    EXPECT_EQ(filesAt(users), kOldFrames);
    EXPECT_EQ(bytes(users + "/wait1.png"), oldFirst);
}

// A frame too large to pass the emulator's hold at once: noise does not compress.
void writeNoiseFrame(const QString& path) {
    QImage i(300, 300, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            i.setPixel(x, y, random.generate());
    ASSERT_TRUE(i.save(path, "PNG"));
    ASSERT_GT(QFileInfo(path).size(), 100 * 1024);
}

// The program ended (killed, or told to quit) while the upload waits at each of its steps: the
// receiver keeps a whole spinner, the old one in place or set aside; a download tells what it
// finds, and the next upload finishes, leaving only the new spinner.
TEST_F(SpinnerUploadCut, AProgramEndedAtEachStepLeavesAWholeSpinnerThatTheNextRunFinishes) {
    const struct {
        const char* what;
        QStringList hold;
        bool aside; // the old spinner set aside, none in place
    } steps[] = {
        {"backing up", {"--ftp-hold", kSkin + "/spinner/wait3.png"}, false},
        {"sending the new frames", {"--ftp-hold", kSkin + "/.veltrano-spinner-new/wait2.png"}, false},
        {"setting the old one aside", {"--ftp-hold-rename", "1"}, false},
        {"putting the new one in place", {"--ftp-hold-rename", "2"}, true},
    };
    for (const int signal : {SIGKILL, SIGTERM}) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(signal == SIGKILL ? "SIGKILL at " : "SIGTERM at ") + step.what);
            const QString release = temp.filePath("release");
            QFile::remove(release);
            FakeBox box(
                options(FakeBox::Generation::OpenWebif, step.hold + QStringList{"--ftp-release", release}));
            ASSERT_TRUE(box.started()) << box.errorString().toStdString();
            makePane();
            logoReceiver(box);
            const QString spinner = box.rootPath(kSkin + "/spinner");
            const QString aside = box.rootPath(kSkin + "/.veltrano-spinner-old");
            ASSERT_NO_FATAL_FAILURE(writeNoiseFrame(spinner + "/wait3.png"));
            const QByteArray oldThird = bytes(spinner + "/wait3.png");
            const QString mine = temp.filePath("mine");
            QDir(mine).removeRecursively();
            writeFrames(mine, {1, 2, 3});
            ASSERT_NO_FATAL_FAILURE(writeNoiseFrame(mine + "/wait2.png"));
            folder = mine;
            pane->OpenSpinnerFolderDialog();
            ASSERT_EQ(pane->myPNGs.size(), 3);

            ToolJobs::waitForIdle();
            ASSERT_NO_FATAL_FAILURE(endChildOnceHeld(
                signal, [&] { pane->PutSpinnerToBox(); },
                [&] {
                    pane = nullptr;
                    window.reset();
                },
                [&] { return FtpGate::held(box) > 0; }));
            ASSERT_TRUE(QFile(release).open(QIODevice::WriteOnly));

            // A whole spinner: the old one in place, or set aside with none in place.
            const QString whole = step.aside ? aside : spinner;
            EXPECT_EQ(filesAt(whole), kOldFrames);
            EXPECT_EQ(bytes(whole + "/wait3.png"), oldThird);
            EXPECT_EQ(QFileInfo::exists(spinner), !step.aside);

            // A download tells what it finds and changes nothing.
            const QStringList before = skinItems(box);
            messages.clear();
            pane->getSpinnerFromBox();
            settleLogos();
            EXPECT_EQ(skinItems(box), before);
            if (step.aside) {
                ASSERT_EQ(messages.size(), 1);
                EXPECT_TRUE(messages[0].contains("The receiver has no spinner in place"))
                    << messages[0].toStdString();
            } else {
                EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
            }

            // The next upload finishes: the new spinner in place, nothing of the program's beside it.
            QDir(wControl::receiverBackupFolder(QString())).removeRecursively();
            messages.clear();
            folder = mine; // the download showed the receiver's spinner
            pane->OpenSpinnerFolderDialog();
            pane->PutSpinnerToBox();
            settleLogos();
            EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
            EXPECT_EQ(filesAt(spinner), kNewFrames);
            EXPECT_EQ(bytes(spinner + "/wait2.png"), bytes(mine + "/wait2.png"));
            EXPECT_EQ(skinItems(box), QStringList{"spinner"});
            if (HasFailure())
                return;
        }
    }
}

} // namespace spinner_upload_cut
} // namespace
