#include "iptv/IPTVClipboardClass.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>

#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "iptv/IptvChannelList.h"
#include "ui/EditFieldQNL.h"
#include "ui/wEditFieldOnly.h"

namespace {

bool startsCI(const QString& text, QLatin1String prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

QString fieldOf(const QString& reference, int field) {
    return reference.section(QLatin1Char(':'), field - 1, field - 1);
}

// Every "rtmp://$OPT:rtmp-raw=" goes, also one that a removal joins from the text around it:
// the address written then reads back as it is.
QString withoutRtmpRawPrefix(const QString& row) {
    static const QString prefix = QStringLiteral("rtmp://$OPT:rtmp-raw=");
    QString out;
    out.reserve(row.size());
    for (const QChar c : row) {
        out += c;
        if (c == QLatin1Char('=') && out.endsWith(prefix, Qt::CaseInsensitive))
            out.chop(prefix.size());
    }
    return out;
}

} // namespace

IPTVClipboardClass::IPTVClipboardClass(const QString& mode, IptvChannelList* list, const QString& format)
    : myListBox(list) {
    if (mode.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0) {
        if (const QClipboard* clipboard = QGuiApplication::clipboard())
            Content = clipboard->text();
        initGet();
    } else if (mode.compare(QLatin1String("PUT"), Qt::CaseInsensitive) == 0) {
        initPut(list, format);
    }
}

void IPTVClipboardClass::wl(const QString& text, bool emptyLine) {
    if (emptyLine)
        ErrorLog += QLatin1Char('\n');
    ErrorLog += QStringLiteral("> ") + text + QLatin1Char('\n');
}

void IPTVClipboardClass::fixLineEnds(QString& text, const QString& sequence, const QString& label) {
    if (!text.contains(sequence))
        return;
    const qsizetype pieces = text.count(sequence) + 1;
    wl(QStringLiteral("! WRONG LINE ENDING FOUND -> ") + label + QStringLiteral(": ") + QString::number(pieces) +
       QStringLiteral("   => FIXED"));
    text.replace(sequence, QStringLiteral("\n"));
}

void IPTVClipboardClass::initGet() {
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    wl(QStringLiteral("START IPTV CLIPBOARD CHECK: ") + locale.toString(now.date(), QLocale::ShortFormat) +
       QStringLiteral(" | ") + locale.toString(now.time(), QLocale::ShortFormat));
    if (Content.isEmpty()) {
        wl(QStringLiteral("NO TEXT IN CLIPBOARD"), true);
        Errors.append(QStringLiteral("NO TEXT"));
        return;
    }
    wl(QStringLiteral("CHECKING EndOfLine"), true);
    QString text = Content;
    // A playlist saved by some editors starts with a byte-order mark.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const qsizetype before = ErrorLog.size();
    fixLineEnds(text, QStringLiteral("\r\r"), QStringLiteral("ASC(13)+ASC(13)"));
    fixLineEnds(text, QStringLiteral("\r\n"), QStringLiteral("ASC(13)+ASC(10)"));
    fixLineEnds(text, QStringLiteral("\r"), QStringLiteral("ASC(13)"));
    if (ErrorLog.size() == before)
        wl(QStringLiteral(">PASSED"));
    const QStringList rows = text.split(QLatin1Char('\n'));

    for (const QString& row : rows) {
        const QString t = row.trimmed();
        if (startsCI(t, QLatin1String("#SERVICE"))) {
            FormatType = QStringLiteral("enigma");
            break;
        }
        if (startsCI(t, QLatin1String("#EXTINF"))) {
            FormatType = QStringLiteral("m3u");
            break;
        }
    }
    if (FormatType.isEmpty()) {
        wl(QStringLiteral(">CLIPBOARD CHECK COMPLETED<<"), true);
        wl(QStringLiteral("NO VALID FORMAT FOUND"));
        Errors.append(QStringLiteral("NO FORMAT"));
        return;
    }
    wl(QStringLiteral("BOUQUET FORMAT = \"") + FormatType + QLatin1Char('"'));
    if (FormatType == QLatin1String("enigma"))
        CheckTypeEnigma(rows);
    else
        CheckTypeM3U(rows);

    wl(QStringLiteral(">CLIPBOARD CHECK COMPLETED<<"), true);
    wl(QStringLiteral("ROW COUNT = ") + QString::number(rows.size()), true);
    wl(QStringLiteral("VALID SERVICE: ") + QString::number(ValidService));
    wl(QStringLiteral("SERVICES CREATED: ") + QString::number(ServiceCount()));
    wl(QStringLiteral("EXISTING SERVICES IGNORED: ") + QString::number(ExistingServices));
    wl(QStringLiteral("UNKNOWN ROWS IGNORED: ") + QString::number(ErrorCount()));
    if (!Errors.isEmpty())
        wl(QStringLiteral("---IGNORED ROWS: ") + Errors.join(QStringLiteral(", ")));
}

void IPTVClipboardClass::CheckTypeEnigma(const QStringList& rows) {
    int number = 0;
    for (const QString& row : rows) {
        ++number;
        const QString t = row.trimmed();
        wl(QStringLiteral("CHECKING ROW: ") + QString::number(number), true);
        wl(t);
        // Only the row's own prefix goes: a name may hold the same words.
        const QString candidate = startsCI(t, QLatin1String("#SERVICE ")) ? t.mid(9) : t;
        if (t.isEmpty()) {
            wl(QStringLiteral("ROW IS EMPTY => IGNORED"));
        } else if (startsCI(t, QLatin1String("#DESCRIPTION"))) {
            wl(QStringLiteral("DESCRIPTION ROW => PASSED "));
        } else if (startsCI(t, QLatin1String("#NAME "))) {
            wl(QStringLiteral("NAME ROW => PASSED"));
        } else if (!ServiceModul::isIPTV(candidate) && !isMarker(candidate)) {
            wl(QStringLiteral("----->ROW SEEMS TO BE NO ENIGMA SERVICE => IGNORED"));
            Errors.append(QString::number(number));
        } else {
            ++ValidService;
            if (AddService(candidate))
                wl(QStringLiteral("ADDED SERVICE: ") + ServiceName(ServiceCount() - 1));
            else
                wl(QStringLiteral("          >EXISTING SERVICE REMOVED"));
        }
    }
}

void IPTVClipboardClass::CheckTypeM3U(const QStringList& rows) {
    QString pending;
    for (const QString& row : rows) {
        // A row without a "$" cannot hold the prefix; the search for it costs more than the row.
        // Trimmed after the prefix is gone: the blanks that followed it are the row's ends then.
        const QString t = (row.contains(QLatin1Char('$')) ? withoutRtmpRawPrefix(row) : row).trimmed();
        if (t.isEmpty())
            continue;
        if (startsCI(t, QLatin1String("#EXTINF"))) {
            pending = m3uTitle(t);
            continue;
        }
        // Option and comment rows (#EXTVLCOPT, #EXTGRP, ...) between a title and its address
        // belong to the entry; they are never its address.
        if (pending.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        ++ValidService;
        const QString reference = QStringLiteral("4097:0:1:0:0:0:0:0:0:0:") + ConvertToURL(t) + QLatin1Char(':') + pending;
        if (AddService(reference))
            wl(QStringLiteral("ADDED SERVICE: ") + reference);
        else
            wl(QStringLiteral("          >EXISTING SERVICE REMOVED: ") + reference);
        pending.clear();
    }
}

QString IPTVClipboardClass::m3uTitle(const QString& row) {
    qsizetype comma = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted) {
            comma = i;
            break;
        }
    }
    QString title = comma < 0 ? row : row.mid(comma + 1);
    title.remove(QLatin1Char(';'));
    title = title.trimmed();
    title.replace(QLatin1Char(':'), QLatin1Char('-'));
    return title;
}

