#pragma once
// A fresh bouquet editor pane for each test, offscreen, with every dialog answered by the
// test and the info window recorded instead of shown.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "bouquets/ChannelRows.h"
#include "bouquets/RowTags.h"
#include "bouquets/wBouquets.h"
#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "support/QtPrinting.h"
#include "support/ToolsTestUtil.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/PaneLinks.h"
#include "ui/PiconEditorLink.h"

inline QString fixturesFolder() {
    return QStringLiteral(FIXTURES_DIR "/settings");
}

// Aims the current receiver at an emulator (reached through its own ports, as a receiver
// "over the internet" with forwarded ports).
inline void aimAt(const FakeBox& box, const char* os = "enigma2") {
    aimAtFakeBox(box, QStringLiteral("Test box"), QString::fromLatin1(os));
}

// A bouquet entry (or bouquet) of a name and a reference.
inline std::shared_ptr<Bouquet> bouquetEntry(const QString& name, const QString& reference) {
    auto e = std::make_shared<Bouquet>();
    e->Name = name;
    e->Service = reference;
    return e;
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a file, its folder made first.
inline void writeTestFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

// A picon editor that does nothing; tests override what they need.
class PiconEditorStub : public PiconEditorLink {
public:
    void Init(const QString&, const QString&) override {}
    bool PiconExists(const QString& ref) const override { return !piconFile(ref).isEmpty(); }
    QString piconFile(const QString&) const override { return {}; }
    void ReverseSearchOtherPicons(const QString&) override {}
    void doGetFromDestinationPicon() override {}
    void CombineSourceDestinationWithKey(const QStringList&) override {}
    void DropOnBouquetToolListAction(const QString&) override {}
    void DeleteSelectedPicons(const QStringList&) override {}
    int listType() const override { return 0; }
    void searchList(int, const QString&) override {}
    void setActiveList(Listbox*) override {}
};

class PaneTest : public ::testing::Test {
protected:
    std::unique_ptr<wBouquets> pane;
    QStringList infos;     // what the floating info window was asked to show
    QStringList sheets;    // messages with an Ok button
    QStringList questions; // yes/no questions
    bool answerYes = true;
    QStringList textAnswers; // answers of the text input window, in turn (none left: cancel)
    int putAnswer = 0;
    bool option = false;
    bool shift = false;
    QStringList actions; // with recordActions: what the links and hooks were asked to do

    void SetUp() override {
        infos.clear();
        sheets.clear();
        questions.clear();
        QuarnPrefs::reset();
        Dreambox::reset();
        Globals::reset();
        ServiceModul::reset();
        BouquetsModule::reset();
        ChannelContext::resetOverrides();
        ChannelContext::overrides().useSatXml = true;
        Globals::state().App_Name = QStringLiteral("Veltrano");
        Beep::resetCount();
        Globals::Hooks& g = Globals::hooks();
        g.showInfoWindow = [this](const Globals::InfoRequest& r) {
            infos << r.text;
            if (r.withButton)
                sheets << r.text;
        };
        g.closeInfoWindow = [this] { infos << QStringLiteral("<closed>"); };
        wBouquets::Hooks& h = wBouquets::hooks();
        h = wBouquets::Hooks();
        h.askYesNo = [this](const QString& m, const QString&) {
            questions << m;
            return answerYes;
        };
        h.askText = [this](const QString&, const QString&, const QString&, int) -> std::optional<QString> {
            if (textAnswers.isEmpty())
                return std::nullopt;
            return textAnswers.takeFirst();
        };
        h.showSheet = [this](const QString& t) { sheets << t; };
        h.optionKey = [this] { return option; };
        h.shiftKey = [this] { return shift; };
        h.askPutInBox = [this] { return putAnswer; };
        h.askSatellitesXml = [] { return 1; };
        wBouquets::links() = wBouquets::Links();
        m_showEpg = PaneLinks::hooks().showEpgOfService;
        pane = std::make_unique<wBouquets>();
        pane->resize(651, 331);
        pane->show();
    }
    void TearDown() override {
        // Before the pane goes, and while a test's own stand-in may be gone already.
        piconMode(nullptr);
        pane.reset();
        ReceiverQueue::waitForIdle();
        Popup::setRunnerForTest(nullptr);
        wBouquets::hooks() = wBouquets::Hooks();
        wBouquets::links() = wBouquets::Links();
        Globals::hooks().showInfoWindow = nullptr;
        Globals::hooks().closeInfoWindow = nullptr;
        PaneLinks::hooks().showEpgOfService = m_showEpg;
        ChannelContext::resetOverrides();
        BouquetsModule::reset();
        ServiceModul::reset();
        Dreambox::reset();
        Globals::reset();
    }

    // Writes to actions what the lists' keys ask of the player, the windows, the contextual
    // menu and the programme guide: "stream name ref", "stop", "open window [argument]",
    // "menu at top 1", "epg name ref".
    void recordActions() {
        wBouquets::Links& l = wBouquets::links();
        l.streamToVlc = [this](const QString& name, const QString& ref) {
            actions << "stream " + name + " " + ref;
        };
        l.killVlcStream = [this] { actions << "stop"; };
        l.openTool = [this](const QString& window, const QVariant& argument) {
            actions << "open " + window +
                           (argument.toString().isEmpty() ? QString() : " " + argument.toString());
            return true;
        };
        wBouquets::hooks().contextMenu = [this](const MenuEntries&, bool atTop) {
            actions << QStringLiteral("menu at top %1").arg(atTop);
            return QString();
        };
        PaneLinks::hooks().showEpgOfService = [this](const QString& ref, const QString& name) {
            actions << "epg " + name + " " + ref;
        };
    }
    // Picon mode: the editor stands in for the open picon editor; nullptr closes it again.
    // TearDown closes it, so a test that ends in picon mode needs not.
    static void piconMode(PiconEditorLink* editor) {
        PiconEditorLink::setCurrent(editor);
        Globals::state().PiconWindowIsOpen = editor != nullptr;
    }
    // Waits for the condition (the event it stands for), failing after a long time only.
    static bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, 120000);
    }
    bool waitForFill() {
        return waitFor([this] { return !pane->isFilling(); });
    }
    // Loads a copy of a settings set as if opened from a folder, with the all-channels list filled.
    void openSettings(const QString& set = QStringLiteral("e2-3360")) {
        const QString copy = tmp.filePath(set);
        QDir().mkpath(copy);
        for (const QString& name : QDir(fixturesFolder() + "/" + set).entryList(QDir::Files))
            QFile::copy(fixturesFolder() + "/" + set + "/" + name, copy + "/" + name);
        if (Dreambox::state().BoxOS.isEmpty())
            Dreambox::state().BoxOS = QStringLiteral("enigma2");
        BouquetsModule::OpenSettingsFolder(copy, false);
        pane->UpdateAllServicesListbox();
        ASSERT_TRUE(waitForFill());
    }
    // An Enigma2 database text read with the given satellites, the all-channels list filled.
    void loadServices(const char* lamedb, const QString& satellitesXml) {
        Dreambox::state().BoxOS = "enigma2";
        ChannelContext::overrides().builtInSatellitesXml = satellitesXml;
        ASSERT_TRUE(ServiceModul::GetAllServicesFromText(QString::fromLatin1(lamedb), false));
        pane->UpdateAllServicesListbox();
        ASSERT_TRUE(waitForFill());
    }
    // The Enigma2 set opened and its first TV bouquet shown.
    void openFirstBouquet() {
        Dreambox::state().BoxOS = QStringLiteral("enigma2");
        openSettings(QStringLiteral("e2-3360"));
        pane->lbUserBouquet->setListIndex(0);
    }
    // Runs a Get (or a partial reload) and waits until it has ended.
    bool getFromBox() {
        bool ended = false, result = false;
        auto c = QObject::connect(pane.get(), &wBouquets::settingsLoaded, [&](bool ok) {
            ended = true;
            result = ok;
        });
        pane->GetFromBox();
        const bool came = waitFor([&] { return ended; });
        QObject::disconnect(c);
        return came && result && waitForFill();
    }
    // The names of the rows of a list, column 0.
    static QStringList rows(Listbox* list) {
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i)
            out << list->Cell(i, 0);
        return out;
    }
    // A drag of channel rows as the lists write it.
    static std::unique_ptr<QMimeData> channelDrag(const QList<ChannelRows::Record>& records) {
        auto mime = std::make_unique<QMimeData>();
        DragItem::setRawData(*mime, QString::fromLatin1(ChannelRows::kDragType), ChannelRows::encode(records));
        return mime;
    }
    int rowOf(Listbox* list, const QString& name) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->Cell(i, 0) == name)
                return i;
        return -1;
    }

    QTemporaryDir tmp;

private:
    std::function<void(const QString&, const QString&)> m_showEpg;
};
