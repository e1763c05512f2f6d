#pragma once
#include <QByteArray>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The web server's own TLS key and self-signed certificate, made once for this install and
// kept in the preferences folder, readable by the user only. The key is enciphered with a
// random pass phrase, kept in the desktop's Secret Service where the session has one, else in
// the program's preference file.
namespace WebCertificate {

struct Identity {
    QByteArray certificatePem;
    QByteArray keyPem; // enciphered with passPhrase
    QByteArray passPhrase;
    QSslCertificate certificate;
    QString error; // empty when all are usable
};

// Where the key's pass phrase is kept. Answers come on the GUI thread, now or later.
class PassPhraseStore {
public:
    virtual ~PassPhraseStore() = default;
    virtual void read(std::function<void(std::optional<QByteArray>)> done) = 0;
    virtual void write(const QByteArray& passPhrase, std::function<void(bool ok)> done) = 0;
    // "Secret Service" or "preferences".
    virtual QString name() const = 0;

    // The store in use: the Secret Service when one answers on the session bus, chosen on
    // first use.
    static PassPhraseStore& current();
    // Replaces it (tests); nullptr chooses again on the next use.
    static void set(std::unique_ptr<PassPhraseStore> store);
    static std::unique_ptr<PassPhraseStore> preferences();
    static std::unique_ptr<PassPhraseStore> secretService();
};

// The key and certificate, read back with the stored pass phrase, or made (names: localhost,
// 127.0.0.1 and the addresses given) when there are none or they cannot be read. A pass phrase
// left in the preference file by an earlier version moves to the Secret Service.
void obtain(const QStringList& addresses, std::function<void(const Identity&)> done);

QString certificatePath();
QString keyPath();

} // namespace WebCertificate