bool IPTVClipboardClass::AddService(const QString& reference) {
    if (isMarker(reference)) {
        Service.append(reference);
        return true;
    }
    if (!m_knownFilled) {
        m_knownFilled = true;
        if (myListBox)
            for (int i = 0; i < myListBox->rowCount(); ++i)
                m_known.insert(identity(myListBox->reference(i)));
        for (const QString& s : std::as_const(Service))
            m_known.insert(identity(s));
    }
    const QString id = identity(reference);
    if (m_known.contains(id)) {
        ++ExistingServices;
        return false;
    }
    m_known.insert(id);
    Service.append(reference);
    return true;
}

QString IPTVClipboardClass::identity(const QString& reference) {
    const qsizetype last = reference.lastIndexOf(QLatin1Char(':'));
    return (last < 0 ? reference : reference.left(last)).toCaseFolded();
}

QString IPTVClipboardClass::ServiceName(int index) const {
    const QString& s = Service.at(index);
    return s.mid(s.lastIndexOf(QLatin1Char(':')) + 1);
}

QString IPTVClipboardClass::ServiceType(int index) const {
    const QString type = fieldOf(Service.at(index), 3);
    if (type == QLatin1String("1"))
        return QStringLiteral("TV");
    if (type == QLatin1String("2"))
        return QStringLiteral("Radio");
    return QStringLiteral("UNKNOWN TYPE: ") + type;
}

