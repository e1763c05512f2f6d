#include "receiver/TelnetSocketQNL.h"

#include <QTcpSocket>

#include <libtelnet.h>

#include "core/GlobalsLog.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"

namespace {

// What busybox telnetd asks for: it echoes and suppresses go-ahead; we do neither ourselves
// and send no window size (libtelnet refuses options missing here).
const telnet_telopt_t kTelopts[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

const QString kStars = QStringLiteral("********");

qint32 codeOf(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::RemoteHostClosedError:
        return 102;
    case QAbstractSocket::ConnectionRefusedError:
        return 61;
    case QAbstractSocket::HostNotFoundError:
        return 103;
    case QAbstractSocket::NetworkError:
        return 65;
    case QAbstractSocket::AddressInUseError:
        return 105;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 49;
    case QAbstractSocket::SocketResourceError:
        return 108;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 100;
    case QAbstractSocket::SocketTimeoutError:
        return 408;
    default:
        return 1000 + int(e);
    }
}

} // namespace

TelnetTimeoutTimerQNL::TelnetTimeoutTimerQNL(qint32 periodMs, QObject* parent) : QTimer(parent) {
    setSingleShot(true);
    setInterval(periodMs);
    connect(this, &QTimer::timeout, this, [this] {
        if (myTelnetSocket)
            myTelnetSocket->TimeOutEvent();
    });
    start();
}

TelnetSocketQNL::TelnetSocketQNL(QObject* parent)
    : QObject(parent), m_socket(new QTcpSocket(this)), m_idleTimer(new QTimer(this)) {
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &TelnetSocketQNL::idleTimeout);
    connect(m_socket, &QTcpSocket::connected, this, &TelnetSocketQNL::Event_Connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TelnetSocketQNL::Event_DataAvailable);
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { Event_Error(codeOf(e)); });
    resetTelnet();
}

TelnetSocketQNL::~TelnetSocketQNL() {
    m_socket->disconnect(this);
    m_socket->abort();
    if (m_telnet)
        telnet_free(m_telnet);
}

void TelnetSocketQNL::resetTelnet() {
    if (m_telnet)
        telnet_free(m_telnet);
    m_telnet = telnet_init(kTelopts, &TelnetSocketQNL::telnetEvent, 0, this);
    m_decoder = QStringDecoder(QStringDecoder::Utf8);
}

void TelnetSocketQNL::telnetEvent(telnet_t*, telnet_event_t* ev, void* user) {
    auto* self = static_cast<TelnetSocketQNL*>(user);
    switch (ev->type) {
    case TELNET_EV_DATA:
        self->m_received.append(ev->data.buffer, qsizetype(ev->data.size));
        break;
    case TELNET_EV_SEND:
        self->m_socket->write(ev->data.buffer, qint64(ev->data.size));
        break;
    default:
        break;
    }
}

QString TelnetSocketQNL::ErrorText(qint32 code) {
    switch (code) {
    case 22:
        return QStringLiteral("No Telnet Server Found");
    case 49:
        return QStringLiteral("Invalid Port Number");
    case 65:
        return LanguageConstants::kNotworkNotAvailable();
    case 100:
        return QStringLiteral("OpenDriverError");
    case 103:
        return QStringLiteral("NameResolutionError");
    case 105:
        return QStringLiteral("AddressInUseError");
    case 107:
        return QStringLiteral("InvalidPortError");
    case 108:
        return QStringLiteral("OutOfMemoryError");
    case 408:
        return QStringLiteral("Time Out");
    default:
        return QString();
    }
}

bool TelnetSocketQNL::IsConnected() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void TelnetSocketQNL::Login() {
    if (myTimeoutTimer) {
        myTimeoutTimer->stop();
        myTimeoutTimer->deleteLater();
    }
    auto* timer = new TelnetTimeoutTimerQNL(TimeoutSec * 1000, this);
    timer->myTelnetSocket = this;
    myTimeoutTimer = timer;

    const Dreambox::State& box = Dreambox::state();
    myUserName = box.BoxUserName;
    myPassword = box.BoxPassword;
    m_address = box.BoxIP;
    m_port = quint16(Dreambox::BoxTelnetPort());

    DebugText = QStringLiteral("Starting Telnet\n");
    AddDebugText("User: " + myUserName, true);
    AddDebugText("Password: " + kStars, true);
    AddDebugText("Address: " + m_address, true);
    AddDebugText("Port: " + QString::number(m_port), true);

    Result.clear();
    m_held.clear();
    m_passwordHeld = false;
    m_text.clear();
    m_textBase = 0;
    m_resultStart = 0;
    restart(m_markerSeen);
    restart(m_incorrectSeen);
    restart(m_promptSeen);
    LoggedIn = false;
    QueueCount = 0;
    doConnect();
}

