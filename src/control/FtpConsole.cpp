#include "control/FtpConsole.h"

#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPQueue.h"
#include "platform/ftp/FTPSocket.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kPrompt = QStringLiteral("ftp> ");

struct Command {
    const char* names; // the command and its other names, separated by blanks
    const char* usage;
    const char* what;
};

// What "help" lists, in its order.
const Command kCommands[] = {
    {"ls nlist", "ls [remote-folder]", "list the names in a folder of the receiver"},
    {"dir", "dir [remote-folder]", "list a folder of the receiver in full"},
    {"cd", "cd remote-folder", "change the folder on the receiver"},
    {"cdup", "cdup", "change to the folder above on the receiver"},
    {"pwd", "pwd", "show the folder on the receiver"},
    {"lcd", "lcd [local-folder]", "change the folder on this computer (the home folder without one)"},
    {"get recv", "get remote-file [local-file]", "copy a file from the receiver"},
    {"put send", "put local-file [remote-file]", "copy a file to the receiver"},
    {"delete", "delete remote-file", "delete a file on the receiver"},
    {"mkdir", "mkdir remote-folder", "make a folder on the receiver"},
    {"rmdir", "rmdir remote-folder", "remove an empty folder on the receiver"},
    {"rename", "rename from to", "rename a file on the receiver"},
    {"chmod", "chmod mode remote-file", "change the permissions of a file on the receiver"},
    {"size", "size remote-file", "show the size of a file on the receiver"},
    {"binary image", "binary", "copy files unchanged (the default)"},
    {"ascii", "ascii", "copy files as text"},
    {"quote literal", "quote line", "send a line to the server as it stands"},
    {"status", "status", "show the state of the session"},
    {"help ?", "help", "show these commands"},
    {"bye quit exit close disconnect", "bye", "end the session"},
};

QString commandOf(const QString& verb) {
    for (const Command& c : kCommands) {
        const QStringList names = QString::fromLatin1(c.names).split(QLatin1Char(' '));
        if (names.contains(verb))
            return names.first();
    }
    return QString();
}

QString replyText(const FTPResponse& r) {
    if (!r.Lines.isEmpty())
        return r.Lines.join(QLatin1Char('\n'));
    return r.Code > 0 ? QString::number(r.Code) + QLatin1Char(' ') + r.Text : r.Text;
}

} // namespace

FtpConsole::FtpConsole(QObject* parent) : QObject(parent), m_local(QDir::homePath()) {}

FtpConsole::~FtpConsole() {
    close();
}

QStringList FtpConsole::commands() {
    QStringList out;
    for (const Command& c : kCommands)
        out << QString::fromLatin1(c.usage);
    return out;
}

void FtpConsole::say(const QString& text) {
    emit output(text);
}

void FtpConsole::prompt() {
    m_op = Op::None;
    say(kPrompt);
}

void FtpConsole::start(const QString& host, int port, const QString& user, const QString& password) {
    close();
    m_ended = false;
    auto* ftp = new FTPSocket(this);
    ftp->Encoding = QStringConverter::Utf8;
    connect(ftp, &FTPSocket::LoggedIn, this, [this] {
        say(QStringLiteral("230 Logged in.\nUsing binary mode to transfer files.\n"));
        prompt();
    });
    connect(ftp, &FTPSocket::LoginFailed, this, [this](const FTPResponse& r) {
        say(replyText(r) + QStringLiteral("\nLogin failed.\n"));
        finish();
    });
    connect(ftp, &FTPSocket::TCPError, this, [this](qint32 code) {
        say(QStringLiteral("\nConnection lost (%1)\n").arg(code));
        finish();
    });
    connect(ftp, &FTPSocket::TimedOut, this, [this] {
        say(QStringLiteral("\nNo answer in time\n"));
        finish();
    });
    connect(ftp, &FTPSocket::ListReceived, this, [this](const FTPListing& listing) { listed(listing); });
    connect(ftp, &FTPSocket::ChangedDirectory, this, [this](const QString& folder) {
        if (m_op == Op::Cd)
            say(QStringLiteral("250 Directory now \"") + folder + QStringLiteral("\".\n"));
        if (m_op == Op::Cd || m_op == Op::ListBack)
            prompt();
    });
    connect(ftp, &FTPSocket::ProtocolError, this, [this](const FTPResponse& r) { failed(r); });
    connect(ftp, &FTPSocket::QueueCompleted, this, [this](const FTPQueuePtr& queue) { queueDone(queue); });
    m_ftp = ftp;
    m_op = Op::Login;
    say(QStringLiteral("Connected to ") + host + QStringLiteral(".\n"));
    ftp->Login(host, port, user, password);
}

