// The control pane and its windows driven as a user drives them: keys pressed in the focused
// control, clicks, drags, double clicks and drops through the window, real menus and the
// windows' close paths.
#include "control/LogoFixture.h"

#include "control/ConsoleSession.h"
#include "control/FeedDownload.h"
#include "control/LogoTools.h"
#include "control/TelnetConsole.h"
#include "control/wEditTelnetFastMenu.h"
#include "control/wHTTPDownload.h"
#include "control/wPluginInstall.h"
#include "control/wPluginInstallDialog.h"
#include "control/wQuickControll.h"
#include "control/wSecretTelnet.h"
#include "core/LanguageConstants.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Timer.h"
#include "support/Focus.h"
#include "support/TestMenuBar.h"
#include "support/WindowMouse.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/SlideRectControl.h"
#include "ui/wFindText.h"

#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QUrl>

namespace {

using namespace WindowMouse;

ReceiverInfo enigma2Info() {
    ReceiverInfo info;
    info.enigma2 = true;
    info.name = QStringLiteral("Living room");
    return info;
}

// The window active and the control focused, as a user's click in it leaves them.
void focusIn(QWidget* control) {
    ASSERT_TRUE(focusAsByClick(control));
}

template <class W> QList<W*> visibleWindows() {
    QList<W*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<W*>(w); x && x->isVisible())
            out << x;
    return out;
}

// The close box of a window: the window system asks it to close.
void closeBox(QWidget* window) {
    QCloseEvent e;
    QApplication::sendEvent(window->windowHandle(), &e);
}

QString pictureFile(const QString& path, QSize size) {
    QImage i(size, QImage::Format_RGB32);
    i.fill(Qt::red);
    return i.save(path, "PNG") ? path : QString();
}

// An Enigma2 receiver with the 1280 x 720 format.
ReceiverInfo hdEnigma2() {
    ReceiverInfo info;
    info.enigma2 = true;
    info.tvFormat = 2;
    return info;
}

QString writeFile(const QString& path, qint64 size) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    return path;
}

} // namespace

TEST_F(ControlPaneTest, TabLeavesTheMessageFieldAndTypesNothingIntoTheMessage) {
    makePane();
    pane->initForReceiver(enigma2Info());
    pane->tpControl->setValue(wControl::PageMessage);
    pane->efMessage->setText(QStringLiteral("Dinner is ready"));
    focusIn(pane->efMessage);
    QTest::keyClick(pane->efMessage, Qt::Key_Tab);
    EXPECT_EQ(pane->efMessage->Text(), "Dinner is ready");
    EXPECT_FALSE(pane->efMessage->hasFocus());
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(pane->isAncestorOf(next)) << "the focus stays on the pane's fields";
}

// Tab in the input line and in the quick-command list folds the list beside the output;
// Option-Tab in the list opens the quick-command editor.
TEST_F(ControlPaneTest, TabInTheTelnetInputAndQuickCommandsFoldsTheList) {
    makePane();
    pane->initForReceiver(enigma2Info());
    pane->tpControl->setValue(wControl::PageTelnet);
    ASSERT_FALSE(pane->efShellIn->isEnabled());
    // Option-click on the input group opens the line without a session.
    click(pane->gbTelnetInputField, QPoint(8, 8), Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(pane->efShellIn->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return pane->efShellIn->hasFocus(); }));
    SlideRectControl* fold = pane->TelnetSlideControl;
    const bool collapsed = fold->Collapsed();
    pane->efShellIn->setText(QStringLiteral("ls"));
    QTest::keyClick(pane->efShellIn, Qt::Key_Tab);
    EXPECT_NE(fold->Collapsed(), collapsed);
    EXPECT_TRUE(pane->efShellIn->hasFocus()) << "Tab stays in the line";
    EXPECT_EQ(pane->efShellIn->Text(), "ls");
    QTest::keyClick(pane->efShellIn, Qt::Key_Tab);
    EXPECT_EQ(fold->Collapsed(), collapsed);

    ASSERT_FALSE(fold->Collapsed()) << "the list shows";
    focusIn(pane->lbQuickCommands);
    QTest::keyClick(pane->lbQuickCommands, Qt::Key_Tab);
    EXPECT_TRUE(fold->Collapsed()) << "folded away, it gives up the focus";
    QTest::keyClick(pane->efShellIn, Qt::Key_Tab);
    ASSERT_FALSE(fold->Collapsed());
    focusIn(pane->lbQuickCommands);
    QTest::keyClick(pane->lbQuickCommands, Qt::Key_Tab, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([] { return !visibleWindows<wEditTelnetFastMenu>().isEmpty(); }));
    visibleWindows<wEditTelnetFastMenu>().first()->close();
}

