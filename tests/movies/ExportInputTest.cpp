// The export dialog and its preset editor driven as a user drives them: Escape in the dialog's
// combo boxes, its menu buttons, and the keys and menu keys of the preset editor's lists.
#include "ExportWindowTest.h"
#include "support/Focus.h"
#include "support/TestMenuBar.h"

#include "core/BundleResourcesTexts.h"
#include "core/LanguageConstants.h"
#include "movies/ConversionPresets.h"
#include "movies/wEditConversionPresets.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TextField.h"
#include "receiver/InputModule.h"
#include "ui/DropOnRowListbox.h"
#include "ui/InputWindow.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/ccOkCancel.h"
#include "ui/wFindInListBox.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// The result tells the tests whether the control could take the focus. They skip on false, so a
// platform that cannot activate windows does not count as a failure of the key handling.
bool activate(QWidget* control) {
    return focusAsByClick(control);
}

class ExportInputTest : public ExportWindowTest {};

// Escape in a combo box only takes the focus away from it; the dialog stays, and a second Escape
// (now the window's) cancels it.
TEST_F(ExportInputTest, EscapeInAComboBoxLeavesItForTheWindow) {
    // All six boxes are tried in one open dialog, so each round also needs the dialog to have
    // survived the Escape of the round before.
    for (ComboBox* box :
         {w->cbvCodec, w->cbvBitrate, w->cbaCodec, w->cbaBitrate, w->cbaSampleRate, w->cbFileFormat}) {
        // A disabled widget cannot take the keyboard focus, so this comes before activate().
        enableAsProbed(box);
        if (!activate(box))
            GTEST_SKIP() << "this platform plugin does not activate windows";
        // The key goes to the widget that really has the focus, which may be a child inside the
        // combo box rather than the box itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible()) << box->objectName().toStdString();
        // Both the box and its inner widgets must have lost the focus. When nothing has it,
        // isAncestorOf() gets null and answers false, which passes here.
        EXPECT_FALSE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()))
            << box->objectName().toStdString();
        // The input state outlives the single key press, so this shows that the Escape was not
        // also taken as the window's cancel.
        EXPECT_NE(InputModule::state().InputText, "Cancel");
    }
    // The last box has given up its focus, possibly to no widget at all. The key then goes to the
    // window directly, as keyClick needs a target.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(InputModule::state().InputText, "Cancel");
}

// Tab goes down the video settings row by row: codec, bitrate, width, height, then the ratio and
// the deinterlace switch.
TEST_F(ExportInputTest, TabGoesThroughTheVideoSettingsInRowOrder) {
    w->ShowExpert(true);
    enableAsProbed(w->gbVideo);
    // This one list supplies the start of the walk, the lookup of the focused control and the
    // expected names, so a change of row order is made here only.
    const QList<QWidget*> order{w->cbvCodec,     w->cbvBitrate,    w->efvWidth,     w->efvHeight,
                                w->efRatioWidth, w->efRatioHeight, w->cbDeinterlace};
    if (!activate(order.first()))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    // Gives the name of the listed control that holds the focus, itself or through an inner
    // widget.
    const auto focused = [&order] {
        for (QWidget* c : order)
            if (c->hasFocus() || c->isAncestorOf(QApplication::focusWidget()))
                return c->objectName();
        // Focus outside the list is reported by that widget's own name, so a failed comparison
        // shows where Tab went instead.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("none");
    };
    QStringList seen{focused()};
    // The starting control is already in the list, so seven controls take six Tabs.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(w->windowHandle(), Qt::Key_Tab); // as the window system hands it on
        seen << focused();
    }
    QStringList wanted;
    for (QWidget* c : order)
        wanted << c->objectName();
    EXPECT_EQ(seen, wanted);
}

