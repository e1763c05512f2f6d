// Header blocks of HTTP answers and requests, as the recording relay reads them and copies
// them into the head it sends the local player. A value read holds no CR, LF or NUL; it is the
// first line of that name that is plain text (a line with a CR but at its end, or a NUL, is
// refused); and the head built from the values has one CR LF per line and nothing else that
// could end a line.
#include "../FuzzTarget.h"

#include "platform/net/HttpClient.h"

// Named: the replay program builds every target into one unit.
namespace httpHeaders {

// The value of the first plain line of the name (its end "\r\n" or "\n"), found by walking
// the block; none when there is no such line.
QByteArray firstPlainValue(const QByteArray& block, const QByteArray& name) {
    qsizetype start = 0;
    while (start <= block.size()) {
        qsizetype end = block.indexOf('\n', start);
        if (end < 0)
            end = block.size();
        QByteArray line = block.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\r') || line.contains('\0') || line.size() <= name.size() ||
            line.at(name.size()) != ':')
            continue;
        if (line.left(name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

} // namespace httpHeaders

FUZZ_TARGET(http_headers) {
    const QByteArray block(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> names{"Content-Type", "Content-Length", "Content-Range", "Accept-Ranges", "Range"};
    for (const QByteArray& line : block.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && names.size() < 40)
            names << line.left(colon);
    }
    for (const QByteArray& name : std::as_const(names)) {
        const QByteArray value = HttpClient::headerValue(block, name);
        FUZZ_CHECK(!value.contains('\r') && !value.contains('\n') && !value.contains('\0'),
                   QString::fromLatin1(name + ": " + value.toPercentEncoding()));
        // Names with a letter beyond ASCII compare byte for byte in neither form.
        bool ascii = true;
        for (char c : name)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii && !name.contains('\r') && !name.contains('\0'))
            FUZZ_CHECK(value == httpHeaders::firstPlainValue(block, name), QString::fromLatin1(name));
    }

    // The relay's head: the four fields it passes on.
    QByteArray head = "HTTP/1.0 200 OK\r\n";
    int lines = 1;
    for (const char* name : {"Content-Type", "Content-Length", "Content-Range", "Accept-Ranges"}) {
        const QByteArray value = HttpClient::headerValue(block, name);
        if (!value.isEmpty()) {
            head += QByteArray(name) + ": " + value + "\r\n";
            ++lines;
        }
    }
    head += "Connection: close\r\n\r\n";
    FUZZ_CHECK(head.count('\r') == lines + 2 && head.count('\n') == lines + 2 && !head.contains('\0'),
               QString::fromLatin1(head.toPercentEncoding()));
    FUZZ_CHECK(head.indexOf("\r\n\r\n") == head.size() - 4, QString::fromLatin1(head.toPercentEncoding()));
    return 0;
}
