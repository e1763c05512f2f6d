/*
 * Builds a folder listing from the server's text, one factory-made item per line, and derives
 * filtered listings from it.
 */
#include "platform/ftp/FTPListing.h"

FTPListing::FTPListing(const QString& path, QList<FTPListItemPtr> items)
    : m_path(path), m_items(std::move(items)) {}

FTPListing FTPListing::Parse(const QString& path, const QString& text, const QDateTime& now) {
    QList<FTPListItemPtr> items;
    // With "\r\n" line ends the "\r" stays on the line; the item's Parse strips it.
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        auto item = FTPListItemOriginal::Create();
        if (item->Parse(line, path, now))
            items.append(std::move(item));
    }
    return FTPListing(path, std::move(items));
}

FTPListing FTPListing::VisibleFiles() const {
    QList<FTPListItemPtr> visible;
    // Both listings share the item objects; only pointers are copied.
    for (const auto& item : m_items)
        if (item->Visible())
            visible.append(item);
    return FTPListing(m_path, std::move(visible));
}
