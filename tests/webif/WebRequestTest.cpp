/*
 * Feeds fixed request bytes, query strings and answers to the web interface's parsing and framing
 * code and compares the results, with no socket or server involved. A request is first gathered by
 * RequestReader, split by WebRequest, and its query or form body cut into fields by WebQuery;
 * WebAnswerFraming then turns an answer into the bytes to send. The tests share no state. A
 * RequestReader keeps what it was fed, so each request here gets a new one.
 */
#include "webif/WebRequest.h"
#include "webif/WebAnswer.h"

#include <gtest/gtest.h>

namespace {

// One request with the page name and query expected from it; an empty string means that part is
// absent.
struct LineCase {
    const char* raw;
    const char* page;
    const char* query;
};

// Page name and query as they stand in the request line, whatever the method.
TEST(WebRequestSplit, PageAndQueryComeFromTheRequestLineUndecoded) {
    // The page name starts after the first slash of the line, wherever that stands: in "GET
    // HTTP/1.1 /late" it is the slash inside "HTTP/1.1", which gives "1.1". The query runs from
    // the first "?" to the next one, so "x=1?y=2?z" leaves "x=1".
    const LineCase cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", "", ""},
        {"GET /epg.html HTTP/1.1\r\n\r\n", "epg.html", ""},
        {"GET /SelectBouquet?b=3 HTTP/1.1\r\n\r\n", "SelectBouquet", "b=3"},
        {"GET /a?x=1?y=2?z HTTP/1.1\n\n", "a", "x=1"},
        {"GET /picon/1_0_1.png HTTP/1.1\r\n\r\n", "picon/1_0_1.png", ""},
        // A spelled-out dot names another page.
        {"GET /WebTv%2Ehtml HTTP/1.1\r\n\r\n", "WebTv%2Ehtml", ""},
        {"POST /login HTTP/1.0\r\nContent-Length: 3\r\n\r\na=b", "login", ""},
        // No " HTTP/": the path ends at the first blank or the line's end.
        {"GET /welcome.html\r\n\r\n", "welcome.html", ""},
        {"GET /x y\n\n", "x", ""},
        {"GET HTTP/1.1 /late\r\n\r\n", "1.1", ""},
        {"garbage\r\n\r\n", "", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.raw);
        const WebRequest r = WebRequest::parse(c.raw);
        EXPECT_EQ(r.pageName, QString::fromUtf8(c.page));
        EXPECT_EQ(r.query, QString::fromUtf8(c.query));
    }
}

TEST(WebRequestSplit, HeadFieldsCookiesAndBody) {
    // Lines end in a bare LF here. The blanks around a cookie's pair are not part of it: "ab12 "
    // before the semicolon reads as "ab12". Header names match in any case, and a cookie that was
    // not sent reads as empty.
    const WebRequest r =
        WebRequest::parse("POST /login HTTP/1.1\nHost: x\nCookie: a=1; VeltranoSession=ab12 ;b=2\n"
                          "Content-Length: 7\n\nuser=me");
    EXPECT_TRUE(r.isPost());
    EXPECT_EQ(r.header("HOST"), "x");
    EXPECT_EQ(r.cookie("VeltranoSession"), "ab12");
    EXPECT_EQ(r.cookie("c"), "");
    EXPECT_EQ(r.body, "user=me");
}

// The reader answers only once the head has ended and the body is whole, however the bytes
// are cut.
TEST(RequestReaderTest, WaitsForTheWholeRequestInAnyPieces) {
    // The announced length, 11, is exactly that of "VideoWidth=", so the last byte of the body
    // completes the request.
    const QByteArray crlf =
        "POST /doStreamSetup HTTP/1.1\r\nHost: h\r\nContent-Length: 11\r\n\r\nVideoWidth=";
    const QByteArray lf = "POST /doStreamSetup HTTP/1.1\nHost: h\nContent-Length: 11\n\nVideoWidth=";
    for (const QByteArray& whole : {crlf, lf}) {
        // Both pieces hold at least one byte, and the cut falls once at every place, also between
        // the CR and LF of the blank line and inside the body.
        for (qsizetype cut = 1; cut < whole.size(); ++cut) {
            RequestReader reader;
            EXPECT_EQ(reader.feed(whole.left(cut)), RequestReader::State::Reading) << cut;
            EXPECT_EQ(reader.feed(whole.mid(cut)), RequestReader::State::Complete) << cut;
            EXPECT_EQ(reader.bytes(), whole);
        }
    }
    // Without a Content-Length there is no body to wait for, so the blank line alone completes the
    // request.
    RequestReader noBody;
    EXPECT_EQ(noBody.feed("GET / HTTP/1.1\r\n"), RequestReader::State::Reading);
    EXPECT_EQ(noBody.feed("\r\n"), RequestReader::State::Complete);
}

