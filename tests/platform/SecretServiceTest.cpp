// Whether the desktop's store of secrets is there, asked on a bus of the test's own (a dbus-daemon
// that starts only services of the test's own folder): a store running under any of its names, or
// one the bus would start, is there; another service, or none, is not; with no session bus nobody
// is asked. The store's jobs never fall back to a plain-text file.
#include "platform/sys/SecretService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <qt6keychain/keychain.h>

#include <gtest/gtest.h>

#include <memory>

#include "support/RestoreOnExit.h"
#include "support/Wait.h"

namespace secret_service_test {

// A session bus of the test's own, which can start the services named in activatable.
class PrivateBus {
public:
    // Writes a service file for each name, then the daemon's configuration, starts the daemon and
    // waits for the address it prints. Every early return leaves m_address empty, so a caller
    // checks address() before connect().
    explicit PrivateBus(const QStringList& activatable) {
        const QString services = m_dir.filePath("services");
        QDir().mkpath(services);
        for (const QString& name : activatable) {
            // One file for each name makes that name activatable: the daemon lists it without
            // running anything. Exec=/bin/false would end at once, so such a name can be offered
            // but never gets an owner.
            QFile f(services + "/" + name + ".service");
            if (!f.open(QIODevice::WriteOnly) ||
                f.write("[D-BUS Service]\nName=" + name.toUtf8() + "\nExec=/bin/false\n") < 0)
                return;
        }
        const QString config = m_dir.filePath("bus.conf");
        QFile c(config);
        if (!c.open(QIODevice::WriteOnly))
            return;
        // The daemon picks its own socket name inside the folder (unix:dir), which is why its
        // address has to be read back. The one servicedir keeps services installed on the machine
        // out of the answers, and allow own lets a test connection register whatever name it
        // needs.
        c.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:dir=" +
                QFile::encodeName(m_dir.path()) + "</listen><servicedir>" + QFile::encodeName(services) +
                "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Closing flushes the text to disk; the daemon reads the file as soon as it starts.
        c.close();
        // With --nofork the daemon stays the direct child of m_daemon, so the destructor's kill
        // reaches it.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        QByteArray printed;
        // The address may arrive in pieces, so output is gathered until its line is complete; a
        // daemon that has ended stops the wait too.
        waitUntil([&] {
            printed += m_daemon.readAllStandardOutput();
            return printed.contains('\n') || m_daemon.state() == QProcess::NotRunning;
        });
        // Without a line end indexOf gives -1 and left(-1) is empty, so half a line is never taken
        // for an address.
        m_address = QString::fromUtf8(printed.left(printed.indexOf('\n')).trimmed());
        if (m_address.isEmpty())
            m_error = QString::fromLocal8Bit(m_daemon.readAllStandardError());
    }
    ~PrivateBus() {
        // Qt keeps a named connection in a table of the whole process until it is disconnected by
        // name.
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address() const { return m_address; }
    // What the daemon said where it did not start.
    QString error() const { return m_error; }
    // A new connection to the bus, under a name of its own.
    QDBusConnection connect() {
        // Shared by all buses, because connectToBus with a name already in use returns the old
        // connection. Each case connects twice, so the ninth uses the numbers 17 and 18.
        static int made = 0;
        const QString name = QStringLiteral("secret-service-test-%1").arg(++made);
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    // Declared first and so destroyed last: the folder outlives the daemon that has its socket
    // there.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connections;
};

TEST(SecretService, IsThereWhereAStoreRunsOrWouldBeStartedUnderAnyOfItsNames) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    const struct {
        const char* what;
        QStringList running;
        QStringList startable;
        bool there;
    } cases[] = {
        {"nothing", {}, {}, false},
        {"a Secret Service running", {"org.freedesktop.secrets"}, {}, true},
        {"KWallet 5 running", {"org.kde.kwalletd5"}, {}, true},
        {"KWallet 6 running", {"org.kde.kwalletd6"}, {}, true},
        {"another service running", {"org.example.Other"}, {}, false},
        {"a Secret Service the bus would start", {}, {"org.freedesktop.secrets"}, true},
        {"KWallet 5 the bus would start", {}, {"org.kde.kwalletd5"}, true},
        {"KWallet 6 the bus would start", {}, {"org.kde.kwalletd6"}, true},
        {"another service the bus would start", {}, {"org.example.Other"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bus for each case, so no name registered or startable in one case is seen in the
        // next.
        PrivateBus bus(c.startable);
        ASSERT_FALSE(bus.address().isEmpty()) << "the bus did not start: " << bus.error().toStdString();
        QDBusConnection owner = bus.connect();
        ASSERT_TRUE(owner.isConnected()) << owner.lastError().message().toStdString();
        for (const QString& name : c.running)
            ASSERT_TRUE(owner.registerService(name)) << name.toStdString();
        // Asked over a second connection that owns no service name itself; owner keeps its names
        // until the bus goes.
        QDBusConnection asker = bus.connect();
        ASSERT_TRUE(asker.isConnected());
        EXPECT_EQ(SecretService::availableOn(asker), c.there);
    }
}

TEST(SecretService, WithoutABusNobodyIsAsked) {
    EXPECT_FALSE(SecretService::availableOn(QDBusConnection(QStringLiteral("no such connection"))));
    RestoreEnvOnExit env("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(SecretService::available());
}

TEST(SecretService, ItsJobsNeverFallBackToAPlainTextFileAndGoOnceDone) {
    // The jobs are never started, so their autoDelete never acts and unique_ptr stays their only
    // owner.
    const std::unique_ptr<QKeychain::Job> jobs[] = {
        std::unique_ptr<QKeychain::Job>(SecretService::readJob("Veltrano test", "entry")),
        std::unique_ptr<QKeychain::Job>(SecretService::writeJob("Veltrano test", "entry")),
    };
    for (const auto& job : jobs) {
        EXPECT_FALSE(job->insecureFallback());
        EXPECT_TRUE(job->autoDelete());
        EXPECT_EQ(job->service(), "Veltrano test");
        EXPECT_EQ(job->key(), "entry");
    }
}

} // namespace secret_service_test
