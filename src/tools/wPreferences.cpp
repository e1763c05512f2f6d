#include "tools/wPreferences.h"

#include "core/AppTexts.h"
#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "receiver/GlobalsRemote.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QMouseEvent>

wPreferences::wPreferences(QWidget* parent) : QWidget(parent) {
    setObjectName("wPreferences");
    CreateControls();
    connectTable();
    AddMenuHandlers();
    rebuildList();
    fillFromSelectedRow(false);
    installPrefsControl();
    // Every page's value is restored at start, whether or not the pane is ever shown.
    openPages();
}

wPreferences::~wPreferences() = default;

QWidget* wPreferences::mainWindow() const {
    if (QWidget* w = Globals::mainWindowIfAny())
        return w;
    return window();
}

void wPreferences::connectTable() {
    BoxesTable& t = BoxesTable::instance();
    connect(&t, &BoxesTable::rowsChanged, this, [this] {
        rebuildList();
        updateNoReceiverYet();
    });
    connect(&t, &BoxesTable::cellChanged, this, [this](int row, int column) {
        showCell(row, column);
        updateNoReceiverYet();
    });
    connect(&t, &BoxesTable::selectionChanged, this, [this](int) { fillFromSelectedRow(); });
    connect(&Globals::Events::instance(), &Globals::Events::remoteControlTypeChosen, this,
            [this](qint32, const QString& caption) { bbRemoteControlType->setCaption(caption); });

    connect(lbBoxes, &Listbox::Change, this, &wPreferences::lbBoxes_Change);
    connect(lbBoxes, &Listbox::Open, this, &wPreferences::lbBoxes_Open);
    lbBoxes->onKeyDown = [this](const QString& key) { return lbBoxes_KeyDown(key); };
    lbBoxes->onMouseDown = [this](int x, int y) { return lbBoxes_MouseDown(x, y); };
    lbBoxes->onCellBackgroundPaint = [this](Graphics& g, int row, int column) {
        return lbBoxes_CellBackgroundPaint(g, row, column);
    };
    lbBoxes->onDragReorderRows = [this](int newPosition, int) {
        BoxesTable& table = BoxesTable::instance();
        table.MoveRow(lbBoxes->ListIndex(), newPosition);
        if (table.hooks.createDreamboxMenu)
            table.hooks.createDreamboxMenu();
        return true; // the table moved it; the list follows the table
    };
    for (auto it = m_efBoxData.begin(); it != m_efBoxData.end(); ++it) {
        const int i = it.key();
        NumbersLettersOnlyEditField* f = it.value();
        connect(f, &TextField::TextChange, this, [this, i] { efBoxData_TextChange(i); });
        connect(f, &TextField::LostFocus, this, [this, i] { efBoxData_LostFocus(i); });
        f->onMouseDown = [this, i](int x, int y) { return efBoxData_MouseDown(i, x, y); };
        connect(f, &NumbersLettersOnlyEditField::InvalidKeyPressed, this, [] {});
    }
    connect(tpPrefs, &TabPanel::Open, this, &wPreferences::tpPrefs_Open);
    // A page that was not in front takes the pane's size only when it is chosen.
    connect(tpPrefs, &TabPanel::Change, this, &wPreferences::PlaceGroupbox);
    // The tab panel closes with the window: the pane's own close work goes with it.
    connect(tpPrefs, &TabPanel::Close, this, [this] {
        tpPrefs_Close();
        Event_Close();
    });
    connect(bbAddBox, &BevelButton::Action, this, &wPreferences::bbAddBox_Action);
    connect(bbRemoveBox, &BevelButton::Action, this, &wPreferences::bbRemoveBox_Action);
    connect(bbCheckBox, &BevelButton::Action, this, &wPreferences::bbCheckBox_Action);
    connect(bbCheckBox, &BevelButton::Open, this,
            [this] { bbCheckBox->setCaption(LanguageConstants::kCheckBox()); });
    connect(gbNetworkType, &GroupBox::Open, this,
            [this] { gbNetworkType->setCaption(LanguageConstants::kBoxNetworkType()); });
    connect(GroupBox11, &GroupBox::Open, this,
            [this] { GroupBox11->setCaption(QStringLiteral("Picon ") + LanguageConstants::kPath() + ':'); });
    for (int i : {0, 1})
        connect(rbNetworkType(i), &RadioButton::Action, this, [this, i] { rbNetworkType_Action(i); });
    connect(rbNetworkType(0), &RadioButton::Open, this, &wPreferences::rbNetworkType_Open);
    connect(bbHttps, &BevelButton::Action, this, &wPreferences::bbHttps_Action);
    connect(bbFindBox, &BevelButton::Action, this, &wPreferences::bbFindBox_Action);
    connect(cbCableBox, &CheckBox::Action, this, &wPreferences::cbCableBox_Action);
    bbRemoteControlType->onMouseDown = [this](int x, int y) { return bbRemoteControlType_MouseDown(x, y); };
    connect(dtBoxInfo, &DisclosureTriangle::Action, this, &wPreferences::dtBoxInfo_Action);
    connect(CheckBox2, &CheckBox::Action, this, &wPreferences::CheckBox2_Action);
    connect(CheckBox2, &CheckBox::Close, this, &wPreferences::CheckBox2_Close);
}