// The quick-command list shows its whole heading beside the scroll bar of a long list, on the
// Telnet page and in the extra console window; the splitter bar and the output follow it.
TEST_F(ControlPaneTest, QuickCommandHeadingShowsWhole) {
    for (int i = 0; i < 60; ++i)
        Globals::state().TelnetFastMenuItems << QStringLiteral("echo %1").arg(i);
    makePane();
    pane->initForReceiver(enigma2Info());
    pane->tpControl->setValue(wControl::PageTelnet);
    pane->UpdateTelnetQuickCommands();
    QPointer<wSecretTelnet> w = wSecretTelnet::openNew();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const struct {
        const char* where;
        DropOnRowListbox* list;
        QWidget* bar;
        QWidget* output;
    } cases[] = {{"Telnet page", pane->lbQuickCommands, pane->TelnetSlideControl, pane->efShellOut},
                 {"console window", w->lbQuickCommands, w->TelnetSlideControl, w->efShellOut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(waitUntil([&] { return c.list->verticalScrollBar()->isVisible(); }));
        QHeaderView* heading = c.list->header();
        EXPECT_EQ(c.list->Heading(0), LanguageConstants::kCommands());
        EXPECT_GE(heading->sectionSize(0), heading->sectionSizeHint(0));
        EXPECT_LE(heading->sectionViewportPosition(0) + heading->sectionSize(0), c.list->viewport()->width());
        EXPECT_LT(c.list->geometry().right(), c.bar->geometry().left());
        EXPECT_LT(c.bar->geometry().right(), c.output->geometry().left());
    }
    w->close();
}

// The crop frame follows a drag that starts on it, and its double click crops.
TEST_F(LogoPaneTest, CropFrameMovesWithTheMouseAndADoubleClickCrops) {
    openWhiteBootlogo(hdEnigma2());
    focusIn(pane->cBootlogo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
    ASSERT_TRUE(pane->bbCropBootlogo->Value());
    const QRect edit = pane->bootlogoEditRect();
    const QPoint from(edit.left() + 20, edit.top() + 20);
    press(pane->cBootlogo, from);
    move(pane->cBootlogo, from + QPoint(120, 40));
    release(pane->cBootlogo, from + QPoint(120, 40));
    QWidget* frame = pane->cCropBootlogo;
    ASSERT_TRUE(frame->isVisible());
    ASSERT_EQ(frame->width(), 120);

    // Pressed, the frame leaves a ghost that follows the pointer; released, it moves there.
    const QPoint start = frame->pos();
    const QPoint grip = centre(frame);
    press(frame, grip);
    EXPECT_TRUE(pane->dummy->isVisible());
    move(frame, grip + QPoint(15, 10));
    EXPECT_EQ(pane->dummy->pos(), start + QPoint(15, 10));
    move(frame, grip + QPoint(30, 20));
    release(frame, grip + QPoint(30, 20));
    EXPECT_FALSE(pane->dummy->isVisible()) << "no ghost frame stays";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->pos(), start + QPoint(30, 20));

    // A double click on it crops: crop mode off, a new edit picture, no frame, no ghost.
    const qint64 before = Globals::state().BootlogoPic.cacheKey();
    doubleClick(frame, centre(frame));
    EXPECT_FALSE(pane->bbCropBootlogo->Value());
    EXPECT_NE(Globals::state().BootlogoPic.cacheKey(), before);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(pane->dummy->isVisible());
    EXPECT_TRUE(pane->bbBootlogoPutInBox->isEnabled());
    EXPECT_TRUE(questions.isEmpty());
}

// Pressing on the spinner shows the dark backdrop, a sideways drag lightens it, the release
// takes it away; the frame on show does not keep the press from the preview.
TEST_F(LogoPaneTest, SpinnerBackdropFollowsADragOverTheSpinner) {
    makePane();
    pane->tpControl->setValue(wControl::PageSpinner);
    const QString chosen = temp.filePath("Spin");
    writeFrames(chosen, {1, 2, 3});
    folder = chosen;
    pane->OpenSpinnerFolderDialog();
    ASSERT_FALSE(pane->SpinnerFolder.isEmpty());
    QWidget* spinner = pane->cSpinnerPlayback;
    ASSERT_TRUE(spinner->isVisible());
    const QPoint on = centre(spinner);
    press(spinner, on);
    EXPECT_TRUE(pane->BlackSpinnerBackground);
    EXPECT_EQ(pane->SpinnerBackgroundColor, QColor(0, 0, 0));
    move(spinner, on + QPoint(90, 3));
    EXPECT_EQ(pane->SpinnerBackgroundColor, QColor(90, 90, 90));
    move(spinner, on + QPoint(40, 30)); // back again: darker; the height counts for nothing
    EXPECT_EQ(pane->SpinnerBackgroundColor, QColor(40, 40, 40));
    release(spinner, on + QPoint(40, 30));
    EXPECT_FALSE(pane->BlackSpinnerBackground);
}

// The Get from Box button shows pressed while its menu is open and released after it; a
// dismissed menu does nothing.
TEST_F(LogoPaneTest, BootlogoButtonsShowPressedWhileTheirMenuIsOpen) {
    openWhiteBootlogo(hdEnigma2());
    ControlDialogs::hooks().chooseMenuItem = nullptr; // the real menu
    for (BevelButton* button :
         {pane->bbBootlogoGetFromBox, pane->bbBootlogoPutInBox, pane->bbBootlogoSaveAs}) {
        bool downWhileOpen = false;
        QStringList items;
        onNextMenu([&](QMenu* menu) {
            downWhileOpen = button->isDown();
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    items << a->text();
        });
        click(button);
        EXPECT_TRUE(downWhileOpen) << button->objectName().toStdString();
        EXPECT_FALSE(items.isEmpty());
        EXPECT_FALSE(button->isDown()) << button->objectName().toStdString();
    }
    EXPECT_TRUE(questions.isEmpty());
}

// Package files dropped anywhere on the Plugins page, on its lists as beside them, go to the
// installer; other files and an Enigma1 receiver are refused.
TEST_F(ControlPaneTest, PackagesDroppedOnThePluginsPageAreInstalled) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    pane->tpControl->setValue(wControl::PagePlugins);
    QStringList asked;
    wPluginInstallDialog::answerHook() = [&](const QString& question, const QString& mode,
                                             const wPluginInstallDialog::Answer& answer) {
        asked << mode + ": " + question;
        answer(false, QString());
    };
    QTemporaryDir dir;
    const QString ipk = writeFile(dir.filePath("enigma2-plugin-x_1.0_all.ipk"), 10);
    const QString text = writeFile(dir.filePath("notes.txt"), 10);
    const auto files = [](const QStringList& paths) {
        auto* m = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        m->setUrls(urls);
        return m;
    };
    std::unique_ptr<QMimeData> notes(files({text}));
    EXPECT_FALSE(drop(pane->lbPluginName->viewport(), QPoint(20, 20), notes.get()));
    // On the lists, on the splitter between them, and on the area itself between the lists.
    const QPoint betweenLists = pane->cHidePluginsOnEnigmal2->mapFrom(
        pane->lbPluginFiles->parentWidget(), QPoint(pane->lbPluginFiles->geometry().right() + 15, 100));
    const QList<std::pair<QWidget*, QPoint>> targets = {{pane->lbPluginName->viewport(), QPoint(5, 5)},
                                                        {pane->taInfo->viewport(), QPoint(5, 5)},
                                                        {pane->lbPluginType->viewport(), QPoint(5, 5)},
                                                        {pane->SlideRectControlPlugins, QPoint(20, 3)},
                                                        {pane->cHidePluginsOnEnigmal2, betweenLists}};
    for (const auto& [target, at] : targets) {
        asked.clear();
        std::unique_ptr<QMimeData> data(files({text, ipk}));
        EXPECT_TRUE(drop(target, at, data.get())) << target->objectName().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); })) << target->objectName().toStdString();
        EXPECT_TRUE(asked.first().startsWith("install: ")) << asked.first().toStdString();
        EXPECT_TRUE(asked.first().contains("enigma2-plugin-x_1.0_all.ipk")) << asked.first().toStdString();
        EXPECT_EQ(pane->myDroppedIPKs, QStringList{ipk});
    }

    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    FakeBox e1(o);
    ASSERT_TRUE(e1.started());
    receiver(e1);
    asked.clear();
    std::unique_ptr<QMimeData> data(files({ipk}));
    EXPECT_FALSE(drop(pane->lbPluginName->viewport(), QPoint(5, 5), data.get()));
    EXPECT_EQ(pane->dropIpkTimer->Mode(), Timer::ModeOff) << "nothing to install";
    EXPECT_TRUE(asked.isEmpty());
    wPluginInstallDialog::answerHook() = nullptr;
}

