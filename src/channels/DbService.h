#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "channels/TransponderClass.h"

// One service of the receiver's database (lamedb / services), kept as its three lines;
// everything else is derived from them on demand.
class DbService {
public:
    // Flag bits of the data line's "f:" entry. The receiver writes that entry in hexadecimal,
    // so "f:40" is the new-found bit 0x40.
    static constexpr qint32 kFlagKeep = 0x1;
    static constexpr qint32 kFlagHide = 0x2;
    static constexpr qint32 kFlagUsePIDs = 0x4;
    static constexpr qint32 kFlagNew = 0x40;

    QString Name;
    // Key line: service id:namespace:transport stream id:network id:type:number[:source]
    QString UpperRow;
    // Data line: "p:provider,c:..,f:.."
    QString LowerRow;
    qint32 flags = 0;
    QString Provider;
    QString VideoPID;
    QString AudioPID;
    QString TeletextPID;
    QString PcrPID;
    QString AC3PID;
    // Tenths of a degree, east positive; set by the database reader.
    double SatPosition = 0;
    QString SatName;
    bool UsedInABouquet = false;
    QStringList OtherPIDs;
    QString CompareName;
    QString CompareProvider;
    bool CompareNew = false;
    bool ServiceIsInUse = false;
    // Removal mark of the remove-satellites dialog.
    bool ServiceAction = false;

    QString DisplayName() const;
    // After Name changed: DisplayName is derived again.
    void ForgetDisplayName() { myDisplayName.clear(); }
    qint32 ServiceType() const;
    qint32 ServiceNumber() const;
    QString ServiceTypeString() const;
    QString ServiceID() const;
    QString TransponderNameSpace() const;
    QString TransponderID() const;
    QString NetworkID() const;
    void getLowerRowValues();
    // The same, keeping texts that many services share (providers, PIDs) once in pool.
    using TextPool = QHash<QStringView, QString>;
    void getLowerRowValues(TextPool* pool);
    QString ServiceRef() const;
    // ChannelFiles::referenceHash of ServiceRef, kept with it.
    quint64 ServiceRefHash() const;
    // The same appended to out, without keeping it in the record.
    void appendServiceRef(QString& out) const;
    QString Name_Space() const;
    bool isNewService() const;
    void ClearAllValues();
    // Sets (clear false) or removes (clear true) the flag bits in the data line.
    void ChangeFlags(qint32 bit, bool clear);
    bool isHiddenService() const;
    QString Frequency() const;
    bool CompareChanged() const;
    QString Type() const;
    bool Encrypted() const;
    QString SatPositionString() const;
    // The Boolean passes straight through: true removes the flag, false sets it.
    void setNewFlag(bool b);
    void setKeepFlag(bool b);
    void setHideFlag(bool b);
    void setUsePIDsFlag(bool b);
    QString SymbolRate() const;
    QString Polarisation() const;
    QString FEC() const;
    QString TypeNumString() const;
    bool isKeepedService() const;
    bool isUsePIDsService() const;

private:
    QString ValueUpperRow(int n) const;
    std::shared_ptr<TransponderClass> GetMyTransponder() const;
    std::shared_ptr<TransponderClass> myTransponder() const;

    mutable QString mysRef;
    mutable quint64 myRefHash = 0;
    mutable QString myDisplayName;
    mutable std::shared_ptr<TransponderClass> myTransponderStored;
};

using DbServiceList = QList<std::shared_ptr<DbService>>;
