/*
 * Shows a modal sheet in which network stream presets are added, renamed, removed and reordered,
 * and hands the edited list back only on OK. Each row pairs a visible name with the preset's whole
 * record in a hidden column, and a tag on the name cell keeps the last accepted name as a
 * fallback. Edits change only the list box; OK then walks the rows in their current order and
 * joins each name with its record. Cancel leaves the caller's list untouched.
 */
#include "streaming/wEditNetworkStreamPresets.h"

#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "streaming/NetworkStreamPresets.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccOkCancel.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

// Blocks in exec() until the sheet closes. The caller's list is replaced only after OK, so on
// false it still holds what was passed in.
bool wEditNetworkStreamPresets::edit(QStringList& presets, QWidget* parent) {
    wEditNetworkStreamPresets sheet(presets, parent);
    sheet.exec();
    if (!sheet.confirmed())
        return false;
    presets = sheet.result();
    return true;
}

wEditNetworkStreamPresets::wEditNetworkStreamPresets(const QStringList& presets, QWidget* parent)
    : ResizeableSheetWindow(parent) {
    setWindowTitle(QStringLiteral("Network Stream Presets"));
    using namespace Placement;
    setObjectName(QStringLiteral("wEditNetworkStreamPresets"));
    // With a parent only that window is blocked; without one there is no window to attach to, so
    // the whole program is.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(281, 261);
    // Minimum and maximum width are both 281, so the sheet can be resized in height only, from 120
    // upwards.
    setMinimumSize(281, 120);
    setMaximumSize(281, 32000);
    setDesignSize(this, QSize(281, 261));

    lbPresets = new DropOnRowListbox(this);
    lbPresets->setObjectName(QStringLiteral("lbPresets"));
    place(lbPresets, 8, 30, 265, 186, Locks(LockLeft | LockTop | LockRight | LockBottom));
    lbPresets->setColumnCount(2);
    // Column 1 keeps the whole record out of sight.
    lbPresets->setColumnWidths(QStringLiteral("100%, 0"));
    lbPresets->setHasHeading(false);
    lbPresets->setEnableDragReorder(true);
    lbPresets->Disabled = true;
    lbPresets->Renameable = false;
    lbPresets->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lbPresets->setToolTip(QStringLiteral("Double click to rename.\nDrag & Drop to reorder"));

    bbAddPreset = new BevelButton(QStringLiteral("+"), this);
    bbAddPreset->setObjectName(QStringLiteral("bbAddPreset"));
    bbAddPreset->setBold(true);
    place(bbAddPreset, 8, 218, 20, 23, Locks(LockLeft | LockBottom));
    bbRemovePreset = new BevelButton(QStringLiteral("-"), this);
    bbRemovePreset->setObjectName(QStringLiteral("bbRemovePreset"));
    bbRemovePreset->setBold(true);
    place(bbRemovePreset, 27, 218, 20, 23, Locks(LockLeft | LockBottom));

    StaticText1 = new Label(LanguageConstants::kNetworkStreamPresets(), this);
    place(StaticText1, 0, 3, 281, 20);
    StaticText1->setTextAlign(Label::AlignCenter);
    StaticText1->setTextColor(QColor(0x73, 0x73, 0x73));

    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 65, 228, 202, 22, Locks(LockRight | LockBottom));

    connect(bbAddPreset, &BevelButton::Action, this, &wEditNetworkStreamPresets::bbAddPreset_Action);
    connect(bbRemovePreset, &BevelButton::Action, this, &wEditNetworkStreamPresets::RemovePreset);
    lbPresets->onKeyDown = [this](const QString& key) { return lbPresets_KeyDown(key); };
    connect(lbPresets, &DropOnRowListbox::DoubleClick, this,
            &wEditNetworkStreamPresets::lbPresets_DoubleClick);
    // Only the name column is checked as a name; the record in column 1 contains commas and is not
    // meant to be edited.
    connect(lbPresets, &Listbox::CellAction, this, [this](int row, int column) {
        if (column == 0)
            nameEdited(row);
    });
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wEditNetworkStreamPresets::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this,
            &wEditNetworkStreamPresets::ccOkCancel1_CancelAction);
    // The sheet blocks the menu bar: the list's find and text size keys work from here.

    // Opening: one row per preset, its name showing, its record kept beside it.
    for (const QString& record : presets) {
        lbPresets->AddRow(QStringList{NetworkStreamPresets::name(record), record});
        // The tag starts as the name just loaded, so the first rejected edit already has something
        // to go back to.
        lbPresets->setCellTag(lbPresets->LastIndex(), 0, NetworkStreamPresets::name(record));
    }
    lbPresets->setListIndex(0);
}

