// One user bouquet file: read, written, read again; read as well with a blank first line (of
// blanks and tabs, or of Unicode blanks) and with more byte-order marks in front, which change
// nothing.
#include "ChannelFuzz.h"

#include "channels/SetFileForm.h"

namespace {

QStringList entriesOf(const Bouquet& bouquet) {
    QStringList out{bouquet.Name};
    for (const auto& entry : bouquet.Channels)
        out << entry->Service + QLatin1Char('=') + entry->Name;
    return out;
}

// The file with a blank first line in front of its own, in its own line ends, after the marks
// and backspaces that come before its first line (one of blanks and tabs, one of U+00A0 and
// U+3000); and the file with two more marks in front.
QList<QByteArray> sameBouquetFiles(const QByteArray& file) {
    qsizetype start = 0;
    for (;;) {
        if (file.mid(start).startsWith(SetFileForm::bom()))
            start += SetFileForm::bom().size();
        else if (start < file.size() && file.at(start) == '\b')
            ++start;
        else
            break;
    }
    QByteArray plain = file;
    plain.removeIf([](char c) { return c == '\b'; });
    const SetFileForm::LineEnd end = SetFileForm::lineEndOf(plain);
    const QByteArray lineEnd = end == SetFileForm::LineEnd::CRLF ? "\r\n" : end == SetFileForm::LineEnd::CR ? "\r" : "\n";
    return {file.left(start) + " \t" + lineEnd + file.mid(start),
            file.left(start) + "\xC2\xA0\xE3\x80\x80" + lineEnd + file.mid(start),
            SetFileForm::bom() + SetFileForm::bom() + file};
}

} // namespace

FUZZ_TARGET(userbouquet) {
    const bool radio = size > 0 && (data[0] & 2);
    Fuzz::freshModel(data, size);
    const QString folder = Fuzz::scratchFolder();
    const QString name = radio ? QStringLiteral("userbouquet.x.radio") : QStringLiteral("userbouquet.x.tv");
    Fuzz::writeFile(folder + QLatin1Char('/') + name, Fuzz::bytes(data, size));
    auto bouquet = std::make_shared<Bouquet>();
    if (!BouquetsModule::GetNameAndChannelsFromBouquetFile(folder + QLatin1Char('/') + name, *bouquet))
        return 0;
    for (const QByteArray& same : sameBouquetFiles(Fuzz::bytes(data, size))) {
        Fuzz::writeFile(folder + QLatin1Char('/') + name, same);
        Bouquet again;
        again.Service = bouquet->Service;
        FUZZ_CHECK(BouquetsModule::GetNameAndChannelsFromBouquetFile(folder + QLatin1Char('/') + name, again),
                   QString::fromLatin1(same.toHex()));
        FUZZ_CHECK(entriesOf(again) == entriesOf(*bouquet), QString::fromLatin1(same.toHex()));
    }
    for (const auto& entry : bouquet->Channels) {
        entry->isRenamed();
        entry->RenamedServiseReverence();
        BouquetsModule::CleanedServiceReference(entry->Service);
        ServiceModul::isIPTV(entry->Service);
        ServiceModul::isSubChannel(entry->Service);
    }
    bouquet->ChannelCount();
    bouquet->Service = Dreambox::isEnigma1()
                           ? QStringLiteral("4097:7:0:1:0:0:0:0:0:0:/var/tuxbox/config/enigma/") + name
                           : QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"") + name +
                                 QStringLiteral("\" ORDER BY bouquet");
    (radio ? Dreambox::state().UserRadioBouquet : Dreambox::state().UserTvBouquet) = {bouquet};
    Fuzz::saveAndReadBack([](const QString& out) {
        if (Dreambox::isEnigma1()) {
            BouquetsModule::OpenEplTvRadioFile(out, QStringLiteral("tv"));
            BouquetsModule::OpenEplTvRadioFile(out, QStringLiteral("radio"));
        } else {
            BouquetsModule::OpenBouqetsTvRadioFile(out, QStringLiteral("tv"));
            BouquetsModule::OpenBouqetsTvRadioFile(out, QStringLiteral("radio"));
        }
    });
    return 0;
}
