#include "webif/WebCertificate.h"

#include "core/QuarnPrefs.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SecretService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <qt6keychain/keychain.h>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <memory>

namespace WebCertificate {

namespace {

const char* const kPassPhraseKey = "WebIfKeyPassPhrase";

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

QByteArray bioBytes(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? QByteArray(data, int(n)) : QByteArray();
}

bool addExtension(X509* cert, int nid, const QByteArray& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// PEM texts of a new key (enciphered with passPhrase) and its self-signed certificate.
bool make(const QStringList& addresses, const QByteArray& passPhrase, QByteArray& keyPem, QByteArray& certPem) {
    Key key(EVP_EC_gen("P-256"));
    Cert cert(X509_new());
    if (!key || !cert)
        return false;
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return false;
    serial[0] &= 0x7f; // a positive serial number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Veltrano web interface"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);

    QStringList names{QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")};
    for (const QString& a : addresses) {
        const QString entry = QStringLiteral("IP:") + a;
        if (!a.isEmpty() && !names.contains(entry))
            names << entry;
    }
    if (!addExtension(cert.get(), NID_subject_alt_name, names.join(QLatin1Char(',')).toLatin1()) ||
        !addExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(cert.get(), NID_key_usage, "critical,digitalSignature") ||
        !addExtension(cert.get(), NID_ext_key_usage, "serverAuth"))
        return false;
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0)
        return false;

    Bio keyBio(BIO_new(BIO_s_mem()));
    Bio certBio(BIO_new(BIO_s_mem()));
    if (!keyBio || !certBio)
        return false;
    if (PEM_write_bio_PKCS8PrivateKey(keyBio.get(), key.get(), EVP_aes_256_cbc(), passPhrase.constData(),
                                      int(passPhrase.size()), nullptr, nullptr) != 1 ||
        PEM_write_bio_X509(certBio.get(), cert.get()) != 1)
        return false;
    keyPem = bioBytes(keyBio.get());
    certPem = bioBytes(certBio.get());
    return !keyPem.isEmpty() && !certPem.isEmpty();
}

bool writePrivate(const QString& path, const QByteArray& data) {
    return PathBytes::writeFile(path, data, nullptr, PathBytes::Access::Private);
}

Identity read(const QByteArray& passPhrase) {
    Identity id;
    QFile keyFile(keyPath());
    QFile certFile(certificatePath());
    if (passPhrase.isEmpty() || !keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
        return id;
    id.keyPem = keyFile.readAll();
    id.certificatePem = certFile.readAll();
    id.passPhrase = passPhrase;
    const QList<QSslCertificate> certs = QSslCertificate::fromData(id.certificatePem, QSsl::Pem);
    if (!certs.isEmpty())
        id.certificate = certs.first();
    return id;
}

// The key opens with the pass phrase and the certificate has not run out.
bool usable(const Identity& id) {
    if (id.certificate.isNull() || id.certificate.expiryDate() <= QDateTime::currentDateTimeUtc())
        return false;
    Bio bio(BIO_new_mem_buf(id.keyPem.constData(), int(id.keyPem.size())));
    QByteArray phrase = id.passPhrase;
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, phrase.data()) : nullptr);
    return key != nullptr;
}

// A new key and certificate, written in place of the old; the identity with its pass phrase.
Identity makeNew(const QStringList& addresses) {
    Identity id;
    unsigned char random[32];
    if (RAND_bytes(random, sizeof random) != 1) {
        id.error = QStringLiteral("no random numbers");
        return id;
    }
    const QByteArray passPhrase = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toBase64();
    QByteArray keyPem;
    QByteArray certPem;
    if (!make(addresses, passPhrase, keyPem, certPem)) {
        id.error = QStringLiteral("OpenSSL could not make a key");
        return id;
    }
    QDir().mkpath(Paths::prefsFolder());
    if (!writePrivate(keyPath(), keyPem) || !writePrivate(certificatePath(), certPem)) {
        id.error = QStringLiteral("cannot write ") + keyPath();
        return id;
    }
    id = read(passPhrase);
    if (!usable(id))
        id.error = QStringLiteral("the new key does not read back");
    return id;
}

class PreferencePassPhrase : public PassPhraseStore {
public:
    void read(std::function<void(std::optional<QByteArray>)> done) override {
        const QString stored = QuarnPrefs::GetPref(QLatin1String(kPassPhraseKey), QString());
        done(stored.isEmpty() ? std::nullopt : std::optional<QByteArray>(stored.toLatin1()));
    }
    void write(const QByteArray& passPhrase, std::function<void(bool)> done) override {
        QuarnPrefs::SetPref(QLatin1String(kPassPhraseKey), QString::fromLatin1(passPhrase));
        done(true);
    }
    QString name() const override { return QStringLiteral("preferences"); }
};

const QString kService = QStringLiteral("Veltrano web interface");
const QString kEntry = QStringLiteral("HTTPS key pass phrase");

class SecretServicePassPhrase : public PassPhraseStore {
public:
    void read(std::function<void(std::optional<QByteArray>)> done) override {
        auto* job = SecretService::readJob(kService, kEntry);
        QObject::connect(job, &QKeychain::Job::finished, qApp, [done = std::move(done)](QKeychain::Job* j) {
            auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
            done(r->error() == QKeychain::NoError && !r->binaryData().isEmpty()
                     ? std::optional<QByteArray>(r->binaryData())
                     : std::nullopt);
        });
        job->start();
    }
    void write(const QByteArray& passPhrase, std::function<void(bool)> done) override {
        auto* job = SecretService::writeJob(kService, kEntry);
        job->setBinaryData(passPhrase);
        QObject::connect(job, &QKeychain::Job::finished, qApp, [done = std::move(done)](QKeychain::Job* j) {
            done(j->error() == QKeychain::NoError);
        });
        job->start();
    }
    QString name() const override { return QStringLiteral("Secret Service"); }
};

std::unique_ptr<PassPhraseStore>& g_store() {
    static std::unique_ptr<PassPhraseStore> store;
    return store;
}

bool inPreferences(const PassPhraseStore& store) {
    return store.name() == QLatin1String("preferences");
}

} // namespace

PassPhraseStore& PassPhraseStore::current() {
    auto& s = g_store();
    if (!s)
        s = SecretService::available() ? secretService() : preferences();
    return *s;
}

void PassPhraseStore::set(std::unique_ptr<PassPhraseStore> store) {
    g_store() = std::move(store);
}

std::unique_ptr<PassPhraseStore> PassPhraseStore::preferences() {
    return std::make_unique<PreferencePassPhrase>();
}

std::unique_ptr<PassPhraseStore> PassPhraseStore::secretService() {
    return std::make_unique<SecretServicePassPhrase>();
}

QString certificatePath() {
    return QDir(Paths::prefsFolder()).filePath(QStringLiteral("webif_certificate.pem"));
}

QString keyPath() {
    return QDir(Paths::prefsFolder()).filePath(QStringLiteral("webif_key.pem"));
}

void obtain(const QStringList& addresses, std::function<void(const Identity&)> done) {
    PassPhraseStore::current().read([addresses, done](std::optional<QByteArray> stored) {
        PassPhraseStore& store = PassPhraseStore::current();
        const bool secretService = !inPreferences(store);
        // An earlier version kept the pass phrase in the preference file.
        const QString legacy = QuarnPrefs::GetPref(QLatin1String(kPassPhraseKey), QString());
        const bool moving = secretService && !stored && !legacy.isEmpty();
        const Identity old = read(moving ? legacy.toLatin1() : stored.value_or(QByteArray()));
        if (usable(old)) {
            if (moving) {
                store.write(old.passPhrase, [](bool ok) {
                    if (ok)
                        QuarnPrefs::SetPref(QLatin1String(kPassPhraseKey), QString());
                });
            }
            done(old);
            return;
        }
        const Identity made = makeNew(addresses);
        if (!made.error.isEmpty()) {
            done(made);
            return;
        }
        store.write(made.passPhrase, [made, done, secretService](bool ok) {
            // Without a working Secret Service the pass phrase goes to the preference file.
            if (!ok && secretService)
                QuarnPrefs::SetPref(QLatin1String(kPassPhraseKey), QString::fromLatin1(made.passPhrase));
            else if (ok && secretService)
                QuarnPrefs::SetPref(QLatin1String(kPassPhraseKey), QString());
            done(made);
        });
    });
}

} // namespace WebCertificate
