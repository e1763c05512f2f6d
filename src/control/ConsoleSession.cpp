#include "control/ConsoleSession.h"

#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "control/FtpConsole.h"
#include "platform/sys/Shell.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetSocketQNL.h"

#include <QProcess>
#include <QTimer>

void ConsoleHistory::insert(const QString& command) {
    if (command.isEmpty())
        return;
    entries.prepend(command);
    cursor = -1;
}

QString ConsoleHistory::older() {
    const qint32 n = qint32(entries.size());
    if (cursor + 1 > n - 1) {
        cursor = n;
        return QString();
    }
    ++cursor;
    return entries.at(cursor);
}

QString ConsoleHistory::newer() {
    if (cursor - 1 < 0) {
        cursor = -1;
        return QString();
    }
    --cursor;
    return entries.value(cursor);
}

namespace TelnetFastMenu {

QString preferenceKey() {
    return QStringLiteral("TelnetFastMenuItems");
}

void load() {
    QStringList& items = Globals::state().TelnetFastMenuItems;
    items = QuarnPrefs::GetPref(preferenceKey(), items);
}

void save() {
    QuarnPrefs::SetPref(preferenceKey(), Globals::state().TelnetFastMenuItems);
}

QByteArray exportText(const QStringList& rows) {
    return rows.join(QLatin1Char('\r')).toUtf8();
}

QStringList importText(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text.split(QLatin1Char('\r'));
}

} // namespace TelnetFastMenu

ConsoleSession::ConsoleSession(QObject* parent) : QObject(parent) {}

ConsoleSession::~ConsoleSession() {
    kill();
}

bool ConsoleSession::loggedIn() const {
    return m_telnet && m_telnet->LoggedIn;
}

void ConsoleSession::startTelnet() {
    kill();
    auto* socket = new TelnetSocketQNL(this);
    socket->Interactive = true;
    socket->TimeoutSec = loginTimeoutSec;
    connect(socket, &TelnetSocketQNL::Output, this, &ConsoleSession::output);
    connect(socket, &TelnetSocketQNL::SessionClosed, this, &ConsoleSession::finish);
    connect(socket, &TelnetSocketQNL::Error, this, [this](qint32 code, const QString& text) {
        emit output(QStringLiteral("\n") + (text.isEmpty() ? QStringLiteral("Error %1").arg(code) : text) +
                    QStringLiteral("\n"));
        finish();
    });
    m_telnet = socket;
    m_kind = Kind::Telnet;
    socket->Login();
}

void ConsoleSession::startFtp() {
    kill();
    auto* ftp = new FtpConsole(this);
    connect(ftp, &FtpConsole::output, this, &ConsoleSession::output);
    connect(ftp, &FtpConsole::ended, this, &ConsoleSession::finish);
    m_ftp = ftp;
    m_kind = Kind::Ftp;
    const Dreambox::State& box = Dreambox::state();
    ftp->start(box.BoxIP, Dreambox::BoxFtpPort(), box.BoxUserName, box.BoxPassword);
}

void ConsoleSession::startLocal(const QString& commandLine) {
    kill();
    const QStringList words = QProcess::splitCommand(commandLine);
    auto* shell = new Shell(this);
    shell->mode = Shell::Mode::Interactive;
    shell->mergeErrorOutput = true;
    connect(shell, &Shell::dataAvailable, this, [this, shell] { emit output(shell->readAll()); });
    connect(shell, &Shell::completed, this, [this, shell](int) {
        const QString rest = shell->readAll();
        if (!rest.isEmpty())
            emit output(rest);
        if (!shell->errorText().isEmpty())
            emit output(shell->errorText() + QStringLiteral("\n"));
        finish();
    });
    m_shell = shell;
    m_kind = Kind::Local;
    if (words.isEmpty() || !shell->execute(words.first(), words.mid(1))) {
        const QString name = words.isEmpty() ? commandLine : words.first();
        // Reported after the caller has set up its session, as a program's end would be.
        QTimer::singleShot(0, this, [this, shell, name] {
            if (m_shell != shell)
                return;
            emit output(name + QStringLiteral(": command not found\n"));
            finish();
        });
    }
}

void ConsoleSession::sendLine(const QString& line) {
    // Sent as typed: the user's control bytes are the user's keys to the receiver's terminal, and
    // the line may be for a program other than the shell (a prompt, an editor), which would read
    // quoting or backslash joins as they stand.
    if (m_kind == Kind::Telnet && m_telnet)
        m_telnet->WriteLine(line);
    else if (m_kind == Kind::Ftp && m_ftp)
        m_ftp->line(line);
    else if (m_kind == Kind::Local && m_shell)
        m_shell->writeLine(line);
}

void ConsoleSession::interrupt() {
    if (m_kind == Kind::Telnet && m_telnet)
        m_telnet->WriteRaw(QByteArray(1, '\x03'));
    else if (m_kind == Kind::Local && m_shell)
        m_shell->write(QByteArray(1, '\x03'));
}

void ConsoleSession::requestExit() {
    if (m_kind == Kind::Telnet && m_telnet && m_telnet->LoggedIn)
        m_telnet->WriteLine(QStringLiteral("exit"));
    else if (m_kind == Kind::Telnet && m_telnet)
        m_telnet->Disconnect(); // not logged in yet: there is no shell to leave
    else if (m_kind == Kind::Ftp && m_ftp)
        m_ftp->quit();
    else if (m_kind == Kind::Local && m_shell)
        m_shell->closeInput();
}

void ConsoleSession::kill() {
    if (m_telnet) {
        m_telnet->disconnect(this);
        m_telnet->ShutDown();
        m_telnet->deleteLater();
    }
    if (m_ftp) {
        m_ftp->disconnect(this);
        m_ftp->close();
        m_ftp->deleteLater();
    }
    if (m_shell) {
        m_shell->disconnect(this);
        m_shell->close();
        m_shell->deleteLater();
    }
    m_telnet = nullptr;
    m_shell = nullptr;
    m_ftp = nullptr;
    m_kind = Kind::None;
}

void ConsoleSession::finish() {
    if (m_kind == Kind::None)
        return;
    kill();
    emit ended();
}
