// Receiver lists (the "BoxesPrefsString" preference and ".vlt" profile files): rows read,
// written and read again are the same rows.
#include "../FuzzTarget.h"

#include "receiver/BoxProfileFile.h"
#include "receiver/BoxesPrefs.h"

// Takes the input through the file and the row parser, then back through Build and Write, and
// compares rows rather than text.
FUZZ_TARGET(box_profiles) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = Fuzz::scratchFolder() + QStringLiteral("/Box Profiles.vlt");
    Fuzz::writeFile(file, bytes);
    const auto text = BoxProfileFile::Read(file);
    // Any bytes must read as some text, empty input included, because the value is dereferenced
    // next.
    FUZZ_CHECK(text.has_value());
    const QList<QStringList> rows = BoxesPrefs::Parse(*text);
    for (const QStringList& row : rows) {
        // Each parsed row must have the full number of cells; the port lookup by index below
        // relies on it.
        FUZZ_CHECK(row.size() == BoxesPrefs::kCellCount);
        for (const QString& cell : row)
            FUZZ_CHECK(BoxesPrefs::DecodeCell(BoxesPrefs::EncodeCell(cell)) == cell, cell);
        BoxesPrefs::IsValidPort(row.at(BoxesPrefs::Port));
    }
    BoxProfileFile::HasPasswords(rows);
    FUZZ_CHECK(BoxProfileFile::Write(file, BoxesPrefs::Build(rows)));
    const auto again = BoxProfileFile::Read(file);
    FUZZ_CHECK(again.has_value() && BoxesPrefs::Parse(*again) == rows, *again);
    return 0;
}
