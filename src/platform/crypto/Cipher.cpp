/*
 * Turns a byte array into a password-protected blob and back with OpenSSL. Encoding draws a salt
 * and a nonce, derives the key from the stored password and that salt, and writes both unencrypted
 * ahead of the ciphertext; decoding reads them back and derives the same key. The GCM tag at the
 * end decides whether decoding returns a text or nothing. Both directions share the layout
 * constants and the key derivation, so a change to either has to suit both.
 */
#include "platform/crypto/Cipher.h"

// The low-level digest calls are deprecated in OpenSSL 3 but stay; through them the key costs a
// third of what PKCS5_PBKDF2_HMAC spends on the same bytes, and the program derives it at every
// start and quit.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

// Layout: "VLTC1" | salt(16) | nonce(12) | ciphertext | tag(16); AES-256-GCM with a key
// derived by PBKDF2-SHA256 from the password and the salt.
namespace {
constexpr char kMagic[] = "VLTC1";
// Leaves out the terminating zero that kMagic carries as a string literal.
constexpr int kMagicLen = 5;
constexpr int kSaltLen = 16;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;
// The count is not stored in the blob: with another value the derived key differs and existing
// blobs no longer decode.
constexpr int kIterations = 20000;

// PBKDF2-HMAC-SHA256 for one 32-byte block, the same bytes as PKCS5_PBKDF2_HMAC gives. The keyed
// inner and outer states are hashed once and copied for each of the iterations, where OpenSSL's
// own loop sets up its contexts anew every time.
QByteArray deriveKey(const QByteArray& password, const unsigned char* salt) {
    // HMAC wants a key of one 64-byte block. A 10-byte password is followed by 54 zeros; a 70-byte
    // one is replaced by its 32-byte digest and 32 zeros.
    unsigned char key[SHA256_CBLOCK] = {};
    if (password.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char*>(password.constData()), size_t(password.size()), key);
    else
        std::memcpy(key, password.constData(), size_t(password.size()));
    unsigned char ipad[SHA256_CBLOCK], opad[SHA256_CBLOCK];
    for (int i = 0; i < SHA256_CBLOCK; ++i) {
        ipad[i] = key[i] ^ 0x36;
        opad[i] = key[i] ^ 0x5c;
    }
    SHA256_CTX inner, outer;
    SHA256_Init(&inner);
    SHA256_Update(&inner, ipad, sizeof ipad);
    SHA256_Init(&outer);
    SHA256_Update(&outer, opad, sizeof opad);

    unsigned char u[SHA256_DIGEST_LENGTH];
    // PBKDF2 appends the big-endian block number to the salt. One SHA-256 result fills the 32-byte
    // key, so block 1 is the only one needed.
    const unsigned char blockIndex[4] = {0, 0, 0, 1};
    SHA256_CTX c = inner;
    SHA256_Update(&c, salt, kSaltLen);
    SHA256_Update(&c, blockIndex, sizeof blockIndex);
    SHA256_Final(u, &c);
    c = outer;
    SHA256_Update(&c, u, sizeof u);
    SHA256_Final(u, &c);
    QByteArray derived(reinterpret_cast<const char*>(u), SHA256_DIGEST_LENGTH);
    // derived has its own copy of the first result, so u can change below while t gathers the XOR
    // of all rounds.
    auto* t = reinterpret_cast<unsigned char*>(derived.data());
    // Starts at 1 because the HMAC above was the first iteration. Each round hashes the u of the
    // round before, so their order is fixed.
    for (int i = 1; i < kIterations; ++i) {
        c = inner;
        SHA256_Update(&c, u, sizeof u);
        SHA256_Final(u, &c);
        c = outer;
        SHA256_Update(&c, u, sizeof u);
        SHA256_Final(u, &c);
        for (int j = 0; j < SHA256_DIGEST_LENGTH; ++j)
            t[j] ^= u[j];
    }
    // OPENSSL_cleanse is used because a compiler may drop a plain memset of variables that are not
    // read again.
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(ipad, sizeof ipad);
    OPENSSL_cleanse(opad, sizeof opad);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(&c, sizeof c);
    OPENSSL_cleanse(u, sizeof u);
    return derived;
}
} // namespace

void Cipher::prepare() {
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
}

// An empty result means failure: even an empty text gives 5 + 16 + 12 + 16 = 49 bytes.
QByteArray Cipher::encode(const QByteArray& plain) const {
    unsigned char salt[kSaltLen], nonce[kNonceLen], tag[kTagLen];
    // Both are new for each call, so the same text enciphers differently every time. GCM must not
    // see a nonce twice under one key.
    if (RAND_bytes(salt, kSaltLen) != 1 || RAND_bytes(nonce, kNonceLen) != 1)
        return {};
    const QByteArray key = deriveKey(m_password, salt);
    QByteArray out(kMagic, kMagicLen);
    out.append(reinterpret_cast<const char*>(salt), kSaltLen);
    out.append(reinterpret_cast<const char*>(nonce), kNonceLen);

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray cipher(plain.size() + 16, 0);
    int len = 0, total = 0;
    // The first init only picks the cipher, since the nonce length has to be set before the nonce
    // is handed over. The chain stops at the first call that fails.
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                 nonce) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                                reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + total, &len) == 1;
    total += len;
    // The tag covers the whole ciphertext and can be read only after the final call.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagLen, tag) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    cipher.truncate(total);
    out.append(cipher);
    out.append(reinterpret_cast<const char*>(tag), kTagLen);
    return out;
}

std::optional<QByteArray> Cipher::decode(const QByteArray& blob) const {
    const int head = kMagicLen + kSaltLen + kNonceLen;
    // The length test comes first in importance: it keeps the pointers below inside the blob and
    // cipherLen from going negative.
    if (blob.size() < head + kTagLen || !blob.startsWith(QByteArray(kMagic, kMagicLen)))
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(blob.constData());
    const unsigned char* salt = p + kMagicLen;
    const unsigned char* nonce = salt + kSaltLen;
    // A 149-byte blob holds 149 - 33 - 16 = 100 bytes of ciphertext; a 49-byte one holds none.
    const int cipherLen = int(blob.size()) - head - kTagLen;
    const unsigned char* cipher = p + head;
    // A copy, because the control call that sets the tag takes a non-const pointer.
    QByteArray tag = blob.right(kTagLen);
    const QByteArray key = deriveKey(m_password, salt);

    QByteArray plain(cipherLen + 16, 0);
    int len = 0, total = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                 nonce) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, cipher, cipherLen) == 1;
    total = len;
    // The tag must be set before the final call, which compares it. Until that succeeds, plain
    // holds unverified bytes and must not be returned.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len) == 1;
    total += len;
    EVP_CIPHER_CTX_free(ctx);
    // A wrong password and a damaged blob both end here, and the caller cannot tell them apart. A
    // blob of an empty text instead gives an optional holding an empty array.
    if (!ok)
        return std::nullopt;
    plain.truncate(total);
    return plain;
}
