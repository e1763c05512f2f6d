/*
 * Checks the settings cipher from two sides: blobs it writes itself must decode to the same bytes,
 * and blobs built directly with OpenSSL must decode under the same password. The second check pins
 * the derivation and byte layout, which a round trip alone would not notice changing. Damaged,
 * truncated, foreign or wrongly keyed input must give an empty optional.
 */
#include "platform/crypto/Cipher.h"

#include <gtest/gtest.h>

TEST(Cipher, RoundTripAndFreshNonce) {
    Cipher c;
    c.init("Rw7eKz3P");
    const QByteArray text = QByteArray("key\x01value\x02") + QByteArray(5000, 'q') + "\xc3\xa4";
    const QByteArray a = c.encode(text), b = c.encode(text);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains("value"));
    EXPECT_EQ(c.decode(a).value_or("x"), text);
    EXPECT_EQ(c.decode(b).value_or("x"), text);
    // An empty text is a valid result, so the fallback "x" keeps it apart from a failed decode.
    EXPECT_EQ(c.decode(c.encode({})).value_or("x"), QByteArray());
}

TEST(Cipher, DamagedForeignAndShortBlobsFailCleanly) {
    Cipher c;
    c.init("Rw7eKz3P");
    QByteArray blob = c.encode("secret settings");
    QByteArray flipped = blob;
    // One flipped bit must be enough to make the whole decode fail.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x01);
    EXPECT_FALSE(c.decode(flipped).has_value());
    EXPECT_FALSE(c.decode(blob.left(blob.size() - 1)).has_value());
    EXPECT_FALSE(c.decode("").has_value());
    EXPECT_FALSE(c.decode("plain text preferences").has_value());
    Cipher other;
    other.init("another key");
    EXPECT_FALSE(other.decode(blob).has_value());
}

#include <openssl/evp.h>

namespace {

// A blob as any PBKDF2-SHA256 and AES-256-GCM implementation writes it in the file's layout.
QByteArray blobByOpenSsl(const QByteArray& password, const QByteArray& plain) {
    // Fixed salt and nonce make the blob repeatable; decode has to take both from the blob, since
    // it is told only the password.
    const unsigned char salt[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
    const unsigned char nonce[12] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5};
    unsigned char key[32];
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), salt, 16, 20000, EVP_sha256(), 32, key);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray cipher(plain.size() + 16, 0);
    unsigned char tag[16];
    int len = 0, total = 0;
    // The cipher is chosen first without key or nonce, because the nonce length must be set before
    // the nonce is given.
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, key, nonce);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    total = len;
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + total, &len);
    total += len;
    // The tag exists only once EncryptFinal has run.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
    EVP_CIPHER_CTX_free(ctx);
    cipher.truncate(total);
    // Layout: 5 bytes of marker, 16 of salt, 12 of nonce, the ciphertext, 16 of tag. GCM does not
    // pad, so the 327 bytes of the test below give 376.
    return QByteArray("VLTC1") + QByteArray(reinterpret_cast<const char*>(salt), 16) +
           QByteArray(reinterpret_cast<const char*>(nonce), 12) + cipher +
           QByteArray(reinterpret_cast<const char*>(tag), 16);
}

} // namespace

// The key derivation is the program's own; files written by it before, or by any standard
// implementation, must read back, whatever the password's length.
TEST(Cipher, ReadsBlobsKeyedByTheStandardDerivation) {
    const QByteArray plain = "<ShowAbout>True</ShowAbout>" + QByteArray(300, 'x');
    // HMAC-SHA256 uses a key of up to 64 bytes as it is and hashes a longer one first, hence 64
    // and 65; the last password has letters of several UTF-8 bytes.
    for (const QString& password : {QStringLiteral("Rw7eKz3P"), QString(), QString(64, QLatin1Char('k')),
                                    QString(65, QLatin1Char('k')), QStringLiteral("pässwörd ключ")}) {
        SCOPED_TRACE(password.size());
        Cipher c;
        c.init(password);
        EXPECT_EQ(c.decode(blobByOpenSsl(password.toUtf8(), plain)).value_or("failed"), plain);
        Cipher other;
        other.init(password + QLatin1Char('!'));
        EXPECT_FALSE(other.decode(blobByOpenSsl(password.toUtf8(), plain)).has_value());
    }
}
