#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

class Shell;

// The search for receivers on the computer's local network: a ping scan of its /24 by nmap
// ("-sn", run as program + arguments in the background), then a probe of the web interface of
// every host that answered and is not in the receiver list yet. The probes ask without any
// login (a refused login still tells the firmware) on a receiver of their own, so the current
// receiver is never touched.
class BoxSearch : public QObject {
    Q_OBJECT
public:
    enum class Phase { Scanning, Reading, Probing, Ended };

    // One row of the result: address, model (or the generation after a refused login),
    // "Ok" or "failed", and the generation ("enigma1"/"enigma2"; empty after a refused login).
    struct Host {
        QString ip;
        QString type;
        QString login;
        QString os;
    };

    explicit BoxSearch(QObject* parent = nullptr);
    ~BoxSearch() override;

    // Addresses already in the receiver list (cell 1 of every row); compared ignoring case.
    QStringList knownAddresses;
    // Web port and protocol of the probes (the current receiver's).
    QString port = QStringLiteral("80");
    bool https = false;
    // The computer's IPv4 address; empty: the one of its active network interface.
    QString localAddress;

    void start();
    // Stops the scan, or drops the probes still to come; finished(true) follows at once.
    void cancel();
    bool isRunning() const { return m_running; }
    const QList<Host>& hosts() const { return m_hosts; }

    // "a.b.c.d" -> "a.b.c"; a text without "." is returned as it is.
    static QString RemoveSuffix(const QString& text);
    // The first IPv4 address of an interface that is up, running and no loopback.
    static std::optional<QString> LocalIPv4();
    // The scanner's arguments for the computer's address: "-sn", "a.b.c.*".
    static QStringList NmapArguments(const QString& localAddress);
    // The addresses of the hosts that answered, from nmap's report: every line that ends in an
    // address of the prefix (bare or in parentheses); the computer's own address and repeats
    // left out, in report order.
    static QStringList ParseScanOutput(const QString& output, const QString& prefix,
                                       const QString& localAddress);
    // Probes one address (blocking, up to 5 seconds a request): the fields of the result
    // joined by NUL ("MODEL", "Ok", "enigma2" / "enigma1", "failed"), or empty for no receiver.
    static QString CheckIfIPisABox(const QString& address, const QString& port, bool https);
    static Host HostFromProbe(const QString& address, const QString& probe);

signals:
    void phaseChanged(BoxSearch::Phase phase);
    // Probes done of all.
    void progress(int done, int total);
    void hostFound(const BoxSearch::Host& host);
    void finished(bool cancelled);

private:
    void scanFinished();
    void probe(const QStringList& candidates);
    void finish(bool cancelled);

    Shell* m_shell = nullptr;
    QString m_local;
    QString m_prefix;
    QList<Host> m_hosts;
    bool m_running = false;
    std::shared_ptr<std::atomic_bool> m_cancel;
};
