#pragma once
#include <QString>
#include <QStringList>

#include "platform/ftp/FTPQueue.h"

class Listbox;

// What the bouquet editor's lists ask of the picon editor while it is open (picon mode). The
// picon editor installs itself with setCurrent when it opens and removes itself (null) when
// it closes.
class PiconEditorLink {
public:
    virtual ~PiconEditorLink() = default;

    static void setCurrent(PiconEditorLink* editor);
    // The open picon editor; null while none is open.
    static PiconEditorLink* current();

    // Shows the service of a reference (cleaned of its own name) as the destination.
    virtual void Init(const QString& reference, const QString& name) = 0;
    virtual bool PiconExists(const QString& reference) const = 0;
    // The picon file of a reference in the picon folder; empty when there is none.
    virtual QString piconFile(const QString& reference) const = 0;
    virtual void ReverseSearchOtherPicons(const QString& name) = 0;
    virtual void doGetFromDestinationPicon() = 0;
    // The source picture becomes the picon of every reference (markers are passed over).
    virtual void CombineSourceDestinationWithKey(const QStringList& references) = 0;
    virtual void DropOnBouquetToolListAction(const QString& reference) = 0;
    // Deletes the picon files of the references after asking.
    virtual void DeleteSelectedPicons(const QStringList& references) = 0;
    // Which of its lists is shown (0 picons, 1 other picons), and a search in it that then
    // selects its first row.
    virtual int listType() const = 0;
    virtual void searchList(int type, const QString& text) = 0;
    // The bouquet editor list the picon editor works with (null: none).
    virtual void setActiveList(Listbox* list) = 0;

    // The transfers of the bouquet editor's picon menus. The local picon folder and the
    // second picon set ("Other Picons"), empty when unset.
    virtual QString piconFolder() const { return {}; }
    virtual QString otherPiconFolder() const { return {}; }
    virtual bool OtherPiconExists(const QString& reference) const {
        (void)reference;
        return false;
    }
    // The queue that the next connection runs after its login; a menu choice replaces it.
    virtual void setFTPQueue(const FTPQueuePtr& queue) { (void)queue; }
    virtual FTPQueuePtr ftpQueue() const { return {}; }
    // Logs in to the current receiver's FTP server and runs the queue, showing the progress. A
    // transfer that has not ended is stopped first (its end is told), and this one starts after
    // it. With the action "DownlodPiconFolder" the picon list is read again when the queue completes.
    virtual void ConnectToFTP(const QString& action) { (void)action; }
    // Reads the picon folder again.
    virtual void UpdatePiconList() {}
};
