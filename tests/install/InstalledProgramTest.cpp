// The program as `cmake --install` lays it out in a scratch folder: its files where the
// desktop's tools look for them, and a start that takes everything from the installed tree.
#include "platform/crypto/Cipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "support/Wait.h"

#include <csignal>

#include <gtest/gtest.h>

namespace {

const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Outcome {
    int exitCode = -1;
    QByteArray out;
};

Outcome runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return {-1, p.readAll() + p.errorString().toUtf8()};
    return {p.exitCode(), p.readAll()};
}

// The build tree the tested program was built in.
QString buildTree() {
    QDir dir = QFileInfo(QStringLiteral(VELTRANO_BINARY)).absoluteDir();
    dir.cdUp();
    return dir.path();
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        prefix = scratch.filePath("usr");
        const Outcome install = runProgram("cmake", {"--install", buildTree(), "--prefix", prefix});
        ASSERT_EQ(install.exitCode, 0) << install.out.toStdString();
    }

    QString installed(const QString& relative) const { return prefix + "/" + relative; }

    // The desktop's view of this machine with only the installed tree added: no desktop session
    // (the freedesktop tools' generic way), an empty home.
    QProcessEnvironment desktopEnvironment() const {
        QProcessEnvironment env;
        env.insert("PATH", installed("bin") + ":" + qEnvironmentVariable("PATH"));
        env.insert("HOME", scratch.filePath("home"));
        env.insert("XDG_DATA_HOME", scratch.filePath("home/.local/share"));
        env.insert("XDG_CONFIG_HOME", scratch.filePath("home/.config"));
        env.insert("XDG_DATA_DIRS", installed("share") + ":/usr/share");
        return env;
    }

    QTemporaryDir scratch;
    QString prefix;
};

} // namespace

TEST_F(InstalledProgram, PutsItsFilesWhereTheDesktopLooks) {
    EXPECT_TRUE(QFileInfo(installed("bin/veltrano")).isExecutable());
    const QString entry = installed("share/applications/veltrano.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(QFileInfo::exists(installed("share/mime/packages/veltrano.xml")));
    // The desktop files are not part of the bundle, nor is the developers' note on its folder.
    EXPECT_FALSE(QFileInfo::exists(installed("share/veltrano/desktop")));
    EXPECT_FALSE(QFileInfo::exists(installed("share/veltrano/README")));
    // Nor the translators' note, which points into the source code.
    EXPECT_FALSE(QFileInfo::exists(installed("share/veltrano/lang/README.md")));
    EXPECT_TRUE(QFileInfo::exists(installed("share/veltrano/Docs/docs_english/Getting Started.html")));

    const Outcome validate = runProgram("desktop-file-validate", {entry});
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString();
    EXPECT_FALSE(validate.out.contains("error:") || validate.out.contains("warning:"))
        << validate.out.toStdString();

    // The entry's icon in every size of the icon theme, each picture of its size.
    QSettings desktop(entry, QSettings::IniFormat);
    const QString icon = desktop.value("Desktop Entry/Icon").toString();
    ASSERT_EQ(icon, "veltrano");
    for (int size : kIconSizes) {
        const QString path =
            installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon));
        EXPECT_EQ(QImage(path).size(), QSize(size, size)) << path.toStdString();
        // The documents' icons, named after their types as the desktop looks them up.
        for (const char* type :
             {"application-x-veltrano-box-profiles", "application-x-veltrano-conversion-preset"}) {
            const QString document =
                installed(QStringLiteral("share/icons/hicolor/%1x%1/mimetypes/%2.png").arg(size).arg(type));
            EXPECT_EQ(QImage(document).size(), QSize(size, size)) << document.toStdString();
        }
    }
    EXPECT_FALSE(desktop.value("Desktop Entry/Keywords").toString().isEmpty());
}

TEST_F(InstalledProgram, BringsItsManualPageCopyrightAndChangelog) {
    const Outcome manual = runProgram("gzip", {"-dc", installed("share/man/man1/veltrano.1.gz")});
    EXPECT_EQ(manual.exitCode, 0) << manual.out.toStdString();
    for (const char* text :
         {".TH VELTRANO 1 ", "\"Veltrano " VELTRANO_VERSION "\"", "veltrano \\- manage Enigma1", "\\-\\-help",
          "\\-\\-version", "\\-\\-debug\\-logging"})
        EXPECT_TRUE(manual.out.contains(text)) << text << "\n" << manual.out.toStdString();

    QFile copyright(installed("share/doc/veltrano/copyright"));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    // The line the About pane shows.
    EXPECT_TRUE(copyright.readAll().contains("\xC2\xA9 The Veltrano developers. All rights reserved."));

    const Outcome changelog = runProgram("gzip", {"-dc", installed("share/doc/veltrano/changelog.gz")});
    EXPECT_EQ(changelog.exitCode, 0);
    EXPECT_TRUE(changelog.out.startsWith("veltrano (" VELTRANO_VERSION ") ")) << changelog.out.toStdString();
}

