// Test main: an offscreen QApplication, private config and temp folders per test binary, and the
// same text sizes on every machine.
#include "platform/sys/DesktopEditors.h"
#include "platform/sys/FolderWalk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "receiver/RunFailure.h"
#include "support/MachineSkips.h"
#include "support/TestApplication.h"
#include "support/WindowManagerDisplay.h"

#include <gtest/gtest.h>

namespace {

const char kTestHome[] = "VELTRANO_TEST_HOME";

// The fonts scripts/install-deps installs (fonts-dejavu-core); fontconfig sees only them, so
// other fonts on one machine change no measurement.
const char* const kInstalledFonts = "/usr/share/fonts/truetype/dejavu";

void seeOnlyInstalledFonts(const QTemporaryDir& home) {
    if (!qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") || !QDir(kInstalledFonts).exists())
        return;
    const QString conf = home.filePath("fonts.conf");
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                       "  <dir>") +
            kInstalledFonts +
            "</dir>\n  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n</fontconfig>\n");
    f.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
}

// The program's text setting (72 dots per inch, a 12-point font) in the installed family.
// VELTRANO_TEST_FONT ("family:points") measures with another one: a test that measures text
// must hold with any font.
void useTheProgramsFont() {
    QString family = QStringLiteral("DejaVu Sans");
    int points = 12;
    const QString other = qEnvironmentVariable("VELTRANO_TEST_FONT");
    if (!other.isEmpty()) {
        family = other.section(':', 0, 0);
        points = other.section(':', 1, 1).toInt();
        if (points <= 0)
            points = 12;
    }
    QFont font(family);
    font.setPointSize(points);
    QApplication::setFont(font);
}

// The screen of a small laptop (1366 x 768), not the offscreen platform's 800 x 800 square, so
// that windows are placed, and must fit, as on a user's desktop.
void useALaptopScreen(const QTemporaryDir& home) {
    const QString conf = home.filePath("screen.json");
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(conf));
}

// Each test starts with no key held. Qt keeps the modifiers of the last key event a test sent
// (an Option-click, Option and Control pressed and never let go) as the keys held now, which
// would reach the next test's handlers that ask for them. On a real display the X server says.
class NoKeyHeldAtEachStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (WindowManagerDisplay::onDisplay() || QApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        QWidget letGo;
        QTest::keyRelease(&letGo, Qt::Key_Alt, Qt::NoModifier);
    }
};

// A drag a test entered and did not end fails that test (support/TestApplication.h).
class NoDragLeftAtEachEnd : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        TestApplication::endDragLeftBy(QString::fromLatin1(info.test_suite_name()) + QLatin1Char('.') +
                                       QLatin1String(info.name()));
    }
};

} // namespace

int main(int argc, char** argv) {
    // Tests start this binary again as a helper program and often kill it; its folder lies
    // inside the starting run's, so that it goes when that run ends.
    const QString parentHome = qEnvironmentVariable(kTestHome);
    QTemporaryDir home(parentHome.isEmpty() || !QDir(parentHome).exists()
                           ? QDir::tempPath() + QStringLiteral("/qt_temp-XXXXXX")
                           : parentHome + QStringLiteral("/helper-XXXXXX"));
    home.setAutoRemove(true);
    qputenv(kTestHome, QFile::encodeName(home.path()));
    // Tests leave files there whose names are bytes of no UTF-8 text, which QTemporaryDir cannot
    // remove. Removed once the application has gone, as its fonts and web engine read from it
    // until then.
    const auto removeHome = qScopeGuard([&home] { FolderWalk::removeTree(home.path()); });
    // A run on a real display with a window manager (support/WindowManagerDisplay) keeps it.
    if (!WindowManagerDisplay::onDisplay()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        useALaptopScreen(home);
    }
    if (qEnvironmentVariableIsEmpty("VELTRANO_CONFIG_DIR"))
        qputenv("VELTRANO_CONFIG_DIR", (home.path() + "/config").toUtf8());
    if (qEnvironmentVariableIsEmpty("VELTRANO_TEMP_ROOT"))
        qputenv("VELTRANO_TEMP_ROOT", (home.path() + "/tmp").toUtf8());
    seeOnlyInstalledFonts(home);
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
    // The machine's editors are no test's business; tests that want some bring their own.
    qunsetenv("VISUAL");
    qunsetenv("EDITOR");
    DesktopEditors::setFoldersForTest({}, {});
    QStandardPaths::setTestModeEnabled(true);
    // The program's own delivery of presses and keys (its exception report stays out of tests).
    TestApplication app(argc, argv);
    QApplication::setApplicationName("Veltrano");
    useTheProgramsFont();
    // A failed VLC or ffmpeg run is told in a message box, which would wait for a click that
    // never comes; tests that look at the reports put their own reporter in place.
    RunFailure::reporter() = [](const QString& message, const QString& details) {
        fprintf(stderr, "[run failure reported] %s %s\n", qPrintable(message), qPrintable(details));
    };
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new NoKeyHeldAtEachStart);
    // Test ends go to the listeners last appended first: this one's failure comes before the
    // printer's line for the test.
    listeners.Append(new NoDragLeftAtEachEnd);
    MachineSkips::recordSkipsOfThisRun();
    return RUN_ALL_TESTS();
}
