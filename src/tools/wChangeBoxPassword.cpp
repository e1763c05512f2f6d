#include "tools/wChangeBoxPassword.h"

#include <QRegularExpression>

#include "core/AppTexts.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/ToolSheet.h"
#include "ui/ccOkCancel.h"

namespace {
QPointer<wChangeBoxPassword> g_changePassword;
} // namespace

std::function<bool()>& wChangeBoxPassword::optionKey() {
    static std::function<bool()> f = [] { return Keyboard::optionKey(); };
    return f;
}

std::function<bool(const QString&)>& wChangeBoxPassword::askYesNo() {
    static std::function<bool(const QString&)> f = [](const QString& question) {
        return Globals::AskYesNo(question, g_changePassword, QString(), Globals::DefaultAnswer::Safe);
    };
    return f;
}

std::function<void(const QString&, const QString&)>& wChangeBoxPassword::showResult() {
    static std::function<void(const QString&, const QString&)> f = [](const QString& m, const QString& e) {
        Globals::ShowInfo(m, Globals::mainWindowIfAny(), e);
    };
    return f;
}

wChangeBoxPassword* wChangeBoxPassword::instance(QWidget* parent) {
    if (!g_changePassword)
        g_changePassword = new wChangeBoxPassword(parent);
    return g_changePassword;
}

bool wChangeBoxPassword::isOpen() {
    return !g_changePassword.isNull();
}

wChangeBoxPassword::wChangeBoxPassword(QWidget* parent)
    : Dialog(parent, (parent ? Qt::Sheet : Qt::Dialog) | Qt::FramelessWindowHint) {
    prepareToolSheet(this, "wChangeBoxPassword", parent);
    setFixedSize(300, 266);
    Placement::setDesignSize(this, QSize(300, 266));
    Placement::setPaneOrigin(this, QPoint(0, 0));
    using Placement::placeInPane;
    stHeadline = new Label(AppTexts::kChangeBoxPassword(), this);
    placeInPane(stHeadline, 20, 14, 260, 20);
    stHeadline->setBold(true);
    stHeadline->setTextSize(14);
    stHeadline->setTextColor(QColor(0x5F, 0x5F, 0x5F));
    stBoxName = new Label(Dreambox::state().BoxName, this);
    placeInPane(stBoxName, 16, 33, 264, 20);
    const auto input = [this](const QString& caption, int top, TextField*& field) {
        auto* g = new GroupBox(caption, this);
        placeInPane(g, 20, top, 260, 54);
        QFont f = g->font();
        f.setBold(true);
        f.setPointSizeF(10);
        g->setFont(f);
        field = new TextField(g);
        placeInPane(field, 31, top + 23, 238, 22);
        field->setPassword(true);
        connect(field, &TextField::TextChange, this, &wChangeBoxPassword::ComperePassword);
        return g;
    };
    gbInput1 = input(LanguageConstants::kEnterNewPassword(), 63, efPassword1);
    gbInput2 = input(LanguageConstants::kRetypeNewPassword(), 137, efPassword2);
    plainText({efPassword1, efPassword2});
    ccOkCancel1 = new ccOkCancel(this);
    placeInPane(ccOkCancel1, 78, 232, 202, 22);
    ccOkCancel1->pbOk()->setEnabled(false);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wChangeBoxPassword::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wChangeBoxPassword::ccOkCancel1_CancelAction);
}

void wChangeBoxPassword::ComperePassword() {
    const QString a = efPassword1->Text();
    ccOkCancel1->pbOk()->setEnabled(a.size() >= 3 && a == efPassword2->Text());
}

QString wChangeBoxPassword::refusal(const QString& password) {
    // Typed at passwd's prompt (and at every login after), a control byte is a key to the
    // receiver's terminal (Control-U erases what came before, Control-C ends passwd, ...).
    const qsizetype at = Globals::ControlCharacterAt(password);
    if (at < 0)
        return {};
    return QStringLiteral("The password cannot hold ") + Globals::ControlCharacterName(password.at(at)) +
           QStringLiteral(": the receiver's terminal would take it as a key, not as a letter.");
}

void wChangeBoxPassword::ccOkCancel1_OkAction() {
    if (!ccOkCancel1->pbOk()->isEnabled())
        return;
    const QString why = refusal(efPassword1->Text());
    if (!why.isEmpty()) {
        showResult()(why, QString()); // the sheet stays up with what was typed
        return;
    }
    doTelnet();
}

void wChangeBoxPassword::ccOkCancel1_CancelAction() {
    if (!optionKey()()) {
        close();
        return;
    }
    if (!askYesNo()(QStringLiteral("Really remove password from box: ") + Dreambox::state().BoxName))
        return;
    efPassword1->setText(QString());
    efPassword2->setText(QString());
    doTelnet();
}

bool wChangeBoxPassword::succeeded(const QString& transcript, bool enigma1) {
    if (enigma1)
        return transcript.contains(QLatin1String("Password changed."), Qt::CaseInsensitive);
    // Busybox names the user whose password changed, whoever logged in.
    static const QRegularExpression sentence(QStringLiteral("password for \\S+ changed by \\S+"),
                                             QRegularExpression::CaseInsensitiveOption);
    return sentence.match(transcript).hasMatch();
}