void FtpConsole::finish() {
    if (m_ended)
        return;
    m_ended = true;
    m_op = Op::None;
    if (m_ftp) {
        m_ftp->disconnect(this);
        m_ftp->Disconnect();
        m_ftp->deleteLater();
    }
    m_ftp = nullptr;
    emit ended();
}

void FtpConsole::close() {
    if (m_ftp) {
        m_ftp->disconnect(this);
        m_ftp->Close();
        m_ftp->deleteLater();
    }
    m_ftp = nullptr;
    m_op = Op::None;
}

void FtpConsole::quit() {
    say(QStringLiteral("221 Goodbye.\n"));
    finish();
}

QString FtpConsole::localPath(const QString& name) const {
    if (name.isEmpty())
        return m_local;
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(QDir::homePath() + name.mid(1));
    return QDir::cleanPath(QDir(m_local).absoluteFilePath(name));
}

bool FtpConsole::perform(const std::shared_ptr<FTPQueue>& queue, const QString& before) {
    if (!before.isEmpty())
        say(before);
    m_op = Op::Queue;
    if (m_ftp->Perform(queue))
        return true;
    say(QStringLiteral("Not connected.\n"));
    prompt();
    return false;
}

void FtpConsole::line(const QString& text) {
    if (!m_ftp || m_ended)
        return;
    const QStringList words = QProcess::splitCommand(text.trimmed());
    if (words.isEmpty()) {
        say(kPrompt);
        return;
    }
    const QString verb = words.first().toLower();
    const QString command = commandOf(verb);
    const QString arg1 = words.value(1);
    const QString arg2 = words.value(2);
    if (command == QLatin1String("bye")) {
        quit();
        return;
    }
    if (command == QLatin1String("help")) {
        say(QStringLiteral("Commands:\n"));
        for (const Command& c : kCommands)
            say(QStringLiteral("  ") + QString::fromLatin1(c.usage).leftJustified(30) +
                QString::fromLatin1(c.what) + QLatin1Char('\n'));
        say(kPrompt);
        return;
    }
    if (command.isEmpty()) {
        say(QStringLiteral("?Invalid command. Type \"help\" for the commands.\n") + kPrompt);
        return;
    }
    // One command at a time, as a client waits for each answer.
    if (m_op != Op::None || !m_ftp->IsLoggedIn() || m_ftp->IsBusy()) {
        say(QStringLiteral("Not ready for a command yet.\n") + kPrompt);
        return;
    }
    const auto usage = [this, &command] {
        for (const Command& c : kCommands)
            if (QString::fromLatin1(c.names).section(QLatin1Char(' '), 0, 0) == command)
                say(QStringLiteral("usage: ") + QString::fromLatin1(c.usage) + QLatin1Char('\n'));
        say(kPrompt);
    };
    // Paths of raw commands are taken in the session's folder, as the layer takes its own.
    const auto remote = [this](const QString& path) {
        return path.startsWith(QLatin1Char('/')) ? path
                                                 : FTPModule::JoinPath(m_ftp->CurrentDirectory(), path);
    };

    if (command == QLatin1String("ls") || command == QLatin1String("dir")) {
        m_namesOnly = command == QLatin1String("ls");
        m_backTo = arg1.isEmpty() ? QString() : m_ftp->CurrentDirectory();
        m_op = Op::List;
        if (!m_ftp->ListFiles(arg1, false))
            prompt();
        return;
    }
    if (command == QLatin1String("cd") || command == QLatin1String("cdup")) {
        const QString folder = command == QLatin1String("cdup") ? QStringLiteral("..") : arg1;
        if (folder.isEmpty()) {
            usage();
            return;
        }
        m_op = Op::Cd;
        if (!m_ftp->ChangeDirectory(folder))
            prompt();
        return;
    }
    if (command == QLatin1String("lcd")) {
        const QString folder = arg1.isEmpty() ? QDir::homePath() : localPath(arg1);
        if (!QFileInfo(folder).isDir()) {
            say(QStringLiteral("local: ") + arg1 + QStringLiteral(": No such folder\n") + kPrompt);
            return;
        }
        m_local = folder;
        say(QStringLiteral("Local directory now ") + m_local + QLatin1Char('\n') + kPrompt);
        return;
    }
    if (command == QLatin1String("binary") || command == QLatin1String("ascii")) {
        m_ascii = command == QLatin1String("ascii");
        say(m_ascii ? QStringLiteral("200 Type set to A.\n") : QStringLiteral("200 Type set to I.\n"));
        say(kPrompt);
        return;
    }
    if (command == QLatin1String("status")) {
        say(QStringLiteral("Connected to ") + m_ftp->Address() + QStringLiteral(".\nType: ") +
            (m_ascii ? QStringLiteral("ascii") : QStringLiteral("binary")) +
            QStringLiteral("\nRemote folder: ") + m_ftp->CurrentDirectory() +
            QStringLiteral("\nLocal folder: ") + m_local + QLatin1Char('\n') + kPrompt);
        return;
    }

    auto queue = std::make_shared<FTPQueue>();
    if (command == QLatin1String("get")) {
        if (arg1.isEmpty()) {
            usage();
            return;
        }
        m_get = localPath(arg2.isEmpty() ? arg1.section(QLatin1Char('/'), -1) : arg2);
        queue->DownloadFile(arg1, m_get, true, m_ascii);
        perform(queue,
                QStringLiteral("local: ") + m_get + QStringLiteral(" remote: ") + arg1 + QLatin1Char('\n'));
        return;
    }
    if (command == QLatin1String("put")) {
        if (arg1.isEmpty()) {
            usage();
            return;
        }
        const QString local = localPath(arg1);
        if (!QFileInfo(local).isFile()) {
            say(QStringLiteral("local: ") + arg1 + QStringLiteral(": No such file\n") + kPrompt);
            return;
        }
        const QString target = arg2.isEmpty() ? QFileInfo(local).fileName() : arg2;
        m_put = local;
        queue->UploadFile(local, target, true, m_ascii);
        perform(queue,
                QStringLiteral("local: ") + local + QStringLiteral(" remote: ") + target + QLatin1Char('\n'));
        return;
    }
    if (command == QLatin1String("rename")) {
        if (arg1.isEmpty() || arg2.isEmpty()) {
            usage();
            return;
        }
        queue->Rename(arg1, arg2);
    } else if (command == QLatin1String("chmod")) {
        if (arg1.isEmpty() || arg2.isEmpty()) {
            usage();
            return;
        }
        queue->ChangePermissions(arg2, arg1);
    } else if (command == QLatin1String("quote")) {
        const QString rest = text.trimmed().section(QLatin1Char(' '), 1).trimmed();
        if (rest.isEmpty()) {
            usage();
            return;
        }
        queue->Command(rest);
    } else if (command == QLatin1String("pwd")) {
        queue->Command(QStringLiteral("PWD"));
    } else {
        if (arg1.isEmpty()) {
            usage();
            return;
        }
        if (command == QLatin1String("delete"))
            queue->Command(QStringLiteral("DELE ") + remote(arg1));
        else if (command == QLatin1String("mkdir"))
            queue->Command(QStringLiteral("MKD ") + remote(arg1));
        else if (command == QLatin1String("rmdir"))
            queue->Command(QStringLiteral("RMD ") + remote(arg1));
        else if (command == QLatin1String("size"))
            queue->Command(QStringLiteral("SIZE ") + remote(arg1));
    }
    perform(queue);
}

