// A start with no display to show the program on, as from a text console, a service or ssh
// without X forwarding: the program says so in one line on standard error and ends with status
// 1, not with Qt's abort (status 134) and its page about reinstalling. It got no further: no
// temp folder is made and nothing is written to the preference folder.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An X display number no server answers on: no socket of its own, above the numbers the tests'
// own servers take.
QString displayWithoutServer() {
    for (int n = 64000;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QStringLiteral(":%1").arg(n);
}

} // namespace

TEST(StartWithoutDisplay, SaysSoInOneLineAndEndsWithStatus1) {
    const struct {
        const char* what;
        const char* platform; // QT_QPA_PLATFORM, none when null
        QString display;      // DISPLAY, none when empty
        QByteArray reason;    // what the line says in its parentheses, at its start
    } cases[] = {
        {"no display named", nullptr, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"X chosen, no display named", "xcb", {}, "could not connect to display"},
        {"a display no server answers on", nullptr, displayWithoutServer(), "could not connect to display"},
        {"a platform that is not there", "nosuchplatform", displayWithoutServer(),
         "Could not find the Qt platform plugin \"nosuchplatform\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(name);
        if (c.platform)
            env.insert("QT_QPA_PLATFORM", c.platform);
        if (!c.display.isEmpty())
            env.insert("DISPLAY", c.display);
        env.insert("VELTRANO_CONFIG_DIR", home.filePath("config"));
        env.insert("VELTRANO_TEMP_ROOT", home.filePath("tmp"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(VELTRANO_BINARY, {});
        ASSERT_TRUE(p.waitForFinished(-1));
        const QByteArray errors = p.readAllStandardError();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(p.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(errors.startsWith("veltrano: no display to show the program on (" + c.reason))
            << errors.toStdString();
        EXPECT_TRUE(errors.endsWith(")\n")) << errors.toStdString();
        EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
        EXPECT_EQ(p.readAllStandardOutput(), QByteArray());
        EXPECT_FALSE(QFileInfo::exists(home.filePath("tmp")));
        EXPECT_EQ(
            QDir(home.filePath("config")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
}
