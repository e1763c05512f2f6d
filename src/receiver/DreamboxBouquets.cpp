// User bouquets, channels, sub-channels, playable services, parental lists and tuners.
#include "receiver/DreamboxBouquets.h"

#include "receiver/Bouquet.h"
#include "receiver/TunerClass.h"
#include "core/ChannelFiles.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsParse.h"
#include "receiver/GlobalsPicons.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "receiver/DreamboxDetail.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QRegularExpression>

namespace Dreambox {

namespace {

using BouquetList = QList<std::shared_ptr<Bouquet>>;

const char* kTvBouquets = "/web/"
                          "getservices?sRef=1:7:2:0:0:0:0:0:0:0:(type%20==%201)FROM%20BOUQUET%20%22bouquets."
                          "tv%22%20ORDER%20BY%20bouquet";
const char* kRadioBouquets =
    "/web/getservices?sRef=1:7:2:0:0:0:0:0:0:0:(type%20==%202)FROM%20BOUQUET%20%22bouquets."
    "radio%22%20ORDER%20BY%20bouquet";

// Reference and name pairs of a service list answer.
BouquetList readServiceList(const QString& answer) {
    BouquetList out;
    Globals::TagParser p(answer);
    while (p.NextRecord(QStringLiteral("e2service"))) {
        const QString ref = p.Text("e2servicereference");
        const QString name = p.Text("e2servicename");
        if (ref == notFound())
            continue;
        auto b = std::make_shared<Bouquet>();
        b->Name = name;
        b->Service = ref;
        out << b;
    }
    return out;
}

// A progress text of the fetch: the desktop's own (infoOwner 0) through the hook; a fetch for
// other work only where the info window shows nothing of the desktop's.
void showProgress(const QString& text, quint64 infoOwner) {
    if (infoOwner == 0) {
        guiShowInfo(text);
        return;
    }
    onGuiThread([text, infoOwner] { Globals::ShowInfoAside(text, infoOwner); });
}

void readBouquetsE2(BouquetList& list, const QString& firstInfo, const char* request,
                    const QString& secondInfo, quint64 infoOwner) {
    list.clear();
    showProgress(firstInfo, infoOwner);
    list = readServiceList(getUrlTextFromBox(QString::fromLatin1(request), 60));
    showProgress(secondInfo, infoOwner);
    getChannelFromBouquet(list);
}

bool isBouquetLine(const QString& line) {
    return line.startsWith("4097:7:0:");
}

void readBouquetsE1(BouquetList& list, const QString& info, const QString& request, quint64 infoOwner) {
    list.clear();
    showProgress(info, infoOwner);
    const QStringList lines = getUrlTextFromBox(request, 60).split('\n');
    if (lines.isEmpty() || !isBouquetLine(lines.first()))
        return;
    auto open = [&](const QString& line) {
        auto b = std::make_shared<Bouquet>();
        const QStringList f = e1ListFields(line);
        b->Service = f.value(0);
        b->Name = Globals::ClearAmp(f.value(1));
        return b;
    };
    std::shared_ptr<Bouquet> current = open(lines.first());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const bool last = i == lines.size() - 1;
        if (isBouquetLine(line) || last) {
            if (current)
                list << current;
            current = isBouquetLine(line) && !last ? open(line) : nullptr;
            continue;
        }
        const QStringList f = e1ListFields(line);
        auto c = std::make_shared<Bouquet>();
        c->Service = f.value(0);
        c->Name = Globals::ClearAmp(f.value(1));
        c->Provider = f.value(2);
        c->SatPosition = f.value(3);
        if (current)
            current->Channels << c;
    }
}

void tvBouquetsE2(quint64 infoOwner) {
    readBouquetsE2(state().UserTvBouquet, LanguageConstants::kGettingTvBouquets(), kTvBouquets,
                   LanguageConstants::kGettingBouquetChannels() + LanguageConstants::kTV(), infoOwner);
}

void radioBouquetsE2(quint64 infoOwner) {
    readBouquetsE2(state().UserRadioBouquet, LanguageConstants::kGettingRadioBouquets(), kRadioBouquets,
                   LanguageConstants::kGettingBouquetChannels() + LanguageConstants::kRadio(), infoOwner);
}

void tvBouquetsE1(quint64 infoOwner) {
    readBouquetsE1(state().UserTvBouquet, LanguageConstants::kGettingTvBouquets(),
                   "/cgi-bin/getServices?ref=4097:7:0:6:0:0:0:0:0:0:&listContent=true", infoOwner);
}

void radioBouquetsE1(quint64 infoOwner) {
    readBouquetsE1(state().UserRadioBouquet, LanguageConstants::kGettingRadioBouquets(),
                   "/cgi-bin/getServices?ref=4097:7:0:4:0:0:0:0:0:0:&listContent=true", infoOwner);
}

} // namespace

