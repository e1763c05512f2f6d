/*
 * Builds pop-up menus from the user bouquets in Dreambox::state() and hands the picked entry to a
 * callback, besides small helpers for service references and picons. The two channel menus go
 * through channelMenu(), which has withLoadedUserBouquets() fill empty lists on the receiver queue
 * before it builds a QMenu and gives it to popUp(). The bouquet menu goes straight to popUp() with
 * the lists as they are. Items that can be picked carry their reference in data() and their name
 * in the "plainName" property, from which popUp() makes the answer.
 */
#include "channels/GlobalsChannels.h"

#include "receiver/Bouquet.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "platform/sys/Keyboard.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/GlobalsPicons.h"
#include "receiver/ReceiverQueue.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace Globals {

namespace {
using BouquetList = QList<std::shared_ptr<Bouquet>>;

// Qt takes a single "&" in a menu text as the mark of a shortcut letter. "News & Talk" becomes
// "News && Talk", which the menu shows with one "&".
QString menuText(const QString& name) {
    QString s = name;
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void addChannels(QMenu* menu, const std::shared_ptr<Bouquet>& bouquet) {
    for (const auto& entry : bouquet->Channels) {
        if (!entry)
            continue;
        QAction* a = menu->addAction(menuText(entry->Name));
        a->setData(entry->Service);
        // Kept apart from the item's text, whose ampersands are doubled: read back from there, the
        // name would be "News && Talk".
        a->setProperty("plainName", entry->Name);
        if (entry->isMarker()) {
            // A marker shows in its place in the list, but a disabled item cannot be triggered and
            // so is never the choice.
            a->setEnabled(false);
            a->setIcon(QIcon(PaperClipPic()));
        }
    }
}

void addBouquetsWithChannels(QMenu* menu, const BouquetList& list) {
    for (const auto& b : list) {
        if (!b)
            continue;
        addChannels(menu->addMenu(menuText(b->Name)), b);
    }
}

// Pops the menu up at the mouse and returns at once; done gets the choice (nothing when the
// menu is dismissed) once the menu has closed.
void popUp(QMenu* menu, ChannelChoice done) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Shared by both handlers and the timer, since the menu may already be deleted when the answer
    // is given.
    auto chosen = std::make_shared<std::optional<ChannelClass>>();
    // Items of submenus are reported by the top menu too.
    QObject::connect(menu, &QMenu::triggered, menu, [chosen](QAction* a) {
        ChannelClass c;
        c.ServiceRef = a->data().toString();
        c.Name = a->property("plainName").toString();
        *chosen = c;
    });
    // The chosen item is triggered after the menu has begun to hide: answer after both.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(menu, &QMenu::aboutToHide, menu, [chosen, answered, done = std::move(done)] {
        // Only the first hide posts an answer, so done runs at most once for a menu.
        if (std::exchange(*answered, true))
            return;
        // Bound to the application and not to the menu: a timer whose context object is deleted
        // never fires, and the answer would be lost.
        QTimer::singleShot(0, QCoreApplication::instance(), [chosen, done] {
            if (done)
                done(*chosen);
        });
    });
    menu->popup(QCursor::pos());
}

// False also for a plain QCoreApplication or none at all, where a QMenu could not be made.
bool haveGui() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The user bouquets are loaded first; with prepare (or without a screen) nothing more happens.
void channelMenu(QObject* context, bool prepare, std::function<void(QMenu&)> fill, ChannelChoice done) {
    withLoadedUserBouquets(context, [prepare, fill = std::move(fill), done = std::move(done)] {
        CloseInfoWindow();
        if (prepare || !haveGui()) {
            if (done)
                done(std::nullopt);
            return;
        }
        auto* menu = new QMenu;
        fill(*menu);
        popUp(menu, done);
    });
}
} // namespace

// Each list is tested on its own: with TV filled and radio empty, only radio is fetched. A list
// that is still empty after a load is asked for again by the next call.
int withLoadedUserBouquets(QObject* context, std::function<void()> then) {
    const bool tv = Dreambox::state().UserTvBouquet.isEmpty();
    const bool radio = Dreambox::state().UserRadioBouquet.isEmpty();
    if (!tv && !radio) {
        then();
        return 0;
    }
    // Taken before the job is posted, as both the watch handed to the delivery and the caller need
    // the number.
    const int progress = DeliveryWatch::takeProgress();
    ReceiverQueue::post(
        context,
        [tv, radio] {
            if (tv)
                Dreambox::getUserTvBouquets();
            if (radio)
                Dreambox::getUserRadioBouquets();
            // Returned by value, as a lambda's deduced return type drops a reference: the delivery
            // gets a copy of the lists.
            return Dreambox::state();
        },
        // The load shows its progress in the info window; then closes it. A load dropped by a
        // receiver switch (or with its pane gone) never calls then, so the drop closes it instead,
        // unless a later job has put up its own.
        [then, watch = DeliveryWatch::closesOwnProgress(progress)](const Dreambox::State& s) {
            watch->delivered();
            // Only what was missing: lists loaded meanwhile stay.
            Dreambox::State& d = Dreambox::state();
            if (d.UserTvBouquet.isEmpty())
                d.UserTvBouquet = s.UserTvBouquet;
            if (d.UserRadioBouquet.isEmpty())
                d.UserRadioBouquet = s.UserRadioBouquet;
            // Last, so that then finds the merged lists in Dreambox::state().
            then();
        });
    return progress;
}

