/*
 * A one-line search bar that selects rows in a list belonging to another window. init() ties it to
 * a list and a column; from then on a change of the text counts the hits and selects the first
 * one, while the arrows, the cursor keys and Find Next go on from the selected row. All of these
 * end in DoSearch(), and the list's own selection is the only record of where the search stands.
 * Closing or hiding the bar gives the focus back to the list.
 */
#include "ui/wFindInListBox.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QPainter>

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "ui/DropOnRowListbox.h"
#include "ui/GraphicsModul.h"
#include "ui/KeyboardModule.h"
#include "ui/PrevNextClass.h"
#include "ui/SearchClearCanvas.h"

using namespace Placement;

namespace {
QPointer<wFindInListBox> g_findInListBox;

QWidget* mainWindow() {
    auto& h = Globals::hooks();
    return h.mainWindow ? h.mainWindow() : nullptr;
}
} // namespace

// There is one bar at a time: an open one is moved to the new parent instead of being made again.
// Without a parent the main window is taken, and if that is missing too, an open bar stays where
// it is.
wFindInListBox* wFindInListBox::instance(QWidget* parent) {
    if (!parent)
        parent = mainWindow();
    if (!g_findInListBox)
        g_findInListBox = new wFindInListBox(parent);
    else
        g_findInListBox->moveTo(parent);
    return g_findInListBox;
}

void wFindInListBox::moveTo(QWidget* parent) {
    if (!parent || parentWidget() == parent)
        return;
    // setParent() hides a window, so its visibility has to be read first and restored afterwards.
    // The flags are passed along because setParent() without them would turn the sheet into a
    // plain child widget.
    const bool shown = isVisible();
    // Hidden only to move: the focus stays where it is.
    m_moving = true;
    setParent(parent, windowFlags());
    m_moving = false;
    if (shown)
        show();
}

// Unlike instance() this creates nothing and gives null when no bar is open.
wFindInListBox* wFindInListBox::existing() {
    return g_findInListBox;
}

bool wFindInListBox::exists() {
    return !g_findInListBox.isNull();
}

wFindInListBox::wFindInListBox(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setObjectName("wFindInListBox");
    resize(739, 29);
    // It spans the main window, which is never narrower; narrower, the hits would run into
    // the caption.
    setMinimumSize(695, 29);
    setMaximumHeight(29);
    setDesignSize(this, QSize(739, 29));

    Label1 = new Label(LanguageConstants::kFindShort(), this);
    place(Label1, 7, 5, 81, 20, LockLeft | LockTop);
    lHits = new Label(this);
    lHits->setTextAlign(Label::AlignRight);
    lHits->setTextSize(12);
    lHits->hide();
    place(lHits, 215, 6, 142, 20, LockTop | LockRight);
    Canvas1 = new PrevNextClass(this);
    Canvas1->setObjectName("Canvas1");
    place(Canvas1, 372, 6, 43, 18, LockTop | LockRight);
    efSearchText = new TextField(this);
    place(efSearchText, 425, 4, 156, 22, LockTop | LockRight);
    cClearSearchField = new SearchClearCanvas(this);
    cClearSearchField->BackColor = Qt::white;
    place(cClearSearchField, 578, 4, 22, 22, LockTop | LockRight);
    bbClose = new BevelButton(LanguageConstants::kClose(), this);
    bbClose->setFocusPolicy(Qt::NoFocus);
    place(bbClose, 620, 3, 110, 22, LockTop | LockRight);

    efSearchText->onKeyDown = [this](const QString& key) { return efSearchText_KeyDown(key); };
    connect(efSearchText, &TextField::TextChange, this, &wFindInListBox::efSearchText_TextChange);
    connect(cClearSearchField, &SearchClearCanvas::Action, this,
            [this] { efSearchText->setText(QString()); });
    // The left side gets no line, so that button and field look like one box. The field ends at
    // 425 + 156 = 581 and the button begins at 578, covering its last three pixels.
    connect(cClearSearchField, &Canvas::Paint, this, [](Graphics& g) {
        g.ForeColor = QColor(0x60, 0x60, 0x60);
        const int w = g.Width(), h = g.Height();
        g.DrawLine(0, 0, w, 0);
        g.DrawLine(0, h - 1, w, h - 1);
        g.DrawLine(w - 1, 0, w - 1, h);
    });
    connect(bbClose, &BevelButton::Action, this, [this] { close(); });
    connect(Canvas1, &PrevNextClass::ActionRight, this, &wFindInListBox::Canvas1_ActionRight);
    connect(Canvas1, &PrevNextClass::ActionLeft, this, &wFindInListBox::Canvas1_ActionLeft);

    MenuCommands::bind(this, "FileClose", [this] { return _FileClose_Action(); });
    MenuCommands::bind(this, "EditFindNext", [this] { return _EditFindNext_Action(); });
    MenuCommands::bindEnabler(this, [this] { Event_EnableMenuItems(); });

    // Open: the flag, and the main window's width.
    Globals::state().wFindInListBoxIsOpen = true;
    takeMainWindowsWidth();
}

void wFindInListBox::takeMainWindowsWidth() {
    if (QWidget* m = mainWindow())
        resize(m->width(), height());
}

// The width comes first, because placeOnParent() centres the bar by it.
void wFindInListBox::followMainWindow() {
    takeMainWindowsWidth();
    placeOnParent();
}

// A parent at left 100 and 1000 wide puts a bar of 739 at 100 + 261 / 2 = 230. Over a parent 600
// wide the offset is negative, -69, and the bar stands out about evenly on both sides.
void wFindInListBox::placeOnParent() {
    if (QWidget* p = parentWidget()) {
        const QRect pr = p->geometry();
        move(pr.left() + (pr.width() - width()) / 2, pr.top());
    }
}

