// Enigma2 web-interface answers through the tag parser: the first byte picks the request whose
// answer the rest of the input is.
#include "ReceiverFuzz.h"

#include "receiver/Bouquet.h"
#include "receiver/AudioTracksClass.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxControl.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/DreamboxTimers.h"
#include "receiver/EpgClass.h"
#include "receiver/MoviesClass.h"
#include "receiver/SatFinderClass.h"
#include "receiver/TimerClass.h"
#include "receiver/TunerClass.h"

using Fuzz::touch;

FUZZ_TARGET(e2_answers) {
    if (size == 0)
        return 0;
    // Twelve requests, 0 to 11: a first byte of 65 gives 65 % 12 = 5, the TV bouquets and their
    // channels.
    const int kind = data[0] % 12;
    const QByteArray answer(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    Fuzz::answerEverythingWith(answer, "enigma2");
    // For the cases that hand the answer straight to a reader (0, 1 and the tuner part of 10); the
    // others get the raw bytes through the answer source.
    const QString text = QString::fromUtf8(answer);
    switch (kind) {
    case 0:
        touch(Dreambox::readEpgAnswer(text, Dreambox::EpgCleanup::AsSent));
        break;
    // The same reader as case 0 with the other cleanup, so the event getters also run on texts
    // treated that way.
    case 1:
        touch(Dreambox::readEpgAnswer(text, Dreambox::EpgCleanup::LineBreaks));
        break;
    case 2: {
        EpgList list;
        Dreambox::getEpgNowNext(list, QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"x\" ORDER BY bouquet"));
        touch(list);
        break;
    }
    case 3:
        touch(Dreambox::getTimerListE2());
        break;
    case 4: {
        MovieList list;
        Dreambox::getMovieListE2(list, QStringLiteral("/hdd/movie/"));
        break;
    }
    case 5:
        Dreambox::getUserTvBouquestE2();
        // Takes the bouquet list left by the call above, so what the input made of the bouquets
        // shapes these requests too.
        Dreambox::getChannelFromBouquet(Dreambox::state().UserTvBouquet);
        break;
    case 6: {
        Bouquet b;
        Dreambox::GetCurrentSubChannelsE2(b);
        break;
    }
    case 7:
        touch(Dreambox::GetPlayableServices(QStringLiteral("1:0:1:1:1:1:C00000:0:0:0:")));
        break;
    case 8:
        Dreambox::getAudioTracksE2();
        break;
    case 9:
        Dreambox::setCurrentValues();
        break;
    case 10:
        Dreambox::getSatFinderE2();
        // The tuner reader gets the same text directly, and its result is tested before use
        // because it can be empty.
        if (const auto tuners = Dreambox::GetTuner(text))
            tuners->Count();
        break;
    // Three readers in turn, each given the same bytes, so an answer shaped for one also reaches
    // the other two.
    case 11: {
        QStringList locations;
        Dreambox::GetMovieLocations(locations);
        Dreambox::GetCurrentMovieLocation();
        Dreambox::HardDriveInfo();
        break;
    }
    }
    Dreambox::setAnswerSource({});
    return 0;
}