void IPTVClipboardClass::ShowErrorLog() const {
    auto* w = new wEditFieldOnly;
    w->AddText(ErrorLog, QStringLiteral("IP-TV Log:"));
    w->EditField1->setSelStart(int(ErrorLog.size()));
    w->EditField1->ensureCursorVisible();
    w->show();
}

void IPTVClipboardClass::AddToListbox(IptvChannelList* list) const {
    if (!list)
        return;
    for (int i = 0; i < ServiceCount(); ++i)
        list->appendRow(ServiceName(i), Service.at(i));
}

void IPTVClipboardClass::initPut(IptvChannelList* list, const QString& format) {
    if (!list)
        return;
    bool any = false;
    for (int i = 0; i < list->rowCount() && !any; ++i)
        any = list->isSelected(i);
    if (!any)
        return;
    if (format.compare(QLatin1String("enigma"), Qt::CaseInsensitive) == 0)
        CreateEnigmaFormat(list);
    else if (format.compare(QLatin1String("m3u"), Qt::CaseInsensitive) == 0)
        CreateM3UFormat(list);
}

void IPTVClipboardClass::CreateEnigmaFormat(IptvChannelList* list) {
    QString text = QStringLiteral("#NAME ") + list->bouquetName() + QLatin1Char('\n');
    for (int i = 0; i < list->rowCount(); ++i) {
        if (!list->isSelected(i))
            continue;
        const QString reference = list->reference(i);
        if (!isExported(reference, QStringLiteral("enigma")))
            continue;
        text += QStringLiteral("#SERVICE ") + reference + QLatin1Char('\n');
        text += QStringLiteral("#DESCRIPTION ") + list->name(i) + QLatin1Char('\n');
    }
    text.chop(1);
    ChannelText = text;
    wl(text);
}

void IPTVClipboardClass::CreateM3UFormat(IptvChannelList* list) {
    QString text = QStringLiteral("#EXTM3U\n");
    for (int i = 0; i < list->rowCount(); ++i) {
        if (!list->isSelected(i))
            continue;
        const QString reference = list->reference(i);
        if (!isExported(reference, QStringLiteral("m3u")))
            continue;
        QString name = list->name(i);
        name.replace(QLatin1Char(','), QLatin1Char('.'));
        text += QStringLiteral("#EXTINF:-1,") + name + QLatin1Char('\n') + streamAddress(reference) + QLatin1Char('\n');
    }
    ChannelText = text;
    wl(text);
}

QString IPTVClipboardClass::ConvertToURL(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char(':'), QStringLiteral("%3A"));
}

QString IPTVClipboardClass::ConvertFromURL(const QString& text) {
    QString out = text;
    return out.replace(QStringLiteral("%3A"), QStringLiteral(":"), Qt::CaseInsensitive);
}

QString IPTVClipboardClass::streamAddress(const QString& reference) {
    qsizetype tenth = -1;
    for (int n = 0; n < 10; ++n) {
        tenth = reference.indexOf(QLatin1Char(':'), tenth + 1);
        if (tenth < 0)
            return QString();
    }
    const qsizetype last = reference.lastIndexOf(QLatin1Char(':'));
    if (last <= tenth)
        return QString();
    return ConvertFromURL(reference.mid(tenth + 1, last - tenth - 1));
}

bool IPTVClipboardClass::isMarker(const QString& reference) {
    return BouquetsModule::isMarker(reference);
}

bool IPTVClipboardClass::isExported(const QString& reference, const QString& format) {
    if (format.compare(QLatin1String("enigma"), Qt::CaseInsensitive) == 0)
        return ServiceModul::isIPTV(reference) || isMarker(reference);
    if (format.compare(QLatin1String("m3u"), Qt::CaseInsensitive) == 0)
        return ServiceModul::isIPTV(reference) && !isMarker(reference);
    return true;
}
