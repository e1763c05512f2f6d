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
    EXPECT_EQ(c.decode(c.encode({})).value_or("x"), QByteArray());
}

TEST(Cipher, DamagedForeignAndShortBlobsFailCleanly) {
    Cipher c;
    c.init("Rw7eKz3P");
    QByteArray blob = c.encode("secret settings");
    QByteArray flipped = blob;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x01);
    EXPECT_FALSE(c.decode(flipped).has_value());
    EXPECT_FALSE(c.decode(blob.left(blob.size() - 1)).has_value());
    EXPECT_FALSE(c.decode("").has_value());
    EXPECT_FALSE(c.decode("plain text preferences").has_value());
    Cipher other;
    other.init("another key");
    EXPECT_FALSE(other.decode(blob).has_value());
}
