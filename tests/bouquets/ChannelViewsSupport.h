#pragma once
// A small channel database for the views, menus and tooltips: two transponders on Astra
// 19.2E and one on Hotbird 13.0E that shares a transport stream id with the first.
#include "BouquetsTestSupport.h"

#include "core/LanguageConstants.h"
#include "support/TestMenuBar.h"

#include <memory>

namespace ChannelViews {

// Alpha (TV), Beta Radio, Gamma Data (new) on transponder 1 (11836500, V, 27500, FEC code 2);
// Delta (TV, new) and Zeta (TV) on transponder 2 (12188000, H, 22000, FEC code 1); Epsilon HD
// on Hotbird, transport stream id 0001 as well.
inline const char kLamedb[] = "eDVB services /4/\n"
                              "transponders\n"
                              "00c00000:0001:0001\n"
                              "\ts 11836500:27500000:1:2:192:2:0\n"
                              "/\n"
                              "00c00000:0002:0001\n"
                              "\ts 12188000:22000000:0:1:192:2:0\n"
                              "/\n"
                              "00820000:0001:0085\n"
                              "\ts 10873000:27500000:1:2:130:2:0\n"
                              "/\n"
                              "end\n"
                              "services\n"
                              "0001:00c00000:0001:0001:1:0\nAlpha\np:ProvA,f:1\n"
                              "0002:00c00000:0001:0001:2:0\nBeta Radio\np:ProvA\n"
                              "0003:00c00000:0001:0001:12:0\nGamma Data\np:ProvB,f:40\n"
                              "0004:00c00000:0002:0001:1:0\nDelta\np:ProvB,f:40\n"
                              "0005:00820000:0001:0085:25:0\nEpsilon HD\np:ProvA\n"
                              "0006:00c00000:0002:0001:1:0\nZeta\np:provb,f:7\n"
                              "end\n";

class Fixture : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        loadServices(kLamedb, "<satellites><sat name=\"Astra 19.2E\" flags=\"0\" position=\"192\"></sat>"
                              "<sat name=\"Hotbird 13.0E\" flags=\"0\" position=\"130\"></sat></satellites>");
    }
    QStringList shown() { return waitForFill() ? rows(pane->lbAllServices) : QStringList{"<still filling>"}; }
    std::shared_ptr<DbService> named(const QString& name) const {
        for (const auto& s : ServiceModul::state().myServices)
            if (s->Name == name)
                return s;
        return nullptr;
    }
    QString refOf(const QString& name) const {
        const auto s = named(name);
        return s ? s->ServiceRef() : QString();
    }
    // One TV bouquet with the entries, shown and selected.
    std::shared_ptr<Bouquet> tvBouquet(const QList<std::pair<QString, QString>>& entries) {
        auto b = bouquetEntry("Favourites", "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet");
        for (const auto& [name, ref] : entries)
            b->Channels << bouquetEntry(name, ref);
        Dreambox::state().UserTvBouquet = {b};
        pane->PutUserTvBouquetsInListbox();
        pane->lbUserBouquet->setListIndex(0);
        return b;
    }
    bool typeButtons(bool tv, bool hd, bool radio, bool all) const {
        return pane->bbChannelType(0)->Value() == tv && pane->bbChannelType(1)->Value() == hd &&
               pane->bbChannelType(2)->Value() == radio && pane->bbChannelType(3)->Value() == all;
    }
    void pressOnly(int type) {
        for (int i = 0; i < 4; ++i)
            pane->bbChannelType(i)->setValue(i == type);
    }
};

// What a pop-up menu offered, and the answer the test gives.
struct MenuSpy {
    MenuEntries shown;
    bool atTop = false;
    int opened = 0;
    QString answer;

    void install() {
        wBouquets::hooks().contextMenu = [this](const MenuEntries& entries, bool top) {
            shown = entries;
            atTop = top;
            ++opened;
            return answer;
        };
    }
    // The tags of the enabled entries, submenus included, in order.
    QStringList enabled() const { return tags(shown, true); }
    QStringList all() const { return tags(shown, false); }
    QString caption(const QString& tag) const {
        const MenuEntry* e = MenuEntriesPopup::find(shown, tag);
        return e ? e->caption : QString();
    }
    int separators() const {
        int n = 0;
        for (const MenuEntry& e : shown)
            n += e.isSeparator() ? 1 : 0;
        return n;
    }

private:
    static QStringList tags(const MenuEntries& entries, bool enabledOnly) {
        QStringList out;
        for (const MenuEntry& e : entries) {
            if (!e.tag.isEmpty() && (e.enabled || !enabledOnly))
                out << e.tag;
            if (e.enabled || !enabledOnly)
                out << tags(e.submenu, enabledOnly);
        }
        return out;
    }
};

// The views with the program's menu bar, whose keys reach every window.
class FixtureWithMenus : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        menus = std::make_unique<TestMenuBar>();
    }
    void TearDown() override {
        menus.reset();
        Fixture::TearDown();
    }
    std::unique_ptr<TestMenuBar> menus;
};

} // namespace ChannelViews
