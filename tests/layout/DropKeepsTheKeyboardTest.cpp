// A file dropped on a window brings that window forward with the keyboard, when the program comes
// to the front after a drop ("Keep Veltrano in focus", ticked by default): never the main window,
// which would hand the keys to the modal window it holds, nor any other window behind or in front
// of the one the drop landed on. What the user types next goes where the file went.
#include "AppWithReceiver.h"
#include "core/QuarnPrefs.h"
#include "movies/tools/wFfmpegDebug.h"
#include "movies/wExportMovie.h"
#include "platform/ui/DisclosureTriangle.h"
#include "support/QtPrinting.h"
#include "support/WindowCases.h"
#include "support/WindowMouse.h"
#include "tools/wNFSMount.h"
#include "ui/DropFileShellpath.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"

#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

QString nameOf(QWindow* w) {
    if (!w)
        return QStringLiteral("no window");
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == w)
            return QString::fromLatin1(top->metaObject()->className());
    return w->objectName();
}

class DropKeepsTheKeyboardTest : public AppWithReceiver {
protected:
    void SetUp() override {
        AppWithReceiver::SetUp();
        QuarnPrefs::SetPref(QStringLiteral("KeepVeltranoinFocus"), true);
        // The console's tool says back the line it is given.
        QuarnPrefs::SetPref(QStringLiteral("Path_ffmpeg"), QStringLiteral("/bin/echo"));
        // The export window opens with its code area, a drop target of its own.
        QuarnPrefs::SetPref(QStringLiteral("ExportExpert"), true);
        QuarnPrefs::SetPref(QStringLiteral("ExportShowFfmpegCode"), true);
        file = home.filePath(QStringLiteral("clip one.ts"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // The window manager makes window active, as on a click in it.
    static bool activate(QWidget* window) {
        window->windowHandle()->requestActivate();
        return waitUntil([window] { return QApplication::activeWindow() == window; });
    }

    // Drops the file (or folder) on target as a drag from the file manager does, and lets every
    // event it causes run; the windows that became active meanwhile, in turn.
    QStringList dropOn(QWidget* target, const QString& path) {
        QStringList activated;
        QMetaObject::Connection watch = QObject::connect(
            qApp, &QGuiApplication::focusWindowChanged, [&activated](QWindow* w) { activated << nameOf(w); });
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const bool taken = WindowMouse::drop(target, WindowMouse::centre(target), &data);
        EXPECT_TRUE(taken);
        // What a drop hands on waits for the events after it, however many turns they take.
        for (int turn = 0; turn < 200; ++turn)
            QCoreApplication::processEvents();
        QObject::disconnect(watch);
        return activated;
    }

    // Keys as the keyboard sends them: to the window that has the keyboard.
    static void type(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    }

    QString file;
};

struct Landing {
    const char* what;
    // From the export window with the console in front of it: the window active before the drop
    // and the control the drop lands on.
    std::function<QWidget*(wExportMovie*, wFfmpegDebug*)> activeBefore;
    std::function<QWidget*(wExportMovie*, wFfmpegDebug*)> target;
    // The target's text after the drop and the typing, with what it has to be.
    std::function<std::pair<QString, QString>(QWidget* target, const QString& file)> text;
};

void PrintTo(const Landing& l, std::ostream* os) {
    *os << l.what;
}

class DropOnTheExportWindows : public DropKeepsTheKeyboardTest,
                               public ::testing::WithParamInterface<Landing> {};

TEST_P(DropOnTheExportWindows, TheWindowTheDropLandsOnTakesTheKeys) {
    const Landing& landing = GetParam();
    Env env{wMain::instance(), &home, nullptr};
    const auto found = std::find_if(windowCases().begin(), windowCases().end(), [](const WindowCase& c) {
        return QLatin1String(c.name) == "wExportMovie";
    });
    ASSERT_NE(found, windowCases().end());
    bool checked = false;
    QString why;
    // Special > Convert Movie: the export window waits in its own loop, modal on the main window.
    ASSERT_TRUE(withWindow(
        *found, env,
        [&](QWidget* window) {
            auto* exporter = qobject_cast<wExportMovie*>(window);
            ASSERT_TRUE(exporter);
            ASSERT_TRUE(exporter->efStringAddition->isVisible());
            // Option and the ffmpeg help button's "debug..." item.
            wExportMovie::links().ffmpegConsole(exporter);
            QPointer<wFfmpegDebug> console = window->findChild<wFfmpegDebug*>();
            ASSERT_TRUE(console);
            ASSERT_TRUE(activate(console));
            WindowMouse::click(console->taIn);
            type(QStringLiteral("-i "));
            ASSERT_EQ(console->taIn->Text(), QStringLiteral("-i "));
            const bool codeShown = exporter->dtAddCode->Value();
            QSet<QWidget*> shown;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    shown << w;

            QWidget* before = landing.activeBefore(exporter, console);
            ASSERT_TRUE(activate(before));
            QWidget* target = landing.target(exporter, console);
            const QStringList activated = dropOn(target, file);
            // Only the window the drop landed on came forward, and it keeps the keyboard.
            const QString landed = QString::fromLatin1(target->window()->metaObject()->className());
            EXPECT_EQ(activated, before == target->window() ? QStringList() : QStringList{landed});
            EXPECT_EQ(QApplication::activeWindow(), target->window())
                << nameOf(QGuiApplication::focusWindow()).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), target);
            if (QApplication::focusWidget() != target)
                return; // keys typed elsewhere would act there
            type(QStringLiteral("-f null -"));
            const auto [text, wanted] = landing.text(target, file);
            EXPECT_EQ(text, wanted);
            // Nothing came of the keys in the windows behind.
            EXPECT_EQ(exporter->dtAddCode->Value(), codeShown);
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(w->isVisible() && !shown.contains(w)) << w->metaObject()->className();
            if (target == console->taIn) {
                // Return runs the line.
                QSignalSpy ended(console.data(), &wFfmpegDebug::runEnded);
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
                EXPECT_TRUE(!ended.isEmpty() || ended.wait(kEventWaitMs));
                EXPECT_TRUE(console->taOut->Text().contains("-i " + file + " -f null -"))
                    << console->taOut->Text().toStdString();
                EXPECT_TRUE(exporter->isVisible());
            }
            console->close();
            checked = true;
        },
        &why))
        << why.toStdString();
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropOnTheExportWindows,
    ::testing::Values(
        // The file manager's drag ends over the console, last clicked in the window behind it.
        Landing{"OnTheConsolesInputLine", [](wExportMovie* e, wFfmpegDebug*) -> QWidget* { return e; },
                [](wExportMovie*, wFfmpegDebug* c) -> QWidget* { return c->taIn; },
                [](QWidget* t, const QString& file) {
                    auto* line = static_cast<DropFileShellpathTextField*>(t);
                    return std::pair{line->Text(), "-i " + line->quote(file) + " -f null -"};
                }},
        // And over the export window's own code, behind the console.
        Landing{"OnTheExportWindowsCodeBehindTheConsole",
                [](wExportMovie*, wFfmpegDebug* c) -> QWidget* { return c; },
                [](wExportMovie* e, wFfmpegDebug*) -> QWidget* { return e->efStringAddition; },
                [](QWidget* t, const QString& file) {
                    auto* code = static_cast<DropFileShellpathTextArea*>(t);
                    return std::pair{code->Text(), code->quote(file) + " -f null -"};
                }}),
    [](const ::testing::TestParamInfo<Landing>& info) { return std::string(info.param.what); });

// A folder dropped on the list of the NFS window, modal on the main window: it comes forward
// itself, with no turn of the main window in between.
TEST_F(DropKeepsTheKeyboardTest, TheNfsWindowTakesTheKeysAfterAFolderIsDroppedOnItsList) {
    Env env{wMain::instance(), &home, nullptr};
    const auto found = std::find_if(windowCases().begin(), windowCases().end(),
                                    [](const WindowCase& c) { return QLatin1String(c.name) == "wNFSMount"; });
    ASSERT_NE(found, windowCases().end());
    bool checked = false;
    QString why;
    ASSERT_TRUE(withWindow(
        *found, env,
        [&](QWidget* window) {
            auto* nfs = qobject_cast<wNFSMount*>(window);
            ASSERT_TRUE(nfs);
            ASSERT_TRUE(activate(nfs));
            const int rows = nfs->lbMounts->ListCount();
            const QString folder = home.filePath(QStringLiteral("Films"));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QStringList activated = dropOn(nfs->lbMounts->viewport(), folder);
            EXPECT_EQ(activated, QStringList());
            EXPECT_EQ(QApplication::activeWindow(), nfs);
            // The new row's mount name is edited: typed, it is the name.
            ASSERT_EQ(nfs->lbMounts->ListCount(), rows + 1);
            QLineEdit* name = nfs->lbMounts->ActiveCell();
            ASSERT_TRUE(name);
            EXPECT_TRUE(name->hasFocus());
            type(QStringLiteral("Mine"));
            EXPECT_EQ(name->text(), QStringLiteral("Mine"));
            checked = true;
        },
        &why))
        << why.toStdString();
    EXPECT_TRUE(checked);
}

} // namespace