void getChannelFromPopupMenu(QObject* context, bool prepare, ChannelChoice done) {
    // Read at the call, not when the menu is filled: a load may come between, and the user may
    // have let go of the key by then.
    const bool radio = Keyboard::shiftKey();
    channelMenu(
        context, prepare,
        [radio](QMenu& menu) {
            addBouquetsWithChannels(&menu, radio ? Dreambox::state().UserRadioBouquet
                                                 : Dreambox::state().UserTvBouquet);
        },
        std::move(done));
}

void GetUserBouquetChannelFromContextMenu(QObject* context, bool prepare, ChannelChoice done) {
    channelMenu(
        context, prepare,
        [](QMenu& menu) {
            addBouquetsWithChannels(menu.addMenu(QStringLiteral("TV")), Dreambox::state().UserTvBouquet);
            addBouquetsWithChannels(menu.addMenu(QStringLiteral("Radio")),
                                    Dreambox::state().UserRadioBouquet);
        },
        std::move(done));
}

void GetBouquetFromContextMenu(ChannelChoice done) {
    // Without a screen done is answered before this returns, unlike the answer of a menu.
    if (!haveGui()) {
        if (done)
            done(std::nullopt);
        return;
    }
    auto* menu = new QMenu;
    auto addList = [](QMenu* sub, const BouquetList& list) {
        for (const auto& b : list) {
            if (!b)
                continue;
            QAction* a = sub->addAction(menuText(b->Name));
            // The bouquet's reference and name travel as a channel's do, so the ChannelClass that
            // done gets describes a bouquet here.
            a->setData(b->Service);
            a->setProperty("plainName", b->Name);
        }
    };
    addList(menu->addMenu(QStringLiteral("TV")), Dreambox::state().UserTvBouquet);
    addList(menu->addMenu(QStringLiteral("Radio")), Dreambox::state().UserRadioBouquet);
    popUp(menu, std::move(done));
}

// "1:134:1:0" gives true and "1:0:19:0" false. The count comes first, so that a text without a
// second field is never asked for one.
bool isAlternative(const QString& serviceReference) {
    return CountFields(serviceReference, QStringLiteral(":")) >= 2 &&
           NthField(serviceReference, QStringLiteral(":"), 2) == QLatin1String("134");
}

// The caller waits while the file is read. A reference with "Alternatives.News.tv" in quotes reads
// alternatives.news.tv, and a second line "#SERVICE 1:0:19:2b66" there gives "1:0:19:2B66".
QString GetFirstServiceRefFromAlternatives(const QString& serviceReference) {
    const QString name =
        BouquetsModule::GetEmbeddedString(serviceReference, QStringLiteral("\""), QStringLiteral("\""))
            .toLower();
    // The name comes from a reference: it must stay a file of /etc/enigma2.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QStringLiteral("..")))
        return QString();
    const Dreambox::FileText file = Dreambox::getFile(QStringLiteral("/etc/enigma2/") + name);
    if (!file.ok())
        return QString();
    const QStringList lines = file.text.split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return QString();
    // Only the second line counts, whatever follows it. Trimming also takes off the carriage
    // return of a file with CRLF line ends.
    return Remove(lines.at(1), QStringLiteral("#SERVICE")).trimmed().toUpper();
}

bool UseSatXml() {
    return detail::controlBool(QStringLiteral("cbSatellitesXML"), true);
}

QString PiconFileToServiceName(const QString& file) {
    return ServiceModul::getChannelNameFromService(PiconFileToServiceReference(file));
}

// Does nothing while the picon window is closed or no editor has set the hook, so a caller need
// not test either.
void showPicon(const QString& serviceReference, const QString& name, const DbService*) {
    if (!state().PiconWindowIsOpen || !hooks().piconEditorInit)
        return;
    hooks().piconEditorInit(BouquetsModule::CleanedServiceReference(serviceReference), name);
}

} // namespace Globals
