// The program as a whole: start offscreen with private folders, quit by signal, start again.
#include "platform/crypto/Cipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct ProgramRun {
    QByteArray errors;
    int exitCode = -1;
};

ProgramRun runOnce(const QTemporaryDir& home, const QStringList& args = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANO_CONFIG_DIR", home.filePath("config"));
    env.insert("VELTRANO_TEMP_ROOT", home.filePath("tmp"));
    env.insert("VELTRANO_BUNDLE_NAME", "Veltrano.app");
    p.setProcessEnvironment(env);
    p.start(VELTRANO_BINARY, args);
    EXPECT_TRUE(p.waitForStarted());
    // Up and settled: the temp folder exists once the program runs.
    for (int i = 0; i < 100 && !QFileInfo::exists(home.filePath("tmp/Veltrano_Temps")); ++i)
        QThread::msleep(50);
    QThread::msleep(500);
    EXPECT_EQ(p.state(), QProcess::Running);
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));
    return ProgramRun{p.readAllStandardError(), p.exitCode()};
}

QByteArray prefText(const QTemporaryDir& home) {
    QFile f(home.filePath("config/Veltrano3.pref"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Cipher c;
    c.init("Rw7eKz3P");
    return c.decode(f.readAll()).value_or(QByteArray());
}

} // namespace

TEST(ProgramShell, FirstStartWritesSettingsAndRemovesTheTempFolder) {
    QTemporaryDir home;
    const ProgramRun first = runOnce(home);
    EXPECT_EQ(first.exitCode, 0) << first.errors.toStdString();
    const QString pref = home.filePath("config/Veltrano3.pref");
    ASSERT_TRUE(QFile::exists(pref));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pref).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray text = prefText(home);
    EXPECT_TRUE(text.contains("<FirstStartOfVeltrano>False</FirstStartOfVeltrano>")) << text.toStdString();
    // The quit stores the receiver list as the list holds it: every cell of the row.
    EXPECT_TRUE(text.contains("<BoxesPrefsString>Box 1,192.168.1.10,80,root,")) << text.toStdString();
    EXPECT_TRUE(text.contains("<LastUsedBox>0</LastUsedBox>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<LastUsedVersion>" VELTRANO_VERSION "</LastUsedVersion>"));
    EXPECT_TRUE(text.contains("<wMain>"));
    EXPECT_FALSE(QFileInfo::exists(home.filePath("tmp/Veltrano_Temps")));

    // The second start reads what the first one wrote.
    const ProgramRun second = runOnce(home);
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_TRUE(prefText(home).contains("<FirstStartOfVeltrano>False</FirstStartOfVeltrano>"));
}

TEST(ProgramShell, DocumentOnTheCommandLine) {
    QTemporaryDir home;
    QFile doc(home.filePath("Box Profiles.vlt"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("Box 1,10.0.0.1,80,root,");
    doc.close();
    const ProgramRun result = runOnce(home, {doc.fileName()});
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
}
