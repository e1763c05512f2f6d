/*
 * Edits a copy of the quick commands in a list and hands it back on OK. The constructor fills the
 * rows from Globals::state().TelnetFastMenuItems, and the buttons, keys and menu items then work
 * on the rows alone. ccOkCancel1_OkAction writes them back and sets m_ok; OK and Cancel both end
 * in closeEvent, which stores the window bounds and reports m_ok through done. OK and export call
 * finishCellEdit before they read the rows, so that a cell still being typed in counts.
 */
#include "control/wEditTelnetFastMenu.h"

#include "control/ConsoleSession.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccOkCancel.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSaveFile>

namespace {
const QString kEditorBoundsKey = QStringLiteral("Telnet Edit Fast Menu");
}

// Returns a reference to one static function, so assigning to the result replaces the dialog for
// the rest of the program's run, not for one editor.
std::function<QString(QWidget*, const QString&)>& wEditTelnetFastMenu::chooseSaveFile() {
    static std::function<QString(QWidget*, const QString&)> f = [](QWidget* parent, const QString& name) {
        return FileDialogs::getSaveFileName(parent, QString(), name);
    };
    return f;
}

std::function<QString(QWidget*)>& wEditTelnetFastMenu::chooseOpenFile() {
    static std::function<QString(QWidget*)> f = [](QWidget* parent) {
        return FileDialogs::getOpenFileName(parent, QString(), QString(), QStringLiteral("Text (*.txt)"));
    };
    return f;
}

wEditTelnetFastMenu::wEditTelnetFastMenu(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    setObjectName(QStringLiteral("wEditTelnetFastMenu"));
    setWindowTitle(kEditorBoundsKey);
    // The window deletes itself after closing. A pointer to it must not be used once close() has
    // been accepted and control is back in the event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setDesignSize(this, QSize(450, 279));
    resize(450, 279);
    setMinimumSize(450, 279);
    setMaximumSize(32000, 32000);

    StaticText1 = new Label(LanguageConstants::kEditTelnetCommands(), this);
    place(StaticText1, 18, 5, 412, 20, LockLeft | LockRight);
    StaticText1->setTextColor(QColor(0x55, 0x55, 0x55));
    lbTelnetCommands = new DropOnRowListbox(this);
    lbTelnetCommands->setObjectName(QStringLiteral("lbTelnetCommands"));
    place(lbTelnetCommands, 20, 30, 410, 191, LockLeft | LockTop | LockRight | LockBottom);
    lbTelnetCommands->setColumnCount(1);
    lbTelnetCommands->setSelectionType(Listbox::SelectionMultiple);
    lbTelnetCommands->setEnableDragReorder(true);
    lbTelnetCommands->setColumnType(0, Listbox::TypeEditable);
    lbTelnetCommands->Disabled = true;
    bbAddComman = new BevelButton(QStringLiteral("+"), this);
    place(bbAddComman, 22, 222, 20, 20, LockLeft | LockBottom);
    bbRemoveCommand = new BevelButton(QStringLiteral("-"), this);
    place(bbRemoveCommand, 41, 222, 20, 20, LockLeft | LockBottom);
    // Without a focus policy a click on + or - leaves the keyboard focus where it was, in the list
    // or in an open cell.
    for (BevelButton* b : {bbAddComman, bbRemoveCommand})
        b->setFocusPolicy(Qt::NoFocus);
    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 228, 244, 202, 22, LockRight | LockBottom);

    QuarnPrefs::GetPref(kEditorBoundsKey, this, true, true, true, true);
    // The rows are copies of the commands. Nothing is written back before OK, so Cancel has
    // nothing to undo.
    for (const QString& command : Globals::state().TelnetFastMenuItems)
        lbTelnetCommands->AddRow(command);

    connect(lbTelnetCommands, &Listbox::DoubleClick, this, [this] { EditTelnetCommand(lbTelnetCommands->ListIndex()); });
    connect(lbTelnetCommands, &Listbox::Change, this,
            [this] { bbRemoveCommand->setEnabled(lbTelnetCommands->ListIndex() >= 0); });
    lbTelnetCommands->onKeyDown = [this](const QString& key) {
        // Backspace and Delete while a cell is edited belong to the cell.
        if ((key == QString(QChar(8)) || key == QString(QChar(127))) && !lbTelnetCommands->ActiveCell())
            bbRemoveCommand_Action();
        return false;
    };
    connect(bbAddComman, &BevelButton::Action, this, &wEditTelnetFastMenu::AddNewTelnetCommand);
    connect(bbRemoveCommand, &BevelButton::Action, this, &wEditTelnetFastMenu::bbRemoveCommand_Action);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wEditTelnetFastMenu::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wEditTelnetFastMenu::ccOkCancel1_CancelAction);

    MenuCommands::bind(this, QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
    MenuCommands::bind(this, QStringLiteral("FileImport"), [this] { return _FileImport_Action(); });
    MenuCommands::bind(this, QStringLiteral("FileExport"), [this] { return _FileExport_Action(); });
    MenuCommands::bind(this, QStringLiteral("FileClose"), [this] {
        ccOkCancel1_CancelAction();
        return true;
    });
    // The enabler sets the state and captions of shared menu items for this window. An item that
    // is not found is skipped, and an item passed without a text keeps its caption.
    MenuCommands::bindEnabler(this, [this] {
        namespace LC = LanguageConstants;
        const auto set = [](const char* name, bool enabled, const QString& text = QString()) {
            if (QAction* a = MenuCommands::item(QLatin1String(name))) {
                a->setEnabled(enabled);
                if (!text.isEmpty())
                    a->setText(text);
            }
        };
        set("TextsizeBigger", true);
        set("TextsizeSmaller", true);
        set("FileExport", lbTelnetCommands->ListCount() > 0, LC::kExportTelnetCammandsAsText());
        set("FileImport", true, LC::kImportTelnetCommandsText());
        set("FileNew", true, LC::kNewCommand());
        set("FileClose", true);
    });
}