void wChangeBoxPassword::doTelnet() {
    if (m_socket)
        return;
    m_newPassword = efPassword1->Text();
    hide();
    Globals::ShowInfo(LanguageConstants::kChangingPasswordInfo(), false);
    LogText.clear();
    m_sinceSend.clear();
    m_step = 0;
    m_done = false;
    auto* socket = new TelnetSocketQNL(this);
    m_socket = socket;
    socket->Interactive = true;
    socket->IdleTimeoutSec = 30;
    socket->addSecret(m_newPassword);
    connect(socket, &TelnetSocketQNL::Output, this, &wChangeBoxPassword::output);
    // The client counts as logged in once its LoginSuccess handlers have run.
    connect(
        socket, &TelnetSocketQNL::LoginSuccess, this,
        [this] {
            if (!m_socket)
                return;
            m_step = 1;
            m_sinceSend.clear();
            m_socket->WriteLine(QStringLiteral("passwd"));
        },
        Qt::QueuedConnection);
    connect(socket, &TelnetSocketQNL::SessionClosed, this, [this] { completed(true); });
    connect(socket, &TelnetSocketQNL::Error, this, [this](qint32, const QString&) { completed(false); });
    socket->Login();
}

void wChangeBoxPassword::output(const QString& text) {
    if (m_step == 0)
        return; // the login's own text
    LogText += text;
    m_sinceSend += text;
    const QString tail = m_sinceSend.trimmed();
    // Each password goes after its prompt; the exit after the shell's prompt.
    if ((m_step == 1 || m_step == 2) && tail.endsWith(QLatin1String("password:"), Qt::CaseInsensitive)) {
        ++m_step;
        m_sinceSend.clear();
        m_socket->WriteLine(m_newPassword);
    } else if (m_step == 3 && (m_sinceSend.endsWith(QLatin1String("# ")) || m_sinceSend.endsWith(QLatin1String("$ ")))) {
        m_step = 4;
        m_socket->WriteLine(QStringLiteral("exit"));
    } else if (m_step < 3 && (m_sinceSend.endsWith(QLatin1String("# ")) || m_sinceSend.endsWith(QLatin1String("$ ")))) {
        // passwd ended before its prompts (refused): leave.
        m_step = 4;
        m_socket->WriteLine(QStringLiteral("exit"));
    }
}

void wChangeBoxPassword::completed(bool) {
    if (m_done)
        return;
    m_done = true;
    if (m_socket)
        m_socket->deleteLater();
    m_socket = nullptr;
    const bool ok = m_step >= 3 && succeeded(LogText, Dreambox::isEnigma1());
    // Both passwords typed and no prompt after them: passwd may have taken the new one while its
    // answer was lost with the connection. A login with it tells.
    if (!ok && m_step == 3) {
        checkNewPassword();
        return;
    }
    finish(ok ? Outcome::Changed : Outcome::Failed);
}

void wChangeBoxPassword::checkNewPassword() {
    auto* probe = new TelnetSocketQNL(this);
    m_socket = probe;
    probe->Interactive = true;
    probe->IdleTimeoutSec = 30;
    probe->addSecret(m_newPassword);
    const auto decided = [this, probe](Outcome outcome) {
        if (m_socket != probe)
            return;
        m_socket = nullptr;
        probe->disconnect(this);
        probe->ShutDown();
        probe->deleteLater();
        finish(outcome);
    };
    connect(
        probe, &TelnetSocketQNL::LoginSuccess, this, [decided] { decided(Outcome::CutButChanged); },
        Qt::QueuedConnection);
    connect(probe, &TelnetSocketQNL::Error, this, [decided](qint32 code, const QString&) {
        decided(code == 10 ? Outcome::CutAndRefused : Outcome::CutAndUnknown);
    });
    connect(probe, &TelnetSocketQNL::SessionClosed, this, [decided] { decided(Outcome::CutAndUnknown); });
    Dreambox::State withNew = Dreambox::state();
    withNew.BoxPassword = m_newPassword;
    Dreambox::SnapshotScope scope(withNew);
    probe->Login();
}

void wChangeBoxPassword::finish(Outcome outcome) {
    Globals::CloseInfoWindow();
    const bool ok = outcome == Outcome::Changed || outcome == Outcome::CutButChanged;
    static const QString kCut = QStringLiteral("The connection was cut before the receiver answered");
    if (ok) {
        BoxesTable::instance().setBoxField(4, m_newPassword);
        Dreambox::state().BoxPassword = m_newPassword;
        showResult()(LanguageConstants::kChangePasswordSuccess() + QLatin1Char('\r') +
                         QString(m_newPassword.size(), QChar(0x2022)),
                     (outcome == Outcome::CutButChanged
                          ? kCut + QStringLiteral("; a login with the new password shows it holds. ")
                          : QString()) +
                         LanguageConstants::kPasswordChangeInfo());
    } else if (outcome == Outcome::CutAndRefused) {
        showResult()(LanguageConstants::kPasswordChangeFailed(),
                     kCut +
                         QStringLiteral(", and it refuses the new password: the old one holds and stays in "
                                        "preferences/boxes."));
    } else if (outcome == Outcome::CutAndUnknown) {
        showResult()(LanguageConstants::kPasswordChangeFailed(),
                     kCut + QStringLiteral(", and it could not be reached again: whether it takes the new "
                                           "password is not known. Preferences/boxes keep the old one."));
    } else {
        showResult()(LanguageConstants::kPasswordChangeFailed(), QString());
    }
    m_newPassword.clear();
    emit finished(ok);
    close();
}
