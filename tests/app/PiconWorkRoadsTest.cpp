// The whole program, its picon editor opened from the bouquet editor and importing a picture
// (pngquant held until the test lets it go): the keys that would show another tab keep the
// bouquet editor's tab while the import runs, with a beep; the bouquet editor's "e" (the EPG of
// the selected service) and the Tools menu's keys alike. Once the import has ended, "e" shows
// the EPG tab, which closes the editor.
#include "OneServiceBouquetPane.h"

#include "bouquets/wBouquets.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsDialogs.h"
#include "mainwindow/wMain.h"
#include "picons/wPiconEditor.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "support/Focus.h"
#include "support/HeldPicons.h"
#include "support/OneServiceLamedb.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"
#include "ui/DropOnRowListbox.h"

#include <QImage>
#include <QPointer>
#include <QTest>

// Named, so that its helpers meet no other test file's in a unity build.
namespace picon_work_roads {
namespace {

class PiconWorkRoads : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        const QString script = files.filePath("pngquant");
        ASSERT_NO_FATAL_FAILURE(writeHeldPngquant(script, gate));
        ASSERT_TRUE(QDir().mkpath(files.filePath("picons")));
        QImage logo(40, 20, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        ASSERT_TRUE(logo.save(picture, "PNG"));

        ASSERT_NO_FATAL_FAILURE(openOneServiceBouquetPane(*app, files.filePath("picons"), w, bouquets));
        QuarnPrefs::SetPref(QStringLiteral("Path_pngquant"), script);
    }
    void TearDown() override {
        QFile(gate).open(QIODevice::WriteOnly);
        wPiconEditor::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppFixture::TearDown();
    }

    QTemporaryDir files;
    const QString gate = files.filePath("go");
    const QString picture = files.filePath("logo.png");
    wMain* w = nullptr;
    wBouquets* bouquets = nullptr;
};

TEST_F(PiconWorkRoads, KeysThatShowAnotherTabWaitForThePiconImport) {
    WindowMouse::click(bouquets->bbPicons);
    QPointer<wPiconEditor> editor = wPiconEditor::current();
    ASSERT_TRUE(editor && editor->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !editor->busy(); }));
    editor->DoImportPicture(picture);
    ASSERT_TRUE(wPiconEditor::holdsRunningWork());

    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"e in the list of all services", Qt::Key_E, Qt::NoModifier},
        {"Tools > EPG", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier},
        {"Tools > Movies", Qt::Key_O, Qt::ControlModifier | Qt::AltModifier},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(focusAsByClick(bouquets->lbAllServices));
        bouquets->lbAllServices->setListIndex(0);
        const int beeps = Beep::count();
        QTest::keyClick(bouquets->lbAllServices, k.key, k.modifiers);
        EXPECT_EQ(w->ToolsPanel->Value(), int(wMain::Bouquets));
        EXPECT_EQ(Beep::count(), beeps + 1);
        ASSERT_TRUE(editor && editor->isVisible());
        ASSERT_TRUE(wPiconEditor::holdsRunningWork());
    }

    QFile(gate).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return !editor || !wPiconEditor::holdsRunningWork(); }));
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->SourceFile.isEmpty()) << "the import ended with its picon";

    ASSERT_TRUE(focusAsByClick(bouquets->lbAllServices));
    bouquets->lbAllServices->setListIndex(0);
    QTest::keyClick(bouquets->lbAllServices, Qt::Key_E);
    EXPECT_EQ(w->ToolsPanel->Value(), int(wMain::EpgTimer));
    EXPECT_TRUE(waitUntil([&] { return editor.isNull() || !editor->isVisible(); }));
}

} // namespace
} // namespace picon_work_roads
