#pragma once
// The control pane with the Bootlogo and Spinner pages' choices answered by the test.
#include "control/ControlFixture.h"

#include "control/ControlDialogs.h"
#include "control/ToolJobs.h"
#include "core/GlobalsFiles.h"
#include "platform/ui/Canvas.h"
#include "receiver/InputModule.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

class LogoPaneTest : public ControlPaneTest {
protected:
    void SetUp() override {
        ControlPaneTest::SetUp();
        InputModule::reset();
        ControlDialogs::Hooks& h = ControlDialogs::hooks();
        h = ControlDialogs::Hooks();
        h.optionKey = [this] { return option; };
        h.chooseOpenFile = [this](const QString&, const QString&, const QString&) { return openFile; };
        h.chooseFolder = [this](const QString& prompt, const QString&) {
            prompts << prompt;
            return folder;
        };
        h.chooseSaveFile = [this](const QString& prompt, const QString&, const QString& name,
                                  const QString&) {
            prompts << prompt;
            suggested << name;
            return saveTo;
        };
        h.chooseSaveFolder = [this](const QString& prompt, const QString&, const QString& name) {
            prompts << prompt;
            suggested << name;
            return saveTo;
        };
        h.chooseMenuItem = [this](QMenu* menu, bool) -> QAction* {
            menuEntries.clear();
            collect(menu);
            return ControlDialogs::findAction(menu, pick);
        };
        h.beep = [this] { ++beeps; };
    }
    void TearDown() override {
        ToolJobs::waitForIdle();
        ControlDialogs::hooks() = ControlDialogs::Hooks();
        ControlPaneTest::TearDown();
    }

    // Every entry of the last menu shown: text -> enabled; a submenu's entries as
    // "<submenu>/<text>".
    void collect(QMenu* menu, const QString& prefix = QString()) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            menuEntries[prefix + a->text()] = a->isEnabled();
            if (a->menu())
                collect(a->menu(), prefix + a->text() + QLatin1Char('/'));
        }
    }

    // The receiver for the emulator with a name of its own (its backups go under it).
    void logoReceiver(const FakeBox& box) {
        receiver(box);
        Dreambox::state().BoxName = QStringLiteral("Logo box %1").arg(box.ftpPort());
        QDir(wControl::receiverBackupFolder(QString())).removeRecursively();
    }
    // A new pane on that receiver, the spinner downloaded by its Spinner page's button, and the
    // transfer ended.
    void getSpinnerFrom(const FakeBox& box) {
        makePane();
        logoReceiver(box);
        pane->setSubTab(wControl::PageSpinner);
        pane->bbDownloadSpinner_Action();
        settleLogos();
    }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Waits for the conversions and the transfer of both pages to end.
    void settleLogos() {
        ASSERT_TRUE(waitUntil(
            [this] {
                return ToolJobs::pending() == 0 && !pane->logoTransferRunning() &&
                       !pane->spinnerTransferRunning();
            },
            120000));
        ToolJobs::waitForIdle();
    }

    // Frame n painted with the red level n, so the playing order can be read back.
    static void writeFrames(const QString& folder, const QList<int>& numbers, QSize size = {64, 48}) {
        QDir().mkpath(folder);
        for (int n : numbers) {
            QImage i(size, QImage::Format_ARGB32);
            i.fill(QColor(n, 0, 0));
            i.save(QDir(folder).filePath(QString("wait%1.png").arg(n)), "PNG");
        }
    }
    // Frames 1-3 in the folder "frames" (left in folder), opened on the Spinner page.
    void openThreeFrames() {
        const QString frames = temp.filePath("frames");
        writeFrames(frames, {1, 2, 3});
        folder = frames;
        pane->OpenSpinnerFolderDialog();
        ASSERT_EQ(pane->myPNGs.size(), 3);
    }
    // Frames 1-3 of the test's own, opened and put on the receiver; their folder.
    QString putThreeFrames() {
        const QString mine = temp.filePath("mine");
        writeFrames(mine, {1, 2, 3});
        folder = mine;
        pane->OpenSpinnerFolderDialog();
        pane->PutSpinnerToBox();
        settleLogos();
        return mine;
    }

    // A white 800 x 600 picture on the Bootlogo page of a pane set up for the receiver.
    void openWhiteBootlogo(const ReceiverInfo& receiver) {
        makePane();
        pane->initForReceiver(receiver);
        pane->setSubTab(wControl::PageBootlogo);
        QImage source(800, 600, QImage::Format_RGB32);
        source.fill(Qt::white);
        pane->doDragedBootlogo(source, "");
    }
    // Drags a crop frame with the mouse from 20, 20 inside the picture by the given distance.
    void dragCropFrame(QPoint by) {
        const QRect edit = pane->bootlogoEditRect();
        const QPoint from(edit.left() + 20, edit.top() + 20);
        QTest::mousePress(pane->cBootlogo, Qt::LeftButton, {}, from);
        QTest::mouseMove(pane->cBootlogo, from + by);
        QTest::mouseRelease(pane->cBootlogo, Qt::LeftButton, {}, from + by);
    }

    bool option = false;
    QString openFile, folder, pick;
    QMap<QString, bool> menuEntries;
    int beeps = 0;
    QTemporaryDir temp;
};