// The row is added with a complete untitled record before its name is opened for editing, so it is
// a usable preset even if the name is left as it is.
void wEditNetworkStreamPresets::bbAddPreset_Action() {
    const QString record = NetworkStreamPresets::untitled();
    lbPresets->AddRow(QStringList{NetworkStreamPresets::name(record), record});
    lbPresets->setCellTag(lbPresets->LastIndex(), 0, NetworkStreamPresets::name(record));
    editName(lbPresets->LastIndex());
}

void wEditNetworkStreamPresets::editName(int row) {
    lbPresets->EditCell(row, 0);
    // The editor exists only while a cell is being edited, so it is set up anew each time and
    // skipped if none opened. The validator belongs to the editor and is deleted with it.
    if (QLineEdit* ed = lbPresets->ActiveCell()) {
        // A comma would split the record: refused as it is typed or pasted.
        static const QRegularExpression noComma(QStringLiteral("[^,]*"));
        ed->setValidator(new QRegularExpressionValidator(noComma, ed));
        connect(ed, &QLineEdit::inputRejected, ed, [] { Beep::beep(); });
        ed->selectAll();
    }
}

// Runs when a name edit ends. A valid name becomes the new fallback; an invalid one is answered
// with a beep and replaced by the tag, so the cell returns to its last accepted name.
void wEditNetworkStreamPresets::nameEdited(int row) {
    const QString name = lbPresets->Cell(row, 0);
    if (NetworkStreamPresets::isValidName(name)) {
        lbPresets->setCellTag(row, 0, name);
        return;
    }
    Beep::beep();
    lbPresets->setCell(row, 0, lbPresets->CellTag(row, 0).toString());
}

void wEditNetworkStreamPresets::RemovePreset() {
    const int row = lbPresets->ListIndex();
    // The last remaining preset cannot be removed, so the list never becomes empty this way.
    if (row < 0 || lbPresets->ListCount() <= 1)
        return;
    lbPresets->RemoveRow(row);
    // Selects the bottom row whichever row went: removing row 1 of four leaves three and selects
    // row 2.
    lbPresets->setListIndex(lbPresets->ListCount() - 1);
}

bool wEditNetworkStreamPresets::lbPresets_KeyDown(const QString& key) {
    // 8 is Backspace and 127 is Delete. The empty test comes first because at(0) needs at least
    // one character.
    if (!key.isEmpty() && (key.at(0).unicode() == 8 || key.at(0).unicode() == 127))
        RemovePreset();
    return false;
}

// Ignores the clicked position and edits the selected row; with no selection nothing happens.
void wEditNetworkStreamPresets::lbPresets_DoubleClick(int, int) {
    if (lbPresets->ListIndex() >= 0)
        editName(lbPresets->ListIndex());
}

void wEditNetworkStreamPresets::ccOkCancel1_OkAction() {
    m_result.clear();
    for (int row = 0; row < lbPresets->ListCount(); ++row) {
        QString name = lbPresets->Cell(row, 0);
        // Names are checked again here, so a cell holding an invalid text when OK is pressed
        // yields its last accepted name instead.
        if (!NetworkStreamPresets::isValidName(name))
            name = lbPresets->CellTag(row, 0).toString();
        m_result << NetworkStreamPresets::withName(lbPresets->Cell(row, 1), name);
    }
    // edit() reads this flag and the result after exec() returns, so both are set before the sheet
    // closes.
    m_confirmed = true;
    accept();
}

void wEditNetworkStreamPresets::ccOkCancel1_CancelAction() {
    m_confirmed = false;
    reject();
}
