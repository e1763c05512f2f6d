#pragma once
// TransponderClass belongs to the receiver module; the channel database makes and reads it.
#if __has_include("receiver/TransponderClass.h")
#include "receiver/TransponderClass.h"
#else
// STAND-IN until receiver/TransponderClass.h lands (remove then): the accessors the
// channel database uses, reading the two lines on every call.
#include <QString>
#include <QStringList>

QString ServiceModul_TransponderPolarisationString(const QString& value, bool shortForm);
QString ServiceModul_TransponderFECString(const QString& value);
QString ServiceModul_TransponderInversionString(const QString& value);
QString ServiceModul_TransponderModulationString(const QString& value);
QString ServiceModul_TransponderRollOffString(const QString& value);

class TransponderClass {
public:
    // Key line: namespace:transport stream id:network id.
    QString UpperRow;
    // Data line, fields separated by ":".
    QString LowerRow;

    QString Name_Space() const {
        QString s = upper(1);
        while (s.startsWith(QLatin1Char('0')))
            s.remove(0, 1);
        return s.isEmpty() ? QStringLiteral("0") : s;
    }
    QString TransponderID() const { return upper(2); }
    qint32 SatPosition() const { return leadingInt(lower(5)); }
    QString Frequency() const {
        const QStringList words = lower(1).split(QLatin1Char(' '));
        return words.size() > 1 ? words.at(1) : QString();
    }
    QString SymbolRate() const { return lower(2); }
    QString Polarisation(bool shortForm) const {
        const QString v = lower(3);
        return v.isEmpty() ? QString() : ServiceModul_TransponderPolarisationString(v, shortForm);
    }
    QString FEC() const { return ServiceModul_TransponderFECString(lower(4)); }
    QString InversionString() const {
        const QString v = lower(6);
        return v.isEmpty() ? QString() : ServiceModul_TransponderInversionString(v);
    }
    QString ModulationString() const {
        const QString v = lower(9);
        return v.isEmpty() ? QString() : ServiceModul_TransponderModulationString(v);
    }
    QString RollOffString() const {
        const QString v = lower(10);
        return v.isEmpty() ? QString() : ServiceModul_TransponderRollOffString(v);
    }

private:
    QString upper(int n) const { return field(UpperRow, n); }
    QString lower(int n) const { return field(LowerRow, n); }
    static QString field(const QString& text, int n) {
        const QStringList f = text.split(QLatin1Char(':'));
        return n >= 1 && n <= f.size() ? f.at(n - 1).trimmed() : QString();
    }
    static qint32 leadingInt(const QString& s) {
        qint32 v = 0;
        int i = 0;
        const bool neg = s.startsWith(QLatin1Char('-'));
        if (neg)
            i = 1;
        for (; i < s.size() && s.at(i).isDigit(); ++i)
            v = v * 10 + s.at(i).digitValue();
        return neg ? -v : v;
    }
};
#endif
