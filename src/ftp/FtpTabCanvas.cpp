/*
 * Draws one tab with its path and turns mouse and drag events into signals and calls on owner. The
 * event handlers only set flags such as MouseIsOverMe or DragIsComming and ask for a repaint;
 * Event_Paint derives the whole look from them. A new visual state therefore needs both a flag and
 * an update().
 */
#include "ftp/FtpTabCanvas.h"

#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Popup.h"
#include "ui/GraphicsModul.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPainter>

FtpTabCanvas::FtpTabCanvas(int index, QWidget* parent) : Canvas(parent), m_index(index) {
    // dragEnter returns true for a drag it accepts; the hook is given the opposite value.
    onDragEnter = [this](const QMimeData* item, int) { return !dragEnter(item); };
    connect(this, &Canvas::DropObject, this, [this] {
        DragIsComming = false;
        update();
    });
}

void FtpTabCanvas::setPath(const QString& path) {
    m_path = path;
    update();
}

// Measures with the same size and weight that Event_Paint draws with; if the two differ, the
// shortened text no longer fits the tab. 25 pixels of the width stay free. A bare "/" becomes the
// owner's root label plus "/", so "Box" would show as "Box/".
QString FtpTabCanvas::labelText() const {
    QFont f = font();
    f.setPointSizeF(12);
    f.setBold(Value || DragIsComming);
    QString label = Globals::TruncateString(m_path, width() - 25, 0x4000, f);
    if (label == QLatin1String("/") && owner.rootLabel)
        label = owner.rootLabel() + QLatin1Char('/');
    return label;
}

void FtpTabCanvas::Event_Paint(Graphics& g) {
    const int W = g.Width(), H = g.Height();
    g.painter().setRenderHint(QPainter::Antialiasing, true);
    g.ForeColor = QColor(0xAA, 0xAA, 0xAA);
    g.FillRoundRect(0, 0, W, H, 10, 10);
    g.ForeColor = QColor(0x60, 0x60, 0x60);
    g.DrawRoundRect(0, 0, W, H, 10, 10);
    g.painter().setRenderHint(QPainter::Antialiasing, false);
    g.ForeColor = QColor(0xAA, 0xAA, 0xAA);
    // Squares off the two upper corners, leaving only the lower ones round. This also covers the
    // outline there, so the two lines below redraw its sides.
    g.FillRect(0, 0, W, 10);
    if (!Value)
        GraphicsModul::DrawVerticalGradient(g, QColor(0x60, 0x60, 0x60), QColor(0xAA, 0xAA, 0xAA), 3);
    g.ForeColor = QColor(0x60, 0x60, 0x60);
    g.DrawLine(0, 0, 0, 10);
    g.DrawLine(W - 1, 0, W - 1, 10);

    // The add tab shows just a plus sign: no path, close box or star.
    if (AddButton) {
        g.Bold = true;
        g.TextSize = 16;
        g.ForeColor = MouseIsOverMe ? QColor(Qt::black) : QColor(0x70, 0x70, 0x70);
        g.DrawString(QStringLiteral("+"), 6, 16);
        return;
    }
    if (DragIsComming) {
        g.ForeColor = QColor(0x88, 0x88, 0x88);
        g.FillRoundRect(3, 3, W - 6, H - 6, 3, 3);
    }
    const bool strong = Value || DragIsComming;
    g.TextSize = 12;
    g.Bold = strong;
    const QString label = labelText();
    // Centred, then moved 5 pixels right: a text 80 wide in a tab 200 wide starts at 100 - 40 + 5
    // = 65.
    const int left = W / 2 - g.StringWidth(label) / 2 + 5;
    if (Value) {
        // The light copy lies one pixel right and below, and must be drawn first so that the dark
        // text covers it.
        g.ForeColor = QColor(0xCC, 0xCC, 0xCC);
        g.DrawString(label, left + 1, 18);
    }
    g.ForeColor = strong ? QColor(Qt::black) : QColor(0x60, 0x60, 0x60);
    g.DrawString(label, left, 17);

    // The close box appears only while the mouse is over the tab and another tab would remain.
    if (tabCount() > 1 && MouseIsOverMe) {
        g.ForeColor = MouseIsVerryLeft ? QColor(0x50, 0x50, 0x50) : QColor(0x70, 0x70, 0x70);
        g.FillRoundRect(6, 8, 10, 10, 3, 3);
        g.Bold = true;
        g.TextSize = 10;
        g.ForeColor = QColor(0xBB, 0xBB, 0xBB);
        g.DrawString(QStringLiteral("x"), 8, 16);
    }
    if (isActive()) {
        g.TextSize = 14;
        g.Bold = MouseIsVeryRight;
        g.ForeColor = MouseIsVeryRight ? QColor(Qt::black) : QColor(0x70, 0x70, 0x70);
        g.DrawString(QStringLiteral("\u2605"), W - 17, 16);
    }
}

