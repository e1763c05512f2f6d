// Every file the program writes that holds a secret (a password, a login, a key) or a log of its
// own is the owner's alone from the moment it is made, its temporary included: under a umask that
// takes nothing away, no file is ever made wider and narrowed afterwards, when another user could
// have opened it already and would read through that descriptor what is written after. A file
// the user names keeps the mode they gave it; made new, it follows their umask unless it holds a
// login, or is a log that may show one.
#include "AppFixture.h"

#include "control/TelnetDisplay.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsLog.h"
#include "mainwindow/ChannelLogger.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "platform/ui/PushButton.h"
#include "receiver/BoxProfileFile.h"
#include "receiver/ReceiverCertificates.h"
#include "streaming/wStreamURL.h"
#include "support/MadeFiles.h"
#include "support/RestoreOnExit.h"
#include "support/TestMenuBar.h"
#include "support/Wait.h"
#include "ui/EditFieldQNL.h"
#include "ui/wEditFieldOnly.h"
#include "webif/WebCertificate.h"
#include "webif/WebIfLog.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <sys/stat.h>

namespace {

class PrivateFiles : public AppFixture {
public:
    using AppFixture::app;
    using AppFixture::logFileChoice;
    static QByteArray content(const QString& path) {
        QFile f;
        return PathBytes::openForReading(f, path) ? f.readAll() : QByteArray("<missing>");
    }
    static int modeOf(const QString& path) {
        struct stat st {};
        return PathBytes::fileStat(path, &st) ? int(st.st_mode & 07777) : -1;
    }
    // A file that all may read, as an older version or another program left it.
    static void readableByAll(const QString& path) {
        ASSERT_TRUE(PathBytes::writeFile(path, "old"));
        ASSERT_EQ(::chmod(PathBytes::encode(path).constData(), 0644), 0);
    }
    // Shows text in the text window and saves it at path with File > Save As, by its keys.
    static bool saveFromTextWindow(const QString& text, const QString& path) {
        RestoreOnExit restore(wEditFieldOnly::chooseSaveFile);
        wEditFieldOnly::chooseSaveFile = [path](QWidget*, const QString&) { return path; };
        QPointer<wEditFieldOnly> w = new wEditFieldOnly;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->AddText(text, "Log");
        TestMenuBar menus;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return false;
        w->EditField1->setFocus();
        QTest::keyClick(w->EditField1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        const bool saved = w->myFile == path && content(path) == text.toUtf8();
        w->close();
        return saved;
    }
    QTemporaryDir dir;
};

struct Writer {
    const char* what;
    // The folder the file is written in, and what is there before the watch begins.
    std::function<QString(PrivateFiles&)> folder;
    std::function<void(PrivateFiles&)> before;
    // Writes; answers the file written, empty when the write failed.
    std::function<QString(PrivateFiles&)> write;
    // What the file holds then (empty: not looked at, its text is another test's).
    QByteArray expected;
};

TEST_F(PrivateFiles, EveryWriterOfASecretOrALogMakesItsFilesTheOwnersAlone) {
    const auto inDir = [](PrivateFiles& t) { return t.dir.path(); };
    const auto prefs = [](PrivateFiles&) { return Paths::prefsFolder(); };
    const auto oldFile = [](const char* name) {
        return [name](PrivateFiles& t) { readableByAll(t.dir.filePath(name)); };
    };
    const Writer writers[] = {
        {"exported receiver profiles",
         inDir,
         {},
         [](PrivateFiles& t) {
             const QString path = t.dir.filePath("Box Profiles.vlt");
             return BoxProfileFile::Write(path, "Box,10.0.0.1,80,root,secret") ? path : QString();
         },
         "Box,10.0.0.1,80,root,secret"},
        {"receiver profiles in place of an export all could read", inDir, oldFile("old.vlt"),
         [](PrivateFiles& t) {
             const QString path = t.dir.filePath("old.vlt");
             return BoxProfileFile::Write(path, "Box,10.0.0.1,80,root,secret") ? path : QString();
         },
         "Box,10.0.0.1,80,root,secret"},
        {"pinned receiver certificates",
         prefs,
         {},
         [](PrivateFiles&) {
             ReceiverCertificates::reset();
             ReceiverCertificates::trustOnFirstUse(
                 ReceiverCertificates::profileKey(
                     "Private files", QString::number(QRandomGenerator::global()->generate()), 443),
                 "a2V5");
             return ReceiverCertificates::storeFile();
         },
         {}},
        {"the web interface's log", [](PrivateFiles&) { return Globals::Veltrano_Folder(); },
         [](PrivateFiles&) { QFile::remove(WebIfLog::filePath()); },
         [](PrivateFiles&) {
             WebIfLog::appendToFile({{"12:00", "192.168.1.20", "login"}});
             WebIfLog::waitForFile();
             return WebIfLog::filePath();
         },
         QByteArray("12:00") + '\0' + "192.168.1.20" + '\0' + "login"},
        {"the web interface's log saved as text",
         inDir,
         {},
         [](PrivateFiles& t) {
             const QString path = t.dir.filePath("Web Interface Log File.txt");
             return WebIfLog::writeCopy(path, "12:00\t192.168.1.20\tlogin") ? path : QString();
         },
         "12:00\t192.168.1.20\tlogin"},
        {"the web interface's TLS key",
         prefs,
         [](PrivateFiles&) {
             QFile::remove(WebCertificate::keyPath());
             QFile::remove(WebCertificate::certificatePath());
         },
         [](PrivateFiles&) {
             WebCertificate::PassPhraseStore::set(WebCertificate::PassPhraseStore::preferences());
             std::optional<WebCertificate::Identity> got;
             WebCertificate::obtain({}, [&](const WebCertificate::Identity& id) { got = id; });
             const bool made = waitUntil([&] { return got.has_value(); }) && got->error.isEmpty();
             WebCertificate::PassPhraseStore::set(nullptr);
             return made && modeOf(WebCertificate::certificatePath()) == 0600 ? WebCertificate::keyPath()
                                                                              : QString();
         },
         {}},
        {"the playlist a player is given (the address may carry the login)",
         [](PrivateFiles&) { return Globals::TempFolder(); },
         {},
         [](PrivateFiles&) { return Globals::m3uFile("http://root:secret@box/stream", "ZDF"); },
         "#EXTM3U\r#EXTINF:0,Veltrano - ZDF\rhttp://root:secret@box/stream"},
        {"a telnet session saved",
         inDir,
         {},
         [](PrivateFiles& t) {
             const QString path = t.dir.filePath("Telnet Session.txt");
             return TelnetDisplay::writeSessionFile("root@box:~# cat /etc/passwd\n", path) ? path : QString();
         },
         "root@box:~# cat /etc/passwd\n"},
        {"the stream address exported from its sheet (the viewers' login in it)",
         inDir,
         {},
         [](PrivateFiles& t) {
             Globals::hooks().prefsControl = [](const QString& name) {
                 return QMap<QString, QVariant>{{"efNetworkStreamUsername", "viewer"},
                                                {"efNetworkStreamPassword", "Secret.9"},
                                                {"efNetworkStreamPort", "8181"}}
                     .value(name);
             };
             Globals::state().dynDNSadress = "home.example.org";
             std::unique_ptr<wStreamURL> sheet(new wStreamURL);
             QString failed;
             sheet->desktopFolder = [&t] { return t.dir.path(); };
             sheet->openMail = [](const QString&) {};
             sheet->reveal = [](const QString&) {};
             sheet->message = [&failed](const QString& m) { failed = m; };
             QSignalSpy ip(sheet.get(), &wStreamURL::currentIPArrived);
             sheet->show();
             const bool shown = ip.wait(120000);
             if (shown)
                 QTest::mouseClick(sheet->pbExport, Qt::LeftButton);
             Globals::hooks().prefsControl = nullptr;
             return shown && failed.isEmpty() ? t.dir.filePath("Veltrano_Stream.m3u") : QString();
         },
         {}},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        const QString folder = w.folder(*this);
        ASSERT_TRUE(PathBytes::makePath(folder));
        if (w.before)
            w.before(*this);
        MadeFiles made(folder);
        ASSERT_TRUE(made.watching());
        const QString path = w.write(*this);
        ASSERT_FALSE(path.isEmpty()) << "not written";
        const QList<MadeFiles::File> files = made.take();
        EXPECT_FALSE(files.isEmpty()) << "no file was made";
        for (const MadeFiles::File& f : files) {
            SCOPED_TRACE(f.name.toStdString());
            EXPECT_NE(f.atMaking, -1) << "made otherwise than by the program's private writes";
            EXPECT_EQ(MadeFiles::octal(f.asked), "600");
            EXPECT_EQ(MadeFiles::octal(f.atMaking), "600");
        }
        EXPECT_EQ(MadeFiles::octal(modeOf(path)), "600");
        if (!w.expected.isEmpty()) {
            EXPECT_EQ(content(path), w.expected);
        }
        // No temporary is left beside the file.
        for (const QString& item : PathBytes::list(folder))
            EXPECT_FALSE(item.startsWith('.' + QFileInfo(path).fileName())) << item.toStdString();
    }
}

// A file the user names, where it is there already, keeps the mode the user gave it (a playlist
// or a log that a web server or another account reads stays readable there); made new, it gets
// what the user's umask leaves, as any editor makes it, unless it holds a login or is a log that
// may show one: then it is the owner's alone. The receiver profiles hold the stored passwords and
// their export warns to keep them private: the owner's alone whatever was there.
TEST_F(PrivateFiles, AFileTheUserNamesKeepsItsModeAndANewOneFollowsTheUmaskUnlessItHoldsALogin) {
    const struct {
        const char* what;
        // A new file is the owner's alone; always is so also in place of another.
        bool privateIfNew;
        bool always;
        // Writes at path; false when the write failed.
        std::function<bool(PrivateFiles&, const QString& path)> write;
    } writers[] = {
        {"exported receiver profiles", true, true,
         [](PrivateFiles&, const QString& path) {
             return BoxProfileFile::Write(path, "Box,10.0.0.1,80,root,secret");
         }},
        {"a telnet session saved", true, false,
         [](PrivateFiles&, const QString& path) {
             return TelnetDisplay::writeSessionFile("root@box:~# cat /etc/enigma2/settings\n", path);
         }},
        {"the channel log begun", false, false,
         [](PrivateFiles&, const QString& path) {
             ChannelLogger logger;
             const QDateTime when(QDate(2024, 5, 1), QTime(20, 15));
             return logger.start(path, when) && logger.logAnswer("ZDF", "heute", "", "", when);
         }},
        {"the debug log", true, false,
         [](PrivateFiles& t, const QString& path) {
             t.logFileChoice = path;
             Dreambox::state().OFFLINE = true;
             t.app->StartStopDebugLogging();
             if (!waitUntil([&] { return Globals::state().DebugLogFile == path; }))
                 return false;
             Globals::WriteToDebugWindow("a logged line");
             t.app->StartStopDebugLogging();
             return content(path).contains("\na logged line\n");
         }},
        {"a conversion log saved from the text window", false, false,
         [](PrivateFiles&, const QString& path) {
             return saveFromTextWindow("ffmpeg -i http://127.0.0.1:8001/relay", path);
         }},
        {"an IPTV list with a login saved from the text window", true, false,
         [](PrivateFiles&, const QString& path) {
             return saveFromTextWindow(
                 "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//viewer%3aSecret.9@iptv.example/"
                 "live:Login TV",
                 path);
         }},
    };
    const struct {
        const char* what;
        mode_t mask;
        int before; // the mode of the file the user names, -1 where there is none
    } states[] = {
        {"new, umask 022", 022, -1},
        {"new, umask 027", 027, -1},
        {"in place of a file all may read, umask 077", 077, 0644},
        {"in place of a file its group may write, umask 022", 022, 0664},
    };
    int n = 0;
    for (const auto& w : writers) {
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(w.what) + ", " + state.what);
            const QString path = dir.filePath(QString("named %1.txt").arg(++n));
            if (state.before >= 0) {
                readableByAll(path);
                ASSERT_EQ(::chmod(PathBytes::encode(path).constData(), mode_t(state.before)), 0);
            }
            const int expected = w.always            ? 0600
                                 : state.before >= 0 ? state.before
                                 : w.privateIfNew    ? 0600
                                                     : int(0666 & ~state.mask);
            MadeFiles made(dir.path(), state.mask);
            ASSERT_TRUE(made.watching());
            ASSERT_TRUE(w.write(*this, path)) << "not written";
            // No file is wider at its making than it ends up.
            for (const MadeFiles::File& f : made.take()) {
                SCOPED_TRACE(f.name.toStdString());
                EXPECT_NE(f.atMaking, -1) << "made otherwise than by the program's saves";
                EXPECT_EQ(f.atMaking & ~expected, 0) << MadeFiles::octal(f.atMaking);
            }
            EXPECT_EQ(MadeFiles::octal(modeOf(path)), MadeFiles::octal(expected));
        }
    }
}

// The channel log that a record makes again where it went meanwhile is a new file, as the user's
// umask makes it.
TEST_F(PrivateFiles, TheChannelLogMadeAgainByItsNextRecordFollowsTheUmask) {
    const QString path = dir.filePath("channels again.log");
    MadeFiles made(dir.path(), 027);
    ChannelLogger logger;
    const QDateTime when(QDate(2024, 5, 1), QTime(20, 15));
    ASSERT_TRUE(logger.start(path, when));
    QFile::remove(path);
    ASSERT_TRUE(logger.logAnswer("ZDF", "heute", "", "", when));
    EXPECT_EQ(MadeFiles::octal(modeOf(path)), "640");
    EXPECT_TRUE(content(path).startsWith("TINME: ")) << content(path).toStdString();
}

} // namespace
