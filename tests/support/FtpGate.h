#pragma once
// Transfers that the emulator's FTP server holds: each transfer of a file that the pattern
// matches stops after its first 64 KiB until the test lets it go (the gate's release file
// appears), so that a test can act while it runs.
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/FakeBox.h"

class FtpGate {
public:
    explicit FtpGate(const QString& pattern = QStringLiteral("/tmp/gated/*")) : m_pattern(pattern) {}

    // The emulator's options that hold those transfers at this gate.
    FakeBox::Options options() const {
        FakeBox::Options o;
        o.extraArgs = {"--ftp-hold", m_pattern, "--ftp-release", release};
        return o;
    }
    // The held transfers go on, and those that follow pass; false where it cannot open the gate.
    bool letGo() const {
        QFile f(release);
        return f.open(QIODevice::WriteOnly);
    }
    // The transfers that start from now on are held again.
    void holdAgain() const { QFile::remove(release); }
    // How many transfers box has held so far.
    static int held(const FakeBox& box) {
        int n = 0;
        for (const QJsonObject& e : box.requests("ftp"))
            n += e.value("event").toString() == "held" ? 1 : 0;
        return n;
    }

private:
    QString m_pattern;
    QTemporaryDir m_dir;

public:
    const QString release = m_dir.filePath("release");
};
