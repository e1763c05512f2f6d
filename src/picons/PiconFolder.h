#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// A folder of picons with an index of its file names, so lookups ignore letter case without
// reading the folder each time. The index is made when the folder is listed (reload) and kept
// in step with the changes this program makes (noteWritten, noteRemoved); changes made by
// other programs show after the next reload.
class PiconFolder {
public:
    PiconFolder() = default;
    explicit PiconFolder(const QString& path) { setPath(path); }

    void setPath(const QString& path);
    QString path() const { return m_path; }
    bool isSet() const { return !m_path.isEmpty(); }
    bool exists() const;

    // What a listing found; made on any thread (list), taken on the folder's own (adopt).
    struct Listing {
        QString path;
        int entries = 0;
        QStringList fileNames;
    };
    static Listing list(const QString& path);
    void adopt(const Listing& listing);

    // Lists the folder again; the number of its entries (files and folders).
    int reload();
    int entryCount() const { return m_entries; }
    // The PNG files (suffix ".png" in any case), full paths, in name order.
    QStringList pngFiles() const;

    // The file of that name, found without regard to letter case; empty when there is none.
    QString find(const QString& name) const;
    // Every file whose name differs from name in letter case only (the name itself included).
    QStringList caseTwins(const QString& name) const;
    // The reference's picon file in the folder when it exists; empty otherwise.
    QString fileOf(const QString& reference) const;
    bool has(const QString& reference) const { return !fileOf(reference).isEmpty(); }
    // Where the reference's picon is written (need not exist); empty without a name.
    QString target(const QString& reference) const;

    void noteWritten(const QString& file);
    void noteRemoved(const QString& file);

private:
    void ensureListed() const;

    QString m_path;
    mutable bool m_listed = false;
    mutable int m_entries = 0;
    mutable QHash<QString, QStringList> m_byLower; // upper-case name -> names as stored
};