// The move to the list's window comes before placeOnParent(), which measures the parent. Text left
// in the field stays, and no search runs until it changes or a next or previous hit is asked for.
void wFindInListBox::init(DropOnRowListbox* list, int column) {
    m_list = list;
    m_column = column;
    // A list in a sheet or dialog is searched from a bar of that window. Beside it, as a second
    // modal window of the window both block, the bar would leave the window manager free to
    // give the keyboard to that blocked window.
    if (QWidget* home = list ? list->window() : nullptr; home && home->windowModality() != Qt::NonModal)
        moveTo(home);
    placeOnParent();
    show();
    // The window in front may be another sheet of the same parent: without the activation the
    // keys would still go there while the bar blocks it.
    raise();
    activateWindow();
    efSearchText->setFocus(Qt::OtherFocusReason);
    efSearchText->update();
}

// The -1 for no list or no selection fits the callers: going on starts at row 0, and going back
// starts at -2, which DoSearch() passes over without a sound.
int wFindInListBox::listIndex() const {
    return m_list ? m_list->ListIndex() : -1;
}

// Uses m_list untested, so a caller has to check it first, as CountHits() and DoSearch() do.
bool wFindInListBox::matches(int row) const {
    return Globals::Contains(m_list->Cell(row, m_column), efSearchText->Text());
}

void wFindInListBox::CountHits() {
    if (!m_list)
        return;
    int hits = 0;
    for (int i = 0; i < m_list->ListCount(); ++i)
        if (matches(i))
            ++hits;
    if (hits < 1) {
        lHits->hide();
        m_list->setListIndex(-1);
    } else {
        lHits->setText(LanguageConstants::kHits() + " " + QString::number(hits));
        lHits->show();
    }
}

// Row s is the first one tested, there is no wrap-around, and a search without a hit leaves the
// selection alone. With hits in rows 2 and 7 of ten and row 2 selected, the next search starts at
// 3 and selects 7; the one after starts at 8, finds nothing and beeps. A start at 0 or below stays
// silent, so typing a text without hits makes no noise.
void wFindInListBox::DoSearch(int s, bool backwards) {
    if (!m_list)
        return;
    if (efSearchText->Text().isEmpty()) {
        m_list->setListIndex(-1);
        return;
    }
    const int n = m_list->ListCount();
    if (s >= 0 && s < n) {
        for (int i = s; backwards ? i >= 0 : i < n; backwards ? --i : ++i)
            if (matches(i)) {
                m_list->setListIndex(i);
                return;
            }
    }
    if (s > 0)
        Beep::beep();
}

// The cursor keys change the hit only when the caret already stands at that end of the text. In
// "abc" Cursor Right searches on at position 3, but at position 2 it leaves the key to the field.
bool wFindInListBox::efSearchText_KeyDown(const QString& key) {
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    if (c == QChar(KeyText::Escape) || c == QChar(KeyText::Return) || c == QChar(KeyText::Enter)) {
        close();
    } else if (key == KeyboardModule::CursorRight()) {
        if (efSearchText->SelStart() == efSearchText->Text().size())
            DoSearch(listIndex() + 1, false);
    } else if (key == KeyboardModule::CursorLeft()) {
        if (efSearchText->SelStart() == 0)
            DoSearch(listIndex() - 1, true);
    }
    return false;
}

// Counting comes first, since without hits it clears the selection; the search then starts again
// from the top for the new text.
void wFindInListBox::efSearchText_TextChange() {
    CountHits();
    DoSearch(0, false);
}

void wFindInListBox::Canvas1_ActionRight() {
    DoSearch(listIndex() + 1, false);
}

void wFindInListBox::Canvas1_ActionLeft() {
    DoSearch(listIndex() - 1, true);
}

bool wFindInListBox::_FileClose_Action() {
    close();
    return true;
}

bool wFindInListBox::_EditFindNext_Action() {
    // With an empty text DoSearch() would clear the list's selection, so it is not called.
    if (!efSearchText->Text().isEmpty()) {
        DoSearch(listIndex() + 1, false);
        if (KeyboardModule::ShiftKey())
            Beep::beep();
    }
    return true;
}

void wFindInListBox::Event_EnableMenuItems() {
    if (QAction* a = MenuCommands::item("EditFindNext"))
        a->setEnabled(!efSearchText->Text().isEmpty());
}

void wFindInListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Graphics g(p, width(), height());
    GraphicsModul::DrawVerticalGradient(g, QColor(0xEE, 0xEE, 0xEE), QColor(0xBB, 0xBB, 0xBB));
}

// A spontaneous hide comes from the window system, such as minimizing, and must not move the
// focus. Closing the bar hides it too, so this is also where the focus returns after Escape or
// Return.
void wFindInListBox::hideEvent(QHideEvent* e) {
    Dialog::hideEvent(e);
    if (e->spontaneous() || m_moving)
        return;
    // The focus goes back to the list the bar searched, in its own window (a sheet the bar
    // blocked, say), not to whatever window the system would activate next.
    if (m_list && m_list->isVisible()) {
        m_list->window()->activateWindow();
        m_list->setFocus(Qt::OtherFocusReason);
    }
}

void wFindInListBox::closeEvent(QCloseEvent* e) {
    // The next use makes a fresh window, even before this one is gone.
    if (g_findInListBox == this)
        g_findInListBox = nullptr;
    // Set in the constructor and cleared here, so the flag spans the life of the bar and not its
    // visibility.
    Globals::state().wFindInListBoxIsOpen = false;
    QDialog::closeEvent(e);
}
