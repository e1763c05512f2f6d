// A box or sheet keeps the keyboard under a real window manager. openbox makes a window that a
// modal box blocks the active one when the user clicks it; that window takes no key, so Return
// and Escape went nowhere until the user clicked the box itself. Offscreen, Qt alone decides
// which window is active, and it never activates a blocked one.
#include "support/SystemMouse.h"
#include "support/TestMenuBar.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr unsigned long kReturn = 0xff0d;

QMessageBox* shownBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

QString nameOf(QWindow* w) {
    if (!w)
        return QStringLiteral("no window");
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == w)
            return top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className())
                                               : top->objectName();
    return w->objectName();
}

// A main window with a field, on the display, with the program's menu bar and its key router.
class ModalBoxOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowManagerDisplay::onDisplay())
            return; // only in the run on the display
        ASSERT_TRUE(keyboard.missing().isEmpty()) << keyboard.missing().toStdString();
        ASSERT_TRUE(mouse.missing().isEmpty()) << mouse.missing().toStdString();
        main.setObjectName(QStringLiteral("main window"));
        main.resize(1000, 650);
        field = new QLineEdit(&main);
        main.setCentralWidget(field);
        Globals::hooks().mainWindow = [this] { return static_cast<QWidget*>(&main); };
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main, kEventWaitMs));
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &main,
                         [this](QWindow* w) { activated << nameOf(w); });
    }
    void TearDown() override { Globals::hooks().mainWindow = nullptr; }
    static bool elsewhere() { return !WindowManagerDisplay::onDisplay(); }

    // A user clicks the main window away from every other window while box is up, then presses
    // Return: the box has the keyboard again and Return closes it. Says what went wrong; a box
    // left up is closed, so that the caller that waits for it goes on.
    QString clickTheMainWindowThenReturn(QPointer<QMessageBox> box) { return clickThenReturn(box, &main); }
    // The same with a click on another window the box blocks, near its lower left corner.
    QString clickThenReturn(QPointer<QMessageBox> box, QWidget* clicked) {
        const QString wrong = clickAndReturn(box, clicked);
        if (box && box->isVisible())
            box->done(QDialog::Rejected);
        return wrong;
    }

    // The changes of the active window over a number of turns of the event loop, each with a
    // round trip to the X server, so that what the window manager did meanwhile has come in.
    QStringList activationsOver(int turns) {
        activated.clear();
        for (int turn = 0; turn < turns; ++turn)
            QGuiApplication::sync();
        return activated;
    }

    SystemKeyboard keyboard;
    SystemMouse mouse;
    TestMenuBar menus;
    QMainWindow main;
    QLineEdit* field = nullptr;
    QStringList activated;

private:
    QString clickAndReturn(QPointer<QMessageBox> box, QWidget* clicked) {
        if (!box)
            return QStringLiteral("no box is up");
        if (!waitUntil([&] { return box && QApplication::activeWindow() == box; }))
            return "the box never had the keyboard: " + activated.join(", ");
        const QPoint corner = clicked->mapToGlobal(QPoint(8, clicked->height() - 8));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != clicked && top != &main && top->isVisible() && top->frameGeometry().contains(corner))
                return top->objectName() + " covers the point clicked";
        activated.clear();
        mouse.click(corner);
        // openbox makes the clicked window active, or for a click on a sheet its main window:
        // the case the box must mend.
        if (!waitUntil([&] {
                return activated.contains(clicked->objectName()) || activated.contains(main.objectName());
            }))
            return "the click did not reach " + clicked->objectName() + ": " + activated.join(", ");
        if (!waitUntil([&] {
                return box && QApplication::activeWindow() == box &&
                       box->isAncestorOf(QApplication::focusWidget());
            }))
            return "the box did not take the keyboard back: " + activated.join(", ") +
                   "; active: " + nameOf(QGuiApplication::focusWindow());
        // What the window manager still does with the click comes in before the key: on a busy
        // machine it may hand the focus on once more, and the box takes it back again.
        const QStringList late = activationsOver(200);
        if (!waitUntil([&] {
                return box && QApplication::activeWindow() == box &&
                       box->isAncestorOf(QApplication::focusWidget());
            }))
            return "the box did not take the keyboard back after " + late.join(", ") +
                   "; active: " + nameOf(QGuiApplication::focusWindow());
        keyboard.press(kReturn);
        if (!waitUntil([&] { return box.isNull() || !box->isVisible(); }))
            return QStringLiteral("Return did not close the box");
        return {};
    }
};

} // namespace