// Every way out of the package sheet while its job runs asks first; No keeps it, Yes stops
// the job, and the pane then reads the packages again and asks about the restart.
TEST_F(ControlPaneTest, PackageSheetAsksOnEveryWayOutAndTheFollowUpRuns) {
    FakeBox box([] {
        FakeBox::Options o;
        o.extraArgs = {"--ftp-rate", "1000"}; // an upload that takes its time
        return o;
    }());
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    pane->tpControl->setValue(wControl::PagePlugins);
    answerYes = false;
    QStringList stopQuestions;
    bool stop = false;
    const auto savedAsk = wPluginInstall::askYesNo();
    wPluginInstall::askYesNo() = [&](const QString& message, QWidget*) {
        stopQuestions << message;
        return stop;
    };
    wPluginInstallDialog::answerHook() = [](const QString&, const QString&,
                                            const wPluginInstallDialog::Answer& a) { a(true, QString()); };
    QTemporaryDir dir;
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(writeFile(dir.filePath("big_1.0_all.ipk"), 400000))});
    ASSERT_TRUE(drop(pane->lbPluginName->viewport(), QPoint(5, 5), data));
    delete data;
    ASSERT_TRUE(
        waitUntil([] { return wPluginInstall::current() && wPluginInstall::current()->isVisible(); }));
    QPointer<wPluginInstall> sheet = wPluginInstall::current();
    ASSERT_TRUE(sheet->job()->running());
    focusIn(sheet->taPluginInstallOut);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(stopQuestions, QStringList{"Really stop progress?"});
    ASSERT_TRUE(sheet && sheet->isVisible()) << "No keeps the sheet";
    EXPECT_TRUE(sheet->job()->running());
    closeBox(sheet);
    EXPECT_EQ(stopQuestions.size(), 2);
    ASSERT_TRUE(sheet && sheet->isVisible());
    {
        TestMenuBar menus;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    }
    EXPECT_EQ(stopQuestions.size(), 3) << "File > Close asks too";
    ASSERT_TRUE(sheet && sheet->isVisible());

    const int before = int(questions.size());
    stop = true;
    closeBox(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return int(questions.size()) > before; }));
    EXPECT_EQ(int(questions.size()), before + 1);
    EXPECT_TRUE(questions.last().contains("restart", Qt::CaseInsensitive)) << questions.last().toStdString();
    wPluginInstall::askYesNo() = savedAsk;
    wPluginInstallDialog::answerHook() = nullptr;
}

