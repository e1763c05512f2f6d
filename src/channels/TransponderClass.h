#pragma once
#include <QString>

// One transponder of the receiver's channel database: the two lines of its entry, read
// anew on every call. Positions count from 1 between ":" separators; a position beyond the
// end of a row reads as empty text.
class TransponderClass {
public:
    // namespace:transport stream id:original network id (hexadecimal).
    QString UpperRow;
    // A tab, the delivery letter, a blank, then the parameters joined by ":".
    QString LowerRow;
    // Filled by the channel database for its namespace list only.
    QString cName_Space;
    double cSatPosition = 0;

    virtual ~TransponderClass() = default;

    // The namespace without leading zeros; "0" when nothing is left.
    virtual QString Name_Space() const;
    // Orbital position in tenths of a degree; 0 when the row gives none.
    virtual qint32 SatPosition() const;
    virtual QString FEC() const;
    virtual QString Polarisation(bool shortForm) const;
    virtual QString Frequency() const;
    virtual QString SymbolRate() const;
    virtual QString TransponderID() const;
    virtual QString NetworkID() const;
    virtual QString Inversion() const;
    virtual QString InversionString() const;
    virtual QString System() const;
    virtual QString SystemString() const;
    virtual QString Modulation() const;
    virtual QString ModulationString() const;
    virtual QString RollOff() const;
    virtual QString RollOffString() const;

    // Position n (from 1) of a ":"-separated row; empty beyond its end.
    static QString rowField(const QString& row, int n);
};