// A head sent a byte at a time is not searched again from its start at every byte: the work
// grows with the bytes, so a client cannot make the server's work grow with their square.
TEST(RequestReaderTest, AHeadInTinyPiecesIsSearchedOnce) {
    const auto scansFor = [](qsizetype size) {
        QByteArray head = "GET / HTTP/1.1\r\n";
        // The loop stops at size - 2 bytes: 16 for the request line, then two for each "a\n". No
        // line is empty, so the head stays open until the last "\n" makes a blank line.
        while (head.size() < size - 2)
            head += "a\n";
        RequestReader reader;
        for (char c : head)
            EXPECT_EQ(reader.feed(QByteArray(1, c)), RequestReader::State::Reading);
        EXPECT_EQ(reader.feed("\n"), size <= RequestReader::kMaxRequest ? RequestReader::State::Complete
                                                                     : RequestReader::State::HeadTooLarge);
        return reader.scannedBytes();
    };
    const qsizetype small = scansFor(4 * 1024);
    const qsizetype large = scansFor(64 * 1024);
    EXPECT_LE(small, 4 * 1024);
    EXPECT_LE(large, 64 * 1024);
    EXPECT_LE(large, 17 * small); // 16 times the bytes: 16 times the work, not 256
}

// A head is refused by its size even though its end never came, and a body by its announced length
// before any of it arrives. A length with a sign, a letter or a blank inside is malformed, not
// read as far as it goes.
TEST(RequestReaderTest, RefusesWhatIsTooLargeOrMalformed) {
    RequestReader head;
    EXPECT_EQ(head.feed("GET / HTTP/1.1\r\nX: " + QByteArray(RequestReader::kMaxRequest, 'a')),
              RequestReader::State::HeadTooLarge);
    RequestReader body;
    EXPECT_EQ(body.feed("POST /login HTTP/1.1\r\nContent-Length: 70000\r\n\r\n"),
              RequestReader::State::BodyTooLarge);
    for (const char* length : {"-1", "abc", "+5", "1 2"}) {
        RequestReader bad;
        EXPECT_EQ(bad.feed(QByteArray("POST / HTTP/1.1\r\nContent-Length: ") + length + "\r\n\r\n"),
                  RequestReader::State::Malformed)
            << length;
    }
}

TEST(WebQueryTest, FieldsAsTheyStandAndNumbers) {
    // A name without "=" still counts as a field, with an empty value.
    const auto f = WebQuery::fields("SelectedChannel=4&doZap=Checked=x&flag&SelectedSubChannel=");
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[0].value, "4");
    EXPECT_EQ(f[1].value, "Checked"); // up to the next "="
    EXPECT_EQ(f[2].key, "flag");
    EXPECT_EQ(f[2].value, "");
    EXPECT_EQ(WebQuery::firstValue("b=3=9&c=1"), "3");
    EXPECT_EQ(WebQuery::number("12ab"), 12);
    EXPECT_EQ(WebQuery::number(""), 0);
    EXPECT_EQ(WebQuery::number("-3"), -3);
    EXPECT_EQ(WebQuery::number("x1"), 0);
    // A number beyond 32 bits stops at the largest value instead of wrapping round.
    EXPECT_EQ(WebQuery::number("99999999999"), std::numeric_limits<qint32>::max());
}