// The download sheet stays while its download runs: Escape and the close box ask as Cancel
// does.
TEST(ControlInput, DownloadSheetAsksBeforeItGoesWhileTheDownloadRuns) {
    FakeBox box([] {
        FakeBox::Options o;
        o.extraArgs = {"--stall"}; // the file never comes
        return o;
    }());
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    QWidget owner;
    owner.resize(600, 300);
    owner.show();
    QTemporaryDir dir;
    auto* download = new FeedDownload(
        {{QStringLiteral("http://127.0.0.1:%1/feeds/a_1.0_all.ipk").arg(box.httpPort()), "a_1.0_all.ipk"}},
        dir.path(), &owner);
    QPointer<wHTTPDownload> sheet = new wHTTPDownload(download, &owner);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    download->start();
    ASSERT_TRUE(waitUntil([&] { return sheet->labFileName->text() == "a_1.0_all.ipk"; }));
    QStringList asked;
    bool answer = false;
    const auto saved = wPluginInstall::askYesNo();
    wPluginInstall::askYesNo() = [&](const QString& message, QWidget*) {
        asked << message;
        return answer;
    };
    focusIn(sheet->pbClose);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(asked, QStringList{"Really stop download?"});
    EXPECT_TRUE(sheet && sheet->isVisible());
    closeBox(sheet);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(sheet && sheet->isVisible());
    answer = true;
    closeBox(sheet);
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
    QSignalSpy ended(download, &FeedDownload::finished);
    EXPECT_TRUE(ended.count() > 0 || waitUntil([&] { return ended.count() > 0; })) << "the download stopped";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a_1.0_all.ipk")));
    wPluginInstall::askYesNo() = saved;
}