// The code and help buttons show themselves pressed while their menu is open, and released after.
TEST_F(ExportInputTest, TheMenuButtonsShowPressedWhileTheirMenuIsOpen) {
    w->dtAddCode->setValue(true);
    w->ShowExpert(true);
    for (BevelButton* button : {w->bbFfmpegCode, w->bbFfmpegHelp}) {
        enableAsProbed(button);
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        // The flags are declared before the timer that writes to them, so they outlive it within
        // each round.
        bool downWhileOpen = false;
        bool menuSeen = false;
        QTimer closer;
        // The menu runs its own event loop inside the click below, so only a timer can look at the
        // button while the menu is open. A tick that comes before the menu is up finds no popup,
        // and the next one tries again 5 ms later.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menuSeen = true;
                // Read before the menu is closed, since closing it is what releases the button.
                downWhileOpen = button->isDown();
                closer.stop();
                menu->close();
            }
        });
        closer.start(5);
        QTest::mouseClick(button, Qt::LeftButton);
        // Checked apart from the pressed state, so that a menu that never opened is not mistaken
        // for a button that failed to show itself pressed.
        EXPECT_TRUE(menuSeen) << button->objectName().toStdString();
        EXPECT_TRUE(downWhileOpen) << button->objectName().toStdString();
        EXPECT_FALSE(button->isDown()) << button->objectName().toStdString();
    }
}

// Adds an open preset editor, as a child of the export dialog, to the base fixture. Its yes/no
// question is replaced so that no test waits for an answer.
class PresetEditorInputTest : public ExportInputTest {
protected:
    void SetUp() override {
        ExportInputTest::SetUp();
        menus = std::make_unique<TestMenuBar>();
        // The list must be filled before the editor is built from it.
        ConversionPresets::setConvertContainersFromPresetString(categories, DefaultConversionPresets_vltc(),
                                                                false);
        // Tests below use the category at row 1, so one category would not do.
        ASSERT_GE(categories.size(), 2);
        editor = new wEditConversionPresets(w, categories, &lastUsed);
        // Each question is recorded and answered with No, so a test can read what would be removed
        // while the lists keep their rows.
        editor->dialogs.askYesNo = [this](const QString& q, const QString&) {
            questions << q;
            return false;
        };
        editor->show();
    }
    void TearDown() override {
        // The editor goes first, while the menus, the lists handed to it and its parent window
        // still exist. If SetUp stopped before creating it, the pointer is null and the delete
        // does nothing.
        delete editor;
        menus.reset();
        ExportInputTest::TearDown();
    }
    std::unique_ptr<TestMenuBar> menus;
    // A rename in the editor shows in these categories at once, while an import that replaces the
    // editor's rows leaves the number of entries here as it was.
    ConvertContainerList categories;
    ConversionPresetPtr lastUsed;
    QPointer<wEditConversionPresets> editor;
    QStringList questions;
};

TEST_F(PresetEditorInputTest, TabGoesBetweenTheListsAndDeleteAsksToRemove) {
    if (!activate(editor->lbContainer))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    // Neither list has a selection yet. This Tab enters an empty preset list, so there is no first
    // row to select; the Tab back selects category 0, which fills the presets for the third Tab.
    QTest::keyClick(editor->lbContainer, Qt::Key_Tab);
    EXPECT_TRUE(editor->lbPresets->hasFocus());
    EXPECT_EQ(editor->lbContainer->ListIndex(), -1) << "the preset list is still empty";
    QTest::keyClick(editor->lbPresets, Qt::Key_Tab);
    EXPECT_TRUE(editor->lbContainer->hasFocus());
    EXPECT_EQ(editor->lbContainer->ListIndex(), 0)
        << "Tab into a list without selection selects its first row";
    ASSERT_GT(editor->lbPresets->ListCount(), 0);
    QTest::keyClick(editor->lbContainer, Qt::Key_Tab);
    EXPECT_TRUE(editor->lbPresets->hasFocus());
    EXPECT_EQ(editor->lbPresets->ListIndex(), 0);

    const QString first = editor->lbPresets->List(0);
    QTest::keyClick(editor->lbPresets, Qt::Key_Backspace);
    // Must hold before last() is called, which needs a list that is not empty.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.last().contains(first)) << questions.last().toStdString();
    // The refused removal left the preset in place; Tab now returns to the categories, so the
    // second question is about a category.
    QTest::keyClick(editor->lbPresets, Qt::Key_Tab);
    QTest::keyClick(editor->lbContainer, Qt::Key_Backspace);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions.last().startsWith("Really remove Category")) << questions.last().toStdString();
}

