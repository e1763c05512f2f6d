#include "control/TelnetConsole.h"

#include "control/wEditTelnetFastMenu.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsTelnet.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/SlideRectControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextCursor>

namespace {
QList<TelnetConsole*>& consoles() {
    static QList<TelnetConsole*> list;
    return list;
}

const QString kSessionClosedBanner = QStringLiteral("*************** SESSION CLOSED **************");

bool isKey(const QString& key, KeyText::Code code) {
    return key.size() == 1 && key.at(0).unicode() == code;
}
} // namespace

TelnetConsole::TelnetConsole(const Controls& controls, Options options, QObject* parent)
    : QObject(parent), c(controls), m_options(std::move(options)), m_session(new ConsoleSession(this)) {
    consoles() << this;
    c.in->installEventFilter(this);
    // A click on the heading opens the editor; the list keeps the order of the commands.
    if (c.quickList)
        c.quickList->onHeaderPressed = [this](int) {
            doShowEditTelnetCommands(-1);
            return true;
        };
    connect(m_session, &ConsoleSession::output, this, &TelnetConsole::showOutput);
    connect(m_session, &ConsoleSession::ended, this, &TelnetConsole::sessionEnded);
}

TelnetConsole::~TelnetConsole() {
    consoles().removeAll(this);
}

QList<TelnetConsole*> TelnetConsole::all() {
    return consoles();
}

void TelnetConsole::refreshAllQuickLists() {
    for (TelnetConsole* console : consoles())
        console->UpdateTelnetQuickCommands();
}

// ---- session ----

void TelnetConsole::doStartTelnet() {
    startSession(Keyboard::optionKey(), m_options.paneConsole);
}

void TelnetConsole::startSession(bool ftp, bool withTrigger) {
    if (m_options.paneConsole && Dreambox::state().OFFLINE)
        return;
    if (m_session->isRunning()) {
        if (!m_options.askYesNo ||
            !m_options.askYesNo(LanguageConstants::kTelnetSessionIsRunning(), Globals::DefaultAnswer::Safe))
            return;
        m_session->kill();
    }
    c.out->setText(QString());
    m_forcedEnd = false;
    m_password = Dreambox::state().BoxPassword;
    if (ftp) {
        if (m_options.paneConsole)
            c.out->setText(QStringLiteral("\n\n***STARTING FTP-SESSION:***\n"));
        m_session->startFtp();
    } else {
        if (withTrigger)
            Globals::TelnetTrigger();
        m_session->startTelnet();
    }
    c.in->setEnabled(true);
    if (c.fastMenu)
        c.fastMenu->setEnabled(true);
    c.in->SetFocus();
    if (m_options.started)
        m_options.started();
}

void TelnetConsole::InsertLastUsedTelnetCommand(const QString& command) {
    history.insert(command);
}

void TelnetConsole::openInputLine() {
    c.in->setEnabled(true);
    if (c.fastMenu)
        c.fastMenu->setEnabled(true);
    c.in->SetFocus();
}

void TelnetConsole::executeCommand() {
    const QString text = c.in->Text();
    if (m_session->isRunning()) {
        InsertLastUsedTelnetCommand(text);
        m_session->sendLine(text);
    } else if (!text.trimmed().isEmpty()) {
        m_forcedEnd = false;
        m_password = Dreambox::state().BoxPassword;
        m_session->startLocal(text);
    }
    c.in->setText(QString());
}

QString TelnetConsole::masked(const QString& text) const {
    if (m_password.isEmpty() || !text.contains(m_password))
        return text;
    QString shown = text;
    return shown.replace(m_password, QString(m_password.size(), QLatin1Char('*')));
}

