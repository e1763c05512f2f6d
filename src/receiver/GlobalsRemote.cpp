/*
 * Keeps the table of remote control models and lets the user choose one from a menu. The model
 * number ties everything together: it is the row in kModels, the entry in the menu order, the data
 * of a menu action and the value stored in BoxRemoteControlType. SetRemoteControlType turns a
 * click into such a number and passes it to ApplyRemoteControlType, which stores and announces it;
 * GetRemoteControlName turns the stored number back into text.
 */
#include "receiver/GlobalsRemote.h"

#include "core/GlobalsHooks.h"
#include "receiver/Dreambox.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace Globals {

namespace {
// Rows are reached by position, so the first value of a row must equal its index, 0 to 19 here.
// Inserting or reordering rows would change the meaning of numbers already stored; new models
// belong at the end. The two middle texts are not interchangeable: row 8 has "ET9000" in one and
// "ET 9000" in the other.
const RemoteControlModel kModels[] = {
    {0, "Dreambox", "Dreambox (silver)", "Dreambox (silver)", "wDreamRemote", "DreamRemotePic.png"},
    {1, "Dreambox", "Dreambox 8000 (silver)", "Dreambox 8000 (silver)", "wDreamRemote8000",
     "DreamRemote8000Pic.png"},
    {2, "Dreambox", "Dreambox 8000 (black)", "Dreambox 8000 (black)", "wDreamRemote8000Black",
     "DreamRemote8000BlackPic.png"},
    {3, "VU plus", "VU plus (silver)", "VU plus (silver)", "wVUplusRemote", "VUpluseRemotePic.png"},
    {4, "VU plus", "VU plus (black)", "VU plus  (black)", "wVUplusBlackRemote", "VUpluseRemoteBlackPic.png"},
    {5, "Kathrein", "Kathrein 910", "Kathrein 910", "wKathreinRemote910", "KathreinRemote910Pic.png"},
    {6, "Kathrein", "Kathrein 912", "Kathrein 912", "wKathreinRemote", "KathreinRemotePic.png"},
    {7, "Topfield", "Topfield", "Topfield", "wTopfieldRemote", "TopfieldRemotePic.png"},
    {8, "Clarke Tech", "Clarke Tech ET9000", "Clarke Tech ET 9000", "wClarkeTechRemote",
     "ClarkeTechRemotePic.png"},
    {9, "Dreambox", "Dreambox (4 in 1)", "Dreambox 4 in 1", "wDreamRemote4in1", "DreamRemote4in1Pic.png"},
    {10, "Dreambox", "Dreambox (black)", "Dreambox (black)", "wDreamRemoteBlack", "DreamRemoteBlackPic.png"},
    {11, "VU plus", "VU plus (Ultimo)", "VU plus (Ultimo)", "wVUplusUltimoRemote", "VUplusUltimo.png"},
    {12, "Giga Blue", "Giga Blue (HD 800)", "Giga Blue (HD 800)", "wGigaBlueRemote", "GigaBlueRemotePic.png"},
    {13, "Giga Blue", "Giga Blue 2", "Giga Blue 2", "wGigaBlueRemote2", "GigaBlueRemotePic2.png"},
    {14, "Dreambox", "Dreambox (7020HD)", "Dreambox 7020HD", "wDreamRemote7020HD",
     "DreamRemoteBlackPic7020HDorg.png"},
    {15, "Dreambox", "Dreambox (7020HD-2)", "Dreambox 7020HD-2", "wDreamRemote7020HD_2",
     "DreamRemoteBlack7020HDPic.png"},
    {16, "AZBox", "AZBox Elite", "AZBox Elite", "wAZBoxElite", "AZBoxRemoteElite.png"},
    {17, "AZBox", "AZBox Premium", "AZBox Premium", "wAZBoxPremium", "AZBoxRemotePremium.png"},
    {18, "Technomate", "Technomate TM-2T", "Technomate TM-2T", "wTechnomateTM2TRemote",
     "TechnomateTM2TRemote.png"},
    {19, "VU plus", "VU plus DUO\u00B2", "VU plus DUO\u00B2", "wVUplusDuo2Remote", "VUplusDUO2_remote.png"},
};
} // namespace

const RemoteControlModel* RemoteControlModels(int* count) {
    // A null count is accepted for callers that need just the rows. The table is static, so the
    // pointer stays valid and is not to be freed.
    if (count)
        *count = int(std::size(kModels));
    return kModels;
}

QList<RemoteControlGroup> RemoteControlMenuOrder() {
    // Each number is used unchecked as an index into kModels when the menu is built, so it must be
    // an existing row. A row missing from these lists could not be chosen in the menu; at present
    // all 20 appear once.
    return {{"Dreambox", {0, 10, 1, 2, 9, 14, 15}},
            {"VU plus", {3, 4, 11, 19}},
            {"Kathrein", {5, 6}},
            {"Topfield", {7}},
            {"Clarke Tech", {8}},
            {"Giga Blue", {12, 13}},
            {"AZBox", {16, 17}},
            {"Technomate", {18}}};
}

void SetRemoteControlType() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMenu menu;
    // Compared as text with each action's data. A stored type outside the table matches no entry,
    // and the menu opens without a mark.
    const QString current = QString::number(Dreambox::state().BoxRemoteControlType);
    for (const RemoteControlGroup& g : RemoteControlMenuOrder()) {
        QMenu* sub = menu.addMenu(QString::fromUtf8(g.group));
        for (qint32 n : g.models) {
            QAction* a = sub->addAction(QString::fromUtf8(kModels[n].caption));
            a->setData(QString::number(n));
            // Only the current model carries a mark; the others show none, not an empty box.
            const bool isCurrent = a->data().toString() == current;
            a->setCheckable(isCurrent);
            a->setChecked(isCurrent);
        }
    }
    // Blocks until the menu closes and gives null when it is dismissed, which leaves the present
    // model as it was. The chosen action belongs to the menu, so it is read before the menu goes
    // out of scope.
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    ApplyRemoteControlType(chosen->data().toString().toInt());
}

void ApplyRemoteControlType(qint32 model) {
    // With 20 rows, 19 is the last number accepted; -1 or 20 changes nothing and sends no signal.
    if (model < 0 || model >= qint32(std::size(kModels)))
        return;
    const QString caption = QString::fromUtf8(kModels[model].caption);
    // The hook is optional; the state and the signal below do not depend on it. It runs while
    // BoxRemoteControlType still holds the previous model.
    if (hooks().setSelectedBoxCell)
        hooks().setSelectedBoxCell(13, QString::number(model));
    Dreambox::state().BoxRemoteControlType = model;
    // Sent after the state is set, so a directly connected slot that calls GetRemoteControlName
    // gets the new model.
    emit Events::instance().remoteControlTypeChosen(model, caption);
}

QString GetRemoteControlName() {
    const qint32 n = Dreambox::state().BoxRemoteControlType;
    // The stored type may be a number without a row; it yields an empty name instead of a read
    // beyond the table.
    if (n < 0 || n >= qint32(std::size(kModels)))
        return QString();
    return QString::fromUtf8(kModels[n].name);
}

} // namespace Globals
