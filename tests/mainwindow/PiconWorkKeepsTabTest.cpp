// While the picon editor's work runs (an import, or an upload behind its progress window), the
// roads that switch the main window's tab from code keep the tab, as a click cannot reach it:
// the Tools and Edit menu keys, through the program's key router, and the tray menu's items. A
// command whose whole job is the switch is refused with a beep; a tray channel still plays. The
// work ends with its result; then the same key switches and closes the editor.
#include "MainWindowFixture.h"

#include "core/LanguageConstants.h"
#include "mainwindow/TrayMenu.h"
#include "picons/PiconTransfer.h"
#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/Beep.h"
#include "platform/ui/TextField.h"
#include "support/FakeBox.h"
#include "support/Focus.h"
#include "support/HeldPicons.h"
#include "support/ToolsTestUtil.h"
#include "tools/wDebug.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

// Named, so that its helpers meet no other test file's in a unity build.
namespace picon_work_tab {
namespace {

// The streaming pane as the tray menu sees it.
class TrayStreamPane : public RecordingPane, public TrayStreamSource {
public:
    using RecordingPane::RecordingPane;
    bool streamToNetworkInProgress() const override { return false; }
    bool streamToVlcInProgress() const override { return false; }
    QList<Channel> channels() const override { return {{"Das Erste", "Tagesschau", false}}; }
    QStringList bouquets() const override { return bouquetNames; }
    int selectedBouquet() const override { return bouquetNames.isEmpty() ? -1 : 0; }
    void selectBouquet(int row) override { calls << QString("select %1").arg(row); }
    bool playChannel(int row) override {
        calls << QString("play %1").arg(row);
        return true;
    }
    void killStreamToNetwork() override {}
    void killVlcStream() override {}

    QStringList bouquetNames;
    QStringList calls;
};

const QString kPiconName = "1_0_1_ABCD_1_1_C00000_0_0_0.png";

class PiconWorkKeepsTab : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        wMain::destroy();
        wMain::setPaneFactory(wMain::Streaming, [this](QWidget* page) {
            stream = new TrayStreamPane(wMain::Streaming, &log, page);
            return stream;
        });
        // The switch closes the real editor, as the program registers it.
        wMain::hooks().openToolWindow = [this](const QString& window, const QVariant&) {
            log << "tool " + window;
            if (window == QLatin1String("wPiconEditor:close"))
                wPiconEditor::closeIfOpen();
            return true;
        };
        w = wMain::instance();
        w->MainPanel->setValue(1);
        w->buildAllPanes();
        ASSERT_TRUE(activateWithFocus(w, nullptr));

        // pngquant waits for the gate, then writes its result beside the picture.
        const QString script = dir.filePath("pngquant");
        ASSERT_NO_FATAL_FAILURE(writeHeldPngquant(script, gate));
        QuarnPrefs::SetPref(QStringLiteral("Path_pngquant"), script);
        ASSERT_TRUE(QDir().mkpath(folder));
        QuarnPrefs::SetPref(QStringLiteral("PiconFolderForEditor"), folder);
        QuarnPrefs::SetPref(QStringLiteral("OtherPiconFolderForEditor"), QString());
        QuarnPrefs::SetPref(QStringLiteral("UploadAllPicons"), true);
        QuarnPrefs::SetPref(QStringLiteral("DeleteBoxPiconsBeforeUpload"), false);
        // Noise does not compress: well past the 64 KiB after which the emulator holds it.
        ASSERT_TRUE(noisePicture(240, 160, 11).save(folder + "/" + kPiconName, "PNG"));
        ASSERT_GT(QFileInfo(folder + "/" + kPiconName).size(), 64 * 1024);
        QImage logo(40, 20, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        ASSERT_TRUE(logo.save(picture, "PNG"));

        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimPiconEditorAt(box);
    }
    void TearDown() override {
        QFile(gate).open(QIODevice::WriteOnly);
        QFile(release).open(QIODevice::WriteOnly);
        if (wDebug::isOpen())
            wDebug::instance()->close();
        wPiconEditor::closeIfOpen();
        wPiconEditor::hooks() = wPiconEditor::Hooks();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
    }
    static FakeBox::Options held(const QString& release) {
        FakeBox::Options o;
        o.extraArgs = {"--ftp-hold", "/usr/share/enigma2/picon/*", "--ftp-release", release};
        return o;
    }
    bool uploadHeld() const {
        for (const QJsonObject& e : box.requests("ftp"))
            if (e.value("event").toString() == "held")
                return true;
        return false;
    }
    bool uploadArrived() const {
        QFile sent(box.rootPath("/usr/share/enigma2/picon/" + kPiconName));
        QFile kept(folder + "/" + kPiconName);
        return sent.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly) &&
               sent.readAll() == kept.readAll();
    }
    // The item of the tray menu built now with that text, in the menu or one of its submenus.
    QAction* trayItem(QMenu& menu, const QString& text) {
        TrayMenu::build(&menu, stream, false, [this](const QString& c) { w->trayCommand(c); });
        const std::function<QAction*(QMenu*)> find = [&](QMenu* m) -> QAction* {
            for (QAction* a : m->actions()) {
                if (a->text() == text)
                    return a;
                if (a->menu())
                    if (QAction* inner = find(a->menu()))
                        return inner;
            }
            return nullptr;
        };
        return find(&menu);
    }

