// A file dropped on a window brings that window forward with the keyboard, when the program comes
// to the front after a drop ("Keep Veltrano in focus", ticked by default): never the main window,
// which would hand the keys to the modal window it holds, nor any other window behind or in front
// of the one the drop landed on. What the user types next goes where the file went.
#include "ExportWithTheConsole.h"
#include "platform/ui/DisclosureTriangle.h"
#include "support/QtPrinting.h"
#include "tools/wNFSMount.h"
#include "ui/DropFileShellpath.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"

#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <utility>

namespace {

class DropKeepsTheKeyboardTest : public ExportWithTheConsole {
protected:
    void SetUp() override {
        ExportWithTheConsole::SetUp();
        QuarnPrefs::SetPref(QStringLiteral("KeepVeltranoinFocus"), true);
        file = home.filePath(QStringLiteral("clip one.ts"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Drops the file (or folder) on target as a drag from the file manager does, and lets every
    // event it causes run; the windows that became active meanwhile, in turn.
    static QStringList dropOn(QWidget* target, const QString& path) {
        WindowsMadeActive watch;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const bool taken = WindowMouse::drop(target, WindowMouse::centre(target), &data);
        EXPECT_TRUE(taken);
        // What a drop hands on waits for the events after it.
        return watch.settled();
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
    bool checked = false;
    withTheConsoleUp([&](wExportMovie* exporter, wFfmpegDebug* console) {
        ASSERT_TRUE(activate(console));
        WindowMouse::click(console->taIn);
        typeKeys(QStringLiteral("-i "));
        ASSERT_EQ(console->taIn->Text(), QStringLiteral("-i "));
        const bool codeShown = exporter->dtAddCode->Value();
        const QSet<QWidget*> shown = shownWindows();

        QWidget* before = landing.activeBefore(exporter, console);
        ASSERT_TRUE(activate(before));
        QWidget* target = landing.target(exporter, console);
        const QStringList activated = dropOn(target, file);
        // Only the window the drop landed on came forward, and it keeps the keyboard.
        const QString landed = QString::fromLatin1(target->window()->metaObject()->className());
        EXPECT_EQ(activated, before == target->window() ? QStringList() : QStringList{landed});
        EXPECT_EQ(QApplication::activeWindow(), target->window())
            << windowName(QGuiApplication::focusWindow()).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), target);
        if (QApplication::focusWidget() != target)
            return; // keys typed elsewhere would act there
        typeKeys(QStringLiteral("-f null -"));
        const auto [text, wanted] = landing.text(target, file);
        EXPECT_EQ(text, wanted);
        // Nothing came of the keys in the windows behind.
        EXPECT_EQ(exporter->dtAddCode->Value(), codeShown);
        EXPECT_EQ(shownBeyond(shown), QStringList());
        if (target == console->taIn) {
            // Return runs the line.
            QSignalSpy ended(console, &wFfmpegDebug::runEnded);
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
            EXPECT_TRUE(!ended.isEmpty() || ended.wait(kEventWaitMs));
            EXPECT_TRUE(console->taOut->Text().contains("-i " + file + " -f null -"))
                << console->taOut->Text().toStdString();
            EXPECT_TRUE(exporter->isVisible());
        }
        checked = true;
    });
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
    bool checked = false;
    withOpenWindow("wNFSMount", [&](QWidget* window) {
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
        typeKeys(QStringLiteral("Mine"));
        EXPECT_EQ(name->text(), QStringLiteral("Mine"));
        checked = true;
    });
    EXPECT_TRUE(checked);
}

} // namespace
