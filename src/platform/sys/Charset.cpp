/*
 * Converts between bytes in a named character set and QString through iconv. decode and encode
 * share one conversion loop that replaces what cannot be converted instead of failing, and each
 * has a fallback for a set iconv does not know. A separate helper turns raw bytes kept inside a
 * string into Latin-1 characters.
 */
#include "platform/sys/Charset.h"

#include "platform/sys/PathBytes.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace Charset {

namespace {

// One iconv pass; invalid input is replaced by `replacement` (in the target set) and skipped.
bool convert(const char* to, const char* from, const QByteArray& in, QByteArray& out,
             const QByteArray& replacement, int inStep) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.clear();
    out.reserve(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        // iconv moves src and srcLeft past what it converted, so output made before an error is
        // kept and the loop resumes from there.
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, qsizetype(dst - buffer));
        if (rc == size_t(-1)) {
            // The buffer is merely full; the next round carries on with an empty one.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: a sequence the other side cannot take.
            out.append(replacement);
            // The step is limited to what is left, so a sequence cut off at the end cannot run
            // past the input. Skipping also guarantees that the loop ends.
            const size_t skip = std::min(size_t(inStep), srcLeft);
            src += skip;
            srcLeft -= skip;
        }
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    // A null input asks iconv for the closing bytes of sets with shift states, such as
    // ISO-2022-JP.
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, qsizetype(dst - buffer));
    iconv_close(cd);
    return true;
}

} // namespace

bool isKnown(const char* charset) {
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

QString decode(const QByteArray& bytes, const char* charset) {
    QByteArray utf8;
    // A step of 1 retries at the very next byte, so two bad bytes in a row give two U+FFFD. For an
    // unknown set, Latin-1 maps each byte to one character.
    if (!convert("UTF-8", charset, bytes, utf8, QByteArray("\xEF\xBF\xBD"), 1))
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(utf8);
}

QByteArray encode(const QString& text, const char* charset) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // UTF-32 input makes one skip step exactly one character.
    QByteArray ucs;
    const QList<uint> points = text.toUcs4();
    ucs.resize(points.size() * 4);
    for (qsizetype i = 0; i < points.size(); ++i) {
        const uint c = points[i];
        // Big-endian by hand, whatever the machine: U+20AC becomes 00 00 20 AC. Each character the
        // target set lacks turns into one "?".
        ucs[i * 4] = char((c >> 24) & 0xFF);
        ucs[i * 4 + 1] = char((c >> 16) & 0xFF);
        ucs[i * 4 + 2] = char((c >> 8) & 0xFF);
        ucs[i * 4 + 3] = char(c & 0xFF);
    }
    if (!convert(charset, "UTF-32BE", ucs, out, QByteArray("?"), 4))
        return utf8;
    return out;
}

QString keptBytesAsLatin1(const QString& text) {
    if (!PathBytes::holdsKeptBytes(text))
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (PathBytes::isKeptByteAt(text, i))
            out[i] = QChar(char16_t(out.at(i).unicode() - 0xDC00));
    return out;
}

} // namespace Charset