// The ";"-separated fields of an Enigma1 list line; the ";" that ends an entity such as
// "&amp;" belongs to the field.
QStringList e1ListFields(const QString& line) {
    static const QRegularExpression entity(QStringLiteral("^&(#?[A-Za-z0-9]+);"));
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == '&') {
            const auto m = entity.match(QStringView(line).mid(i));
            if (m.hasMatch()) {
                field += m.captured(0);
                i += m.capturedLength() - 1;
                continue;
            }
        }
        if (ch == ';') {
            fields << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    fields << field;
    return fields;
}

void getUserTvBouquets() {
    return forGeneration(getUserTvBouquestE1, getUserTvBouquestE2);
}

void getUserRadioBouquets() {
    return forGeneration(getUserRadioBouquestE1, getUserRadioBouquestE2);
}

void getUserBouquets(bool radio, quint64 infoOwner) {
    if (isEnigma1()) {
        if (radio)
            radioBouquetsE1(infoOwner);
        else
            tvBouquetsE1(infoOwner);
    } else if (isEnigma2()) {
        if (radio)
            radioBouquetsE2(infoOwner);
        else
            tvBouquetsE2(infoOwner);
    }
}

void getUserTvBouquestE2() {
    tvBouquetsE2(0);
}

void getUserRadioBouquestE2() {
    radioBouquetsE2(0);
}

void getUserTvBouquestE1() {
    tvBouquetsE1(0);
}

void getUserRadioBouquestE1() {
    radioBouquetsE1(0);
}

void getChannelFromBouquet(const QList<std::shared_ptr<Bouquet>>& bouquets) {
    for (const auto& b : bouquets) {
        if (!b)
            continue;
        b->Channels << readServiceList(
            getUrlTextFromBox("/web/getservices?sRef=" + QueryValue(b->Service), 60));
    }
}

void GetCurrentSubChannels(Bouquet& bouquet) {
    if (isEnigma2())
        GetCurrentSubChannelsE2(bouquet);
    else if (isEnigma1())
        GetCurrentSubChannelsE1(bouquet);
}

void GetCurrentSubChannelsE2(Bouquet& bouquet) {
    Globals::TagParser p(getUrlTextFromBox("/web/subservices", 60));
    while (p.NextRecord(QStringLiteral("e2service"))) {
        const QString ref = p.Text("e2servicereference");
        const QString name = p.Text("e2servicename");
        if (ref == notFound())
            continue;
        auto c = std::make_shared<Bouquet>();
        c->Service = ref;
        c->Name = withoutDvbControls(name);
        bouquet.Channels << c;
    }
    if (bouquet.Channels.size() == 1)
        bouquet.Channels.clear();
}

void GetCurrentSubChannelsE1(Bouquet& bouquet) {
    const QString page = QString::fromLatin1(getBytesFromBox("/cgi-bin/videoChannels", 60));
    const QStringList pieces = page.split("/option><option");
    if (pieces.size() < 2)
        return;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces[i];
        // The first piece carries the page up to its first option; read from the option on,
        // or the page's own tags and attributes are taken for the first sub-channel.
        if (i == 0) {
            const qsizetype option = piece.lastIndexOf("<option", -1, Qt::CaseInsensitive);
            if (option >= 0)
                piece = piece.mid(option);
        }
        auto c = std::make_shared<Bouquet>();
        const qsizetype q1 = piece.indexOf('"');
        const qsizetype q2 = q1 < 0 ? -1 : piece.indexOf('"', q1 + 1);
        c->Service = q2 < 0 ? QString() : piece.mid(q1 + 1, q2 - q1 - 1);
        const qsizetype gt = piece.indexOf('>');
        const qsizetype lt = gt < 0 ? -1 : piece.indexOf('<', gt + 1);
        c->Name = withoutDvbControls(
            Globals::ClearAmp(gt < 0 ? QString() : piece.mid(gt + 1, lt < 0 ? -1 : lt - gt - 1)));
        c->isSelected = piece.contains("selected value=");
        bouquet.Channels << c;
    }
}

bool RestartChosenAfterUpload() {
    return Globals::state().ReloadEnigmaAfterSettingsUpload && hooks().uploadChoice &&
           hooks().uploadChoice() == QLatin1String("2");
}

