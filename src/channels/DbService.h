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
    // What the reader takes one entry of a data line for: 'p' the provider, 'f' the flags,
    // '0' to '4' one of the five cached PIDs (video to AC3), 0 any other entry.
    static char entryKind(QStringView entry);
    // A blank means nothing in a coded entry of a data line: "f :1 " is the flags entry. Blanks
    // there come from hand edits in other editors (the receiver writes none), so every character
    // that QString::trimmed drops is one: the editor's fields and the reader then agree on what
    // a blank is. The reader, the service editor and the flag editor all ask here.
    static bool isBlank(QChar c) { return c.isSpace(); }
    static bool isBlankOnly(QStringView text);
    static QStringView withoutEndBlanks(QStringView text);
    // A data line of entries (each as it stands) and a flags entry for flags (none for 0).
    // Entries of blanks only are left out. The receiver stops reading a data line at the first
    // entry that does not have ':' second (" C:0500", a stray word); the flags entry goes before
    // that one, so that the receiver reads the flags this program reads.
    static QString dataLine(const QStringList& entries, qint32 flags);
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
    // Sets (clear false) or removes (clear true) the flag bits in the data line; a line whose flags
    // keep their value stays as it is. A single flags entry where the receiver reads it changes
    // where it stands, its blanks and leading zeros kept, and goes when the flags become 0. Else
    // all flags entries go (the last one read counts, and the flag could not be cleared), and
    // one of the receiver's form goes before the first entry the receiver stops at. Every other
    // entry stays as it stands.
    void ChangeFlags(qint32 bit, bool clear);
    // Whether a flag set and then cleared again gives line back as it stands: it has no flags
    // entry, or a single one where the receiver reads it and as ChangeFlags writes it (blanks and
    // leading zeros aside), of flags other than 0. The first change gives any other line that form.
    static bool flagChangesUndoExactly(QStringView line);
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