void TelnetSocketQNL::doConnect() {
    m_idleTimer->stop();
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->abort(); // synchronous: no need to wait for the close
        AddDebugText(QStringLiteral("Was already connected"), true);
    } else {
        AddDebugText(QStringLiteral("Was not connected"), true);
    }
    resetTelnet();
    LoginCount = 1;
    m_socket->connectToHost(m_address, m_port);
}

void TelnetSocketQNL::ShutDown() {
    m_idleTimer->stop();
    m_socket->abort();
}

void TelnetSocketQNL::restartIdleTimer() {
    if (IdleTimeoutSec > 0 && LoginCount == 5 && m_socket->state() == QAbstractSocket::ConnectedState)
        m_idleTimer->start(IdleTimeoutSec * 1000);
}

void TelnetSocketQNL::idleTimeout() {
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    QPointer<TelnetSocketQNL> self(this);
    releaseHeld();
    if (!self)
        return;
    AddDebugText(QStringLiteral("ERROR: 408 no answer for ") + QString::number(IdleTimeoutSec) + " s", true);
    Globals::WriteToDebugWindow2(DebugText, true);
    ShutDown();
    emit Error(408, QStringLiteral("Timeout"));
}

void TelnetSocketQNL::Disconnect() {
    const bool wasOpen = m_socket->state() != QAbstractSocket::UnconnectedState;
    ShutDown();
    if (wasOpen)
        Event_Error(102); // as a lost connection: a running queue completes
}

void TelnetSocketQNL::stopTimer() {
    if (myTimeoutTimer)
        myTimeoutTimer->stop();
}

void TelnetSocketQNL::TimeOutEvent() {
    QPointer<TelnetSocketQNL> self(this);
    releaseHeld();
    if (!self)
        return;
    ShutDown();
    emit Error(408, QStringLiteral("Timeout"));
}

void TelnetSocketQNL::AddDebugText(const QString& text, bool marked) {
    if (marked)
        DebugText += QStringLiteral(">>>");
    DebugText += text;
    DebugText += QLatin1Char('\n');
}

QStringList TelnetSocketQNL::secrets() const {
    // A server that echoes the password would otherwise put it into the log and the windows.
    // Blanks around a secret stay visible: a prompt's closing blank never waits for more.
    QStringList out;
    const auto add = [&out](const QString& secret) {
        const QString core = secret.trimmed();
        if (!core.isEmpty() && !out.contains(core))
            out << core;
    };
    if (!LoggedIn || m_passwordHeld)
        add(myPassword);
    for (const QString& secret : m_secrets)
        add(secret);
    return out;
}

QString TelnetSocketQNL::masked(const QString& text) const {
    QString out = text;
    for (const QString& secret : secrets())
        out.replace(secret, kStars);
    return out;
}

QString TelnetSocketQNL::maskedPiece(const QString& piece) {
    const QStringList hidden = secrets();
    QString text = m_held + piece;
    m_held.clear();
    for (const QString& secret : hidden)
        text.replace(secret, kStars);
    // The longest end that is the start of a secret waits: the rest may be in the next piece.
    qsizetype keep = 0;
    for (const QString& secret : hidden)
        for (qsizetype n = qMin(secret.size() - 1, text.size()); n > keep; --n)
            if (QStringView(text).right(n) == QStringView(secret).left(n)) {
                keep = n;
                break;
            }
    m_held = text.right(keep);
    text.chop(keep);
    if (m_held.isEmpty())
        m_passwordHeld = false;
    return text;
}

bool TelnetSocketQNL::echoingPassword() const {
    return !m_held.isEmpty() && myPassword.trimmed().startsWith(m_held);
}

void TelnetSocketQNL::releaseHeld() {
    if (m_held.isEmpty())
        return;
    const QString rest = m_held;
    m_held.clear();
    show(rest);
}

void TelnetSocketQNL::addSecret(const QString& secret) {
    if (!secret.isEmpty() && !m_secrets.contains(secret))
        m_secrets.append(secret);
}