// The quick-control window's Others button is not left drawn down after its menu.
TEST_F(ControlPaneTest, QuickControlOthersButtonComesUpAfterItsMenu) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    ASSERT_TRUE(wQuickControll::showWithin(window.get()));
    wQuickControll* q = wQuickControll::current();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(q));
    ReceiverQueue::waitForIdle();
    bool downWhileOpen = false;
    QStringList items;
    onNextMenu([&](QMenu* menu) {
        downWhileOpen = q->BevelButton1->isDown();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                items << a->text();
    });
    click(q->BevelButton1);
    ASSERT_TRUE(waitUntil([&] { return !items.isEmpty(); }));
    EXPECT_TRUE(downWhileOpen);
    EXPECT_FALSE(q->BevelButton1->isDown());
    EXPECT_FALSE(q->BevelButton1->Value());
    EXPECT_TRUE(items.first().endsWith("...")) << items.first().toStdString();
}

// The extra console window: its menu keys (Save As, Find, Find Next, Close) and Tab in its
// input line and quick-command list.
TEST_F(ControlPaneTest, ConsoleWindowKeysSaveFindAndClose) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    TestMenuBar menus;
    QTemporaryDir dir;
    const QString saved = dir.filePath("session.txt");
    wSecretTelnet::hooks().chooseSaveFile = [&](QWidget*, const QString&) { return saved; };
    QPointer<wSecretTelnet> w = wSecretTelnet::openNew();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    click(w->bbStartTelnet);
    ASSERT_TRUE(waitUntil([&] { return w->console()->session()->loggedIn(); }));
    ASSERT_TRUE(waitUntil([&] { return w->efShellIn->isEnabled(); }));
    focusIn(w->efShellIn);

    const bool collapsed = w->TelnetSlideControl->Collapsed();
    QTest::keyClick(w->efShellIn, Qt::Key_Tab);
    EXPECT_NE(w->TelnetSlideControl->Collapsed(), collapsed);
    if (w->TelnetSlideControl->Collapsed())
        QTest::keyClick(w->efShellIn, Qt::Key_Tab);
    ASSERT_FALSE(w->TelnetSlideControl->Collapsed());
    focusIn(w->lbQuickCommands);
    QTest::keyClick(w->lbQuickCommands, Qt::Key_Tab);
    EXPECT_TRUE(w->TelnetSlideControl->Collapsed());
    // Tab that reaches the window itself folds the list back.
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_FALSE(w->TelnetSlideControl->Collapsed());

    focusIn(w->efShellIn);
    QTest::keyClick(w->efShellIn, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QFileInfo::exists(saved));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().isEmpty());

    const int bars = int(visibleWindows<wFindText>().size());
    QTest::keyClick(w->efShellIn, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return int(visibleWindows<wFindText>().size()) == bars + 1; }));
    for (wFindText* bar : visibleWindows<wFindText>())
        bar->close();
    focusIn(w->efShellIn);
    QTest::keyClick(w->efShellIn, Qt::Key_G, Qt::ControlModifier); // Find Next: nothing to find, no harm
    EXPECT_TRUE(w && w->isVisible());

    QTest::keyClick(w->efShellIn, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return w.isNull() || !w->isVisible(); }));
    wSecretTelnet::hooks().chooseSaveFile = nullptr;
}

