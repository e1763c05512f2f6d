#include "ftp/wTelnetSymlink.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "ftp/wFTP.h"
#include "platform/ui/Beep.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/CaptionButtons.h"
#include "ui/ccOkCancel.h"

#include <QCloseEvent>

#include <utility>

// ---- the session --------------------------------------------------------------------------------------

wTelnetSymlink::wTelnetSymlink(QWidget* parent) : ResizeableSheetWindow(parent) {
    setObjectName("wTelnetSymlink");
    setAttribute(Qt::WA_DeleteOnClose);
    Resizeable = false;
    setFixedSize(364, 102);
    stHeading = new Label(QStringLiteral("Untitled"), this);
    Placement::place(stHeading, 22, 28, 322, 20, Placement::LockNone);
    PushButton1 = new CancelButtonClass(this);
    PushButton1->setCaption(LanguageConstants::kCancel());
    PushButton1->setAutoDefault(false);
    Placement::place(PushButton1, 237, 70, 112, 20, Placement::LockBottom);
    mySocket = new TelnetSocketQNL(this);
    mySocket->TimeoutSec = 10;
    mySocket->IdleTimeoutSec = 30;
    connect(PushButton1, &PushButton::Action, this, &QWidget::close);
    connect(mySocket, &TelnetSocketQNL::LoginSuccess, this, [this] { mySocket->PerformQueue(m_queue); });
    connect(mySocket, &TelnetSocketQNL::LoginFailed, this,
            [this] { end(false, QStringLiteral("The telnet login to the receiver failed.")); });
    connect(mySocket, &TelnetSocketQNL::Error, this, [this](qint32 code, const QString& text) {
        end(false, QStringLiteral("Telnet: ") + (text.isEmpty() ? TelnetSocketQNL::ErrorText(code) : text));
    });
    connect(mySocket, &TelnetSocketQNL::QueueCompleted, this, [this] {
        const QString error = shellError(mySocket->Result);
        if (mySocket->QueueCount < m_queue->QueueCount())
            end(false, QStringLiteral("The receiver's shell ended before the link was made."));
        else
            end(error.isEmpty(), error);
    });
}

TelnetQueuePtr wTelnetSymlink::createQueue(const QString& link, const QString& target) {
    // No "cd" first: it changes the shell prompt the session waits for, and ln needs none.
    auto q = std::make_shared<TelnetQueue>();
    q->doCommand(QStringLiteral("ln -s ") + Globals::ShellQuoted(target) + QLatin1Char(' ') +
                 Globals::ShellQuoted(link));
    return q;
}

TelnetQueuePtr wTelnetSymlink::removeQueue(const QString& path) {
    auto q = std::make_shared<TelnetQueue>();
    q->doCommand(QStringLiteral("rm ") + Globals::ShellQuoted(path));
    return q;
}

QString wTelnetSymlink::shellError(const QString& sessionText) {
    for (const QString& raw : sessionText.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString line = raw.trimmed();
        for (const char* tool : {"ln: ", "rm: ", "sh: ", "-sh: "})
            if (line.startsWith(QLatin1String(tool)))
                return line;
    }
    return {};
}

void wTelnetSymlink::run(const QString& heading, const TelnetQueuePtr& queue) {
    m_queue = queue;
    stHeading->setText(heading);
    mySocket->Login();
}

void wTelnetSymlink::CreateSymlink(const QString& link, const QString& target) {
    run(LanguageConstants::kCreatingSymLink() + QStringLiteral(": ") + link, createQueue(link, target));
}

void wTelnetSymlink::RemoveSymlink(const QString& path) {
    run(LanguageConstants::kRemovingSymLink() + QStringLiteral(": ") + path, removeQueue(path));
}

void wTelnetSymlink::end(bool ok, const QString& message) {
    if (m_ended)
        return;
    m_ended = true;
    if (!message.isEmpty()) {
        if (showMessage)
            showMessage(message);
        else
            Globals::ShowInfo(QStringLiteral("Error: ") + message, parentWidget(), QString());
    }
    emit finished(ok);
    close();
}