void TelnetConsole::showOutput(const QString& text) {
    // The area takes a CR as a line of its own: one line end is one line.
    QString shown = masked(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.remove(QLatin1Char('\r'));
    Globals::PutTextInTelnetOutField(shown, c.out);
    c.out->verticalScrollBar()->setValue(c.out->verticalScrollBar()->maximum());
    c.exitButton->setEnabled(true);
}

void TelnetConsole::appendPlain(const QString& text) {
    QTextCursor cursor(c.out->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat plain;
    plain.setForeground(c.out->palette().color(QPalette::Text));
    cursor.insertText(text, plain);
    c.out->verticalScrollBar()->setValue(c.out->verticalScrollBar()->maximum());
}

void TelnetConsole::clearOutput() {
    c.out->setText(QString());
}

void TelnetConsole::doTelnetShellCompleted(bool forced) {
    appendPlain(QStringLiteral("\n\n") + kSessionClosedBanner + QStringLiteral("\n\n"));
    c.in->setText(QString());
    c.in->setEnabled(false);
    // The pane's Close Session goes off at every end; a window's only when it was forced.
    if (forced || m_options.paneConsole)
        c.exitButton->setEnabled(false);
}

void TelnetConsole::sessionEnded() {
    if (m_forcedEnd)
        return;
    doTelnetShellCompleted(false);
}

void TelnetConsole::killSession() {
    m_forcedEnd = true;
    m_session->kill();
}

void TelnetConsole::bbExit_Action() {
    if (!m_session->isRunning()) {
        QApplication::beep();
        return;
    }
    if (Keyboard::optionKey()) {
        killSession();
        doTelnetShellCompleted(true);
        return;
    }
    m_session->requestExit();
}

bool TelnetConsole::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c.in && event->type() == QEvent::KeyPress)
        m_keyModifiers = static_cast<QKeyEvent*>(event)->modifiers();
    return QObject::eventFilter(watched, event);
}

bool TelnetConsole::efShellIn_KeyDown(const QString& key) {
    if (key.size() != 1)
        return false;
    const bool option = m_keyModifiers.testFlag(Qt::AltModifier) || Keyboard::optionKey();
    // Control-C interrupts (Ctrl+C on a PC keyboard); without Ctrl the code 3 is the keypad's
    // Enter, which sends the line as Return does.
    const bool ctrl = m_keyModifiers.testAnyFlags(Qt::ControlModifier | Qt::MetaModifier) ||
                      Keyboard::commandKey() || Keyboard::controlKey();
    if (ctrl && (key == QStringLiteral("\x03") || key.compare(QStringLiteral("c"), Qt::CaseInsensitive) == 0)) {
        if (m_session->isRunning())
            m_session->interrupt();
        return true;
    }
    switch (key.at(0).unicode()) {
    case KeyText::Enter:
    case KeyText::Return:
        executeCommand();
        return true;
    case KeyText::Up:
        c.in->setText(history.older());
        c.in->setSelStart(int(c.in->Text().size()));
        return true;
    case KeyText::Down:
        c.in->setText(history.newer());
        c.in->setSelStart(int(c.in->Text().size()));
        return true;
    case KeyText::Left:
        if (!option || c.in->Text().isEmpty())
            return false;
        addQuickCommand(c.in->Text());
        return true;
    case KeyText::Tab:
        if (option)
            doShowEditTelnetCommands(-1);
        else
            toggleQuickList();
        return true;
    case KeyText::Escape:
        c.in->setText(QString());
        return false;
    default:
        return false;
    }
}

void TelnetConsole::efShellIn_TextChange() {
    const bool any = !c.in->Text().isEmpty();
    if (c.addButton)
        c.addButton->setEnabled(any);
    c.execute->setEnabled(any);
}

// ---- quick commands ----

void TelnetConsole::UpdateTelnetQuickCommands() {
    if (!c.quickList)
        return;
    c.quickList->DeleteAllRows();
    for (const QString& command : Globals::state().TelnetFastMenuItems)
        c.quickList->AddRow(command);
}

void TelnetConsole::addQuickCommand(const QString& text) {
    Globals::state().TelnetFastMenuItems << text;
    // The page adds the row to its own list only: open console windows show the command at
    // their next refresh. A console window refreshes every list.
    if (!m_options.paneConsole) {
        refreshAllQuickLists();
        return;
    }
    if (c.quickList)
        c.quickList->AddRow(text);
}

void TelnetConsole::removeQuickCommand(int index) {
    QStringList& items = Globals::state().TelnetFastMenuItems;
    if (index >= 0 && index < items.size())
        items.removeAt(index);
    refreshAllQuickLists();
}

void TelnetConsole::bbAddTelnetFastmenu_Action() {
    addQuickCommand(c.in->Text());
}

void TelnetConsole::toggleQuickList() {
    if (c.slide)
        c.slide->TogglePosition();
}

