#pragma once
// What the tests of saves pressed as the user presses them share: the bouquet editor shown with
// a set opened by its Open button, what is on a medium, the message boxes, and a run of this
// test binary with an exFAT stick of its own.
#include "AppWithReceiver.h"
#include "bouquets/wBouquets.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "platform/ui/BevelButton.h"
#include "support/CaseBlindDisk.h"
#include "support/MachineSkips.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Everything on a medium: each item's path in it, with the bytes of each file.
inline QMap<QString, QByteArray> everythingIn(const QString& root) {
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString item = it.next();
        QFile f(item);
        out.insert(item.mid(root.size()), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(folder)"));
    }
    return out;
}

inline bool messageBoxShowing() {
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            return true;
    }
    return false;
}

// The bouquet editor shown once the receiver's settings are in it; null when they did not come.
inline wBouquets* bouquetEditorShown(wMain* main) {
    AppMainWindow::setToolsPanelValue(wMain::Bouquets);
    const bool shown = waitUntil([] {
        settle();
        return !ServiceModul::state().myServices.isEmpty() && !QApplication::activeModalWidget();
    });
    return shown ? pane<wBouquets>(main, wMain::Bouquets) : nullptr;
}

// The settings folder opened with the editor's Open button, every question answered yes.
inline bool openedWithTheButton(wBouquets* bouquets, const QString& folder) {
    wBouquets::hooks().chooseFolder = [folder](const QString&) { return folder; };
    wBouquets::hooks().askYesNo = [](const QString&, const QString&) { return true; };
    QTest::mouseClick(bouquets->bbOpenSettingsFolder, Qt::LeftButton);
    return waitUntil([&] {
        settle();
        return BouquetsModule::state().mySettingsFolder == folder;
    });
}

// File › Save As pressed by its keys in the window in front (the main window unless another is
// given), target chosen in the dialog; once every box it brought has been answered
// (AppWithReceiver's guard answers each). Answers how often the dialog was shown, or -1 when the
// boxes did not settle.
inline int saveAsByKeys(wMain* main, const QString& target, QWidget* front = nullptr) {
    int asked = 0;
    wBouquets::hooks().chooseSaveFile = [target, &asked](const QString&, const QString&) {
        ++asked;
        return target;
    };
    QWindow* keys = (front ? front : main)->windowHandle();
    QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The keys are up again for what comes next (the next start looks at Shift), as the
    // pointer's next move tells the program: a move to where it is not already.
    QTest::mouseMove(keys, QPoint(3, 3));
    QTest::mouseMove(keys, QPoint(5, 5));
    // A box that waits for the one before is shown by a queued call once that one is answered,
    // which the next round of events runs.
    auto quiet = [] {
        settle();
        settle();
        return !messageBoxShowing();
    };
    const bool settled = waitUntil(quiet) && waitUntil(quiet);
    wBouquets::hooks().chooseSaveFile = nullptr;
    return settled ? asked : -1;
}

// Runs this test binary with filter in a child that has an exFAT stick mounted at a folder of
// its own, the stick's path in the environment variable named, and expects it to pass one test;
// skips where no stick can be had.
inline void expectPassedOnCaseBlindStick(const char* variable, const QByteArray& filter) {
    SKIP_WITHOUT_CASE_BLIND_DISK();
    QTemporaryDir tmp;
    const QString stick = tmp.filePath("stick");
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray filterArg = "--gtest_filter=" + filter;
    const QByteArray log = QFile::encodeName(tmp.filePath("child.log"));
    // The run of this binary inherits it.
    qputenv(variable, stick.toUtf8());
    QString why;
    const int result = CaseBlindDisk::run(
        stick, tmp.filePath("stick.img"),
        [&]() -> int {
            const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out < 0)
                return 126;
            ::dup2(out, 1);
            ::dup2(out, 2);
            char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(filterArg.constData()),
                            nullptr};
            ::execv(argv[0], argv);
            return 127;
        },
        &why);
    qunsetenv(variable);
    if (result == CaseBlindDisk::kNotMounted)
        GTEST_SKIP() << qPrintable(why);
    QFile f(QFile::decodeName(log));
    const QByteArray output = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    EXPECT_EQ(result, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
}