bool FtpTabCanvas::Event_MouseDown(int, int) {
    if (Mouse::IsContextualClick())
        contextMenu();
    else
        emit MouseDown();
    return true;
}

void FtpTabCanvas::contextMenu() {
    namespace L = LanguageConstants;
    QMenu menu(this);
    QAction* copy = menu.addAction(L::kCopyPathToClipboard());
    menu.addSeparator();
    const int count = tabCount();
    // Each entry carries its tab count as data, which is read back after the choice. The copy
    // entry has none and is therefore compared first.
    for (int n = 1; n <= 4; ++n) {
        QAction* a = menu.addAction(L::kUse() + QLatin1Char(' ') + QString::number(n) +
                                    (n == 1 ? QStringLiteral(" tab") : QStringLiteral(" tabs")));
        a->setData(n);
        a->setCheckable(true);
        a->setChecked(n == count);
    }
    QAction* chosen = Popup::execAtMouse(&menu);
    if (!chosen)
        return;
    if (chosen == copy)
        QApplication::clipboard()->setText(m_path);
    else if (owner.setTabCount)
        owner.setTabCount(chosen->data().toInt());
}

void FtpTabCanvas::Event_MouseEnter() {
    emit TabMouseEnter();
    MouseIsOverMe = true;
    update();
}

void FtpTabCanvas::Event_MouseExit() {
    MouseIsOverMe = false;
    MouseIsVeryRight = false;
    update();
}

// Runs for every mouse movement, so it repaints only when a flag really changes. It also sets
// MouseIsOverMe, which covers a move that arrives without a preceding enter.
void FtpTabCanvas::Event_MouseMove(int x, int) {
    bool changed = !MouseIsOverMe;
    MouseIsOverMe = true;
    const bool left = x < kZone;
    changed = changed || left != MouseIsVerryLeft;
    MouseIsVerryLeft = left;
    const bool right = x > width() - kZone;
    if (right && !MouseIsVeryRight) {
        MouseIsVeryRight = true;
        if (isActive())
            setToolTip(LanguageConstants::kAddToFavorites());
        changed = true;
    } else if (!right && MouseIsVeryRight) {
        MouseIsVeryRight = false;
        changed = true;
    }
    if (changed)
        update();
}

bool FtpTabCanvas::dragEnter(const QMimeData* item) {
    bool accept =
        DragItem::FolderItemAvailable(item) && !DragItem::RawDataAvailable(item, QStringLiteral("dFTP"));
    // "dFTP" data holds a tab index as text. Tab 2 refuses "2", its own drag, as well as text that
    // is no number, and accepts "1". Without such data a folder item is enough.
    if (DragItem::RawDataAvailable(item, QStringLiteral("dFTP"))) {
        bool ok = false;
        const int from = QString::fromLatin1(DragItem::RawData(item, QStringLiteral("dFTP"))).toInt(&ok);
        accept = ok && from != m_index;
    }
    if (!accept)
        return false;
    // Reached only for accepted drags, so a refused one neither raises the application nor
    // highlights the tab.
    Globals::BringMyAppInFront(true);
    DragIsComming = true;
    update();
    return true;
}

// Removes the highlight when the drag leaves without a drop; the DropObject connection in the
// constructor does so after a drop.
void FtpTabCanvas::Event_DragExit(const QMimeData* item, int action) {
    DragIsComming = false;
    update();
    Canvas::Event_DragExit(item, action);
}
