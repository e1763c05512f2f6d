#include "receiver/VLCShell.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Paths.h"
#include "receiver/BoxAddress.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/VLCRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace {

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

QString withoutLineBreaks(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text;
}

// The user's own VLC settings, so that a run with a config file of its own keeps them.
QByteArray usersVlcSettings() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QFile f(folder + QStringLiteral("/vlc/vlcrc"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QByteArray key = line.trimmed();
        if (key.startsWith("sout-http-user=") || key.startsWith("sout-http-pwd="))
            continue;
        out += line + '\n';
    }
    return out;
}

} // namespace

VLCShell::Hooks& VLCShell::hooks() {
    static Hooks h;
    return h;
}

std::shared_ptr<VLCShell> VLCShell::create() {
    return std::shared_ptr<VLCShell>(new VLCShell, [](VLCShell* s) {
        // A stopped VLC is given its time to finish the file it writes; deleting the shell
        // earlier would kill it at once. The application keeps it meanwhile, so that it still
        // goes (and ends VLC) when the program ends first.
        QCoreApplication* app = QCoreApplication::instance();
        if (s->m_killed && s->isRunning() && app) {
            if (!s->parent() && s->thread() == app->thread())
                s->setParent(app);
            QObject::connect(s, &Shell::completed, s, &QObject::deleteLater);
        } else
            s->deleteLater();
    });
}

VLCShell* VLCShell::startPlain(QObject* owner, const QString& target, const QStringList& options,
                               const QString& title, Entry entry) {
    auto* shell = new VLCShell(owner);
    const QString input =
        entry == Entry::Programme ? shell->playlist(target, title) : shell->input(target, title);
    if (input.isEmpty() || !shell->Execute(program(), QStringList{input} + options)) {
        RunFailure::reportNotStarted(RunFailure::Program::Vlc, shell->ErrorLog.trimmed());
        delete shell;
        return nullptr;
    }
    // Deleting the shell while VLC finishes would kill it at once.
    connect(shell, &VLCShell::stopped, shell, [shell] {
        if (shell->isRunning())
            connect(shell, &Shell::completed, shell, &QObject::deleteLater);
        else
            shell->deleteLater();
    });
    return shell;
}

QString VLCShell::fileOutput(const QString& path) {
    // The short form ends the path at a double quote (a file "Film \"Der Fall\".ts" became
    // "Film ") and takes a backslash before a backslash or a quote as an escape; such a path
    // goes into the long form, quoted and escaped.
    if (!path.contains(QLatin1Char('"')) && !path.contains(QLatin1Char('\\')))
        return QStringLiteral("--sout=file/ts:") + path;
    QString quoted = path;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("--sout=#std{access=file,mux=ts,dst=\"") + quoted + QStringLiteral("\"}");
}

QString VLCShell::program() {
    const QString located = Globals::state().VlcPath;
    return located.isEmpty() ? Globals::ProgramPath(QStringLiteral("vlc")) : located;
}

VLCShell::VLCShell(QObject* parent) : Shell(parent) {
    Globals::state().LastVLCErrorLog.clear();
    BoxName = Dreambox::state().BoxName;
    const QDateTime now = QDateTime::currentDateTime();
    CreationDate = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    mode = Mode::Interactive;
    connect(this, &Shell::dataAvailable, this, &VLCShell::onOutput);
    connect(this, &Shell::completed, this, &VLCShell::onCompleted);
}

VLCShell::~VLCShell() {
    // The base class ends a running VLC; its last signals must not reach this half-gone object.
    disconnect(this, nullptr, this, nullptr);
    removePrivateFiles();
}

// ---- secrets ----------------------------------------------------------------------------

void VLCShell::rememberLogin(const QString& user, const QString& password, const QString& asWritten) {
    if (user.isEmpty() && password.isEmpty())
        return;
    // VLC names the address with its login in several forms ("location='user:pw@host"),
    // and prints the Authorization header it sends.
    for (const QString& s : {asWritten, user + QLatin1Char(':') + password + QLatin1Char('@'),
                             BoxAddress::loginPart(user, password),
                             QString::fromLatin1((user + QLatin1Char(':') + password).toUtf8().toBase64())})
        if (!s.isEmpty() && s != QLatin1String("@") && !m_secrets.contains(s))
            m_secrets << s;
}