void wPreferences::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_opened)
        return;
    m_opened = true;
    // The controls' own Open runs at their first show; the pane's parts that have no Open
    // event of their own start here.
    dtBoxInfo_Open();
    PlaceGroupbox();
}

void wPreferences::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceGroupbox();
}

void wPreferences::mousePressEvent(QMouseEvent* e) {
    Event_MouseDown(int(e->position().x()), int(e->position().y()));
    QWidget::mousePressEvent(e);
}

bool wPreferences::Event_MouseDown(int, int) {
    if (QWidget* w = mainWindow())
        w->setFocus(Qt::MouseFocusReason);
    return false;
}

void wPreferences::Event_Close() {
    if (m_closed)
        return;
    m_closed = true;
    // The triangle takes its stored state when the pane first shows; a pane that never showed
    // keeps the stored state as it is.
    if (m_opened)
        dtBoxInfo_Close();
    storePages();
    CreateBoxesPrefString();
    BoxesTable::instance().StoreLastUsedBox();
}

void wPreferences::PlaceGroupbox() {
    // Centred in the pane; the pages start a little to the right of the pane. Every page lies
    // where the tab panel puts its pages: a page not in front keeps an old size and place
    // until it is chosen, so its own geometry cannot be asked.
    const int pageLeft =
        tpPrefs ? tpPrefs->mapTo(this, QPoint(0, 0)).x() + tpPrefs->pageRect(tpPrefs->size()).x() : 0;
    for (QWidget* g : {static_cast<QWidget*>(gbNetwork), static_cast<QWidget*>(cStreamingPref),
                       static_cast<QWidget*>(cGeneralPref), static_cast<QWidget*>(cBouquetPref),
                       static_cast<QWidget*>(cEPGTimerPref), static_cast<QWidget*>(cMoviesPref),
                       static_cast<QWidget*>(cFTPPref), static_cast<QWidget*>(cWebinterfacePref)}) {
        if (!g || !g->parentWidget())
            continue;
        g->move(width() / 2 - g->width() / 2 - pageLeft, g->y());
    }
}

// ---- the receiver list ----

void wPreferences::CreateBoxesPrefString() {
    BoxesTable::instance().CreateBoxesPrefString();
}

void wPreferences::ReCreateBoxesFromPrefString() {
    BoxesTable::instance().ReCreateBoxesFromPrefString();
}

void wPreferences::rebuildList() {
    const BoxesTable& t = BoxesTable::instance();
    m_filling = true;
    lbBoxes->DeleteAllRows();
    QList<QStringList> rows;
    for (int r = 0; r < t.ListCount(); ++r)
        rows << t.Row(r);
    lbBoxes->AddRows(rows);
    lbBoxes->setListIndex(t.ListIndex());
    m_filling = false;
    bbRemoveBox->setEnabled(t.canRemove());
}

void wPreferences::showCell(int row, int column) {
    const BoxesTable& t = BoxesTable::instance();
    const QString v = t.Cell(row, column);
    lbBoxes->setCell(row, column, v);
    if (row != t.ListIndex())
        return;
    m_filling = true;
    if (NumbersLettersOnlyEditField* f = efBoxData(column)) {
        if (f->Text() != v)
            f->setText(v);
        if (column == BoxesPrefs::Port) {
            stHttpPort->setText(QStringLiteral("fwd > ") + v);
            efBoxData(8)->setToolTip(LanguageConstants::kPortForwardedToPort() + v);
        }
    }
    m_filling = false;
    if (column == BoxesPrefs::OS)
        setBoxValues();
}