    QTemporaryDir dir;
    const QString gate = dir.filePath("go");
    const QString release = dir.filePath("release");
    const QString folder = dir.filePath("picons");
    const QString picture = dir.filePath("logo.png");
    FakeBox box{held(release)};
    TrayStreamPane* stream = nullptr;
};

TEST_F(PiconWorkKeepsTab, TabSwitchesFromCodeWaitForThePiconWork) {
    const struct {
        const char* work;
        std::function<void(wPiconEditor*)> start;
        std::function<bool(wPiconEditor*)> underWay; // and its window up, where it has one
        // Where the user can type while it runs: behind the upload's progress window the main
        // window and the editor take no key, a window of its own does.
        std::function<QWidget*(wPiconEditor*)> typingIn;
        std::function<void()> letGo;
        std::function<bool(wPiconEditor*)> endedWithItsResult;
    } works[] = {
        {"an import", [&](wPiconEditor* e) { e->DoImportPicture(picture); },
         [](wPiconEditor*) { return wPiconEditor::holdsRunningWork(); },
         [](wPiconEditor* e) { return static_cast<QWidget*>(e); },
         [&] { QFile(gate).open(QIODevice::WriteOnly); },
         [](wPiconEditor* e) {
             return !e->SourceFile.isEmpty() && e->SourcePicture.size() == QSize(240, 160);
         }},
        {"an upload",
         [](wPiconEditor* e) {
             e->myFTPSocket->socket()->TimeoutSeconds = 600; // held for as long as the test looks
             e->bbPutInBox_Action();
         },
         [&](wPiconEditor* e) {
             return uploadHeld() && e->transferWindow && e->transferWindow->isVisible() &&
                    QApplication::activeModalWidget() == e->transferWindow;
         },
         [](wPiconEditor*) {
             wDebug* own = wDebug::instance();
             own->show();
             return static_cast<QWidget*>(own->efWebCommand);
         },
         [&] { QFile(release).open(QIODevice::WriteOnly); }, [&](wPiconEditor*) { return uploadArrived(); }},
    };
    const struct {
        const char* command;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Tools > FTP", Qt::Key_F, Qt::ControlModifier | Qt::AltModifier},
        {"Tools > EPG", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier},
        {"Tools > Telnet", Qt::Key_T, Qt::ControlModifier | Qt::AltModifier},
        {"Edit > Preferences", Qt::Key_Comma, Qt::ControlModifier},
    };
    for (const auto& work : works) {
        SCOPED_TRACE(work.work);
        w->ToolsPanel->setValue(wMain::Bouquets);
        QPointer<wPiconEditor> editor = wPiconEditor::instance();
        ASSERT_TRUE(waitUntil([&] { return !editor->busy(); }));
        work.start(editor);
        ASSERT_TRUE(waitUntil([&] { return editor && work.underWay(editor); }));

        QWidget* typing = work.typingIn(editor);
        ASSERT_TRUE(focusAsByClick(typing));
        for (const auto& k : keys) {
            SCOPED_TRACE(k.command);
            const int beeps = Beep::count();
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
            EXPECT_EQ(w->ToolsPanel->Value(), int(wMain::Bouquets));
            EXPECT_EQ(Beep::count(), beeps + 1);
            ASSERT_TRUE(editor && editor->isVisible());
            ASSERT_TRUE(work.underWay(editor));
        }

        // The tray: Initialize is nothing but the switch; a channel or a bouquet chosen there is
        // played or selected on the streaming pane, behind the tab that stays.
        stream->calls.clear();
        stream->bouquetNames.clear();
        {
            QMenu menu;
            QAction* initialize = trayItem(menu, LanguageConstants::kInitialize());
            ASSERT_TRUE(initialize);
            const int beeps = Beep::count();
            initialize->trigger();
            EXPECT_EQ(Beep::count(), beeps + 1);
        }
        stream->bouquetNames = {"Favourites", "News"};
        {
            QMenu menu;
            QAction* channel = trayItem(menu, "Das Erste - Tagesschau");
            ASSERT_TRUE(channel);
            channel->trigger();
        }
        {
            QMenu menu;
            QAction* bouquet = trayItem(menu, "News");
            ASSERT_TRUE(bouquet);
            bouquet->trigger();
        }
        EXPECT_TRUE(stream->calls.contains("play 0")) << stream->calls.join(", ").toStdString();
        EXPECT_TRUE(stream->calls.contains("select 1")) << stream->calls.join(", ").toStdString();
        EXPECT_EQ(w->ToolsPanel->Value(), int(wMain::Bouquets));
        ASSERT_TRUE(editor && work.underWay(editor));

        work.letGo();
        ASSERT_TRUE(waitUntil([&] { return !editor || !wPiconEditor::holdsRunningWork(); }));
        ASSERT_TRUE(editor);
        EXPECT_TRUE(work.endedWithItsResult(editor));

        // Done: the key switches, and the switch closes the editor.
        if (wDebug::isOpen())
            wDebug::instance()->close();
        ASSERT_TRUE(focusAsByClick(editor));
        const int beeps = Beep::count();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(w->ToolsPanel->Value(), int(wMain::FTP));
        EXPECT_EQ(Beep::count(), beeps);
        EXPECT_TRUE(waitUntil([&] { return editor.isNull() || !editor->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace picon_work_tab