QString VLCShell::masked(const QString& text) const {
    QString out = BoxAddress::stripLogin(text);
    for (const QString& secret : m_secrets)
        out.replace(secret, secret.endsWith(QLatin1Char('@')) ? QString() : QStringLiteral("***"));
    return out;
}

QString VLCShell::privateFile(const QString& suffix, const QByteArray& content) {
    QTemporaryFile f(QDir(Paths::tempFolder()).filePath(QStringLiteral("vlc-XXXXXX") + suffix));
    f.setAutoRemove(false);
    // QTemporaryFile creates the file for the owner alone (0600).
    if (!f.open() || f.write(content) != content.size() || !f.flush()) {
        ErrorLog += QStringLiteral("Cannot write the file for VLC: ") + f.errorString() + QLatin1Char('\n');
        if (!f.fileName().isEmpty())
            QFile::remove(f.fileName());
        return QString();
    }
    f.close();
    m_privateFiles << f.fileName();
    return f.fileName();
}

QString VLCShell::input(const QString& address, const QString& title) {
    if (BoxAddress::stripLogin(address) == address)
        return address;
    const QUrl url(address);
    const qsizetype start = address.indexOf(QLatin1String("://")) + 3;
    const QString userInfo = address.mid(start, address.indexOf(QLatin1Char('@'), start) - start + 1);
    rememberLogin(url.userName(), url.password(), userInfo);
    const QByteArray content = "#EXTM3U\n#EXTINF:-1," + withoutLineBreaks(title).toUtf8() + '\n' +
                               withoutLineBreaks(address).toUtf8() + '\n';
    return privateFile(QStringLiteral(".m3u"), content);
}

QString VLCShell::playlist(const QString& address, const QString& title) {
    if (BoxAddress::stripLogin(address) != address) {
        const QUrl url(address);
        const qsizetype start = address.indexOf(QLatin1String("://")) + 3;
        rememberLogin(url.userName(), url.password(),
                      address.mid(start, address.indexOf(QLatin1Char('@'), start) - start + 1));
    }
    // VLC names the run after the entry. A file of its own for every run: two players started
    // within one second must not read each other's address.
    return privateFile(QStringLiteral(".m3u"), Globals::m3uText(address, title).toUtf8());
}

bool VLCShell::setStreamLogin(const QString& user, const QString& password) {
    if (hasControlCharacter(user) || hasControlCharacter(password))
        return false;
    m_streamUser = user;
    m_streamPassword = password;
    rememberLogin(user, password, QString());
    return true;
}

QString VLCShell::configFileContent() const {
    // HTTP and MMS outputs read the first pair, the RTSP announcement of RTP streams the second.
    return QStringLiteral("sout-http-user=") + m_streamUser + QStringLiteral("\nsout-http-pwd=") +
           m_streamPassword + QStringLiteral("\nsout-rtsp-user=") + m_streamUser +
           QStringLiteral("\nsout-rtsp-pwd=") + m_streamPassword + QLatin1Char('\n');
}

void VLCShell::removePrivateFiles() {
    for (const QString& path : std::as_const(m_privateFiles))
        QFile::remove(path);
    m_privateFiles.clear();
}

// ---- the run ------------------------------------------------------------------------------

bool VLCShell::Execute(const QString& program, const QStringList& args) {
    QStringList all = args;
    if (!m_streamUser.isEmpty() || !m_streamPassword.isEmpty()) {
        const QString config =
            privateFile(QStringLiteral(".vlcrc"), usersVlcSettings() + configFileContent().toUtf8());
        if (config.isEmpty()) {
            Globals::state().LastVLCErrorLog = ErrorLog;
            return false;
        }
        all.prepend(QStringLiteral("--config=") + config);
    }
    if (execute(program, all))
        return true;
    ErrorLog += QStringLiteral("VLC could not be started (") + program + QStringLiteral("): ") + errorText() +
                QLatin1Char('\n');
    Globals::state().LastVLCErrorLog = ErrorLog;
    removePrivateFiles();
    return false;
}

