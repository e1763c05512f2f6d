/*
 * Shows a text in a window of its own, read-only unless a caller changes that, with menu commands
 * for saving, searching and text size. The window title also selects the mode: under the clipboard
 * title the window shows the row number below the mouse and, on closing, puts its text on the
 * clipboard. Saving goes through writeTo, and myFile remembers where a later Save writes without
 * asking.
 */
#include "ui/wEditFieldOnly.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>

#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "receiver/BoxAddress.h"
#include "ui/EditFieldQNL.h"
#include "ui/wFindText.h"
#include "ui/SpellChecking.h"

using namespace Placement;

// Held in a variable so that the dialog can be replaced; a replacement answers an empty path for a
// cancelled choice.
std::function<QString(QWidget*, const QString&)> wEditFieldOnly::chooseSaveFile =
    [](QWidget* parent, const QString& suggested) {
        return FileDialogs::getSaveFileName(parent, QString(), suggested);
    };
std::function<void()> wEditFieldOnly::clipboardViewClosed;
bool wEditFieldOnly::applicationQuitting = false;

// The window deletes itself on closing, which makes the pointer null, so the next call starts with
// a fresh, empty window.
wEditFieldOnly* wEditFieldOnly::instance() {
    static QPointer<wEditFieldOnly> shared;
    if (!shared)
        shared = new wEditFieldOnly(nullptr);
    return shared;
}

wEditFieldOnly::wEditFieldOnly(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Untitled");
    resize(800, 300);
    setMinimumSize(64, 64);
    setDesignSize(this, QSize(800, 300));
    EditField1 = new EditFieldQNL(this);
    EditField1->setObjectName("EditField1");
    EditField1->setReadOnly(true);
    // Marks show only where a caller makes the text editable (the IPTV clipboard view).
    SpellChecking::turnOn(EditField1);
    EditField1->setLineWrapMode(QPlainTextEdit::NoWrap);
    place(EditField1, 0, 0, 800, 284, LockLeft | LockTop | LockRight | LockBottom);
    lRow = new Label(this);
    lRow->setTextSize(10);
    lRow->setBold(true);
    place(lRow, 20, 281, 100, 20, LockLeft | LockBottom);
    lRow->setText(QString());
    // Without tracking, mouse moves arrive only while a button is held. The filter sits on the
    // viewport because that is where a QPlainTextEdit receives its mouse events.
    EditField1->viewport()->setMouseTracking(true);
    EditField1->viewport()->installEventFilter(this);

    MenuCommands::bind(this, "FileClose", [this] { return _FileClose_Action(); });
    MenuCommands::bind(this, "FileSaveAs", [this] { return _FileSaveAs_Action(); });
    MenuCommands::bind(this, "FileSave", [this] { return _FileSave_Action(); });
    MenuCommands::bind(this, "TextsizeBigger", [this] { return _TextsizeBigger_Action(); });
    MenuCommands::bind(this, "TextsizeSmaller", [this] { return _TextsizeSmaller_Action(); });
    MenuCommands::bind(this, "EditFind", [this] { return _EditFind_Action(); });
    MenuCommands::bind(this, "EditFindNext", [this] { return _EditFindNext_Action(); });
}

// The title is compared afresh on each call, so AddText with another title changes the mode at
// once.
bool wEditFieldOnly::isClipboardView() const {
    return windowTitle().compare(LanguageConstants::kClipboard(), Qt::CaseInsensitive) == 0;
}

void wEditFieldOnly::AddText(const QString& text, const QString& title) {
    EditField1->setText(text);
    setWindowTitle(title);
}

// Expects viewport coordinates, as cursorForPosition does. Blocks are counted from 0, so the first
// line shows as 1; with wrapping off, one block is one visible line.
void wEditFieldOnly::DisplayRowNumber(int x, int y) {
    if (!isClipboardView())
        return;
    const QTextCursor c = EditField1->cursorForPosition(QPoint(x, y));
    lRow->setText(QString::number(c.block().blockNumber() + 1));
}

// Only watches: the base class answers false, so the editor still receives the event.
bool wEditFieldOnly::eventFilter(QObject* o, QEvent* e) {
    if (o == EditField1->viewport() && (e->type() == QEvent::MouseMove || e->type() == QEvent::Wheel)) {
        const QPointF p = e->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(e)->position()
                                                         : static_cast<QWheelEvent*>(e)->position();
        DisplayRowNumber(int(p.x()), int(p.y()));
    }
    return QWidget::eventFilter(o, e);
}

bool wEditFieldOnly::writeTo(const QString& path) {
    // The window shows IPTV lists, whose addresses may carry a provider's login: a new file that
    // holds one is the owner's alone.
    const QString text = EditField1->Text();
    return PathBytes::writeFile(path, text.toUtf8(), nullptr,
                                BoxAddress::holdsLogin(text) ? PathBytes::Access::PrivateIfNew
                                                             : PathBytes::Access::Shared);
}

// myFile is taken over only after a successful write, so after a failed one it keeps its earlier
// value. A window titled "Untitled" suggests "Untitled.txt".
void wEditFieldOnly::doSaveAs() {
    const QString path = chooseSaveFile(this, windowTitle() + ".txt");
    if (path.isEmpty())
        return;
    if (writeTo(path))
        myFile = path;
}

bool wEditFieldOnly::_FileClose_Action() {
    close();
    return true;
}

bool wEditFieldOnly::_FileSaveAs_Action() {
    doSaveAs();
    return true;
}

// The first Save of a text without a file asks for a name like Save As; later ones overwrite
// myFile. The answer is true even when the choice was cancelled or the write failed.
bool wEditFieldOnly::_FileSave_Action() {
    if (myFile.isEmpty())
        doSaveAs();
    else
        writeTo(myFile);
    return true;
}

bool wEditFieldOnly::_TextsizeBigger_Action() {
    EditField1->setTextSize(EditField1->TextSize() + 1);
    return true;
}

bool wEditFieldOnly::_TextsizeSmaller_Action() {
    EditField1->setTextSize(EditField1->TextSize() - 1);
    return true;
}

// The find bar is a window without a parent; it is handed the field to search and this window.
bool wEditFieldOnly::_EditFind_Action() {
    auto* bar = new wFindText(nullptr);
    bar->init(EditField1, this);
    return true;
}

// Calls the field directly, so no find bar has to be open.
bool wEditFieldOnly::_EditFindNext_Action() {
    EditField1->doSearch();
    return true;
}

// The clipboard is filled before the callback runs, so the callback already finds the edited text
// there. While the application quits, both steps are left out and the clipboard keeps what it
// holds.
void wEditFieldOnly::closeEvent(QCloseEvent* e) {
    if (isClipboardView() && !applicationQuitting) {
        QApplication::clipboard()->setText(EditField1->Text());
        if (clipboardViewClosed)
            clipboardViewClosed();
    }
    EditField1->close();
    QWidget::closeEvent(e);
}