// The quick-command editor takes its Import and Export keys.
TEST_F(ControlPaneTest, QuickCommandEditorImportsAndExportsWithItsKeys) {
    makePane();
    TestMenuBar menus;
    Globals::state().TelnetFastMenuItems = {"uptime", "df -h"};
    QTemporaryDir dir;
    const QString exported = dir.filePath("commands.txt");
    const QString imported = dir.filePath("more.txt");
    {
        QFile f(imported);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("free\rps");
    }
    const auto savedSave = wEditTelnetFastMenu::chooseSaveFile();
    const auto savedOpen = wEditTelnetFastMenu::chooseOpenFile();
    wEditTelnetFastMenu::chooseSaveFile() = [&](QWidget*, const QString&) { return exported; };
    wEditTelnetFastMenu::chooseOpenFile() = [&](QWidget*) { return imported; };
    QPointer<wEditTelnetFastMenu> editor = new wEditTelnetFastMenu(window.get());
    editor->setWindowModality(Qt::WindowModal);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    focusIn(editor->lbTelnetCommands);
    QTest::keyClick(editor->lbTelnetCommands, Qt::Key_E, Qt::ControlModifier);
    QFile out(exported);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("uptime\rdf -h"));
    QTest::keyClick(editor->lbTelnetCommands, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->rows(), (QStringList{"uptime", "df -h", "free", "ps"}));
    QTest::keyClick(editor->lbTelnetCommands, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return editor.isNull() || !editor->isVisible(); }));
    EXPECT_EQ(Globals::state().TelnetFastMenuItems, (QStringList{"uptime", "df -h"})) << "Close is Cancel";
    wEditTelnetFastMenu::chooseSaveFile() = savedSave;
    wEditTelnetFastMenu::chooseOpenFile() = savedOpen;
}

