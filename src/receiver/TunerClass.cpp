/*
 * Keeps tuner names and types in two parallel lists, filled together so one index fits both.
 */
#include "receiver/TunerClass.h"

void TunerClass::AddTuner(const QString& name, const QString& type) {
    myName.append(name);
    myType.append(type);
}

qint32 TunerClass::Count() const {
    return qint32(myType.size());
}

QString TunerClass::Tuner(qint32 index) const {
    return myName.value(index) + QStringLiteral(": ") + myType.value(index);
}
