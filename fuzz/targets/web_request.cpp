// The web server's request reader with any bytes from a client: the same request whatever pieces
// they come in, each byte searched once (a client cannot make the work grow with the square of
// what it sends), and whatever it takes in splits into a request the pages can read.
#include "../FuzzTarget.h"

#include "webif/WebRequest.h"

namespace {

// Where a head ends, searched the plain way: just after the first LF followed by LF or CR LF.
qsizetype plainHeadEnd(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\n')
            continue;
        if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            return i + 2;
        if (i + 2 < bytes.size() && bytes.at(i + 1) == '\r' && bytes.at(i + 2) == '\n')
            return i + 3;
    }
    return -1;
}

} // namespace

FUZZ_TARGET(web_request) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    RequestReader whole;
    const RequestReader::State once = whole.feed(input);
    FUZZ_CHECK(whole.scannedBytes() <= input.size(), "the head is searched once");

    // In pieces of 1 to 8 bytes (sizes taken from the input itself), and a byte at a time.
    RequestReader pieces;
    RequestReader::State inPieces = RequestReader::State::Reading;
    for (qsizetype at = 0; at < input.size();) {
        const qsizetype n = 1 + (static_cast<unsigned char>(input.at(at)) % 8);
        inPieces = pieces.feed(input.mid(at, n));
        at += n;
    }
    RequestReader bytes;
    RequestReader::State byByte = RequestReader::State::Reading;
    for (char c : input)
        byByte = bytes.feed(QByteArray(1, c));
    FUZZ_CHECK(inPieces == once && byByte == once, "the same state whatever the pieces");
    FUZZ_CHECK(pieces.bytes() == whole.bytes() || once != RequestReader::State::Complete, "the same request");
    // a byte at a time: each byte searched once
    FUZZ_CHECK(bytes.scannedBytes() <= input.size(), QString::number(bytes.scannedBytes()));

    const qsizetype end = plainHeadEnd(input);
    if (once == RequestReader::State::HeadTooLarge)
        FUZZ_CHECK(end < 0 || end > RequestReader::kMaxRequest, "a head within the cap is not refused");
    if (once != RequestReader::State::Complete)
        return 0;
    FUZZ_CHECK(end > 0 && end <= RequestReader::kMaxRequest, "a whole request has its head's end");
    FUZZ_CHECK(whole.bytes().size() <= RequestReader::kMaxRequest, "within the size cap");

    // What the pages read of it.
    for (bool secure : {false, true}) {
        const WebRequest r = WebRequest::parse(whole.bytes(), secure);
        FUZZ_CHECK(r.body.size() <= whole.bytes().size() - end, "the body lies after the head");
        FUZZ_CHECK(!r.pageName.contains(QLatin1Char('?')), "the page name stops at the query");
        r.header("Host");
        r.cookie("VeltranoSession");
        r.isPost();
        for (const WebQuery::Field& f : WebQuery::fields(r.query))
            WebQuery::decode(f.value);
        WebQuery::formFields(r.body);
        WebQuery::number(WebQuery::firstValue(r.query));
    }
    return 0;
}