void TelnetSocketQNL::cWrite(const QString& text) {
    // A name the receiver holds in Latin-1 goes back as its own bytes; other text is UTF-8.
    const QByteArray data = PathBytes::encode(text + cr());
    restart(m_promptSeen);
    telnet_send(m_telnet, data.constData(), size_t(data.size()));
}

void TelnetSocketQNL::setPrompt() {
    // The prompt is the last line of the login dialogue.
    const QStringView session = QStringView(m_text).mid(m_resultStart - m_textBase);
    const qsizetype lastBreak = session.lastIndexOf(cr());
    prompt = (lastBreak < 0 ? session : session.mid(lastBreak + 2)).toString();
    Result.clear();
    m_resultStart = textEnd();
    restart(m_markerSeen);
    restart(m_incorrectSeen);
    // The new prompt may have come already since the last line written.
    m_promptSeen.searched = m_promptSeen.start;
    m_promptSeen.found = false;
}

bool TelnetSocketQNL::sighted(Sighting& s, const QString& needle, Qt::CaseSensitivity cs) {
    if (!s.found && !needle.isEmpty()) {
        const qsizetype from = qMax(s.start, s.searched - needle.size() + 1) - m_textBase;
        s.found = m_text.indexOf(needle, qMax<qsizetype>(0, from), cs) >= 0;
        s.searched = textEnd();
    }
    return s.found;
}

void TelnetSocketQNL::dropOldText() {
    // After the login only the end can still hold the start of a marker or a prompt.
    const qsizetype keep = qMax(myUserName.size() + 1, prompt.size());
    if (m_text.size() <= 2 * keep + 4096)
        return;
    const qsizetype drop = m_text.size() - keep;
    m_text.remove(0, drop);
    m_textBase += drop;
}

void TelnetSocketQNL::Event_Connected() {
    AddDebugText(QStringLiteral("CONNECTED"), true);
}

void TelnetSocketQNL::Event_DataAvailable() {
    receive(m_socket->readAll());
}

void TelnetSocketQNL::receive(const QByteArray& raw) {
    m_received.clear();
    telnet_recv(m_telnet, raw.constData(), size_t(raw.size()));
    if (m_received.isEmpty())
        return; // negotiation only
    const QString chunk = m_decoder.decode(m_received);
    m_received.clear();
    if (!chunk.isEmpty())
        handleChunk(chunk);
}

void TelnetSocketQNL::show(const QString& text) {
    if (text.isEmpty())
        return;
    QPointer<TelnetSocketQNL> self(this);
    Globals::WriteToDebugWindow(text);
    emit Output(text);
    if (!self || (Interactive && LoggedIn))
        return; // a console keeps no transcript: the owner shows the output
    AddDebugText(text, false);
    Result += text;
}

void TelnetSocketQNL::handleChunk(const QString& chunk) {
    QPointer<TelnetSocketQNL> self(this);
    show(maskedPiece(chunk));
    if (!self)
        return;
    if (Interactive && LoggedIn) {
        restartIdleTimer();
        return;
    }
    m_text += chunk;

    const QString marker = myUserName + "@";
    switch (LoginCount) {
    case 1:
        if (m_text.right(7).compare(QStringLiteral("login: "), Qt::CaseInsensitive) == 0) {
            AddDebugText("Step 1 -> Writing User Name: " + myUserName, true);
            cWrite(myUserName);
            LoginCount = 2;
        } else {
            AddDebugText(QStringLiteral("Step 1 -> Waiting for 'login:' "), true);
            if (!IsConnected())
                QTimer::singleShot(0, this, [this] {
                    if (LoginCount == 1 && !IsConnected())
                        doConnect();
                });
        }
        break;
    case 2:
        if (m_text.right(10).contains(QStringLiteral("Password:"), Qt::CaseInsensitive)) {
            AddDebugText("Step 2 -> Writing Password: " + kStars, true);
            cWrite(myPassword);
            LoginCount = 3;
        }
        if (sighted(m_markerSeen, marker, Qt::CaseInsensitive))
            loginSuccess(QStringLiteral("Step 2 -> LoginSuccess! "));
        break;
    case 3:
        if (sighted(m_markerSeen, marker, Qt::CaseInsensitive)) {
            loginSuccess(QStringLiteral("Step 3 -> LoginSuccess"));
        } else {
            AddDebugText(QStringLiteral("Step 3 -> NOT logged in"), true);
            LoginCount = 4;
        }
        break;
    case 4:
        if (sighted(m_incorrectSeen, QStringLiteral("Login incorrect"), Qt::CaseInsensitive))
            loginFailure();
        else if (m_text.endsWith(QLatin1Char('\n')) || m_text.endsWith(QLatin1Char('\r')) ||
                 echoingPassword())
            // The prompt is what follows the last line break: wait until some has come, and
            // until it cannot be the start of the password's echo.
            AddDebugText(QStringLiteral("Step 4 -> waiting for the prompt"), true);
        else
            loginSuccess(QStringLiteral("Step 4 -> LoginSuccess "));
        break;
    case 5: {
        restartIdleTimer();
        if (Interactive)
            break; // the owner writes the lines
        const bool markerSeen = sighted(m_markerSeen, marker, Qt::CaseInsensitive);
        const bool promptSeen = !prompt.isEmpty() && sighted(m_promptSeen, prompt, Qt::CaseSensitive);
        dropOldText();
        // A prompt without the login marker (another shell) is served by the prompt alone.
        if (markerSeen || !prompt.contains(marker, Qt::CaseInsensitive)) {
            AddDebugText(QStringLiteral("Step 5 -> doNextQueue"), true);
            if (promptSeen)
                doNextQueue();
        }
        break;
    }
    default:
        break;
    }
}

