#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "channels/TransponderClass.h"

// One service of the receiver's database (lamedb / services), kept as its three lines;
// everything else is derived from them on demand. A database holds tens of thousands: the
// record keeps only what is read often (provider, flags) besides the lines.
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
    QString Provider;
    QString SatName;
    // Tenths of a degree, east positive; set by the database reader.
    double SatPosition = 0;
    qint32 flags = 0;
    bool UsedInABouquet = false;
    bool CompareNew = false;
    bool ServiceIsInUse = false;
    // Removal mark of the remove-satellites dialog.
    bool ServiceAction = false;

    // Set by the service comparison: the name and provider of the same service in the compared
    // database when either differs there; empty otherwise.
    QString CompareName() const { return myCompared ? myCompared->first : QString(); }
    QString CompareProvider() const { return myCompared ? myCompared->second : QString(); }
    void setCompared(const QString& name, const QString& provider);

    // The PIDs the data line caches ("c:" entries 00 to 04): four hexadecimal digits, empty
    // when the line has none.
    QString VideoPID() const;
    QString AudioPID() const;
    QString TeletextPID() const;
    QString PcrPID() const;
    QString AC3PID() const;
    // Every other "c:" entry, whole with its prefix, in line order.
    QStringList OtherPIDs() const;
    // What the editor takes for the provider, the cached PIDs and the CA systems is read with
    // blanks meaning nothing ("c : 00 0066" is the audio PID): blanks there come from hand edits
    // in other editors (the receiver writes none), so every character that QString::trimmed drops
    // is one, and the editor's fields and the reader agree on what a blank is. The flags are not
    // read so: they are the number the receiver itself reads (flagsRead).
    static bool isBlank(QChar c) { return c.isSpace(); }
    static bool isBlankOnly(QStringView text);
    static QStringView withoutEndBlanks(QStringView text);
    // The flag number the receiver reads from a data line. It reads the entries one by one up to
    // the first that does not have ':' as its second byte (" f:40", "f :40", a stray word, a
    // non-ASCII first character), takes the flags from every "f:" entry (a lower-case f, nothing
    // before it) whose text after "f:" starts as a hexadecimal number does for scanf ("40",
    // " 40", "0x40", "4bx"), the last one counting, and passes over any other entry ("F:40").
    // Past 8 significant digits the number is ffffffff, as on the receivers' 32-bit processors.
    static qint32 flagsRead(QStringView line);
    // line with the flag number the receiver reads changed to flags, every other byte kept: the
    // digits of the entry it takes them from change where they stand (blanks, leading zeros,
    // letter case and what follows kept); that entry goes when flags become 0 and no other entry
    // gives the receiver a number; a line without one gets "f:" + flagsText at the end of what the
    // receiver reads. line itself when it reads flags already.
    static QString withFlags(QStringView line, qint32 flags);
    // line with the provider entry the editor shows set to provider, in place; without one, a
    // "p:" entry goes first.
    static QString withProvider(QStringView line, QStringView provider);
    // line with cached PID n (0 video to 4 AC3) set to digits (four characters): the PID
    // characters of the entry the editor shows change in place; without one, a "c:" entry goes
    // after the provider and the lower PIDs the receiver reads. Empty digits remove every entry the
    // editor takes for that PID. Every other byte stays.
    static QString withPid(QStringView line, int n, QStringView digits);
    // "f:" text of a flag number: the receiver's hexadecimal form, no leading zeros.
    static QString flagsText(qint32 flags);

    // Sets the three lines. They share one block of memory (a database holds tens of
    // thousands of services); each is an ordinary string that copies itself when changed.
    void setLines(QStringView upper, QStringView name, QStringView lower);
    // The same from block, where the lines of the given sizes stand one after another from
    // at, each followed by a null character: a database's services share one block.
    void setLinesIn(QString& block, qsizetype at, qsizetype upper, qsizetype name, qsizetype lower);

    QString DisplayName() const;
    // DisplayName is derived from Name on every call: nothing to forget.
    void ForgetDisplayName() {}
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
    // Whether ServiceRef is reference, letter case ignored; without keeping it in the record.
    bool hasServiceRef(QStringView reference) const;
    QString Name_Space() const;
    bool isNewService() const;
    void ClearAllValues();
    // Sets (clear false) or removes (clear true) the flag bits, as withFlags changes them; a line
    // whose flags keep their value stays as it is.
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
    QString cachedPid(QStringView id) const;
    std::shared_ptr<TransponderClass> GetMyTransponder() const;
    std::shared_ptr<TransponderClass> myTransponder() const;

    mutable QString mysRef;
    mutable quint64 myRefHash = 0;
    mutable std::shared_ptr<TransponderClass> myTransponderStored;
    // Only the services a comparison found changed have one.
    std::shared_ptr<const std::pair<QString, QString>> myCompared;
    bool myEncrypted = false;
};

using DbServiceList = QList<std::shared_ptr<DbService>>;
