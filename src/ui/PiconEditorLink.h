#pragma once
#include <QString>
#include <QStringList>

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
};
