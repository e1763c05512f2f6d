// This computer's NFS exports: every line's folder, written as an export line, reads back as
// the same folder.
#include "../FuzzTarget.h"

#include "receiver/NfsExports.h"

FUZZ_TARGET(exports) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const NfsExports::Entry& entry : NfsExports::Parse(text)) {
        if (entry.path.isEmpty())
            continue;
        const QString line = NfsExports::ExportLine(entry.path, QStringLiteral("192.168.1.9"), 1000, 1000);
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), line);
        FUZZ_CHECK(NfsExports::ExportPath(line) == entry.path, entry.path + QLatin1String(" -> ") + line);
        FUZZ_CHECK(NfsExports::Parse(line).size() == 1, line);
    }
    NfsExports::ValidClient(text);
    return 0;
}
