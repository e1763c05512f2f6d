/*
 * Edits the four lists of service-type numbers held in Globals::state() (TV, HD-TV, radio, option)
 * in one modal sheet. The constructor copies the lists into four listboxes, and edits stay there
 * until OK is pressed, so Cancel needs no undo. OK drops blank rows, validates, writes the lists
 * back and then rebuilds the filter dictionary, in that order. One index from 0 to 3 ties together
 * the listbox, its two buttons, its heading and its global list, so their orders must stay the
 * same.
 */
#include "bouquets/wServiceTypeDeclaration.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>

#include "bouquets/BouquetDialogs.h"
#include "core/GlobalsFilters.h"
#include "core/GlobalsState.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/Placement.h"
#include "ui/ccOkCancel.h"

namespace {
// The sheet deletes itself on closing; the QPointer then turns null, which is how instance() knows
// that it must build a new one.
QPointer<wServiceTypeDeclaration> g_typeDeclaration;

// The pointer leads into the global state itself, so writing through it changes the program's
// declarations. The index is not checked and must be 0 to 3.
QStringList* declarationList(int index) {
    auto& g = Globals::state();
    QStringList* lists[] = {&g.FilterTv, &g.FilterHdTv, &g.FilterRadio, &g.FilterOption};
    return lists[index];
}
} // namespace

// When a sheet is already open it is returned as it is, and parent is ignored.
wServiceTypeDeclaration* wServiceTypeDeclaration::instance(QWidget* parent) {
    if (!g_typeDeclaration)
        g_typeDeclaration = new wServiceTypeDeclaration(parent);
    return g_typeDeclaration;
}

// Any action other than "close" opens the sheet. Closing when none is open also answers true.
bool wServiceTypeDeclaration::tool(const QString& action, const QVariant&) {
    if (action == QLatin1String("close")) {
        if (g_typeDeclaration)
            g_typeDeclaration->close();
        return true;
    }
    QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : Globals::mainWindowIfAny();
    wServiceTypeDeclaration* w = instance(parent);
    w->open();
    return true;
}

wServiceTypeDeclaration::wServiceTypeDeclaration(QWidget* parent) : ResizeableSheetWindow(parent) {
    setWindowTitle(QStringLiteral("Service Types"));
    using namespace Placement;
    setObjectName(QStringLiteral("wServiceTypeDeclaration"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent there is no window to block, so the whole application is blocked instead.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setMinimumSize(291, 264);
    // The maximum width equals the minimum, so only the height can be changed.
    setMaximumSize(291, 32000);
    resize(291, 264);
    Label1 = new Label(LanguageConstants::kEditChannelFilter(), this);
    Label1->setTextAlign(Label::AlignCenter);
    Label1->setTextColor(QColor(86, 86, 86));
    place(Label1, 7, 6, 275, 20);
    const char* headings[] = {"TV", "HD-TV", "Radio", "Option"};
    const int lefts[] = {24, 85, 146, 207};
    for (int i = 0; i < 4; ++i) {
        Listbox* list = new Listbox(this);
        lbType[i] = list;
        list->setObjectName(QStringLiteral("lbType%1").arg(i));
        place(list, lefts[i], 36, 62, 158, LockLeft | LockTop | LockRight | LockBottom);
        list->setColumnCount(1);
        list->setHasHeading(true);
        list->setHeading(0, QLatin1String(headings[i]));
        list->setColumnAlignment(0, 2);
        for (const QString& t : *declarationList(i))
            list->AddRow(t);
        list->onSortColumn = [](int) { return true; };
        list->onHeaderPressed = [](int) { return true; };
        // Shades rows 0, 2, 4 and so on; a selected row is left out so that the grey does not
        // cover its highlight.
        list->onCellBackgroundPaint = [list](Graphics& g, int row, int) {
            if (row % 2 == 0 && !list->Selected(row)) {
                g.ForeColor = QColor(0xEE, 0xEE, 0xEE);
                g.FillRect(0, 0, g.Width(), g.Height());
            }
            return false;
        };
        // With the list itself in use, Backspace and forward delete both remove the selected row.
        // Inside a cell editor Backspace has to edit text, so cellKey() lets only forward delete
        // remove the row.
        list->onKeyDown = [this, i](const QString& key) {
            if (lbType[i]->ListIndex() >= 0 &&
                (key == KeyText::chr(KeyText::Backspace) || key == KeyText::chr(KeyText::ForwardDelete)))
                removeRow(i, lbType[i]->ListIndex());
            return false;
        };
        list->onCellKeyDown = [this, i](int row, int, const QString& key) { return cellKey(i, row, key); };
        bbAddType[i] = new BevelButton(QStringLiteral("+"), this);
        place(bbAddType[i], lefts[i], 193, 20, 20, LockLeft | LockBottom);
        bbRemoveType[i] = new BevelButton(QStringLiteral("-"), this);
        place(bbRemoveType[i], lefts[i] + 19, 193, 20, 20, LockLeft | LockBottom);
        bbRemoveType[i]->setEnabled(false);
        for (BevelButton* b : {bbAddType[i], bbRemoveType[i]}) {
            // Without a focus policy, a click on a button does not take the keyboard focus away
            // from the list or its cell editor.
            b->setFocusPolicy(Qt::NoFocus);
            b->setBold(true);
        }
        // Removal is possible only while a row is selected; the button starts disabled because
        // nothing is selected yet.
        connect(list, &Listbox::Change, this, [this, i] { bbRemoveType[i]->setEnabled(lbType[i]->ListIndex() >= 0); });
        connect(list, &Listbox::DoubleClick, this, [list] {
            if (list->ListIndex() >= 0) {
                list->EditCell(list->ListIndex(), 0);
                if (auto* cell = list->ActiveCell())
                    cell->selectAll();
            }
        });
        connect(bbAddType[i], &BevelButton::Action, this, [this, i] { AddType(i); });
        connect(bbRemoveType[i], &BevelButton::Action, this, [this, i] {
            if (lbType[i]->ListIndex() >= 0)
                removeRow(i, lbType[i]->ListIndex());
        });
    }
    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 73, 233, 202, 26, LockRight | LockBottom);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wServiceTypeDeclaration::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, [this] { reject(); });
    // Cleared again in done(), so the flag spans the life of the open sheet.
    Globals::state().wServiceTypeDeclarationIsOpen = true;
}

