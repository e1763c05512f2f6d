/*
 * Checks how a channel reference is turned into a picon file name and how the picture is then
 * found, read or fetched. The fixture's source value stands in for the user's choice of picon
 * source, and a temporary folder serves as the external one. Local tests write small PNGs there
 * and look them up; the receiver tests serve the same kind of bytes over HTTP or HTTPS and check
 * what was asked for. Shared state, receiver state and hooks are global, so each test starts from
 * a reset and leaves none of its hooks behind.
 */
#include "receiver/GlobalsPicons.h"
#include "BoxEmulator.h"
#include "channels/GlobalsChannels.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverCertificates.h"
#include "support/QtPrinting.h"
#include "support/TestHttpServer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Globals;

namespace {
// Builds the PNG in memory, so the same bytes can go into a file or an HTTP reply. ARGB32 keeps
// the alpha value, which lets a test check that transparency survives loading.
QByteArray pngBytes(QColor colour, int alpha) {
    QImage img(4, 4, QImage::Format_ARGB32);
    colour.setAlpha(alpha);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The ASSERT ends just this helper, not the calling test: after a failed open the test goes on and
// fails later at its own checks.
void writePng(const QString& path, QColor colour, int alpha = 128) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(colour, alpha));
}
} // namespace

class GlobalsPicons : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::reset();
        Dreambox::reset();
        source = 2;
        // The lambda reads the member at each call, so a test changes the picon source by
        // assigning to source, without setting the hook again.
        hooks().prefsControl = [this](const QString& name) -> QVariant {
            if (name == "rbPicons")
                return source;
            return {};
        };
        state().ExternalPiconFolder = dir.path();
    }
    void TearDown() override {
        // These hooks hold references to the fixture or to locals of a test body, which are gone
        // once the test ends; a later call through them would touch dead objects.
        hooks().prefsControl = nullptr;
        hooks().piconEditorInit = nullptr;
        hooks().setBoxDataField = nullptr;
        Globals::reset();
        Dreambox::reset();
    }
    QTemporaryDir dir;
    int source = 2;
};

TEST_F(GlobalsPicons, FileNames) {
    struct {
        const char* ref;
        const char* lookup;
        const char* receiver;
        const char* stored;
    } cases[] = {
        {"1:0:19:2B66:3F3:1:C00000:0:0:0:", "1_0_19_2B66_3F3_1_C00000_0_0_0.png",
         "1_0_19_2B66_3F3_1_C00000_0_0_0.png", "1_0_19_2B66_3F3_1_C00000_0_0_0.png"},
        {"1:0:1:445D:453:1:C00000:0:0:0::Sport", "1_0_1_445D_453_1_C00000_0_0_0.png",
         "1_0_1_445D_453_1_C00000_0_0_0.png", "1_0_1_445D_453_1_C00000_0_0_0.png"},
        {"1:0:19:2b66:3f3:1:c00000:0:0:0:", "1_0_19_2b66_3f3_1_c00000_0_0_0.png",
         "1_0_19_2B66_3F3_1_C00000_0_0_0.png", "1_0_19_2B66_3F3_1_C00000_0_0_0.png"},
    };
    // The third case separates the three names: for a lower-case reference the lookup name keeps
    // "2b66", while the receiver and stored names are raised to "2B66".
    for (const auto& c : cases) {
        EXPECT_EQ(PiconLookupName(c.ref), c.lookup) << c.ref;
        EXPECT_EQ(PiconReceiverName(c.ref), c.receiver) << c.ref;
        EXPECT_EQ(PiconStoredName(c.ref), c.stored) << c.ref;
    }
    // No reference, no file: not the hidden ".png".
    for (const char* ref : {"", ":", "::Name"})
        EXPECT_EQ(PiconStoredName(ref), "") << ref;
    EXPECT_EQ(PiconFileToServiceReference("/x/1_0_19_2B66_3F3_1_C00000_0_0_0.png"),
              "1:0:19:2B66:3F3:1:C00000:0:0:0:");
    EXPECT_EQ(PiconFileToServiceReference("/x/picon_default.png"), "picon:default:");
    // A path without the ".png" ending is read the same way: underscores turn into colons and a
    // closing colon is added.
    EXPECT_EQ(PiconFileToServiceReference("/x/1_0_1_445D_453_1_C00000_0_0_0"),
              "1:0:1:445D:453:1:C00000:0:0:0:");
    EXPECT_EQ(PiconFileFromServiceReverence("1:0:1:445d:453:1:c00000:0:0:0:", "/p"),
              "/p/1_0_1_445D_453_1_C00000_0_0_0.png");
}

TEST_F(GlobalsPicons, FolderFollowsTheChosenSource) {
    // Sources 0 and 3 have no local folder and give an empty string. Source 2 gives the external
    // folder as long as it exists: once the setting points at a folder that is not there, the
    // answer is empty rather than a dead path.
    source = 0;
    EXPECT_EQ(getPiconFolder(), "");
    source = 1;
    EXPECT_TRUE(getPiconFolder().endsWith("/picon"));
    source = 2;
    EXPECT_EQ(getPiconFolder(), dir.path());
    state().ExternalPiconFolder = dir.path() + "/deleted";
    EXPECT_EQ(getPiconFolder(), "");
    source = 3;
    EXPECT_EQ(getPiconFolder(), "");
}

