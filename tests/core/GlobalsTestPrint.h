#pragma once
// Readable QString values in failure messages of the Globals tests.
#include <QString>
#include <ostream>

[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