// Filters typing in a cell by the first character of key: digits and the editing keys return false
// and reach the editor, while anything else beeps and returns true to be held back. For example
// "7" passes and "a" beeps. An empty key gives code 0 and is refused too.
bool wServiceTypeDeclaration::cellKey(int index, int row, const QString& key) {
    const char16_t c = key.isEmpty() ? 0 : key.at(0).unicode();
    if (c == KeyText::ForwardDelete) {
        removeRow(index, row);
        return true;
    }
    const bool editing = (c >= 28 && c <= 31) || c == KeyText::Backspace || c == KeyText::Tab ||
                         c == KeyText::Return || c == KeyText::Enter || c == KeyText::Escape;
    if (editing || (c >= u'0' && c <= u'9'))
        return false;
    Beep::beep();
    return true;
}

void wServiceTypeDeclaration::removeRow(int index, int row) {
    // The list would select a neighbour of a removed row; here a removal leaves none selected.
    lbType[index]->RemoveRow(row);
    // Done after the removal, because the removal itself may move the selection.
    lbType[index]->setListIndex(-1);
    bbRemoveType[index]->setEnabled(false);
}

// Reuses a blank last row instead of adding another: a list of "1" and "" opens row 1 for editing,
// while "1" and "25" first gains row 2. The count is tested first so that Cell() is not asked for
// row -1.
void wServiceTypeDeclaration::AddType(int index) {
    Listbox* list = lbType[index];
    if (list->ListCount() == 0 || !list->Cell(list->ListCount() - 1, 0).isEmpty())
        list->AddRow(QString());
    const int last = list->ListCount() - 1;
    list->EditCell(last, 0);
    if (auto* cell = list->ActiveCell())
        cell->selectAll();
}

// The row index advances only past rows that are kept, since a removal moves the next row into the
// same place. With "1", "", "", "2", row 1 is removed twice before the index moves on. Each
// removal also clears that list's selection.
void wServiceTypeDeclaration::RemoveEmptyRows() {
    for (int i = 0; i < 4; ++i)
        for (int row = 0; row < lbType[i]->ListCount();)
            if (lbType[i]->Cell(row, 0).isEmpty())
                removeRow(i, row);
            else
                ++row;
}

// The outer order is that of lbType, which CreateFilterStrings() relies on when it stores r[i].
QList<QStringList> wServiceTypeDeclaration::rows() const {
    QList<QStringList> out;
    for (Listbox* list : lbType) {
        QStringList r;
        for (int row = 0; row < list->ListCount(); ++row)
            r << list->Cell(row, 0);
        out << r;
    }
    return out;
}

// Compares each list with the ones after it, so each pair is checked once. With "1" in lists 0 and
// 3, the pass a = 0, b = 3 returns false. A number repeated within one list is accepted, and texts
// are compared as written, so "1" and "01" are different.
bool wServiceTypeDeclaration::ValidateValues(const QList<QStringList>& lists) {
    for (const QStringList& l : lists)
        if (l.isEmpty())
            return false;
    for (qsizetype a = 0; a < lists.size(); ++a)
        for (qsizetype b = a + 1; b < lists.size(); ++b)
            for (const QString& t : lists[a])
                if (lists[b].contains(t, Qt::CaseInsensitive))
                    return false;
    return true;
}

// Overwrites the global lists without checking them; ccOkCancel1_OkAction() calls it only after
// ValidateValues() has passed.
void wServiceTypeDeclaration::CreateFilterStrings() {
    const QList<QStringList> r = rows();
    for (int i = 0; i < 4; ++i)
        *declarationList(i) = r[i];
}

void wServiceTypeDeclaration::ccOkCancel1_OkAction() {
    // An open cell editor hands its text to the list first.
    setFocus();
    // Must come before the check: a list holding only blank rows then counts as empty and is
    // refused.
    RemoveEmptyRows();
    if (!ValidateValues(rows())) {
        BouquetDialogs::showMessage(this, LanguageConstants::kValuesInvalid());
        // The sheet stays open with the global lists untouched, so the user can correct the
        // values.
        return;
    }
    CreateFilterStrings();
    Globals::CreateFilterDictionary();
    accept();
}

// Both accept() and reject() end here, so the open flag is cleared whichever way the sheet is
// left.
void wServiceTypeDeclaration::done(int result) {
    Globals::state().wServiceTypeDeclarationIsOpen = false;
    ResizeableSheetWindow::done(result);
}
