#pragma once
#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>

// One entry of a folder listing, parsed from a Unix "ls -l" line as busybox, vsftpd and most
// receiver FTP servers send it: permissions, link count, owner, group, size (or a device's
// "major, minor"), a date with either a year or a time, and the name ("name -> target" for a link).
// The program's own list item derives from this class; SetFactory makes every listing build it.
class FTPListItemOriginal {
public:
    FTPListItemOriginal() = default;
    FTPListItemOriginal(const QString& line, const QString& path);
    virtual ~FTPListItemOriginal() = default;

    // Reads one listing line of the folder path; false (and IsValid false) when it is no entry.
    // now decides the year of dates given with a time of day (ls shows those for the last months).
    bool Parse(const QString& line, const QString& path, const QDateTime& now = QDateTime::currentDateTime());

    QString Name() const { return m_name; }
    QString Path() const { return m_path; } // the folder joined with the name
    int Count() const { return m_count; }   // link count
    QString Owner() const { return m_owner; }
    QString Group() const { return m_group; }
    QString Permissions() const { return m_permissions; } // e.g. "drwxr-xr-x"
    double Size() const { return m_size; }
    QDateTime LastModified() const { return m_modified; }
    bool IsValid() const { return m_valid; }
    bool IsDirectory() const { return m_kind == 'd'; }
    bool IsFile() const { return m_kind == '-'; }
    bool IsLink() const { return m_kind == 'l'; }
    // "Directory", "File" or "Link"; empty for devices, pipes and sockets.
    QString Type() const;
    QString Text() const { return m_text; } // the line as received
    bool IsAbsolute() const { return m_path.startsWith('/'); }
    bool Visible() const { return !m_name.startsWith('.'); }
    QString LinksTo() const { return m_linksTo; }
    // The type character of the permissions ('-', 'd', 'l', 'c', 'b', 'p', 's').
    QChar Kind() const { return m_kind; }

    using Factory = std::function<std::shared_ptr<FTPListItemOriginal>()>;
    // Listings build their items through this; empty restores the plain item.
    static void SetFactory(Factory factory);
    static std::shared_ptr<FTPListItemOriginal> Create();

private:
    QString m_name, m_path, m_owner, m_group, m_permissions, m_text, m_linksTo;
    QDateTime m_modified;
    double m_size = 0;
    int m_count = 0;
    QChar m_kind;
    bool m_valid = false;
};

using FTPListItemPtr = std::shared_ptr<FTPListItemOriginal>;
Q_DECLARE_METATYPE(FTPListItemPtr)
