#pragma once
// The user at the picon editor's transfers: Get from Box (or Save) or Put in Box clicked, the options
// sheet taken by Return where its focus is, the folder dialog that follows given a name by keys, and
// an item chosen in a menu by the mouse.
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "picons/wPiconEditor.h"
#include "picons/wPiconWindows.h"
#include "platform/ui/BevelButton.h"
#include "support/FileDialogKeys.h"
#include "support/WindowMouse.h"

namespace PiconTransferUser {

// Runs act on the transfer options sheet once it is up; a sheet act leaves up is cancelled, so
// that a test whose sheet did not take the answer fails instead of waiting.
inline void whenSheetUp(std::function<void(wPiconUploadDownload*)> act) {
    QTimer::singleShot(0, qApp, [act = std::move(act)]() mutable {
        auto* sheet = qobject_cast<wPiconUploadDownload*>(QApplication::activeModalWidget());
        if (!sheet) {
            whenSheetUp(std::move(act)); // not up yet
            return;
        }
        act(sheet);
        if (sheet->isVisible()) {
            ADD_FAILURE() << "the options sheet is still up";
            sheet->reject();
        }
    });
}

// Return typed in the sheet: OK, with the receiver's folder it shows.
inline void pressReturn(wPiconUploadDownload* sheet) {
    QTest::keyClick(WindowMouse::windowOf(sheet), Qt::Key_Return);
}

// Get from Box clicked, with the real sheet and folder dialog in place of the editor's hooks for
// them (the test's hooks are back once the click is done). The sheet is met by atSheet; the folder
// dialog by what the test set up with FileDialogKeys::whenUp. Returns once both are done.
inline void clickGetFromBox(wPiconEditor* e, std::function<void(wPiconUploadDownload*)> atSheet = pressReturn) {
    wPiconEditor::Hooks& h = wPiconEditor::hooks();
    const auto sheetHook = h.uploadDownloadSheet;
    const auto saveHook = h.chooseSaveName;
    h.uploadDownloadSheet = nullptr;
    h.chooseSaveName = nullptr;
    whenSheetUp(std::move(atSheet));
    WindowMouse::click(e->bbGetFromBox);
    h.uploadDownloadSheet = sheetHook;
    h.chooseSaveName = saveHook;
}

// Put in Box clicked, with the real options sheet met by atSheet in place of the editor's hook for it
// (the test's hook is back once the click is done).
inline void clickPutInBox(wPiconEditor* e, std::function<void(wPiconUploadDownload*)> atSheet = pressReturn) {
    wPiconEditor::Hooks& h = wPiconEditor::hooks();
    const auto sheetHook = h.uploadDownloadSheet;
    h.uploadDownloadSheet = nullptr;
    whenSheetUp(std::move(atSheet));
    WindowMouse::click(e->bbPutInBox);
    h.uploadDownloadSheet = sheetHook;
}

// Get from Box into the folder path, typed whole into the folder dialog and taken by Return.
inline void downloadInto(wPiconEditor* e, const QString& path) {
    FileDialogKeys::whenUp([path](QFileDialog* d) {
        FileDialogKeys::typeName(d, path);
        FileDialogKeys::pressReturn(d);
    });
    clickGetFromBox(e);
}

// The item of the caption clicked in the next pop-up menu; the flag answered is set where the menu
// offered it. Install before the click that pops the menu up.
inline std::shared_ptr<bool> chooseInNextMenu(const QString& caption) {
    auto chosen = std::make_shared<bool>(false);
    WindowMouse::onNextMenu([chosen, caption](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (a->text() == caption) {
                WindowMouse::click(menu, menu->actionGeometry(a).center());
                *chosen = true;
                return;
            }
    });
    return chosen;
}

} // namespace PiconTransferUser