// The FTP session of the console takes what one types at an FTP client.
TEST_F(ControlPaneTest, FtpConsoleTakesTheCommandsOfAnFtpClient) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    pane->tpControl->setValue(wControl::PageTelnet);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTemporaryDir local;
    QFile::remove(local.filePath("lamedb"));
    // Option held at the click starts an FTP session.
    click(pane->bbStartTelnet, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return pane->efShellOut->Text().contains("230"); }));
    EXPECT_TRUE(pane->efShellOut->Text().contains("***STARTING FTP-SESSION:***"));
    ASSERT_TRUE(waitUntil([&] { return pane->efShellIn->hasFocus(); }));
    const auto type = [&](const QString& line, const QString& shows) {
        const qsizetype from = pane->efShellOut->Text().size();
        pane->efShellIn->setText(line);
        QTest::keyClick(pane->efShellIn, Qt::Key_Return);
        return waitUntil([&] {
            const QString added = pane->efShellOut->Text().mid(from);
            return added.contains(shows) && added.endsWith("ftp> ");
        });
    };
    EXPECT_TRUE(type("lcd " + local.path(), "Local directory now " + local.path()));
    EXPECT_TRUE(type("cd /etc/enigma2", "\"/etc/enigma2\""));
    EXPECT_TRUE(type("pwd", "\"/etc/enigma2\""));
    EXPECT_TRUE(type("ls", "lamedb"));
    EXPECT_TRUE(type("dir /etc", "enigma2"));
    EXPECT_TRUE(type("pwd", "\"/etc/enigma2\"")) << "a listing of another folder stays here";
    EXPECT_TRUE(type("get lamedb", "bytes received"));
    EXPECT_EQ(QFileInfo(local.filePath("lamedb")).size(),
              QFileInfo(box.rootPath("/etc/enigma2/lamedb")).size());
    writeFile(local.filePath("upload.txt"), 1234);
    EXPECT_TRUE(type("put upload.txt", "1234 bytes sent"));
    EXPECT_EQ(QFileInfo(box.rootPath("/etc/enigma2/upload.txt")).size(), 1234);
    EXPECT_TRUE(type("delete upload.txt", "250"));
    EXPECT_FALSE(QFileInfo::exists(box.rootPath("/etc/enigma2/upload.txt")));
    EXPECT_TRUE(type("cd /nowhere", "550"));
    EXPECT_TRUE(type("CWD /tmp", "?Invalid command")) << "a raw command goes with quote";
    EXPECT_TRUE(type("quote CWD /tmp", "250"));
    EXPECT_TRUE(type("help", "get remote-file"));
    EXPECT_FALSE(pane->efShellOut->Text().contains("dreambox")) << "no password shown";
    pane->efShellIn->setText(QStringLiteral("bye"));
    QTest::keyClick(pane->efShellIn, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !pane->telnetConsole->isRunning(); }));
    EXPECT_TRUE(pane->efShellOut->Text().contains("SESSION CLOSED"));
}

// A start with Option and Command held opens one more console window and nothing else, from
// the Start button and from the automatic start at a click on the Telnet tab alike; Option
// alone at that click starts an FTP session.
TEST_F(ControlPaneTest, AStartWithOptionAndCommandHeldOnlyOpensAConsoleWindow) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    makePane();
    receiver(box);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    TelnetConsole* console = pane->telnetConsole;
    QTabBar* tabs = pane->tpControl->tabBar();
    const struct {
        const char* name;
        bool tab; // the Telnet tab with the automatic start, else the Start button
        Qt::KeyboardModifiers keys;
        bool window; // one more console window, else an FTP session in the pane
    } cases[] = {
        {"tab, Option and Command", true, Qt::AltModifier | Qt::ControlModifier, true},
        {"button, Option and Command", false, Qt::AltModifier | Qt::ControlModifier, true},
        {"tab, Option", true, Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane->tpControl->setValue(wControl::PageControl);
        QuarnPrefs::SetPref(QStringLiteral("cbAutoTelnet"), c.tab);
        const qsizetype windows = wSecretTelnet::openWindows().size();
        if (c.tab) {
            click(tabs, tabs->tabRect(wControl::PageTelnet).center(), Qt::LeftButton, c.keys);
            ASSERT_EQ(pane->tpControl->Value(), wControl::PageTelnet);
        } else {
            pane->tpControl->setValue(wControl::PageTelnet);
            click(pane->bbStartTelnet, Qt::LeftButton, c.keys);
        }
        if (c.window) {
            EXPECT_EQ(wSecretTelnet::openWindows().size(), windows + 1);
            EXPECT_FALSE(console->isRunning()) << "nothing starts in the pane";
        } else {
            EXPECT_EQ(wSecretTelnet::openWindows().size(), windows);
            EXPECT_TRUE(pane->efShellOut->Text().contains("***STARTING FTP-SESSION:***"));
            EXPECT_TRUE(waitUntil([&] { return pane->efShellOut->Text().contains("230"); }));
        }
        console->killSession();
        for (wSecretTelnet* w : wSecretTelnet::openWindows())
            w->close();
        ASSERT_TRUE(waitUntil([] { return wSecretTelnet::openWindows().isEmpty(); }));
        // The keys let go: the program reads them as the last input left them.
        QTest::keyRelease(window->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
        ASSERT_FALSE(Keyboard::optionKey() || Keyboard::commandKey());
    }
}

// A picture file dropped on the boot-logo preview, and a folder of frames dropped on the
// spinner preview, are taken by their pages.
TEST_F(LogoPaneTest, FilesDroppedOnThePreviewsAreTaken) {
    makePane();
    pane->initForReceiver(hdEnigma2());
    pane->tpControl->setValue(wControl::PageBootlogo);
    const QString picture = pictureFile(temp.filePath("dropped.png"), {640, 480});
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(picture)});
    EXPECT_TRUE(drop(pane->cBootlogo, centre(pane->cBootlogo), data));
    delete data;
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), "dropped (640 X 480)");
    EXPECT_EQ(Globals::state().BootlogoPic.size(), QSize(1280, 720));

    pane->tpControl->setValue(wControl::PageSpinner);
    const QString frames = temp.filePath("Dropped spinner");
    writeFrames(frames, {1, 2, 3});
    data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(frames)});
    EXPECT_TRUE(drop(pane->cSpinnerPreview, centre(pane->cSpinnerPreview), data));
    delete data;
    ASSERT_TRUE(waitUntil([&] { return pane->myPNGs.size() == 3; }));
    EXPECT_EQ(pane->gbSpinnerInfo->Caption(), "Dropped spinner");
}

