// Files of the web pages named as the disk spells them: a picon named in Latin-1 by an older PC
// tool, asked for as a browser asks (its bytes percent-encoded), is served byte for byte.
#include "WebIfTestSupport.h"

#include "ByteNamedFiles.h"

#include "platform/sys/PathBytes.h"

namespace {

using namespace ByteNamedFiles;
using FileNamesTest = WebIfFixture;

// Picture bytes that no text decoding leaves as they are.
QByteArray picture(const char* tag) {
    return QByteArray("\x89PNG\r\n\x1a\n\0\xff\xe9\xc3", 12) + tag;
}

TEST_F(FileNamesTest, PiconsAndPicturesNamedInAnyBytesAreServedAndNothingOutside) {
    Folder top;
    ASSERT_TRUE(top.isValid());
    const QString bundle = top.path() + "/bundle";
    ASSERT_TRUE(PathBytes::makePath(bundle + "/web"));
    write(bundle + "/web/default_picon.gif", "GIF89a-default");
    write(in(bundle + "/web", "fl\xe8\x63he.gif"), picture("arrow"));
    write(top.path() + "/secret.gif", "GIF89a-outside");
    link(top.path() + "/secret.gif", in(bundle + "/web", "sortie\xe9.gif"));
    qputenv("VELTRANO_RESOURCES", bundle.toUtf8());

    // The picon folder itself is named in Latin-1 too.
    const QString picons = in(top.path(), "Picons \xe9t\xe9");
    ASSERT_TRUE(PathBytes::makePath(picons));
    write(in(picons, "caf\xe9.png"), picture("latin1"));
    write(in(picons, "th\xc3\xa9.png"), picture("utf8"));
    write(in(picons, "say \"hi\".png"), picture("quote"));
    // Two names that an exFAT stick keeps apart, though Unicode gives them one capital.
    write(in(picons, "\xe1\x83\x90.png"), picture("georgian an"));
    write(in(picons, "\xe1\xb2\x90.png"), picture("mtavruli an"));
    write(in(picons, "100%.png"), picture("percent"));
    write(in(picons, "caf\xe9.pem"), "-----BEGIN PRIVATE KEY-----");
    write(top.path() + "/secret.png", "PNG-outside");
    link(top.path() + "/secret.png", in(picons, "out\xe9.png"));
    prefs["rbPicons"] = 2;
    Globals::state().ExternalPiconFolder = picons;

    struct Case {
        const char* path; // as the browser sends it
        QByteArray body;
    };
    const QByteArray fallback = "GIF89a-default";
    const Case served[] = {
        {"picon/caf%E9.png", picture("latin1")},
        // Letter case is ignored; a byte that is no letter stays as it is.
        {"picon/CAF%E9.PNG", picture("latin1")},
        {"picon/th%C3%A9.png", picture("utf8")},
        {"picon/TH%C3%89.PNG", picture("utf8")},
        {"picon/say%20%22hi%22.png", picture("quote")},
        {"picon/%E1%83%90.PNG", picture("georgian an")},
        {"picon/%E1%B2%90.PNG", picture("mtavruli an")},
        // A "%" without two hex digits after it is the name's own.
        {"picon/100%.png", picture("percent")},
        {"picon/100%25.png", picture("percent")},
        {"fl%E8che.gif", picture("arrow")},
        // A link out of the picon folder is no picon of it.
        {"picon/out%E9.png", fallback},
        // An overlong spelling of ".." is two odd bytes, not a way up.
        {"picon/%C0%AE%C0%AE.png", fallback},
    };
    for (const Case& c : served) {
        const QByteArray a = get(c.path);
        EXPECT_TRUE(a.startsWith("HTTP/1.1 200 ")) << c.path;
        EXPECT_EQ(body(a), c.body) << c.path;
    }
    for (const char* path : {"picon/caf%E9.pem", "picon/..%2Fsecret.png",
                             "picon/caf%E9%2F..%2F..%2Fsecret.png", "picon/%2e%2e%2fsecret.png",
                             "picon/caf%00.png", "sortie%E9.gif", "caf%E9.html", "%2e%2e%2Fsecret.gif"}) {
        const QByteArray a = get(path);
        EXPECT_TRUE(a.startsWith("HTTP/1.1 404 ")) << path;
        EXPECT_FALSE(a.contains("outside") || a.contains("PRIVATE")) << path;
    }
    qunsetenv("VELTRANO_RESOURCES");
}

} // namespace