TEST(ModalBoxUnderAWindowManager, TakesTheKeyboardBackAfterAClickOnTheWindowItBlocks) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(QStringLiteral("ModalBoxOnDisplay.*"), 5);
}

// The message of a failed save: after the click and Return the main window takes keys again.
TEST_F(ModalBoxOnDisplay, AMessageOnTheMainWindow) {
    if (elsewhere())
        return;
    Globals::ShowInfo(LanguageConstants::kErrorSavingSettings(), &main, QString());
    const QString wrong = clickTheMainWindowThenReturn(shownBox());
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &main && field->hasFocus(); }))
        << activated.join(", ").toStdString();
    keyboard.type("ok");
    EXPECT_TRUE(waitUntil([&] { return field->text() == "ok"; })) << field->text().toStdString();
}

// A question the caller waits for: Return chooses its default answer.
TEST_F(ModalBoxOnDisplay, AQuestionOnTheMainWindow) {
    if (elsewhere())
        return;
    QString wrong = QStringLiteral("the question never showed");
    QTimer::singleShot(0, &main, [&] { wrong = clickTheMainWindowThenReturn(shownBox()); });
    const bool yes = Globals::AskYesNo(QStringLiteral("Replace the list?"), &main, QString());
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
    EXPECT_TRUE(yes);
}

// A message over a sheet: the click on the main window gives the keyboard to the message, the
// window in front, and after it to the sheet.
TEST_F(ModalBoxOnDisplay, AMessageOverASheet) {
    if (elsewhere())
        return;
    Dialog sheet(&main);
    sheet.setObjectName(QStringLiteral("sheet"));
    sheet.resize(300, 150);
    auto* sheetField = new QLineEdit(&sheet);
    sheetField->resize(200, 24);
    sheet.open();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet; }));
    Globals::ShowInfo(QStringLiteral("Could not save"), &sheet, QString());
    const QString wrong = clickTheMainWindowThenReturn(shownBox());
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet; }))
        << activated.join(", ").toStdString();
    sheet.reject();
}

// The message of a failed write in a sheet, shown on the main window rather than on the sheet:
// the message is newer than the sheet, so it blocks the sheet and the sheet does not block it.
// It has the keyboard at once, the two never hand the keyboard to each other, and a click on the
// main window or on the sheet gives it back to the message.
TEST_F(ModalBoxOnDisplay, AMessageOnTheMainWindowWhileASheetIsUp) {
    if (elsewhere())
        return;
    Dialog sheet(&main);
    sheet.setObjectName(QStringLiteral("sheet"));
    sheet.resize(300, 150);
    // Clear of the message, which the window manager centres on the main window.
    sheet.move(main.geometry().topLeft() + QPoint(20, 40));
    auto* sheetField = new QLineEdit(&sheet);
    sheetField->resize(200, 24);
    sheet.open();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet; }));
    const auto showMessage = [&] {
        Globals::ShowInfo(QStringLiteral("Error writing file."), &main, QString());
        QPointer<QMessageBox> box = shownBox();
        if (box)
            box->setObjectName(QStringLiteral("message"));
        return box;
    };

    QPointer<QMessageBox> box = showMessage();
    ASSERT_TRUE(box);
    ASSERT_TRUE(waitUntil([&] {
        return box && QApplication::activeWindow() == box && box->isAncestorOf(QApplication::focusWidget());
    })) << activated.join(", ").toStdString();
    // On a busy machine the window manager may still hand the focus on once from its own queue,
    // and the message takes it straight back; two windows taking turns change it hundreds of times.
    const QStringList changes = activationsOver(1000);
    EXPECT_TRUE(changes.isEmpty() || (changes.size() <= 2 && changes.last() == QLatin1String("message")))
        << "the active window changed " << changes.size()
        << " times: " << changes.mid(0, 12).join(", ").toStdString();
    keyboard.press(kReturn);
    EXPECT_TRUE(waitUntil([&] { return box.isNull() || !box->isVisible(); }))
        << activated.join(", ").toStdString();
    if (box && box->isVisible())
        box->done(QDialog::Rejected);
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet && sheetField->hasFocus(); }))
        << activated.join(", ").toStdString();
    keyboard.type("ok");
    EXPECT_TRUE(waitUntil([&] { return sheetField->text() == "ok"; })) << sheetField->text().toStdString();

    for (QWidget* clicked : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&sheet)}) {
        const QString wrong = clickThenReturn(showMessage(), clicked);
        EXPECT_TRUE(wrong.isEmpty()) << "a click on " << clicked->objectName().toStdString() << ": "
                                     << wrong.toStdString();
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet; }))
            << activated.join(", ").toStdString();
    }
    sheet.reject();
}