// Ends an edit by taking the focus from the cell's line editor, upon which the typed text counts
// in rows(). Does nothing when no cell is open.
void wEditTelnetFastMenu::finishCellEdit() {
    if (QLineEdit* e = lbTelnetCommands->ActiveCell())
        e->clearFocus();
}

QStringList wEditTelnetFastMenu::rows() const {
    QStringList out;
    for (int r = 0; r < lbTelnetCommands->ListCount(); ++r)
        out << lbTelnetCommands->Cell(r, 0);
    return out;
}

void wEditTelnetFastMenu::AddNewTelnetCommand() {
    // The new row goes to the end, so LastIndex is the row to open for editing.
    lbTelnetCommands->AddRow(LanguageConstants::kNewCommand());
    EditTelnetCommand(lbTelnetCommands->LastIndex());
}

void wEditTelnetFastMenu::EditTelnetCommand(int row) {
    // A double click passes ListIndex, which is below zero when no row is selected.
    if (row < 0 || row >= lbTelnetCommands->ListCount())
        return;
    lbTelnetCommands->EditCell(row, 0);
    // With the whole text selected, the first key typed replaces it, such as the placeholder of a
    // new row.
    if (QLineEdit* e = lbTelnetCommands->ActiveCell())
        e->selectAll();
}

void wEditTelnetFastMenu::bbRemoveCommand_Action() {
    // Runs from the last row up because removing a row shifts those below it. With rows 1 and 2
    // selected, going down would remove 1, turn row 2 into row 1 and step past it.
    for (int r = lbTelnetCommands->ListCount() - 1; r >= 0; --r)
        if (lbTelnetCommands->Selected(r))
            lbTelnetCommands->RemoveRow(r);
}

void wEditTelnetFastMenu::ccOkCancel1_OkAction() {
    finishCellEdit();
    QStringList items;
    // The trimming serves the test for blank rows alone; a kept command retains its leading and
    // trailing spaces.
    for (const QString& row : rows())
        if (!row.trimmed().isEmpty())
            items << row;
    Globals::state().TelnetFastMenuItems = items;
    // Has to be set before close(), which runs closeEvent and hands the value to done.
    m_ok = true;
    close();
}

void wEditTelnetFastMenu::ccOkCancel1_CancelAction() {
    close();
}

bool wEditTelnetFastMenu::_FileNew_Action() {
    AddNewTelnetCommand();
    return true;
}

bool wEditTelnetFastMenu::exportTo(const QString& path) const {
    // QSaveFile writes to a temporary file and puts it in place at commit(). If writing fails, a
    // file already at the path stays as it was and the result is false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(TelnetFastMenu::exportText(rows()));
    return file.commit();
}

bool wEditTelnetFastMenu::importFrom(const QString& path) {
    // A regular file only: a FIFO chosen by mistake would hold the window for ever.
    QFile file;
    if (!PathBytes::openForReading(file, path))
        return false;
    // Imported lines are added below the rows already there; they replace nothing and pass through
    // OK like typed ones.
    for (const QString& line : TelnetFastMenu::importText(file.readAll()))
        lbTelnetCommands->AddRow(line);
    return true;
}

bool wEditTelnetFastMenu::_FileExport_Action() {
    // Has to come before the rows are counted and written, or the text in an open cell would be
    // missing from the file.
    finishCellEdit();
    if (lbTelnetCommands->ListCount() == 0)
        return true;
    const QString path = chooseSaveFile()(this, QStringLiteral("Telnet Fast Menu.txt"));
    if (!path.isEmpty())
        exportTo(path);
    return true;
}

bool wEditTelnetFastMenu::_FileImport_Action() {
    const QString path = chooseOpenFile()(this);
    if (!path.isEmpty())
        importFrom(path);
    return true;
}

void wEditTelnetFastMenu::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(kEditorBoundsKey, this);
    if (done) {
        // The callback is moved out and cleared before the call, so a second close event, even one
        // caused by the callback itself, cannot report twice. The window still exists while the
        // callback runs.
        auto d = std::move(done);
        done = nullptr;
        d(m_ok);
    }
    ResizeableSheetWindow::closeEvent(e);
}