void TelnetConsole::lbQuickCommands_Change() {
    const int row = c.quickList->ListIndex();
    if (row < 0)
        return;
    const QString command = c.quickList->Cell(row, 0);
    if (!m_session->isRunning()) {
        QApplication::beep();
    } else if (Keyboard::optionKey()) {
        c.in->setText(command);
        c.in->setSelStart(int(command.size()));
    } else {
        // The page keeps a sent quick command in its history; a console window does not.
        if (m_options.paneConsole)
            InsertLastUsedTelnetCommand(command);
        m_session->sendLine(command);
    }
    c.quickList->setListIndex(-1);
    if (c.in->isEnabled())
        c.in->SetFocus();
}

bool TelnetConsole::lbQuickCommands_MouseDown(int x, int y) {
    const int row = c.quickList->RowFromXY(x, y);
    if (QApplication::mouseButtons().testFlag(Qt::RightButton) || Keyboard::controlKey()) {
        namespace LC = LanguageConstants;
        QMenu menu;
        QAction* edit = nullptr;
        QAction* remove = nullptr;
        QAction* editor = nullptr;
        if (row < 0) {
            editor = menu.addAction(LC::kEditShort() + QStringLiteral("..."));
        } else {
            const QString text = c.quickList->Cell(row, 0);
            edit = menu.addAction(LC::kEditShort() + QStringLiteral(": ") + text);
            menu.addSeparator();
            remove = menu.addAction(LC::kRemove() + QStringLiteral(": ") + text);
            // The row the menu is about stays marked while it is open.
            c.quickList->DisabledDragRow = row;
            c.quickList->viewport()->update();
        }
        const QAction* chosen = Popup::execAtMouse(&menu);
        c.quickList->DisabledDragRow = -1;
        c.quickList->viewport()->update();
        if (chosen && chosen == editor)
            doShowEditTelnetCommands(-1);
        else if (chosen && chosen == edit)
            doShowEditTelnetCommands(row);
        else if (chosen && chosen == remove)
            removeQuickCommand(row);
        return true;
    }
    // With Ctrl the list takes the keys (Home, End, arrows) from here on; the click selects as
    // usual. A click on the heading is the heading's own (see the constructor).
    if (Keyboard::commandKey())
        c.quickList->setFocus();
    return false;
}

bool TelnetConsole::lbQuickCommands_KeyDown(const QString& key) {
    if (!isKey(key, KeyText::Tab))
        return false;
    if (Keyboard::optionKey()) {
        doShowEditTelnetCommands(-1);
        return true;
    }
    // The list folds away with the focus in it. Left to itself the focus would move on as by
    // Tab and select the whole input line, so the next key would replace the command typed
    // so far: the line takes it as it is, the caret at its end.
    if (c.quickList->hasFocus() && c.in && c.in->isEnabled()) {
        c.in->setFocus(Qt::OtherFocusReason);
        c.in->setCursorPosition(int(c.in->text().size()));
    }
    toggleQuickList();
    return true;
}

bool TelnetConsole::bbTelnetFastMenu_MouseDown(int, int) {
    namespace LC = LanguageConstants;
    const QStringList items = Globals::state().TelnetFastMenuItems;
    const bool removing = Keyboard::optionKey();
    c.fastMenu->setDown(true);
    QMenu menu;
    QList<QAction*> entries;
    for (const QString& command : items) {
        // The page names a removal "Remove: ls", a console window "Remove ls".
        const QString removal =
            LC::kRemove() + (m_options.paneConsole ? QStringLiteral(": ") : QStringLiteral(" "));
        QAction* a = menu.addAction(removing ? removal + command : command);
        a->setEnabled(removing || m_session->isRunning());
        entries << a;
    }
    menu.addSeparator();
    QAction* editor = menu.addAction(LC::kEditShort() + QStringLiteral("..."));
    const QAction* chosen = Popup::execAtMouse(&menu);
    c.fastMenu->setDown(false);
    const int index = int(entries.indexOf(const_cast<QAction*>(chosen)));
    if (chosen && chosen == editor) {
        doShowEditTelnetCommands(-1);
    } else if (index >= 0 && removing) {
        removeQuickCommand(index);
    } else if (index >= 0) {
        c.in->setText(items.at(index));
        c.in->setSelStart(int(items.at(index).size()));
        c.in->SetFocus();
    }
    return true;
}

void TelnetConsole::doShowEditTelnetCommands(qint32 row) {
    QWidget* parent = m_options.window ? m_options.window() : nullptr;
    auto* editor = new wEditTelnetFastMenu(parent);
    editor->done = [](bool) { refreshAllQuickLists(); };
    editor->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    editor->show();
    if (row >= 0)
        editor->EditTelnetCommand(row);
}