TEST_F(GlobalsPicons, FilesAreFoundWithoutRegardToCase) {
    writePng(dir.path() + "/1_0_19_2B66_3F3_1_C00000_0_0_0.png", Qt::red);
    EXPECT_EQ(getPiconFile("1:0:19:2b66:3f3:1:c00000:0:0:0:", QString(), false),
              dir.path() + "/1_0_19_2B66_3F3_1_C00000_0_0_0.png");
    EXPECT_EQ(getPiconFile("1:0:1:1:1:1:C00000:0:0:0:", QString(), false), "");
    // With the last argument true, a miss gives the path the file would have, here still without a
    // file behind it; with false a miss gives an empty string.
    EXPECT_EQ(getPiconFile("1:0:1:1:1:1:C00000:0:0:0:", QString(), true),
              dir.path() + "/1_0_1_1_1_1_C00000_0_0_0.png");
    // A file added later is found too.
    writePng(dir.path() + "/1_0_1_1_1_1_c00000_0_0_0.PNG", Qt::blue);
    // The earlier miss for this reference must not be remembered. The name returned is the one on
    // disk, with its lower-case "c00000" and ".PNG", not the one built from the reference.
    EXPECT_EQ(getPiconFile("1:0:1:1:1:1:C00000:0:0:0:", QString(), false),
              dir.path() + "/1_0_1_1_1_1_c00000_0_0_0.PNG");
}

// Picons named in Latin-1 bytes (two that Qt would spell alike) are each found, in any letter
// case, and opened.
TEST_F(GlobalsPicons, PiconsNamedInBytesAreFoundAndOpened) {
    // A byte that is not valid UTF-8 is held in the string as a lone surrogate, 0xDC00 plus the
    // byte: 0xE9 becomes 0xDCE9. That keeps the two names apart, and the name can be turned back
    // into its exact bytes.
    const struct {
        QByteArray file;
        QString reference;
        QColor colour;
    } cases[] = {
        {"caf\xe9.png", QStringLiteral("CAF") + QChar(0xDCE9), Qt::red},
        {"CAF\xe8.PNG", QStringLiteral("caf") + QChar(0xDCE8), Qt::blue},
    };
    for (const auto& c : cases) {
        const QByteArray path = QFile::encodeName(dir.path()) + "/" + c.file;
        // The raw call puts the name on disk byte for byte. O_EXCL makes the open fail if the name
        // is already there, so the two files cannot silently become one.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray png = pngBytes(c.colour, 255);
        ASSERT_EQ(::write(fd, png.constData(), size_t(png.size())), ssize_t(png.size()));
        ::close(fd);
    }
    for (const auto& c : cases) {
        const QString file = getPiconFile(c.reference, QString(), false);
        // Compared as bytes, because two different names may look alike once they are shown as
        // text.
        EXPECT_EQ(PathBytes::encode(file), QFile::encodeName(dir.path()) + "/" + c.file);
        const QImage picon = getPicon(c.reference, QString());
        ASSERT_FALSE(picon.isNull()) << c.file.toStdString();
        EXPECT_EQ(QColor(picon.pixel(0, 0)), c.colour) << c.file.toStdString();
    }
}

TEST_F(GlobalsPicons, DefaultPiconOnlyForTheConfiguredFolder) {
    writePng(dir.path() + "/picon_default.png", Qt::green, 100);
    const QImage fallback = getPicon("1:0:1:AAAA:1:1:C00000:0:0:0:", QString());
    ASSERT_FALSE(fallback.isNull());
    EXPECT_EQ(QColor(fallback.pixel(0, 0)).green(), 255);
    EXPECT_TRUE(fallback.hasAlphaChannel());
    // Converted first, since the loaded image may use another pixel format; the alpha of 100
    // written above must come back unchanged.
    EXPECT_EQ(qAlpha(fallback.convertToFormat(QImage::Format_ARGB32).pixel(1, 1)), 100);
    // The folder passed here is the configured one and does hold picon_default.png, yet the result
    // is null: naming a folder explicitly turns the fallback off, whatever the folder contains.
    EXPECT_TRUE(getPicon("1:0:1:AAAA:1:1:C00000:0:0:0:", dir.path()).isNull());
    EXPECT_TRUE(getPicon("1:0:1:AAAA:1:1:C00000:0:0:0:", dir.path() + "/missing").isNull());
    source = 0;
    EXPECT_TRUE(getPicon("1:0:1:AAAA:1:1:C00000:0:0:0:", QString()).isNull());
}