// The same from a place named in Latin-1: the file manager gives the paths' bytes
// percent-encoded, and the picture and the frames are read by them.
TEST_F(LogoPaneTest, FilesNamedInBytesDroppedOnThePreviewsAreTaken) {
    makePane();
    pane->initForReceiver(hdEnigma2());
    const QByteArray place = QFile::encodeName(temp.path()) + "/Bilder \xe4";
    ASSERT_TRUE(PathBytes::makePath(PathBytes::decode(place)));
    const auto fileManagerDrop = [](const QByteArray& path) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode)});
        return data;
    };
    const auto moveInto = [](const QString& plain, const QByteArray& to) {
        return ::rename(QFile::encodeName(plain).constData(), to.constData()) == 0;
    };

    pane->tpControl->setValue(wControl::PageBootlogo);
    ASSERT_TRUE(moveInto(pictureFile(temp.filePath("plain.png"), {640, 480}), place + "/caf\xe9.png"));
    QMimeData* data = fileManagerDrop(place + "/caf\xe9.png");
    EXPECT_TRUE(drop(pane->cBootlogo, centre(pane->cBootlogo), data));
    delete data;
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), PathBytes::decode("caf\xe9 (640 X 480)"));
    EXPECT_EQ(Globals::state().BootlogoPic.size(), QSize(1280, 720));

    // A boot logo file (MVI) named so is decoded and shown, named as the letters it stands for.
    const QString mvi = temp.filePath("plain.mvi");
    QImage white(720, 576, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_EQ(LogoTools::pictureToMvi(LogoTools::Programs::current(), white, mvi, temp.filePath("encode")), "");
    ASSERT_TRUE(moveInto(mvi, place + "/Caf\xe9.mvi"));
    option = true; // no question about putting it on the receiver
    data = fileManagerDrop(place + "/Caf\xe9.mvi");
    EXPECT_TRUE(drop(pane->cBootlogo, centre(pane->cBootlogo), data));
    delete data;
    settleLogos();
    EXPECT_EQ(pane->stBootlogoSourceImage->Text(), QString::fromUtf8("Caf\xc3\xa9 (720 X 576)"));

    pane->tpControl->setValue(wControl::PageSpinner);
    const QString frames = temp.filePath("plain frames");
    writeFrames(frames, {1, 2, 3});
    ASSERT_TRUE(moveInto(frames, place + "/Caf\xe9 spinner"));
    data = fileManagerDrop(place + "/Caf\xe9 spinner");
    EXPECT_TRUE(drop(pane->cSpinnerPreview, centre(pane->cSpinnerPreview), data));
    delete data;
    ASSERT_TRUE(waitUntil([&] { return pane->myPNGs.size() == 3; }));
    EXPECT_EQ(pane->gbSpinnerInfo->Caption(), PathBytes::decode("Caf\xe9 spinner"));
    FolderWalk::removeTree(PathBytes::decode(place));
}