void TelnetSocketQNL::loginSuccess(const QString& debugLine) {
    QPointer<TelnetSocketQNL> self(this);
    stopTimer();
    const qint32 step = LoginCount;
    if (step == 2 || step == 3)
        AddDebugText(debugLine + "\"" + masked(prompt) + "\"", true);
    emit LoginSuccess();
    if (!self)
        return;
    setPrompt();
    if (step == 4)
        AddDebugText(debugLine + "\"" + masked(prompt) + "\"", true);
    // What waits may still go on into the password: it stays hidden until it is decided.
    m_passwordHeld = !m_held.isEmpty();
    LoggedIn = true;
    LoginCount = 5;
    restartIdleTimer();
}

void TelnetSocketQNL::loginFailure() {
    QPointer<TelnetSocketQNL> self(this);
    releaseHeld();
    if (!self)
        return;
    stopTimer();
    AddDebugText(QStringLiteral("Step 4 -> LoginFailed"), true);
    emit LoginFailed();
    if (!self)
        return;
    Globals::WriteToDebugWindow2(DebugText, true);
    ShutDown();
    emit Error(10, QStringLiteral("Login incorrect"));
}

void TelnetSocketQNL::PerformQueue(const TelnetQueuePtr& queue) {
    myTelnetQueue = queue ? queue : std::make_shared<TelnetQueue>();
    const TelnetQueue& q = *myTelnetQueue;
    AddDebugText("CommanCount: " + QString::number(q.QueueCount()) + " (zero based)", true);
    for (int i = 0; i < q.myCommands.size(); ++i)
        AddDebugText("Command " + QString::number(i) + ": " + q.myCommands.at(i), true);
    doNextQueue();
}

void TelnetSocketQNL::doNextQueue() {
    if (!myTelnetQueue || QueueCount >= myTelnetQueue->QueueCount()) {
        AddDebugText(QStringLiteral("No Commands left..."), true);
        AddDebugText(QStringLiteral("Writing: 'exit'"), true);
        cWrite(QStringLiteral("exit"));
        return;
    }
    QPointer<TelnetSocketQNL> self(this);
    const TelnetQueuePtr queue = myTelnetQueue;
    const qint32 index = QueueCount;
    emit QueueChanged(queue, index);
    if (!self)
        return;
    QString command = queue->myCommands.at(index);
    // The arrays are public: a line break put there directly would start a second command.
    if (command.contains(QLatin1Char('\n')) || command.contains(QLatin1Char('\r')))
        command = TelnetQueue::RefusedCommand();
    AddDebugText("Writing Command " + QString::number(index) + ": " + command, true);
    // A long line would be cut short by the receiver's terminal; the shell joins the pieces.
    for (const QString& line : TypedLines(command))
        cWrite(line);
    ++QueueCount;
}

