// The tool bar's places and the folder tabs: laying out, switching, adding, removing, drops.
#include "ftp/wFTP.h"

#include "core/GlobalsState.h"
#include "ftp/FtpTabCanvas.h"
#include "platform/ui/DragItem.h"
#include "ui/DropOnRowListbox.h"
#include "ui/PictureButtons.h"

#include <QFileInfo>

namespace {

int clampedTabCount() {
    // The stored count is read unchecked at start.
    int& count = Globals::state().FtpTabCount;
    count = qBound(1, int(count), 4);
    return count;
}

} // namespace

void wFTP::PlaceToolsButtons() {
    const int w = (width() - 10) / 10;
    for (int i = 0; i < ToolsButtons.size(); ++i) {
        ToolsButton* b = ToolsButtons[i];
        const int left = i == 0 ? b->x() : ToolsButtons[i - 1]->x() + w;
        b->setGeometry(left, b->y(), w, b->height());
    }
}

void wFTP::placeTabs() {
    PlaceToolsButtons();
    const int count = clampedTabCount();
    FtpTabCanvas* add = cvTab[4];
    int reserve = 0;
    if (count > 3)
        add->hide();
    else {
        add->show();
        reserve = 23;
    }
    add->setGeometry(width() - 23, add->y(), 23, add->height());
    const int w = (width() - reserve) / count;
    for (int i = 0; i < 4; ++i) {
        FtpTabCanvas* t = cvTab[i];
        if (i < count) {
            t->setGeometry(i * w, t->y(), w, t->height());
            t->show();
        } else {
            t->hide();
            t->setPath(QStringLiteral("/"));
            t->Value = false;
            t->MouseIsOverMe = false;
            t->MouseIsVerryLeft = false;
        }
    }
    if (ActiveTab && ActiveTab->isHidden()) {
        ActiveTab = cvTab[0];
        cvTab[0]->Value = true;
    }
    for (FtpTabCanvas* t : cvTab)
        t->update();
}

void wFTP::relabelTab(int index) {
    const int count = clampedTabCount();
    for (int j = index; j <= count - 2; ++j)
        cvTab[j]->setPath(cvTab[j + 1]->Path());
}

void wFTP::AddNewTab() {
    const int count = clampedTabCount();
    if (count >= 4)
        return;
    QString path = QStringLiteral("/");
    if (FTPListItemPtr item = itemOfRow(FtpList->ListIndex()))
        if (item->IsDirectory() || item->IsLink())
            path = item->Path();
    Globals::state().FtpTabCount = count + 1;
    cvTab[count]->setPath(path);
    placeTabs();
}

void wFTP::RemoveTab(int index) {
    if (clampedTabCount() <= 1)
        return;
    relabelTab(index);
    Globals::state().FtpTabCount -= 1;
    cvTab[index]->MouseIsOverMe = false;
    if (index > 0)
        cvTab[index - 1]->MouseIsOverMe = true;
    placeTabs();
    if (ActiveTab && ActiveTab->Path().compare(myPath, Qt::CaseInsensitive) != 0)
        doListFiles(ActiveTab->Path(), true);
}

void wFTP::SetActiveTab(int index) {
    if (index < 0 || index > 3)
        return;
    ActiveTab = cvTab[index];
    for (int i = 0; i < 4; ++i) {
        cvTab[i]->Value = i == index;
        cvTab[i]->update();
    }
}

int wFTP::GetActiveTabIndex() const {
    return cvTab.indexOf(ActiveTab);
}

void wFTP::cvTab_Open(FtpTabCanvas* tab) {
    tab->AcceptRawDataDrop(QStringLiteral("dFTP"));
    tab->AcceptFileDrop();
    cvTab[0]->Value = true;
    ActiveTab = cvTab[0];
    tab->setPath(QStringLiteral("/"));
    tab->LastSelectedItem = -1;
}

void wFTP::cvTab_MouseDown(FtpTabCanvas* tab) {
    const int i = tab->index();
    if (tab->AddButton) {
        AddNewTab();
        return;
    }
    if (tab->MouseIsVerryLeft && clampedTabCount() > 1) {
        RemoveTab(i);
        return;
    }
    if (tab == ActiveTab) {
        if (tab->MouseIsVeryRight)
            doAddToFavorites();
        return;
    }
    if (optionKey())
        if (FTPListItemPtr item = itemOfRow(FtpList->ListIndex()))
            if (item->IsDirectory() || item->IsLink())
                tab->setPath(item->Path());
    if (ActiveTab)
        ActiveTab->LastSelectedItem = FtpList->ListIndex();
    SetActiveTab(i);
    ChangingTab = true;
    doListFiles(tab->Path(), true);
    FtpList->setSortedColumn(-1);
}

void wFTP::cvTab_DoubleClick(FtpTabCanvas* tab) {
    if (tab->index() < 4)
        doGoTo();
}

void wFTP::cvTab_DropObject(FtpTabCanvas* tab, const QMimeData* item) {
    if (tab->AddButton)
        return;
    if (DragItem::RawDataAvailable(item, QStringLiteral("dFTP"))) {
        if (tab != ActiveTab && tab->Path().compare(myPath, Qt::CaseInsensitive) != 0)
            MoveFileToOtherTab(tab->Path(), optionKey());
        return;
    }
    const QStringList files = DragItem::FolderItems(item);
    if (!files.isEmpty())
        uploadInto(files, tab->Path());
}

bool wFTP::cvTab_DragOver(FtpTabCanvas* tab, const QMimeData* item) {
    // Files are copied up; rows move to the tab's folder, or are copied with Option held.
    const bool copy = DragItem::FolderItemAvailable(item) || optionKey();
    tab->setDragOverAction(copy ? Qt::CopyAction : Qt::MoveAction);
    return false;
}