bool ReloadUserBouquets() {
    if (isEnigma1()) {
        if (getUrlTextFromBox("/cgi-bin/reloadSettings", 600).compare("+ok", Qt::CaseInsensitive) != 0)
            return false;
        return getUrlTextFromBox("/cgi-bin/reloadUserBouquets", 600).compare("+ok", Qt::CaseInsensitive) == 0;
    }
    if (isEnigma2()) {
        const QString answer = getUrlTextFromBox("/web/servicelistreload?mode=0", 600);
        return Globals::ParseKey("e2statetext", answer)
                   .trimmed()
                   .compare("reloaded both", Qt::CaseInsensitive) == 0;
    }
    return false;
}

EpgList GetPlayableServices(const QString& reference) {
    EpgList out;
    if (isEnigma1())
        return out;
    Globals::TagParser p(getUrlTextFromBox("/web/servicelistplayable?sRef=" + QueryValue(reference), 60));
    while (p.NextRecord(QStringLiteral("e2serviceplayable"))) {
        const QString ref = p.Text("e2servicereference");
        const QString playable = p.ParseKey("e2isplayable");
        if (ref == notFound())
            continue;
        auto e = std::make_shared<EpgClass>();
        e->Service = ref;
        e->isPlayble = isTrueText(playable);
        out << e;
    }
    return out;
}

void doSetPlayableFlag(const QString& reference, EpgList& events) {
    const EpgList playable = GetPlayableServices(reference);
    if (playable.size() != events.size())
        return;
    for (qsizetype i = 0; i < events.size(); ++i)
        if (events[i])
            events[i]->isPlayble = playable[i]->isPlayble;
}

namespace {

// A parental list as opening a settings folder reads it: without the file's own byte-order
// mark and with every other byte kept, a second mark included (which a save writes back).
QString listFileText(const QString& path) {
    QByteArray bytes = getBytesFromBox("/file?file=" + path, 60);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return ChannelFiles::decode(bytes);
}

} // namespace

void SetParentalStatus() {
    State& s = state();
    const QString settings = getUrlTextFromBox("/file?file=/etc/enigma2/settings", 60);
    s.ParentalLockIsActiv =
        settings.contains("config.ParentalControl.configured=true", Qt::CaseInsensitive) &&
        settings.contains("config.ParentalControl.servicepinactive=true", Qt::CaseInsensitive);
    s.ParentalUseWhitelist = settings.contains("config.ParentalControl.type=whitelist", Qt::CaseInsensitive);
    s.ParentalWhitelist = listFileText("/etc/enigma2/whitelist");
    s.ParentalBlacklist = listFileText("/etc/enigma2/blacklist");
}

QString ParentalBlackOrWhiteList() {
    const State& s = state();
    return s.ParentalUseWhitelist ? s.ParentalWhitelist : s.ParentalBlacklist;
}

std::shared_ptr<TunerClass> GetTuner(const QString& about) {
    if (isEnigma1())
        return nullptr;
    auto tuners = std::make_shared<TunerClass>();
    Globals::TagParser p(Globals::ParseKey("e2tunerinfo", about));
    for (;;) {
        const QString name = p.Text("name");
        if (name == notFound())
            break;
        tuners->AddTuner(name, p.Text("type"));
    }
    return tuners;
}

QImage CurrentChannelIcon(const QString& reference) {
    const QString ref = reference.isEmpty() ? state().CurrenteServiceReference : reference;
    if (ref.isEmpty())
        return {};
    const QString folder = Globals::getPiconFolder();
    if (!folder.isEmpty()) {
        const QString file = Globals::getPiconFile(ref, folder, false);
        return file.isEmpty() ? QImage() : Globals::OpenPictureWithAlpha(file);
    }
    QImage picture(100, 60, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter g(&picture);
    QPen pen(Qt::black);
    pen.setWidth(2);
    g.setPen(pen);
    g.drawRect(QRect(1, 1, picture.width() - 2, picture.height() - 2));
    QFont font("Helvetica");
    font.setBold(true);
    g.setFont(font);
    // The name wraps within 95 pixels, its first baseline at y 20.
    const int ascent = g.fontMetrics().ascent();
    g.drawText(QRect(6, 20 - ascent, 95, picture.height()), Qt::TextWordWrap, state().CurrentServiceName);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        g.drawPixmap(35, 25, icon.pixmap(32, 32));
    return picture;
}

} // namespace Dreambox
