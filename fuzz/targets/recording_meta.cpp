// A recording's ".meta" file: read and written back byte for byte, edited text merged over it
// (unchanged lines keep their bytes), and the dialog's reading of it.
#include "../FuzzTarget.h"

#include "movies/RecordingMeta.h"

FUZZ_TARGET(recording_meta) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    RecordingMeta meta = RecordingMeta::fromBytes(bytes);
    FUZZ_CHECK(meta.toBytes() == bytes, "written as read");
    FUZZ_CHECK(RecordingMeta::merge(bytes, meta.text()) == bytes, "an unedited text merges to the file");
    meta.unixTime();
    meta.tags();
    const QString title = meta.line(1);
    meta.prepareForDialog();
    FUZZ_CHECK(meta.lines.size() >= 4, "the dialog's lines");
    meta.setLine(1, title);
    const QByteArray written = meta.toBytes();
    FUZZ_CHECK(written.startsWith(bytes), "the lines read come first, byte for byte");
    const QString edited = meta.text() + QStringLiteral("\nextra");
    const QByteArray merged = RecordingMeta::merge(written, edited);
    FUZZ_CHECK(merged.startsWith(written), "edited lines at the end leave the others alone");
    return 0;
}
