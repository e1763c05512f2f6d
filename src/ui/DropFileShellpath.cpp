#include "ui/DropFileShellpath.h"

#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>

#include "core/GlobalsWindows.h"
#include "platform/ui/DragItem.h"

namespace ShellPathText {
QString shellPath(const QString& path) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (safe.match(path).hasMatch())
        return path;
    QString q = path;
    q.replace('\'', QStringLiteral("'\\''"));
    return '\'' + q + '\'';
}
} // namespace ShellPathText

namespace {
template <class T> void insertPath(T* control, int selStart, int selLength, const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const QString path = ShellPathText::shellPath(paths.first());
    const QString text = control->Text();
    const int s = qBound(0, selStart, int(text.size()));
    const int len = qBound(0, selLength, int(text.size()) - s);
    control->setText(text.left(s) + path + ' ' + text.mid(s + len));
    control->setSelStart(s + int(path.size()) + 1);
    control->setFocus(Qt::OtherFocusReason);
    Globals::BringMyAppInFront(false);
}
} // namespace

DropFileShellpathTextArea::DropFileShellpathTextArea(QWidget* parent) : TextArea(parent) {
    setAcceptDrops(true);
}

void DropFileShellpathTextArea::dropFiles(const QStringList& paths) {
    insertPath(this, mySelStart, mySellength, paths);
}

void DropFileShellpathTextArea::dragEnterEvent(QDragEnterEvent* e) {
    mySelStart = SelStart();
    mySellength = SelLength();
    if (DragItem::FolderItemAvailable(e->mimeData()))
        e->acceptProposedAction();
    else
        TextArea::dragEnterEvent(e);
}

void DropFileShellpathTextArea::dragMoveEvent(QDragMoveEvent* e) {
    if (DragItem::FolderItemAvailable(e->mimeData()))
        e->acceptProposedAction();
    else
        TextArea::dragMoveEvent(e);
}

void DropFileShellpathTextArea::dropEvent(QDropEvent* e) {
    const QStringList files = DragItem::FolderItems(e->mimeData());
    if (files.isEmpty()) {
        TextArea::dropEvent(e);
        return;
    }
    dropFiles(files);
    e->acceptProposedAction();
}

DropFileShellpathTextField::DropFileShellpathTextField(QWidget* parent) : TextField(parent) {
    setAcceptDrops(true);
}

void DropFileShellpathTextField::dropFiles(const QStringList& paths) {
    insertPath(this, mySelStart, mySellength, paths);
}

void DropFileShellpathTextField::dragEnterEvent(QDragEnterEvent* e) {
    mySelStart = SelStart();
    mySellength = SelLength();
    if (DragItem::FolderItemAvailable(e->mimeData()))
        e->acceptProposedAction();
    else
        TextField::dragEnterEvent(e);
}

void DropFileShellpathTextField::dragMoveEvent(QDragMoveEvent* e) {
    if (DragItem::FolderItemAvailable(e->mimeData()))
        e->acceptProposedAction();
    else
        TextField::dragMoveEvent(e);
}

void DropFileShellpathTextField::dropEvent(QDropEvent* e) {
    const QStringList files = DragItem::FolderItems(e->mimeData());
    if (files.isEmpty()) {
        TextField::dropEvent(e);
        return;
    }
    dropFiles(files);
    e->acceptProposedAction();
}