void wTelnetSymlink::closeEvent(QCloseEvent* e) {
    // Closed before the session ended: the session stops here, and the pane goes on with
    // its next link and lists its folder again.
    if (!m_ended) {
        mySocket->ShutDown();
        end(false, QString());
    }
    ResizeableSheetWindow::closeEvent(e);
}

// ---- the creation dialog -----------------------------------------------------------------------------

wNewSymLink::wNewSymLink(wFTP* pane, QWidget* parent) : ResizeableSheetWindow(parent), m_pane(pane) {
    namespace L = LanguageConstants;
    setObjectName("wNewSymLink");
    setAttribute(Qt::WA_DeleteOnClose);
    Resizeable = false;
    setFixedSize(300, 225);
    stInfo = new Label(L::kNewSymLink(), this);
    Placement::place(stInfo, 20, 14, 260, 20, Placement::LockNone);
    stInfo->setBold(true);
    stInfo->setTextSize(14);
    stInfo->setTextColor(QColor(129, 129, 129));
    stInfo->setTextAlign(Label::AlignCenter);
    GroupBox1 = new GroupBox(L::kName() + QLatin1Char(':'), this);
    Placement::place(GroupBox1, 12, 54, 276, 49, Placement::LockNone);
    efSymlinkName = new TextField(this);
    Placement::place(efSymlinkName, 18, 75, 259, 22, Placement::LockNone);
    efSymlinkName->setText(QStringLiteral("SymLink"));
    efSymlinkName->selectAll();
    GroupBox2 = new GroupBox(L::kPath() + QLatin1Char(':'), this);
    Placement::place(GroupBox2, 12, 115, 276, 49, Placement::LockNone);
    efSymlinkPath = new TextField(this);
    Placement::place(efSymlinkPath, 18, 136, 259, 22, Placement::LockNone);
    efSymlinkPath->setText(QStringLiteral("/"));
    for (GroupBox* g : {GroupBox1, GroupBox2}) {
        QFont f = g->font();
        f.setBold(true);
        f.setPointSizeF(10);
        g->setFont(f);
    }
    ccOkCancel1 = new ccOkCancel(this);
    Placement::place(ccOkCancel1, 86, 183, 202, 22, Placement::LockNone);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wNewSymLink::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &QWidget::close);
    efSymlinkName->setFocus();
}

QString wNewSymLink::linkPath(const QString& folder, const QString& name) {
    QString path = folder + QLatin1Char('/') + name;
    const int at = path.indexOf(QLatin1String("//"));
    if (at >= 0)
        path.remove(at, 1);
    return path;
}

QString wNewSymLink::refusal(const QString& name, const QString& target) {
    // Other control bytes reach the shell as the bytes of the quoted word; these cannot: CR and LF
    // end the typed line, and no path holds NUL.
    for (const auto& [field, text] :
         {std::pair{QStringLiteral("name"), name}, std::pair{QStringLiteral("target"), target}})
        for (const QChar c : text)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.isNull())
                return QStringLiteral("The link's ") + field + QStringLiteral(" cannot hold ") +
                       Globals::ControlCharacterName(c) +
                       (c.isNull() ? QStringLiteral(": no path on the receiver can.")
                                   : QStringLiteral(": a line typed at the receiver ends there."));
    return {};
}

void wNewSymLink::ccOkCancel1_OkAction() {
    const QString name = efSymlinkName->Text().trimmed();
    const QString target = efSymlinkPath->Text().trimmed();
    // Nothing to make: the sheet closes and the pane lists its folder again.
    if (name.isEmpty() || target.isEmpty()) {
        Beep::beep();
        close();
        return;
    }
    // A byte that cannot be typed at the receiver is refused with the sheet up, so what was typed
    // stays to be mended.
    const QString why = refusal(name, target);
    if (!why.isEmpty()) {
        if (showMessage)
            showMessage(why);
        else
            Globals::ShowInfo(why, this, QString());
        return;
    }
    if (m_pane)
        m_pane->runLinkSession(linkPath(m_pane->myPath, name), target, false);
    close();
}