// Form values are decoded exactly once: "&", "=" and "%" survive inside a value.
TEST(WebQueryTest, FormValuesDecodeOnce) {
    // "%2541" shows a second decoding: once gives "%41", twice would give "A". "%C3%BC" is one
    // letter in two UTF-8 bytes, "+" is a blank, and an encoded CR LF comes out as real line-break
    // characters in the value.
    const auto f = WebQuery::formFields("user=J%C3%BCrgen+M&password=a%26b%3Dc%25d%2541&x=%0d%0aSet-Cookie");
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].value, QString::fromUtf8("Jürgen M"));
    EXPECT_EQ(f[1].value, "a&b=c%d%41");
    EXPECT_EQ(f[2].value, "\r\nSet-Cookie");
    EXPECT_EQ(WebQuery::decode(WebQuery::encode(QString::fromUtf8("1:0:1:\"ä\"&+ #"))),
              QString::fromUtf8("1:0:1:\"ä\"&+ #"));
}

TEST(WebAnswerFramingTest, ContentTypeFromTheRequestLine) {
    // The ending is looked for in the query too, and in any case, as is the language. Pictures and
    // playlists ignore the language; the rest, even a .css or .js, is sent as text/html in the
    // language's charset.
    struct Case {
        const char* line;
        const char* language;
        const char* type;
    } cases[] = {
        {"GET /timer.gif HTTP/1.1", "english", "image/gif"},
        {"GET /SelectBox?x=.gif HTTP/1.1", "english", "image/gif"},
        {"GET /picon/A.PNG HTTP/1.1", "greek", "image/png"},
        {"GET /a.jpg HTTP/1.1", "english", "image/jpeg"},
        {"GET /Veltrano_VLC_Stream.m3u HTTP/1.1", "english", "audio/x-mpegurl"},
        {"GET /webif.css HTTP/1.1", "english", "text/html; charset=utf-8"},
        {"GET /epg.js HTTP/1.1", "Greek", "text/html; charset=ISO-8859-7"},
        {"GET / HTTP/1.1", "russian", "text/html; charset=ISO-8859-5"},
        {"GET / HTTP/1.1", "ukrainian", "text/html; charset=ISO-8859-5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebAnswerFraming::contentType(c.line, c.language), c.type) << c.line << " " << c.language;
}

// Content-Length counts the bytes as sent: UTF-8 for umlauts, one byte a letter in Greek.
TEST(WebAnswerFramingTest, LengthIsTheByteCountOfTheSentBody) {
    // The text has 18 characters but 21 bytes: the dash takes three and the "ü" two.
    const QString umlauts = QString::fromUtf8("Das Erste – Müller");
    const QByteArray utf8 = WebAnswerFraming::frame(WebAnswer::page(umlauts), "GET / HTTP/1.1", "english");
    EXPECT_TRUE(utf8.contains("Content-Length: " + QByteArray::number(umlauts.toUtf8().size()) + "\r\n"));
    EXPECT_TRUE(utf8.endsWith("\r\n\r\n" + umlauts.toUtf8()));

    const QString greek = QString::fromUtf8("Καλημέρα");
    const QByteArray iso =
        WebAnswerFraming::frame(WebAnswer::page(greek), "GET /WebTv.html HTTP/1.1", "greek");
    EXPECT_TRUE(iso.contains("Content-Length: 8\r\n"));
    EXPECT_TRUE(iso.endsWith("\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1"));

    // A picture's bytes go out as they are, whatever the language.
    const QByteArray gif("GIF89a\xc3\xa4\x00", 9);
    // The bytes c3 a4 would be a letter in UTF-8, so converting the picture as text would change
    // them. The closing zero byte counts among the 9.
    const QByteArray sent = WebAnswerFraming::frame(WebAnswer::file(gif), "GET /timer.gif HTTP/1.1", "greek");
    EXPECT_TRUE(sent.endsWith(gif));
    EXPECT_TRUE(sent.contains("Content-Length: 9\r\n"));

    // An empty answer is still a 200 with its length stated, and nothing follows the blank line.
    const QByteArray empty = WebAnswerFraming::frame(WebAnswer::empty(), "GET /x HTTP/1.1", "english");
    EXPECT_TRUE(empty.startsWith("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n"));
    EXPECT_TRUE(empty.endsWith("Connection: close\r\n\r\n"));
}

} // namespace
