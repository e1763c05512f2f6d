// A start with no display to show the program on, as from a text console, a service or ssh
// without X forwarding: the program says so in one line on standard error and ends with status
// 1, not with Qt's abort (status 134) and its page about reinstalling. It got no further: no
// temp folder is made, and no preference folder either.
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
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

// Qt's Wayland platform (Debian's qt6-wayland) is installed where this Qt looks first.
bool waylandPlatformInstalled() {
    return !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms")
                .entryList({"libqwayland*.so*"}, QDir::Files)
                .isEmpty();
}

} // namespace

TEST(StartWithoutDisplay, SaysSoInOneLineAndEndsWithStatus1) {
    const struct {
        const char* what;
        const char* platform; // QT_QPA_PLATFORM, none when null
        QString display;      // DISPLAY, none when empty
        QByteArray reason;    // what the line says in its parentheses, at its start
        const char* wayland = nullptr; // WAYLAND_DISPLAY and XDG_SESSION_TYPE=wayland, none when null
        QByteArray ending = ")\n";
    } cases[] = {
        {"no display named", nullptr, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"X chosen, no display named", "xcb", {}, "could not connect to display"},
        {"a display no server answers on", nullptr, displayWithoutServer(), "could not connect to display"},
        {"a platform that is not there", "nosuchplatform", displayWithoutServer(),
         "Could not find the Qt platform plugin \"nosuchplatform\""},
        // A Wayland session without XWayland, where Qt's Wayland platform is not installed: the
        // line names the package. With an X display beside it, X was there to be tried.
        {"Wayland alone, without Qt's Wayland platform",
         nullptr,
         {},
         "Could not find the Qt platform plugin",
         "wayland-veltrano-test",
         "; this Wayland session has no X display, and Qt's Wayland platform is not installed: install "
         "the package qt6-wayland)\n"},
        {"Wayland beside an X display no server answers on", nullptr, displayWithoutServer(),
         "Could not find the Qt platform plugin", "wayland-veltrano-test"},
    };
    for (const auto& c : cases) {
        // The preference folder named, and the one in the configuration home.
        for (const bool named : {true, false}) {
            SCOPED_TRACE(std::string(c.what) +
                         (named ? ", VELTRANO_CONFIG_DIR set" : ", in XDG_CONFIG_HOME"));
            // Where Qt's Wayland platform is installed, it fails in its own words, naming no package.
            const bool withPlatform = c.wayland && waylandPlatformInstalled();
            const QByteArray reason = withPlatform ? QByteArray() : c.reason;
            const QByteArray ending = withPlatform ? QByteArray(")\n") : c.ending;
            QTemporaryDir home;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
                env.remove(name);
            if (c.platform)
                env.insert("QT_QPA_PLATFORM", c.platform);
            if (!c.display.isEmpty())
                env.insert("DISPLAY", c.display);
            if (c.wayland) {
                env.insert("WAYLAND_DISPLAY", c.wayland);
                env.insert("XDG_SESSION_TYPE", "wayland");
            }
            env.remove("VELTRANO_CONFIG_DIR");
            if (named)
                env.insert("VELTRANO_CONFIG_DIR", home.filePath("config"));
            else
                env.insert("XDG_CONFIG_HOME", home.filePath("config"));
            env.insert("VELTRANO_TEMP_ROOT", home.filePath("tmp"));
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(VELTRANO_BINARY, {});
            ASSERT_TRUE(p.waitForFinished(-1));
            const QByteArray errors = p.readAllStandardError();
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << errors.toStdString();
            EXPECT_EQ(p.exitCode(), 1) << errors.toStdString();
            EXPECT_TRUE(errors.startsWith("veltrano: no display to show the program on (" + reason))
                << errors.toStdString();
            EXPECT_TRUE(errors.endsWith(ending)) << errors.toStdString();
            EXPECT_EQ(errors.contains("qt6-wayland"), ending != ")\n") << errors.toStdString();
            EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
            EXPECT_EQ(p.readAllStandardOutput(), QByteArray());
            EXPECT_FALSE(QFileInfo::exists(home.filePath("tmp")));
            // Not even an empty preference folder, nor the configuration home above it.
            EXPECT_FALSE(QFileInfo::exists(home.filePath("config")));
        }
    }
}