QStringList TelnetSocketQNL::TypedLines(const QString& command, qsizetype maxBytes) {
    const qsizetype n = command.size();
    // bytesBefore[i]: the bytes of command[0, i) as they go out (see PathBytes).
    QList<qsizetype> bytesBefore(n + 1, 0);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = command.at(i).unicode();
        qsizetype width = 3;
        if (c < 0x80 || PathBytes::isKeptByteAt(command, i))
            width = 1;
        else if (c < 0x800)
            width = 2;
        else if (QChar::isHighSurrogate(c) || QChar::isLowSurrogate(c))
            width = 2; // four bytes for the pair
        bytesBefore[i + 1] = bytesBefore[i] + width;
    }

    // Where a cut may go: before command[at]. The line before it ends in suffix (with the
    // backslash that joins it to the next), the next line begins with prefix.
    struct Cut {
        qsizetype at;
        const char* suffix;
        const char* prefix;
    };
    QList<Cut> cuts;
    enum class In { Plain, Single, Double } in = In::Plain;
    // Never right after a "$" that is no parameter: the shell reads what follows it without
    // joining lines.
    qsizetype afterDollar = -1;
    const auto cutBefore = [&](qsizetype i, const char* suffix = "\\", const char* prefix = "") {
        if (i > 0 && i < n && i != afterDollar && !command.at(i).isLowSurrogate() &&
            (cuts.isEmpty() || cuts.last().at < i))
            cuts.append({i, suffix, prefix});
    };
    const auto at = [&](qsizetype i) { return i < n ? command.at(i) : QChar(); };
    const auto isNameChar = [](QChar c) {
        return c == QLatin1Char('_') || (c.unicode() < 0x80 && c.isLetterOrNumber());
    };
    const auto isOctal = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); };
    // The end of a parameter at command[i] == '$' ("$name", "$1", "$?", "${...}"), or -1 when it
    // does not end on this line. The shell reads a name on without joining lines: no cut inside.
    const auto parameterEnd = [&](qsizetype i) -> qsizetype {
        const QChar c = at(i + 1);
        if (c == QLatin1Char('{')) {
            const qsizetype close = command.indexOf(QLatin1Char('}'), i + 2);
            return close < 0 ? -1 : close + 1;
        }
        if (isNameChar(c) && !c.isDigit()) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(command.at(j)))
                ++j;
            return j;
        }
        return QStringLiteral("?#@*!$-").contains(c) || c.isDigit() ? i + 2 : i + 1;
    };
    // The end of a piece "$(printf '\ooo...')" at command[i], its byte groups cut apart by
    // closing one piece and opening the next; or the end of another "$(...)" of single quotes
    // and parentheses only, left whole; -1 when neither.
    const auto substitutionEnd = [&](qsizetype i) -> qsizetype {
        static const QString kPrintf = QStringLiteral("$(printf '");
        if (QStringView(command).mid(i).startsWith(kPrintf)) {
            qsizetype j = i + kPrintf.size();
            QList<qsizetype> groups;
            while (j + 3 < n && command.at(j) == QLatin1Char('\\') && isOctal(command.at(j + 1)) &&
                   isOctal(command.at(j + 2)) && isOctal(command.at(j + 3))) {
                groups << j;
                j += 4;
            }
            if (!groups.isEmpty() && QStringView(command).mid(j).startsWith(QLatin1String("')"))) {
                for (qsizetype k = 1; k < groups.size(); ++k)
                    cutBefore(groups[k], "')\\", "$(printf '");
                return j + 2;
            }
        }
        qsizetype depth = 1;
        qsizetype j = i + 2;
        for (; j < n && depth > 0; ++j) {
            const QChar d = command.at(j);
            if (d == QLatin1Char('\'')) {
                j = command.indexOf(QLatin1Char('\''), j + 1);
                if (j < 0)
                    return -1;
            } else if (d == QLatin1Char('"') || d == QLatin1Char('`') || d == QLatin1Char('\\')) {
                return -1;
            } else if (d == QLatin1Char('(')) {
                ++depth;
            } else if (d == QLatin1Char(')')) {
                --depth;
            }
        }
        return depth > 0 ? -1 : j;
    };
    bool wordStart = true;
    for (qsizetype i = 0; i < n;) {
        const QChar c = command.at(i);
        if (in == In::Single) {
            if (c == QLatin1Char('\'')) {
                in = In::Plain;
                wordStart = false;
            } else {
                cutBefore(i, "'\\", "'");
            }
            ++i;
            continue;
        }
        if (in == In::Double) {
            // Inside double quotes a backslash at a line's end joins it to the next, as outside.
            if (c == QLatin1Char('`'))
                break;
            if (c == QLatin1Char('$')) {
                cutBefore(i);
                const qsizetype end = at(i + 1) == QLatin1Char('(') ? substitutionEnd(i) : parameterEnd(i);
                if (end < 0)
                    break;
                if (end == i + 1)
                    afterDollar = end;
                i = end;
                continue;
            }
            cutBefore(i);
            if (c == QLatin1Char('\\')) {
                i += 2;
            } else {
                if (c == QLatin1Char('"')) {
                    in = In::Plain;
                    wordStart = false;
                }
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            cutBefore(i + 1);
            wordStart = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('#') && wordStart)
            break; // a comment: a backslash there joins nothing
        if (c == QLatin1Char('`') ||
            (c == QLatin1Char('$') && (at(i + 1) == QLatin1Char('(') || at(i + 1) == QLatin1Char('\''))))
            break;
        if (c == QLatin1Char('$')) {
            const qsizetype end = parameterEnd(i);
            if (end < 0)
                break;
            if (end == i + 1)
                afterDollar = end;
            wordStart = false;
            i = end;
            continue;
        }
        // Inside a word only where a quote or an escape begins: the shell's reader of words
        // joins the lines there, where its reader of operators might not.
        const bool quoting = c == QLatin1Char('\\') || c == QLatin1Char('\'') || c == QLatin1Char('"');
        if (quoting)
            cutBefore(i);
        wordStart = QStringLiteral(";&|()<>").contains(c);
        if (c == QLatin1Char('\\'))
            i += 2;
        else {
            if (c == QLatin1Char('\''))
                in = In::Single;
            else if (c == QLatin1Char('"'))
                in = In::Double;
            ++i;
        }
    }

    QStringList lines;
    qsizetype start = 0;
    QString prefix;
    qsizetype next = 0; // the first cut not behind start
    while (prefix.size() + bytesBefore[n] - bytesBefore[start] > maxBytes) {
        while (next < cuts.size() && cuts[next].at <= start)
            ++next;
        qsizetype chosen = -1;
        for (qsizetype k = next; k < cuts.size(); ++k) {
            const qsizetype bytes = prefix.size() + bytesBefore[cuts[k].at] - bytesBefore[start] +
                                    qsizetype(qstrlen(cuts[k].suffix));
            if (bytes > maxBytes && chosen >= 0)
                break;
            chosen = k;
            if (bytes > maxBytes)
                break; // none fits: the shortest piece there is
        }
        if (chosen < 0)
            break;
        const Cut& cut = cuts[chosen];
        lines << prefix + command.mid(start, cut.at - start) + QLatin1String(cut.suffix);
        prefix = QLatin1String(cut.prefix);
        start = cut.at;
    }
    lines << prefix + command.mid(start);
    return lines;
}

