#include "receiver/BoxSearch.h"

#include "platform/sys/OwnedThreads.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsParse.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/Shell.h"
#include "receiver/Dreambox.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QThread>

namespace {

// Carries the probe thread's results to the GUI thread.
class ProbeRelay : public QObject {
    Q_OBJECT
signals:
    void probed(const QString& address, const QString& result, int done, int total);
    void allDone();
};

} // namespace

BoxSearch::BoxSearch(QObject* parent) : QObject(parent) {}

BoxSearch::~BoxSearch() {
    if (m_cancel)
        *m_cancel = true;
    if (m_shell && m_shell->isRunning())
        m_shell->close();
}

QString BoxSearch::RemoveSuffix(const QString& text) {
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

std::optional<QString> BoxSearch::LocalIPv4() {
    const auto ifaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : ifaces) {
        const auto f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) ||
            (f & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
                return a.toString();
        }
    }
    return std::nullopt;
}

QStringList BoxSearch::NmapArguments(const QString& localAddress) {
    return {QStringLiteral("-sn"), RemoveSuffix(localAddress) + QStringLiteral(".*")};
}

QStringList BoxSearch::ParseScanOutput(const QString& output, const QString& prefix,
                                       const QString& localAddress) {
    QStringList found;
    if (prefix.isEmpty())
        return found;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (!line.contains(prefix, Qt::CaseInsensitive))
            continue;
        // The address ends the line, alone or in parentheses after the host's name; anything
        // else that mentions the prefix (a name made of digits, a note) is no address.
        QString last = line.section(QLatin1Char(' '), -1);
        last.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        QHostAddress a;
        if (!a.setAddress(last) || a.protocol() != QAbstractSocket::IPv4Protocol || a.toString() != last)
            continue;
        if (!last.startsWith(prefix + QLatin1Char('.')))
            continue;
        if (last.compare(localAddress, Qt::CaseInsensitive) == 0 || found.contains(last))
            continue;
        found << last;
        Globals::WriteToDebugWindow(last);
    }
    return found;
}

QString BoxSearch::CheckIfIPisABox(const QString& address, const QString& port, bool https) {
    // A receiver of its own: the found host gets neither the current receiver's login nor
    // anything else of it but the port and protocol.
    Dreambox::State probe;
    probe.BoxIP = address;
    probe.BoxPort = port;
    probe.BoxUsingHTTPS = https;
    probe.OFFLINE = false;
    Dreambox::SnapshotScope scope(probe);
    const QChar sep(0);
    // Any host may answer: a model that held the separator would shift the fields after it.
    const auto model = [sep](const QString& key, const QString& answer) {
        return Globals::ParseText(key, answer).toUpper().remove(sep);
    };
    const QString e1 = Dreambox::getUrlTextFromBox(QStringLiteral("/xml/boxinfo"), 5);
    if (Globals::Contains(e1, QStringLiteral("<?xml")))
        return model(QStringLiteral("model"), e1) + sep + QStringLiteral("Ok") + sep + QStringLiteral("enigma1");
    if (Globals::Contains(e1, QStringLiteral("Unauthorized")))
        return QStringLiteral("enigma1") + sep + QStringLiteral("failed");
    const QString e2 = Dreambox::getUrlTextFromBox(QStringLiteral("/web/about"), 5);
    if (Globals::Contains(e2, QStringLiteral("<?xml")))
        return model(QStringLiteral("e2model"), e2) + sep + QStringLiteral("Ok") + sep + QStringLiteral("enigma2");
    if (Globals::Contains(e2, QStringLiteral("Access Denied")))
        return QStringLiteral("enigma2") + sep + QStringLiteral("failed");
    return QString();
}

BoxSearch::Host BoxSearch::HostFromProbe(const QString& address, const QString& probe) {
    const QStringList f = probe.split(QChar(0));
    Host h;
    h.ip = address;
    h.type = f.value(0);
    h.login = f.value(1);
    h.os = f.value(2);
    return h;
}