TEST_F(GlobalsPicons, ReceiverPiconsAreFetchedAsBytes) {
    const QByteArray png = pngBytes(Qt::blue, 200);
    // Every request gets the same picture, so the picture alone does not show which name was asked
    // for; the recorded requests do.
    TestHttpServer server([&](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.body = png;
        return r;
    });
    Dreambox::State& box = Dreambox::state();
    box.BoxIP = "127.0.0.1";
    box.BoxPort = QString::number(server.port());
    box.BoxOS = "enigma2";
    box.BoxUserName = "root";
    box.BoxPassword = "pw";
    box.BoxPiconPath = "/usr/share/enigma2/picon/";
    source = 3;
    const QImage img = getPicon("1:0:19:2b66:3f3:1:c00000:0:0:0:", QString());
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(QColor(img.pixel(0, 0)).blue(), 255);
    ASSERT_EQ(server.requests().size(), 1);
    // The reference is in lower case, but the file is requested under its upper-case receiver
    // name.
    EXPECT_TRUE(server.requests().at(0).target.contains("1_0_19_2B66_3F3_1_C00000_0_0_0.png"));
    // With a folder given the receiver is never asked.
    EXPECT_TRUE(getPicon("1:0:19:2b66:3f3:1:c00000:0:0:0:", dir.path()).isNull());
    EXPECT_EQ(server.requests().size(), 1);
}

// Picons come with the same trust on first use as every request: the first key is pinned,
// and a receiver showing another key than the pinned one gives no picture.
TEST_F(GlobalsPicons, ReceiverPiconsOverHttpsPinTheFirstKeyAndRefuseAnother) {
    FakeBox::Options o;
    o.https = true;
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    selectBox(box, "enigma2", true);
    Dreambox::state().BoxPiconPath = "/usr/share/enigma2/picon/";
    const QString ref = "1:0:19:2b66:3f3:1:c00000:0:0:0:";
    QDir().mkpath(box.rootPath("/usr/share/enigma2/picon"));
    // The file is stored under the name the receiver is asked for, in upper case, since the
    // reference itself is in lower case.
    writePng(box.rootPath("/usr/share/enigma2/picon/" + PiconReceiverName(ref)), Qt::blue, 200);
    source = 3;
    ReceiverCertificates::reset();
    const QString profile = ReceiverCertificates::profileKey("Emulated", "127.0.0.1", box.httpsPort());
    // Drops any pin already held for this profile, so that the fetch below really is a first use.
    ReceiverCertificates::forget(profile);

    EXPECT_FALSE(getPicon(ref, QString()).isNull());
    const QByteArray pinned = ReceiverCertificates::pin(profile).value_or(QByteArray());
    EXPECT_FALSE(pinned.isEmpty());
    EXPECT_FALSE(getPicon(ref, QString()).isNull()); // the pinned key matches

    ReceiverCertificates::forget(profile);
    // Puts a made-up key in place of the real one, so the box, which has not changed, now looks
    // like a receiver with another key.
    ReceiverCertificates::trustOnFirstUse(profile, QByteArray(32, 'k').toBase64());
    QStringList reported;
    ReceiverCertificates::setChangedKeyHandler([&](const QString& p, const QString&) { reported << p; });
    EXPECT_TRUE(getPicon(ref, QString()).isNull());
    // The handler writes to the local list by reference, so it is taken out before that list goes
    // out of scope.
    ReceiverCertificates::setChangedKeyHandler({});
    ReceiverCertificates::forget(profile);
    // One refused fetch must give exactly one report, and for this profile.
    EXPECT_EQ(reported, QStringList({profile}));
}

TEST_F(GlobalsPicons, EditorAndReceiverPath) {
    QString ref, name;
    hooks().piconEditorInit = [&](const QString& r, const QString& n) {
        ref = r;
        name = n;
    };
    showPicon("1:0:1:445D:453:1:C00000:0:0:0::Sport", "Sport", nullptr);
    EXPECT_EQ(ref, ""); // the editor is closed
    state().PiconWindowIsOpen = true;
    showPicon("1:0:1:445D:453:1:C00000:0:0:0::Sport", "Sport", nullptr);
    // The editor gets the reference without its trailing name: "...0:0::Sport" is cut to
    // "...0:0:", and the name arrives as the second argument.
    EXPECT_EQ(ref, "1:0:1:445D:453:1:C00000:0:0:0:");
    EXPECT_EQ(name, "Sport");

    // -1 marks that the hook has not been called, which is how the second call below is shown to
    // leave the field alone.
    int field = -1;
    QString value;
    hooks().setBoxDataField = [&](int i, const QString& v) {
        field = i;
        value = v;
    };
    Dreambox::state().BoxPiconPath = "/picon";
    CheckBoxPiconPath();
    EXPECT_EQ(Dreambox::state().BoxPiconPath, "/picon/");
    EXPECT_EQ(field, 16);
    EXPECT_EQ(value, "/picon/");
    field = -1;
    CheckBoxPiconPath();
    EXPECT_EQ(field, -1); // already ends in "/": the field is left alone
    // An empty path is completed too, and so becomes the root folder "/".
    Dreambox::state().BoxPiconPath = "";
    CheckBoxPiconPath();
    EXPECT_EQ(Dreambox::state().BoxPiconPath, "/");
}
