/*
 * Shows a searchable list of names and hands back one choice as text. initSatellites() or
 * initProvider() passes the names to fill(), which keeps them all in myList; each change of the
 * search text makes refill() build the visible rows from myList again. The choosing and cancelling
 * handlers end in finish(), which stores the answer in m_answer and InputModule and closes the
 * dialog. choose() runs this whole sequence modally.
 */
#include "bouquets/wSelectProviderOrSatellite.h"

#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/InputModule.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SheetMenus.h"
#include "ui/ccLiveSearch.h"
#include "ui/ccOkCancel.h"

namespace L = LanguageConstants;

wSelectProviderOrSatellite::wSelectProviderOrSatellite(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    setObjectName(QStringLiteral("wSelectProviderOrSatellite"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setMinimumSize(338, 315);
    resize(338, 315);
    stHeading = new Label(L::kSelectAProvider(), this);
    stHeading->setBold(true);
    stHeading->setTextAlign(Label::AlignCenter);
    stHeading->setTextColor(QColor(0x4c, 0x4c, 0x4c));
    place(stHeading, 18, 4, 300, 20, LockLeft | LockTop | LockRight);
    ccLiveSearchProviderOrSatellite = new ccLiveSearch(this);
    place(ccLiveSearchProviderOrSatellite, 20, 30, 298, 22, LockLeft | LockTop | LockRight);
    lbList = new DropOnRowListbox(this);
    lbList->setObjectName(QStringLiteral("lbList"));
    lbList->setColumnCount(1);
    place(lbList, 20, 57, 298, 216, LockLeft | LockTop | LockRight | LockBottom);
    ccLiveSearchProviderOrSatellite->myName = QStringLiteral("ccLiveSearchProviderOrSatellite");
    ccLiveSearchProviderOrSatellite->myListBox = lbList;
    pbAll = new PushButton(L::kAll(), this);
    pbAll->setAutoDefault(false);
    place(pbAll, 24, 285, 80, 20, LockRight | LockBottom);
    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 116, 285, 202, 22, LockRight | LockBottom);
    // OK starts disabled and follows the selection, through the Change handler and again at the
    // end of refill().
    ccOkCancel1->pbOk()->setEnabled(false);

    connect(ccLiveSearchProviderOrSatellite, &ccLiveSearch::TextChange, this, &wSelectProviderOrSatellite::refill);
    // Escape closes the chooser just when the search field is empty; with text in it, nothing is
    // answered here.
    connect(ccLiveSearchProviderOrSatellite, &ccLiveSearch::escKeyPressed, this, [this] {
        if (ccLiveSearchProviderOrSatellite->Text().isEmpty())
            finish(QString());
    });
    connect(lbList, &Listbox::Change, this, [this] { ccOkCancel1->pbOk()->setEnabled(lbList->ListIndex() >= 0); });
    connect(lbList, &Listbox::DoubleClick, this, [this] {
        if (lbList->ListIndex() >= 0)
            finish(lbList->Cell(lbList->ListIndex(), 0));
    });
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, [this] {
        if (lbList->ListIndex() >= 0)
            finish(lbList->Cell(lbList->ListIndex(), 0));
    });
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, [this] { finish(QString()); });
    // AllValue is read at the click and not when connecting, because fill() sets it after the
    // constructor has run.
    connect(pbAll, &PushButton::Action, this, [this] { finish(AllValue); });
    // File > Close answers nothing, as Cancel does.
    SheetMenus::bind(this, {QStringLiteral("FileClose"), QStringLiteral("TextsizeBigger"),
                            QStringLiteral("TextsizeSmaller")});
    // Any earlier answer is wiped, so that a window closed without finish() leaves an empty text
    // here, as m_answer is empty too.
    InputModule::state().InputText.clear();
    ccLiveSearchProviderOrSatellite->SetFocusToTextField();
}

// myList and the rows are filled side by side, so an empty name left out here cannot come back
// through refill(). A current value equal to the all text stands for no filter and selects
// nothing; otherwise the first row that matches it, ignoring case, is selected.
void wSelectProviderOrSatellite::fill(const QString& heading, const QStringList& names, const QString& current,
                                      const QString& allText, bool skipEmpty) {
    AllValue = allText;
    stHeading->setText(heading);
    for (const QString& n : names) {
        if (skipEmpty && n.isEmpty())
            continue;
        myList << n;
        lbList->AddRow(n);
    }
    if (current.compare(allText, Qt::CaseInsensitive) != 0)
        for (int row = 0; row < lbList->ListCount(); ++row)
            if (lbList->Cell(row, 0).compare(current, Qt::CaseInsensitive) == 0) {
                lbList->setListIndex(row);
                break;
            }
    lbList->setSortedColumn(0);
    lbList->Sort();
}

// The rows are picked from myList and not from those on screen, so shortening the search text
// brings names back. Deleting the rows takes the selected one away, hence the fresh look at
// ListIndex() for the OK button.
void wSelectProviderOrSatellite::refill() {
    lbList->DeleteAllRows();
    QList<QStringList> rows;
    for (const QString& n : myList)
        if (ccLiveSearchProviderOrSatellite->StringFound(n))
            rows.append({n});
    lbList->AddRows(rows);
    lbList->Sort();
    ccOkCancel1->pbOk()->setEnabled(lbList->ListIndex() >= 0);
}

// Satellites keep an empty name as a row; providers, below, drop it.
void wSelectProviderOrSatellite::initSatellites(const QStringList& names, const QString& current) {
    fill(L::kSelectASatellite(), names, current, L::kAllSatellites(), false);
}

void wSelectProviderOrSatellite::initProvider(const QStringList& names, const QString& current) {
    fill(L::kSelectAProvider(), names, current, L::kAllProviders(), true);
}

// Cancelling also ends in accept(), with an empty text. The dialog's result code therefore does
// not tell a choice from a cancel; the answer does.
void wSelectProviderOrSatellite::finish(const QString& answer) {
    m_answer = answer;
    InputModule::state().InputText = answer;
    accept();
}

QString wSelectProviderOrSatellite::choose(bool satellites, const QStringList& names, const QString& current,
                                           QWidget* parent) {
    wSelectProviderOrSatellite w(parent);
    if (satellites)
        w.initSatellites(names, current);
    else
        w.initProvider(names, current);
    w.exec();
    return w.answer();
}
