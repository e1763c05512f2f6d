#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

class IptvChannelList;

// Reads IPTV lists (the enigma bouquet form and m3u playlists) into service references,
// checking each row, counting what it took, refused and skipped, and logging every step; and
// writes the selected rows of the bouquet editor's channel list out in either form.
//
// Addresses stay byte-exact: only the ":" that the reference form must encode travels as
// "%3A"; every other escape ("%20" too) is left as it came.
class IPTVClipboardClass {
public:
    // "GET" reads the clipboard's text; "PUT" writes the list's selected rows in the format
    // ("enigma", "m3u"; "html" is the window's); any other mode only keeps the list.
    IPTVClipboardClass(const QString& mode, IptvChannelList* list, const QString& format);

    QString Content;
    QString ErrorLog;
    QStringList Service;
    QString FormatType;
    qint32 ExistingServices = 0;
    QString ChannelText;
    qint32 ValidService = 0;

    void initGet();
    qint32 ServiceCount() const { return qint32(Service.size()); }
    QString ServiceName(int index) const;
    QString ServiceType(int index) const;
    // The log in a new text window.
    void ShowErrorLog() const;
    // One row per collected service, after the list's rows.
    void AddToListbox(IptvChannelList* list) const;
    void initPut(IptvChannelList* list, const QString& format);
    bool AddService(const QString& reference);
    qint32 ErrorCount() const { return qint32(Errors.size()); }
    void CreateM3UFormat(IptvChannelList* list);
    void CreateEnigmaFormat(IptvChannelList* list);

    // Every ":" as "%3A".
    static QString ConvertToURL(const QString& text);
    // Every "%3A" (any case) back to ":"; nothing else is decoded.
    static QString ConvertFromURL(const QString& text);
    // The reference without its name (the text after the last ":"), case folded.
    static QString identity(const QString& reference);
    // The text between the tenth and the last ":", decoded by ConvertFromURL; empty when the
    // reference carries none.
    static QString streamAddress(const QString& reference);
    // The title of an "#EXTINF" row: the text after the comma that ends the attributes (a
    // comma inside double quotes belongs to its attribute), without ";", trimmed, ":" as "-".
    static QString m3uTitle(const QString& row);
    static bool isMarker(const QString& reference);
    // Whether the format writes the row: the enigma form IPTV services and markers, m3u IPTV
    // services only, the html page every row.
    static bool isExported(const QString& reference, const QString& format);

private:
    void wl(const QString& text, bool emptyLine = false);
    void CheckTypeEnigma(const QStringList& rows);
    void CheckTypeM3U(const QStringList& rows);
    void fixLineEnds(QString& text, const QString& sequence, const QString& label);

    IptvChannelList* myListBox = nullptr;
    QStringList Errors;
    // Identities of the list's rows and of the services collected, filled at the first check.
    QSet<QString> m_known;
    bool m_knownFilled = false;
};