TEST_F(InstalledProgram, FileManagerOpensItsDocumentsWithIt) {
    const QProcessEnvironment env = desktopEnvironment();
    ASSERT_TRUE(QDir().mkpath(env.value("HOME")));
    // What the packages' triggers do on installation.
    Outcome update = runProgram("update-mime-database", {installed("share/mime")}, env);
    ASSERT_EQ(update.exitCode, 0) << update.out.toStdString();
    update = runProgram("update-desktop-database", {installed("share/applications")}, env);
    ASSERT_EQ(update.exitCode, 0) << update.out.toStdString();

    const struct {
        const char* file;
        const char* type;
    } documents[] = {{"Box Profiles.vlt", "application/x-veltrano-box-profiles"},
                     {"My Presets.vltc", "application/x-veltrano-conversion-preset"}};
    for (const auto& d : documents) {
        SCOPED_TRACE(d.file);
        const QString path = scratch.filePath(d.file);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Box 1,192.168.1.10,80,root,dreambox\n");
        f.close();
        const Outcome type = runProgram("gio", {"info", "-a", "standard::content-type", path}, env);
        EXPECT_TRUE(type.out.contains(QByteArray("standard::content-type: ") + d.type))
            << type.out.toStdString();
        const Outcome handler = runProgram("gio", {"mime", d.type}, env);
        EXPECT_TRUE(handler.out.contains(": veltrano.desktop")) << handler.out.toStdString();
        const Outcome fallback = runProgram("xdg-mime", {"query", "default", d.type}, env);
        EXPECT_EQ(fallback.out.trimmed(), "veltrano.desktop");
        const Outcome icon = runProgram("gio", {"info", "-a", "standard::icon", path}, env);
        EXPECT_TRUE(icon.out.contains(QByteArray(d.type).replace('/', '-'))) << icon.out.toStdString();
    }
}

TEST_F(InstalledProgram, StartsFromItsInstalledFolders) {
    const Outcome version = runProgram(installed("bin/veltrano"), {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.trimmed(), "Veltrano " VELTRANO_VERSION);

    // The installed templates, told apart from the source tree's by a preset's name.
    const QString presets = installed("share/veltrano/DefaultConversionPresets.vltc");
    QFile f(presets);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    ASSERT_TRUE(text.contains("MP4 H.264 HD 720p"));
    text.replace("MP4 H.264 HD 720p", "Installed H.264 720p");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VELTRANO_RESOURCES");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANO_CONFIG_DIR", scratch.filePath("config"));
    env.insert("VELTRANO_TEMP_ROOT", scratch.filePath("tmp"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(installed("bin/veltrano"), {});
    ASSERT_TRUE(p.waitForStarted());
    // Once the program catches termination, a signal quits it the normal way (after its start),
    // and the quit writes the preferences.
    const auto catchesTerm = [&p] {
        QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
        if (p.state() != QProcess::Running || !status.open(QIODevice::ReadOnly))
            return true;
        const QRegularExpressionMatch m =
            QRegularExpression("SigCgt:\\s*([0-9a-f]+)").match(QString::fromLatin1(status.readAll()));
        return m.hasMatch() && ((m.captured(1).toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1);
    };
    ASSERT_TRUE(waitUntil(catchesTerm));
    // The panes are built once the window is on the screen; the preferences pane, built last,
    // starts the web server's thread. Only then have all of them read their templates.
    const auto panesBuilt = [&p] {
        if (p.state() != QProcess::Running)
            return true;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(p.processId()));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "web server")
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(panesBuilt));
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();

    QFile pref(scratch.filePath("config/Veltrano3.pref"));
    ASSERT_TRUE(pref.open(QIODevice::ReadOnly));
    Cipher cipher;
    cipher.init("Rw7eKz3P");
    const QByteArray prefs = cipher.decode(pref.readAll()).value_or(QByteArray());
    EXPECT_TRUE(prefs.contains("Installed H.264 720p")) << prefs.left(2000).toStdString();
}
