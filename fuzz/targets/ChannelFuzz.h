#pragma once
// What the channel-database targets share: a fresh model for every input, the generation
// chosen by the input's first byte, and the model's parts compared after a save.
#include "../FuzzTarget.h"

#include "channels/BouquetsModule.h"
#include "core/ChannelFiles.h"
#include "channels/ServiceModul.h"
#include "receiver/Dreambox.h"

namespace Fuzz {

// Empties the channel model and picks Enigma1 for an odd first byte; data then skips it.
inline void freshModel(const uint8_t*& data, size_t& size) {
    ServiceModul::reset();
    BouquetsModule::reset();
    Dreambox::reset();
    Dreambox::state().BoxOS = size > 0 && (data[0] & 1) ? QStringLiteral("enigma1") : QStringLiteral("enigma2");
    if (size > 0) {
        ++data;
        --size;
    }
}

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A bouquet list as "name|entries" lines, entries as "service=name" (names only where the
// file keeps them: TV bouquets describe markers, renamed and IPTV entries, radio bouquets
// markers only).
inline QStringList describe(const BouquetList& list, bool tv = true) {
    QStringList out;
    for (const auto& bouquet : list) {
        QString line = bouquet->Name + QLatin1Char('|');
        for (const auto& entry : bouquet->Channels) {
            const bool described = tv ? entry->isMarkerOrRenamed() : entry->isMarker();
            line += entry->Service + QLatin1Char('=') + (described ? entry->Name : QString()) + QLatin1Char(';');
        }
        out << line;
    }
    return out;
}

inline QStringList describeBoth() {
    return describe(Dreambox::state().UserTvBouquet, true) + QStringList{QStringLiteral("--")} +
           describe(Dreambox::state().UserRadioBouquet, false);
}

// Saves the user bouquets (files and lists of the generation) into a new folder and reads
// them back through read; the lists must come back as they were. Enigma1 files drop the
// rename part of references, so there the second save is compared with the first.
template <class Read> void saveAndReadBack(Read read) {
    const bool e1 = Dreambox::isEnigma1();
    QStringList before = describeBoth();
    for (int round = 0; round < (e1 ? 2 : 1); ++round) {
        const QString out = scratchFolder(QStringLiteral("saved"));
        FUZZ_CHECK(BouquetsModule::CreateUserbouquetFiles(out));
        FUZZ_CHECK(e1 ? BouquetsModule::CreateTv_Radio_Epl(out) : BouquetsModule::CreateBouquets_tv_radio(out));
        Dreambox::state().UserTvBouquet.clear();
        Dreambox::state().UserRadioBouquet.clear();
        read(out);
        FUZZ_CHECK(BouquetsModule::state().ReadError.isEmpty(), BouquetsModule::state().ReadError);
        const QStringList after = describeBoth();
        if (e1 && round == 0) {
            before = after;
            continue;
        }
        FUZZ_CHECK(after == before, before.join(QLatin1Char('\n')) + QLatin1String("\n->\n") +
                                        after.join(QLatin1Char('\n')));
    }
}

} // namespace Fuzz