void FtpConsole::listed(const FTPListing& listing) {
    if (m_op != Op::List)
        return;
    QString text;
    for (const FTPListItemPtr& item : listing.Items())
        text += (m_namesOnly ? item->Name() : item->Text()) + QLatin1Char('\n');
    say(text);
    // A client lists another folder without going there.
    if (!m_backTo.isEmpty() && m_ftp && listing.Path() != m_backTo) {
        m_op = Op::ListBack;
        if (m_ftp->ChangeDirectory(m_backTo))
            return;
    }
    prompt();
}

void FtpConsole::failed(const FTPResponse& response) {
    // A queue says how it ended when it has.
    if (m_op == Op::Queue || m_op == Op::None || m_op == Op::Login)
        return;
    say(replyText(response) + QLatin1Char('\n'));
    prompt();
}

void FtpConsole::queueDone(const std::shared_ptr<FTPQueue>& queue) {
    if (m_op != Op::Queue)
        return;
    const FTPAction& last = queue->LastAction();
    QString text = replyText(last.Response);
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    if (!last.Failed && last.kind == FTPAction::Kind::DownloadFile)
        text += QString::number(QFileInfo(m_get).size()) + QStringLiteral(" bytes received\n");
    else if (!last.Failed && last.kind == FTPAction::Kind::UploadFile)
        text += QString::number(QFileInfo(m_put).size()) + QStringLiteral(" bytes sent\n");
    m_get.clear();
    m_put.clear();
    say(text);
    prompt();
}
