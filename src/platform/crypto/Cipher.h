#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The cipher of the preference file: keyed with a password, it enciphers a text into an
// authenticated blob and back. Decoding a damaged blob, or one made with another key,
// fails cleanly instead of giving garbage.
class Cipher {
public:
    // Loads OpenSSL's configuration (it reads the environment), so that a thread that enciphers
    // afterwards does not.
    static void prepare();
    void init(const QString& password) { m_password = password.toUtf8(); }
    QByteArray encode(const QByteArray& plain) const;
    std::optional<QByteArray> decode(const QByteArray& blob) const;

private:
    QByteArray m_password;
};
