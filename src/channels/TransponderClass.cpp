#include "channels/TransponderClass.h"

#include "channels/ServiceModul.h"
#include "core/GlobalsParse.h"
#include "receiver/Dreambox.h"

namespace {
// Rows read from files with CRLF line ends may keep their CR.
QString cleanRow(const QString& row) {
    QString r = row;
    while (r.endsWith('\r') || r.endsWith('\n'))
        r.chop(1);
    return r;
}
} // namespace

QString TransponderClass::rowField(const QString& row, int n) {
    if (n < 1)
        return {};
    const QString r = cleanRow(row);
    qsizetype start = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype colon = r.indexOf(':', start);
        if (colon < 0)
            return {};
        start = colon + 1;
    }
    const qsizetype end = r.indexOf(':', start);
    return r.mid(start, end < 0 ? -1 : end - start);
}

QString TransponderClass::Name_Space() const {
    return Globals::ClearHex(rowField(UpperRow, 1));
}

qint32 TransponderClass::SatPosition() const {
    return Dreambox::leadingInt(rowField(LowerRow, 5));
}

QString TransponderClass::FEC() const {
    return ServiceModul::GetTransponderFECString(rowField(LowerRow, 4));
}

QString TransponderClass::Polarisation(bool shortForm) const {
    const QString code = rowField(LowerRow, 3);
    return code.isEmpty() ? QString() : ServiceModul::GetTransponderPolarisationString(code, shortForm);
}

QString TransponderClass::Frequency() const {
    const QString first = rowField(LowerRow, 1);
    const qsizetype blank = first.indexOf(' ');
    if (blank < 0)
        return {};
    const qsizetype next = first.indexOf(' ', blank + 1);
    return first.mid(blank + 1, next < 0 ? -1 : next - blank - 1);
}

QString TransponderClass::SymbolRate() const {
    return rowField(LowerRow, 2);
}
QString TransponderClass::TransponderID() const {
    return rowField(UpperRow, 2);
}
QString TransponderClass::NetworkID() const {
    return rowField(UpperRow, 3);
}
QString TransponderClass::Inversion() const {
    return rowField(LowerRow, 6);
}

QString TransponderClass::InversionString() const {
    const QString code = Inversion();
    return code.isEmpty() ? QString() : ServiceModul::GetTransponderInversionString(code);
}

QString TransponderClass::System() const {
    return rowField(LowerRow, 8);
}

QString TransponderClass::SystemString() const {
    const QString code = System();
    if (code.isEmpty())
        return {};
    switch (Dreambox::leadingInt(code)) {
    case 0:
        return "DVB-S";
    case 1:
        return "DVB-S2";
    case 2:
        return "Unknown";
    default:
        return {};
    }
}

QString TransponderClass::Modulation() const {
    return rowField(LowerRow, 9);
}

QString TransponderClass::ModulationString() const {
    const QString code = Modulation();
    return code.isEmpty() ? QString() : ServiceModul::GetTransponderModulationString(code);
}

QString TransponderClass::RollOff() const {
    return rowField(LowerRow, 10);
}

QString TransponderClass::RollOffString() const {
    const QString code = RollOff();
    return code.isEmpty() ? QString() : ServiceModul::GetTransponderRollOffString(code);
}
