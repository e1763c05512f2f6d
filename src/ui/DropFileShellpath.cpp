#include "ui/DropFileShellpath.h"

#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>

#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "platform/ui/DragItem.h"

namespace ShellPathText {
QString shellPath(const QString& path) {
    // Anchored at the very end: "$" also matches before a closing line feed, where the shell
    // would end the command and run the rest of the line as another.
    static const QRegularExpression safe(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_@%+=:,./-]+")));
    if (safe.match(path).hasMatch())
        return path;
    return Globals::ShellQuoted(path);
}
} // namespace ShellPathText

namespace {
template <class T> void insertPath(T* control, int selStart, int selLength, const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const QString path = control->quote(paths.first());
    const int size = int(control->Text().size());
    const int s = qBound(0, selStart, size);
    const int len = qBound(0, selLength, size - s);
    // Put in as the user's step, which Undo takes back; the caret after it.
    control->setSelStart(s);
    control->setSelLength(len);
    control->setSelText(path + ' ');
    control->setFocus(Qt::OtherFocusReason);
    Globals::BringMyAppInFront(false, control);
}

// A drag that carries files is the control's own; true when it is accepted.
bool takeFileDrag(QDragMoveEvent* e) {
    if (!DragItem::FolderItemAvailable(e->mimeData()))
        return false;
    e->acceptProposedAction();
    return true;
}

// Drops the files a drag carries into the control; false when it carries none.
template <class T> bool dropFilesOf(T* control, QDropEvent* e) {
    const QStringList files = DragItem::FolderItems(e->mimeData());
    if (files.isEmpty())
        return false;
    control->dropFiles(files);
    e->acceptProposedAction();
    return true;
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
    if (!takeFileDrag(e))
        TextArea::dragEnterEvent(e);
}

void DropFileShellpathTextArea::dragMoveEvent(QDragMoveEvent* e) {
    if (!takeFileDrag(e))
        TextArea::dragMoveEvent(e);
}

void DropFileShellpathTextArea::dropEvent(QDropEvent* e) {
    if (!dropFilesOf(this, e))
        TextArea::dropEvent(e);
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
    if (!takeFileDrag(e))
        TextField::dragEnterEvent(e);
}

void DropFileShellpathTextField::dragMoveEvent(QDragMoveEvent* e) {
    if (!takeFileDrag(e))
        TextField::dragMoveEvent(e);
}

void DropFileShellpathTextField::dropEvent(QDropEvent* e) {
    if (!dropFilesOf(this, e))
        TextField::dropEvent(e);
}