// Edit > Rename, text size and Find act on the focused list of the sheet.
TEST_F(PresetEditorInputTest, TheListCommandsReachTheFocusedList) {
    DropOnRowListbox* list = editor->lbContainer;
    list->setListIndex(1);
    if (!activate(list))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    QLineEdit* cell = list->ActiveCell();
    ASSERT_TRUE(cell);
    // The whole name is selected when the cell opens, so the typed text replaces it instead of
    // being added to it.
    EXPECT_EQ(cell->selectedText(), categories.at(1)->Name);
    QTest::keyClicks(cell, "Renamed");
    QTest::keyClick(cell, Qt::Key_Return);
    // The wait ends as soon as the new name arrives; 600000 ms is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return categories.at(1)->Name == "Renamed"; }, 600000));

    // Editing moved the focus into the cell, and the next shortcuts act on the focused list.
    ASSERT_TRUE(activate(list));
    const int height = list->DefaultRowHeight();
    QTest::keyClick(list, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(list->DefaultRowHeight(), height + 1);
    QTest::keyClick(list, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(list->DefaultRowHeight(), height);

    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(wFindInListBox::exists());
    wFindInListBox* bar = wFindInListBox::instance();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->myListBox(), list);
    EXPECT_EQ(bar->parentWidget(), editor.data())
        << "the bar opens on the sheet, which blocks the main window";
    // The bar is a child of the editor, so it is closed before TearDown deletes its parent.
    bar->close();
}

// New category and new preset ask in the input window within the editor: an empty name beeps
// and keeps it open; a pasted break becomes a space; the confirmed name is added and selected.
TEST_F(PresetEditorInputTest, NewNamesAreAskedInTheInputWindowWhichRefusesAnEmptyName) {
    struct Case {
        BevelButton* button;
        const char* title;
        const char* prompt;
        DropOnRowListbox* list;
    };
    // The order matters: the first case creates and selects a category, and the second puts its
    // preset into it.
    const Case cases[] = {
        {editor->bbAddCategory, "Create Preset Category", "Enter Category Name:", editor->lbContainer},
        {editor->bbAddPreset, "Create new Preset", "Enter Preset Name:", editor->lbPresets},
    };
    editor->lbContainer->setListIndex(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Taken before the click because the old count is the index of the new row. The fresh
        // category has 0 presets, so its first preset lands at row 0 and the count becomes 1.
        const int rows = c.list->ListCount();
        const int beeps = Beep::count();
        QPointer<InputWindow> input;
        bool refused = false;
        // Queued before the click, which does not return until the input window closes. The timer
        // fires in that window's loop, and the locals captured by reference are still alive then.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            input = qobject_cast<InputWindow*>(modal);
            if (!input) {
                ADD_FAILURE() << "no input window asks";
                // An unexpected modal window has to be closed as well, or the click would never
                // return.
                if (modal)
                    modal->close();
                return;
            }
            EXPECT_EQ(input->parentWidget(), editor.data());
            EXPECT_EQ(input->stInputTitle->Text(), c.title);
            EXPECT_EQ(input->stPromptText->Text(), c.prompt);
            QTest::keyClick(input->efInputField, Qt::Key_Backspace);
            ASSERT_EQ(input->efInputField->Text(), "");
            input->ccOkCancel1->PushActionButton();
            // The window's own loop goes on: the next step runs while it is still open.
            QTimer::singleShot(0, [&] {
                // The guarded pointer turns null if the window was destroyed, so refusal means
                // that it still exists, is visible and has beeped exactly once.
                refused = input && input->isVisible() && Beep::count() == beeps + 1;
                QGuiApplication::clipboard()->setText("Fast\nWeb");
                QTest::keyClick(input->efInputField, Qt::Key_V, Qt::ControlModifier);
                EXPECT_EQ(input->efInputField->Text(), "Fast Web");
                input->ccOkCancel1->PushActionButton();
            });
        });
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_TRUE(refused) << "an empty name beeps and the window stays open";
        // Still one beep after the window has closed, so the second, valid name was accepted
        // without one.
        EXPECT_EQ(Beep::count(), beeps + 1);
        ASSERT_EQ(c.list->ListCount(), rows + 1);
        EXPECT_EQ(c.list->List(rows), "Fast Web");
        EXPECT_EQ(c.list->ListIndex(), rows);
    }
    ASSERT_EQ(editor->lbPresets->ListCount(), 1) << "the preset went into the new category";
    ASSERT_TRUE(editor->category(editor->lbContainer->ListIndex()));
    // Row 0 of the preset list must be the very preset stored in the selected category. value(0)
    // yields an empty pointer instead of failing if that category has none.
    EXPECT_EQ(editor->category(editor->lbContainer->ListIndex())->myPresets.value(0), editor->preset(0));
}

