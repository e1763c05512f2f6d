#pragma once
#include <QString>
#include <QStringList>

// The tuners a receiver reports through its web interface.
class TunerClass {
public:
    void AddTuner(const QString& name, const QString& type);
    qint32 Count() const;
    // "name: type"; index counts from 0 and must be below Count().
    QString Tuner(qint32 index) const;

private:
    QStringList myName;
    QStringList myType;
};
