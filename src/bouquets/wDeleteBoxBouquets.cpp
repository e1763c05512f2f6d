/*
 * Shows a small modal sheet that names the receiver whose bouquets are being deleted. The caller
 * gets the one sheet from instance(), starts it with init() and takes it down with closeIfOpen();
 * no deleting is done here.
 */
#include "bouquets/wDeleteBoxBouquets.h"

#include <QPointer>

#include "core/LanguageConstants.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"

namespace L = LanguageConstants;

namespace {
// Turns null when the closed sheet deletes itself, which is why closeIfOpen() may be called at any
// time.
QPointer<wDeleteBoxBouquets> g_deleteBoxBouquets;
}

// The parent matters only when a sheet is created; an open one keeps the parent it has.
wDeleteBoxBouquets* wDeleteBoxBouquets::instance(QWidget* parent) {
    if (!g_deleteBoxBouquets)
        g_deleteBoxBouquets = new wDeleteBoxBouquets(parent);
    return g_deleteBoxBouquets;
}

void wDeleteBoxBouquets::closeIfOpen() {
    if (g_deleteBoxBouquets)
        g_deleteBoxBouquets->close();
}

wDeleteBoxBouquets::wDeleteBoxBouquets(QWidget* parent) : Dialog(parent, parent ? Qt::Sheet : Qt::Dialog) {
    using namespace Placement;
    setObjectName(QStringLiteral("wDeleteBoxBouquets"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(358, 79);
    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 8, 8, 342, 30);
    Headings = new Label(QStringLiteral("Deleting all bouquets on box..."), this);
    Headings->setObjectName(QStringLiteral("Headings"));
    Headings->setBold(true);
    Headings->setTextAlign(Label::AlignCenter);
    place(Headings, 8, 13, 342, 20, LockLeft | LockRight);
    PushButton1 = new PushButton(L::kCancel(), this);
    PushButton1->setAutoDefault(false);
    place(PushButton1, 232, 48, 118, 20);
    connect(PushButton1, &PushButton::Action, this, [this] { close(); });
}

// The heading is set before the sheet is shown. open() returns at once, so the caller's work goes
// on while the sheet is up.
void wDeleteBoxBouquets::init(bool alternativesOnly) {
    const QString box = Dreambox::state().BoxName;
    Headings->setText(alternativesOnly ? L::kDeleting() + QLatin1Char(' ') + L::kAlternatives() + QLatin1Char(' ') + box
                                       : L::kDeletingAllUserBouquets() + QLatin1Char(' ') + box);
    open();
}