// A modal window that opened a window of its own that takes keys, as the export window opens the
// ffmpeg console: a click on the main window, which the modal one blocks, gives the keys back to
// that window, the one the user was in. The modal window made active without a click (by a window
// switcher, as with Alt+Tab), with the pointer resting over the main window, keeps them: what the
// user types goes where they sent it, never to the console, where Return runs the command.
TEST_F(ModalBoxOnDisplay, AWindowAModalOneOpenedGetsTheKeysBackOnlyForAClick) {
    if (elsewhere())
        return;
    Dialog exporter(&main);
    exporter.setObjectName(QStringLiteral("exporter"));
    exporter.resize(300, 150);
    exporter.move(main.geometry().topLeft() + QPoint(20, 40));
    auto* exporterField = new QLineEdit(&exporter);
    exporterField->resize(200, 24);
    exporter.open();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &exporter; }));
    QWidget console(&exporter, Qt::Window);
    console.setObjectName(QStringLiteral("console"));
    console.resize(300, 150);
    console.move(main.geometry().topLeft() + QPoint(400, 40));
    auto* consoleField = new QLineEdit(&console);
    consoleField->resize(200, 24);
    console.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&console, kEventWaitMs));
    mouse.click(consoleField->mapToGlobal(consoleField->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == consoleField; }))
        << activated.join(", ").toStdString()
        << "; active: " << nameOf(QGuiApplication::focusWindow()).toStdString() << "; focus: "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    keyboard.type("a");
    ASSERT_TRUE(waitUntil([&] { return consoleField->text() == "a"; }));

    const QPoint corner = main.mapToGlobal(QPoint(8, main.height() - 8));
    ASSERT_FALSE(exporter.frameGeometry().contains(corner) || console.frameGeometry().contains(corner));
    mouse.click(corner);
    const auto consoleHasTheKeys = [&] {
        return QApplication::activeWindow() == &console && QApplication::focusWidget() == consoleField;
    };
    EXPECT_TRUE(waitUntil(consoleHasTheKeys)) << activated.join(", ").toStdString();
    const QStringList late = activationsOver(200);
    EXPECT_TRUE(waitUntil(consoleHasTheKeys)) << late.join(", ").toStdString();
    keyboard.type("b");
    EXPECT_TRUE(waitUntil([&] { return consoleField->text() == "ab"; }))
        << consoleField->text().toStdString();

    // The pointer rests where the click was, over the main window.
    ASSERT_EQ(QProcess::execute("wmctrl", {"-i", "-a", QString::number(exporter.winId())}), 0);
    const auto exporterHasTheKeys = [&] {
        return QApplication::activeWindow() == &exporter && QApplication::focusWidget() == exporterField;
    };
    EXPECT_TRUE(waitUntil(exporterHasTheKeys)) << activated.join(", ").toStdString();
    const QStringList after = activationsOver(200);
    EXPECT_TRUE(exporterHasTheKeys()) << after.join(", ").toStdString()
                                      << "; active: " << nameOf(QGuiApplication::focusWindow()).toStdString();
    keyboard.type("c");
    EXPECT_TRUE(waitUntil([&] { return exporterField->text() == "c"; }))
        << exporterField->text().toStdString();
    EXPECT_EQ(consoleField->text(), "ab");
    console.close();
    exporter.reject();
}