void VLCShell::onOutput() {
    takeOutput(readAll(), false);
}

void VLCShell::onCompleted() {
    const bool failedToStart = !errorText().isEmpty();
    if (failedToStart)
        ErrorLog += QStringLiteral("VLC could not be started: ") + errorText() + QLatin1Char('\n');
    takeOutput(readAll(), true);
    // After KillStream the end of the process only brings VLC's last words.
    if (m_killed)
        return;
    if (failedToStart) {
        m_failure = RunFailure::notStartedMessage(RunFailure::Program::Vlc) + QLatin1Char('\n') + masked(errorText());
        if (!isMacTimerShell)
            RunFailure::reportNotStarted(RunFailure::Program::Vlc, masked(errorText()));
    } else if (!m_refused && m_watch.ended(exitCode(), exitCode() < 0)) {
        fail();
    }
    KillStream();
}

void VLCShell::takeOutput(const QString& text, bool atEnd) {
    m_pending += text;
    // Sought in the whole line so far: a line may come in several pieces.
    const bool refusedNow =
        !m_refused && m_pending.contains(QLatin1String("Bad Gateway"), Qt::CaseInsensitive);
    const qsizetype cut = atEnd ? m_pending.size() : m_pending.lastIndexOf(QLatin1Char('\n')) + 1;
    bool failedNow = false;
    if (cut > 0) {
        // Masked line by line, so that a login is never cut in two before it is found.
        const QString lines = masked(m_pending.left(cut));
        ErrorLog += lines;
        m_pending.remove(0, cut);
        // Once its owner stopped it, what VLC says on its way out is no failure.
        failedNow = !m_killed && !m_refused && !refusedNow && m_watch.take(lines);
    }
    Globals::state().LastVLCErrorLog = ErrorLog;
    if (refusedNow)
        refuse();
    else if (failedNow)
        fail();
}

void VLCShell::fail() {
    m_failure = m_watch.message() + QLatin1Char('\n') + m_watch.details();
    // A timer's recording is tried again at every pass: its timer list tells the user once.
    if (!isMacTimerShell)
        RunFailure::report(m_watch.message(), m_watch.details());
    // A run that can neither read nor write has nothing left to do (nor its recording length
    // to ask); one without a picture may still play the sound.
    if (m_watch.stopsRun() && !m_killed) {
        if (hooks().closeRecordingLengthSheet)
            hooks().closeRecordingLengthSheet();
        KillStream();
    }
}

void VLCShell::refuse() {
    m_refused = true;
    const Hooks& h = hooks();
    if (h.closeRecordingLengthSheet)
        h.closeRecordingLengthSheet();
    KillStream();
    // A timer's recording is tried again at every pass: its timer list tells the user once.
    if (isMacTimerShell)
        return;
    if (h.preferencesShown && h.preferencesShown())
        return;
    // After the run has stopped, and outside the process's signal: the message waits for
    // the user, and VLC must not go on meanwhile.
    QString message = LanguageConstants::kChannelNotPlayable();
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTimer::singleShot(0, QCoreApplication::instance(), [message] {
        if (hooks().showNotPlayable)
            hooks().showNotPlayable(message);
        else
            Globals::ShowInfo(message, Globals::mainWindowIfAny(), QString());
    });
}

void VLCShell::KillStream() {
    if (m_inKill)
        return;
    m_inKill = true;
    // Still running while its players go: the list keeps the stream for its owner.
    if (StreamToNetwork)
        VLCRuns::instance().KillPlayingNetworkStream();
    m_killed = true;
    if (isRunning())
        close(); // SIGTERM lets VLC finish the file it writes; SIGKILL after a grace; completed() follows
    closeInput();
    if (!m_pending.isEmpty())
        takeOutput(QString(), true);
    removePrivateFiles();
    m_inKill = false;
    emit stopped();
    VLCRuns::instance().shellStopped(this);
}