void BoxSearch::start() {
    if (m_running)
        return;
    m_running = true;
    m_hosts.clear();
    m_cancel = std::make_shared<std::atomic_bool>(false);
    emit phaseChanged(Phase::Scanning);

    m_local = localAddress;
    if (m_local.isEmpty())
        m_local = LocalIPv4().value_or(QString());
    m_prefix = RemoveSuffix(m_local);
    Globals::WriteToDebugWindow(QStringLiteral("### Local IP = ") + m_local + QStringLiteral(" ###"));
    if (m_local.isEmpty() || m_prefix.count(QLatin1Char('.')) != 2) {
        // No IPv4 network to scan.
        finish(false);
        return;
    }
    const QString program = Globals::ProgramPath(QStringLiteral("nmap"));
    const QStringList args = NmapArguments(m_local);
    Globals::WriteToDebugWindow(QStringLiteral("### Execute Shell: ") + program + QLatin1Char(' ') +
                                args.join(QLatin1Char(' ')) + QStringLiteral(" ###"));
    m_shell = new Shell(this);
    m_shell->mode = Shell::Mode::Asynchronous;
    connect(m_shell, &Shell::completed, this, [this](int) { scanFinished(); });
    if (!m_shell->execute(program, args)) {
        Globals::WriteToDebugWindow(QStringLiteral("### ") + m_shell->errorText() + QStringLiteral(" ###"));
        finish(false);
    }
}

void BoxSearch::scanFinished() {
    if (!m_running || *m_cancel)
        return;
    const QString output = m_shell->readAll();
    Globals::WriteToDebugWindow(QStringLiteral("### result ###\r") + output);
    emit phaseChanged(Phase::Reading);
    Globals::WriteToDebugWindow(QStringLiteral("### getting IPs ###\r"));
    const QStringList found = ParseScanOutput(output, m_prefix, m_local);
    Globals::WriteToDebugWindow(QStringLiteral("### compare with used IPs ###\r"));
    QStringList candidates;
    for (const QString& ip : found) {
        bool known = false;
        for (const QString& k : knownAddresses)
            known = known || k.trimmed().compare(ip, Qt::CaseInsensitive) == 0;
        if (!known) {
            candidates << ip;
            Globals::WriteToDebugWindow(ip);
        }
    }
    Globals::WriteToDebugWindow(QStringLiteral("### checking %1 IPs for enigma ###").arg(candidates.size()));
    if (candidates.isEmpty()) {
        finish(false);
        return;
    }
    probe(candidates);
}

void BoxSearch::probe(const QStringList& candidates) {
    emit phaseChanged(Phase::Probing);
    emit progress(0, int(candidates.size()));
    auto* relay = new ProbeRelay;
    connect(relay, &ProbeRelay::probed, this,
            [this](const QString& ip, const QString& result, int done, int total) {
                if (!m_running)
                    return;
                Globals::WriteToDebugWindow(QStringLiteral("### Check IP: ") + ip +
                                            QStringLiteral(" - result = >") + result +
                                            QStringLiteral("< ###"));
                if (!result.isEmpty()) {
                    m_hosts << HostFromProbe(ip, result);
                    emit hostFound(m_hosts.last());
                }
                emit progress(done, total);
            });
    connect(relay, &ProbeRelay::allDone, this, [this] {
        if (m_running)
            finish(false);
    });
    const auto cancel = m_cancel;
    const QString port = this->port;
    const bool secure = https;
    QThread* thread = QThread::create([relay, cancel, candidates, port, secure] {
        const int total = int(candidates.size());
        for (int i = 0; i < total && !*cancel; ++i) {
            const QString result = CheckIfIPisABox(candidates[i], port, secure);
            emit relay->probed(candidates[i], result, i + 1, total);
        }
        emit relay->allDone();
    });
    // The relay goes with the thread that speaks through it.
    relay->setParent(thread);
    OwnedThreads::start(thread, cancel);
}

void BoxSearch::cancel() {
    if (!m_running)
        return;
    *m_cancel = true;
    if (m_shell && m_shell->isRunning())
        m_shell->close();
    finish(true);
}

void BoxSearch::finish(bool cancelled) {
    m_running = false;
    emit phaseChanged(Phase::Ended);
    emit finished(cancelled);
}

#include "BoxSearch.moc"
