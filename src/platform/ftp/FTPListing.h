#pragma once
#include "platform/ftp/FTPListItemOriginal.h"

#include <QList>
#include <QMetaType>
#include <QString>

// The entries of one folder listing, in the order of the server's answer.
class FTPListing {
public:
    FTPListing() = default;
    FTPListing(const QString& path, QList<FTPListItemPtr> items);

    // Parses the text of a LIST answer for the folder path; lines that are no entry are left out.
    static FTPListing Parse(const QString& path, const QString& text,
                            const QDateTime& now = QDateTime::currentDateTime());

    QString Path() const { return m_path; } // the listed folder as the server reported it
    int Count() const { return int(m_items.size()); }
    FTPListItemPtr Item(int index) const { return m_items.value(index); }
    const QList<FTPListItemPtr>& Items() const { return m_items; }
    // The same listing without the entries whose names begin with ".".
    FTPListing VisibleFiles() const;

private:
    QString m_path;
    QList<FTPListItemPtr> m_items;
};

Q_DECLARE_METATYPE(FTPListing)