void wPreferences::fillFromSelectedRow(bool toReceiver) {
    const BoxesTable& t = BoxesTable::instance();
    const int r = t.ListIndex();
    m_filling = true;
    if (lbBoxes->ListIndex() != r)
        lbBoxes->setListIndex(r);
    bbRemoveBox->setEnabled(t.canRemove());
    if (r >= 0) {
        for (auto it = m_efBoxData.begin(); it != m_efBoxData.end(); ++it)
            it.value()->setText(t.Cell(r, it.key()));
        const bool internet = t.Cell(r, BoxesPrefs::Internet) == QLatin1String("1");
        rbNetworkType(1)->setValue(internet);
        rbNetworkType(0)->setValue(!internet);
        bbHttps->setValue(t.Cell(r, BoxesPrefs::Https) == QLatin1String("1"));
        cbCableBox->setValue(t.Cell(r, BoxesPrefs::CableBox) == QLatin1String("1"));
        bbRemoteControlType->setCaption(Globals::GetRemoteControlName());
        stHttpPort->setText(QStringLiteral("fwd > ") + efBoxData(2)->Text());
        efBoxData(8)->setToolTip(LanguageConstants::kPortForwardedToPort() + efBoxData(2)->Text());
    }
    m_filling = false;
    if (r < 0)
        return;
    updateNetworkType();
    if (toReceiver)
        setBoxValues();
    else
        showBoxValues();
}

void wPreferences::setBoxValues() {
    Dreambox::State& s = Dreambox::state();
    const int fields[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10};
    for (int i : fields)
        BoxesTable::copyCellToState(i, efBoxData(i)->Text(), s);
    s.BoxIsInternet = rbNetworkType(1)->Value();
    s.BoxUsingHTTPS = bbHttps->Value();
    showBoxValues();
    BoxesTable::instance().updateTitle();
}

void wPreferences::showBoxValues() {
    const QString portCaption =
        bbHttps->Value() ? LanguageConstants::kHttpsPort() : LanguageConstants::kHttpPort();
    Labels(2)->setText(portCaption);
    stHttpPortHeadline->setText(portCaption);
    const bool e1 = Dreambox::isEnigma1();
    cbCableBox->setVisible(e1);
    // Through the layout, which would otherwise put back the width it was created with.
    put(efBoxData(5), 275, 194, e1 ? 101 : 171, 22);
}

void wPreferences::doNewBox() {
    BoxesTable& t = BoxesTable::instance();
    // Kept by the user (unsaved bouquet changes): nothing was added.
    if (t.doNewBox() < 0)
        return;
    // The menu names the receivers by position, so it follows the new row at once.
    if (t.hooks.createDreamboxMenu)
        t.hooks.createDreamboxMenu();
    efBoxData(0)->SetFocus();
}

void wPreferences::RemoveBox() {
    BoxesTable& t = BoxesTable::instance();
    const int r = t.ListIndex();
    if (r < 0)
        return;
    const QString name = t.Cell(r, BoxesPrefs::Name);
    if (!Globals::AskYesNo(LanguageConstants::kReallyRemove() + QStringLiteral(" \"") + name +
                               QStringLiteral("\" ?"),
                           mainWindow(), QString(), Globals::DefaultAnswer::Safe))
        return;
    // The receiver in use goes, and the row after it takes its place. An offline mark (that of
    // a check of the removed one, say) is no word on that receiver: it is checked as the Box menu
    // checks a receiver chosen there.
    const bool offline = Dreambox::state().OFFLINE;
    // Kept by the user (unsaved bouquet changes): nothing was removed, nothing to check.
    if (!t.RemoveSelectedBox())
        return;
    if (offline && t.ListIndex() >= 0 && t.hooks.checkChosenReceiver)
        t.hooks.checkChosenReceiver();
}

// ---- list events ----

void wPreferences::lbBoxes_Open() {
    lbBoxes->setHeading(0, AppTexts::kBoxMenu());
}

void wPreferences::lbBoxes_Change() {
    if (m_filling)
        return;
    BoxesTable& t = BoxesTable::instance();
    const int r = lbBoxes->ListIndex();
    // Once a row is chosen a click on the empty area does not take the choice away.
    if (r < 0 && t.ListIndex() >= 0) {
        m_filling = true;
        lbBoxes->setListIndex(t.ListIndex());
        m_filling = false;
        return;
    }
    t.setListIndex(r);
}

bool wPreferences::lbBoxes_KeyDown(const QString& key) {
    if (lbBoxes->ListIndex() >= 0 && lbBoxes->ListCount() > 1 && !key.isEmpty() &&
        (key.at(0).unicode() == 8 || key.at(0).unicode() == 127))
        RemoveBox();
    return false;
}

bool wPreferences::lbBoxes_CellBackgroundPaint(Graphics& g, int row, int) {
    if (row % 2 != 0 || lbBoxes->Selected(row))
        return false;
    g.ForeColor = QColor(237, 243, 254);
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
}