// File > Export and Import with Option are the "all categories" and "replace all" forms.
TEST_F(PresetEditorInputTest, OptionTurnsExportAndImportIntoTheirAllCategoriesForms) {
    QTemporaryDir dir;
    QStringList prompts;
    // Stands in for the save dialog: it notes the prompt and accepts the offered name inside the
    // temporary folder, so the file names checked below are the editor's own suggestions.
    editor->dialogs.saveFile = [&](const QString& prompt, const QString& name) {
        prompts << prompt;
        return dir.filePath(name);
    };
    editor->lbContainer->setListIndex(0);
    if (!activate(editor->lbContainer))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    QTest::keyClick(editor->lbContainer, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(prompts, QStringList({LanguageConstants::kExportCategory()}));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(categories.first()->Name + ".vltc")));
    // Alt is the modifier that stands for Option here.
    QTest::keyClick(editor->lbContainer, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_EQ(prompts.last(), LanguageConstants::kExportAllCategories());
    QFile all(dir.filePath("Conversion Category.vltc"));
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    // The file is read back through the preset parser, so the check covers its content and not
    // just its existence.
    ConvertContainerList written;
    ConversionPresets::setConvertContainersFromPresetString(written, QString::fromUtf8(all.readAll()), false);
    EXPECT_EQ(written.size(), editor->lbContainer->ListCount()) << "every category of the list is written";

    // A file of one category, added to the list, then in place of it.
    auto imported = std::make_shared<ConvertContainerClass>();
    imported->Name = "Imported";
    auto plain = std::make_shared<ConversionPresetClass>();
    plain->Name = "Plain";
    imported->myPresets << plain;
    ConvertContainerList single{imported};
    QFile one(dir.filePath("One.vltc"));
    ASSERT_TRUE(one.open(QIODevice::WriteOnly));
    one.write(ConversionPresets::GetConvertPresetString(single).toUtf8());
    // Closing flushes the data, so the editor reads a complete file when it opens the path.
    one.close();
    editor->dialogs.openFile = [&](const QString&) { return one.fileName(); };
    // With N rows before, the first import gives N + 1 and the second leaves 1, though both read
    // the same file.
    const int before = editor->lbContainer->ListCount();
    QTest::keyClick(editor->lbContainer, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->lbContainer->ListCount(), before + 1)
        << "without Option the file's categories are added";
    QTest::keyClick(editor->lbContainer, Qt::Key_I,
                    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(editor->lbContainer->ListCount(), 1) << "with Option they replace the list";
    EXPECT_EQ(editor->lbContainer->List(0), "Imported");
    EXPECT_GE(categories.size(), 2) << "the application's categories change only at OK";
}

} // namespace