void TelnetSocketQNL::WriteLine(const QString& line) {
    if (LoggedIn && IsConnected()) {
        cWrite(line);
        // Out at once: the owner may be closing (a quit) right after.
        m_socket->flush();
    }
}

void TelnetSocketQNL::WriteRaw(const QByteArray& bytes) {
    if (LoggedIn && IsConnected()) {
        telnet_send(m_telnet, bytes.constData(), size_t(bytes.size()));
        m_socket->flush();
    }
}

void TelnetSocketQNL::Event_Error(qint32 code) {
    QPointer<TelnetSocketQNL> self(this);
    releaseHeld();
    if (!self)
        return;
    if (code == 102 && Interactive) {
        stopTimer();
        ShutDown();
        emit SessionClosed();
        return;
    }
    if (code == 102) {
        if (!LoggedIn)
            return; // before the login only the time-out ends a session
        AddDebugText(QStringLiteral("QueueCompleted"), true);
        Globals::WriteToDebugWindow2(DebugText, true);
        ShutDown();
        emit QueueCompleted(myTelnetQueue);
        return;
    }
    const QString text = ErrorText(code);
    stopTimer();
    AddDebugText("ERROR: " + QString::number(code) + " " + text, true);
    Globals::WriteToDebugWindow2(DebugText, true);
    ShutDown();
    emit Error(code, text);
}
