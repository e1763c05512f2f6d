// The parental-lock controls and the picon and IP-TV buttons.
#include "bouquets/wBouquets.h"

#include <QMenu>
#include <QScreen>

#include "bouquets/RowTags.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Popup.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "ui/DropOnRowListbox.h"

namespace L = LanguageConstants;

namespace {

QString& parentalListText() {
    Dreambox::State& d = Dreambox::state();
    return d.ParentalUseWhitelist ? d.ParentalWhitelist : d.ParentalBlacklist;
}

QStringList parentalLines() {
    QStringList lines;
    for (const QString& line : parentalListText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// The reference under which a bouquet stands in the parental lists.
QString bouquetListReference(const Bouquet& b) {
    QString ref = b.Service;
    if (ref.size() > 2)
        ref[2] = QLatin1Char('0');
    return ref;
}

} // namespace

// ---- the list texts: one reference per line, whole lines compared ignoring case ----

bool wBouquets::ChannelIsInBlackOrWhiteList(const QString& reference) const {
    for (const QString& line : parentalLines())
        if (line.compare(reference.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void wBouquets::AddRemoveFromBlackWhiteList(const QString& reference, bool remove) {
    QStringList lines = parentalLines();
    const QString ref = reference.trimmed();
    if (remove) {
        lines.removeIf([&ref](const QString& line) { return line.compare(ref, Qt::CaseInsensitive) == 0; });
    } else if (!ChannelIsInBlackOrWhiteList(ref)) {
        lines << ref;
    }
    parentalListText() = lines.join(QLatin1Char('\n'));
}

bool wBouquets::ChannelIsInLockedBouquets(const QString& reference) const {
    for (const auto& b : Dreambox::state().LockedBouquets)
        for (const auto& e : b->Channels)
            if (e->Service.compare(reference, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void wBouquets::AddRemoveLockedBouquet(const std::shared_ptr<Bouquet>& bouquet) {
    BouquetList& locked = Dreambox::state().LockedBouquets;
    if (bouquet->isLocked) {
        locked.append(bouquet);
        AddRemoveFromBlackWhiteList(bouquetListReference(*bouquet), false);
        return;
    }
    for (qsizetype i = 0; i < locked.size(); ++i) {
        if (locked.at(i)->Service.compare(bouquet->Service, Qt::CaseInsensitive) == 0) {
            locked.removeAt(i);
            break;
        }
    }
    AddRemoveFromBlackWhiteList(bouquetListReference(*bouquet), true);
}

QPixmap wBouquets::getChannelLockedPicture(const QString& reference) const {
    const bool listed = ChannelIsInLockedBouquets(reference) || ChannelIsInBlackOrWhiteList(reference);
    if (Dreambox::state().ParentalUseWhitelist)
        return listed ? ::DonePic() : ::LockedPic();
    return listed ? ::LockedPic() : ::DonePic();
}

void wBouquets::GetParentalStatus2() {
    bbServiceLock->setEnabled(Dreambox::state().ParentalLockIsActiv);
    bbServiceLock->setIcon(Dreambox::state().ParentalUseWhitelist ? ::DonePic()
                                                                   : ::LockedPic());
}

// ---- the lock button and its menu ----

void wBouquets::bbServiceLock_Action() {
    DropOnRowListbox* list = LastUsedListBox;
    if (!list || list->ListIndex() < 0)
        return;
    if (list == lbUserBouquet) {
        const int index = lbUserBouquet->ListIndex();
        for (int i = 0; i < lbUserBouquet->ListCount(); ++i) {
            if (!lbUserBouquet->Selected(i))
                continue;
            if (const auto b = bouquetAt(i)) {
                b->isLocked = !b->isLocked;
                AddRemoveLockedBouquet(b);
            }
        }
        listShownMode();
        lbUserBouquet->setListIndex(index);
        // The lists travel with the settings: a lock is an edit of them.
        SetHasChanged(true);
        return;
    }
    if (list == lbUserChannels) {
        const int bouquetRow = lbUserBouquet->ListIndex();
        const int channelRow = lbUserChannels->ListIndex();
        const auto bouquet = bouquetAt(bouquetRow);
        if (bouquet && bouquet->isLocked) {
            Beep::beep();
            return;
        }
        for (int i = 0; i < lbUserChannels->ListCount(); ++i) {
            if (!lbUserChannels->Selected(i))
                continue;
            const QString ref = entryReference(i);
            if (isMarker(ref) || ChannelIsInLockedBouquets(ref))
                continue;
            AddRemoveFromBlackWhiteList(ref, ChannelIsInBlackOrWhiteList(ref));
        }
        assignListIndex(lbUserBouquet, bouquetRow);
        lbUserChannels->setListIndex(channelRow);
        SetHasChanged(true);
    }
}

bool wBouquets::cServiceLock_MouseDown(int, int) {
    if (!Mouse::IsContextualClick()) {
        if (bbServiceLock->isEnabled())
            bbServiceLock->click();
        return true;
    }
    if (ServiceModul::state().myServices.isEmpty() || Dreambox::isEnigma1())
        return true;
    Dreambox::State& d = Dreambox::state();
    const bool active = d.ParentalLockIsActiv;
    QMenu menu;
    QMenu* use = menu.addMenu(L::kUseParentalControl());
    QAction* black = use->addAction(::LockedPic(), L::kBlacklist());
    black->setCheckable(true);
    black->setChecked(active && !d.ParentalUseWhitelist);
    QAction* white = use->addAction(::DonePic(), L::kWhitelist());
    white->setCheckable(true);
    white->setChecked(active && d.ParentalUseWhitelist);
    menu.addSeparator();
    QAction* off = menu.addAction(L::kDontUseParentalControl());
    off->setEnabled(active);
    menu.addSeparator();
    QAction* clear = menu.addAction(d.ParentalUseWhitelist ? L::kClearWhitelist() : L::kClearBlacklist());
    clear->setData(QStringLiteral("ClearList"));
    clear->setEnabled(active);
    QAction* chosen = Popup::execAtMouse(&menu);
    if (!chosen)
        return true;
    if (chosen == black) {
        d.ParentalLockIsActiv = true;
        d.ParentalUseWhitelist = false;
    } else if (chosen == white) {
        d.ParentalLockIsActiv = true;
        d.ParentalUseWhitelist = true;
    } else if (chosen == off) {
        d.ParentalLockIsActiv = false;
    } else if (chosen == clear) {
        if (askYesNo(L::kReallyDelete() + QStringLiteral(" ?"), QString(), Globals::DefaultAnswer::Safe)) {
            parentalListText().clear();
            SetHasChanged(true);
        }
    }
    BouquetsModule::SetParentalLock();
    GetParentalStatus2();
    listShownMode();
    return true;
}

// ---- picons and IP-TV ----

void wBouquets::bbPicons_Action() {
    const auto open = links().openTool;
    if (bbPicons->Value()) {
        if (Globals::state().ServiceEditWindowIsOpen && open)
            open(QStringLiteral("wServiceEdit:close"), QVariant());
        MoveMainWIndow();
        if (open)
            open(QStringLiteral("wPiconEditor"), QVariant());
        if (LastUsedListBox) {
            LastUsedListBox->setFocus(Qt::OtherFocusReason);
            assignListIndex(LastUsedListBox, LastUsedListBox->ListIndex());
        }
    } else {
        if (open)
            open(QStringLiteral("wPiconEditor:close"), QVariant());
        lbAllServices->Refresh();
        if (Globals::MainWindowWasFullscreen())
            if (QWidget* w = Globals::mainWindowIfAny())
                if (const QScreen* s = w->screen())
                    w->resize(s->availableGeometry().width(), w->height());
    }
    lbUserChannels->Refresh();
    lbAllServices->Refresh();
}

void wBouquets::bbIPTV_Action() {
    if (links().openTool)
        links().openTool(QStringLiteral("wIPtvImportExport"), QVariant());
}
