// A recording's ".eit" file: read, written from what was read, read again. The texts and the
// event header come back as they were (a CR of the description as LF), or the writer says
// why they do not fit; the text coding alone round-trips any text it decoded.
#include "../FuzzTarget.h"

#include "movies/EitFile.h"

FUZZ_TARGET(eit_file) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString decoded = EitFile::decodeText(bytes);
    FUZZ_CHECK(EitFile::decodeText(EitFile::encodeText(decoded)) == decoded, decoded);
    EitFile::headerFor(bytes, qint64(bytes.size()) * 7919, QString::fromLatin1(bytes.left(12)));

    const std::optional<EitFile::Event> event = EitFile::read(bytes);
    if (!event)
        return 0;
    const EitFile::Built built = EitFile::build(event->header, event->title, event->shortText, event->extended);
    if (!built.error.isEmpty())
        return 0;
    const std::optional<EitFile::Event> again = EitFile::read(built.bytes);
    FUZZ_CHECK(again.has_value(), "a written file reads");
    FUZZ_CHECK(again->title == event->title, again->title);
    FUZZ_CHECK(again->shortText == event->shortText, again->shortText);
    FUZZ_CHECK(again->extended == QString(event->extended).replace(QLatin1Char('\r'), QLatin1Char('\n')), again->extended);
    FUZZ_CHECK(again->header.event == event->header.event, "event header");
    FUZZ_CHECK(again->header.language == event->header.language, "language");
    return 0;
}
