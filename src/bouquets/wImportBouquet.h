#pragma once
#include <QString>

#include "receiver/Bouquet.h"
#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class DropOnRowListbox;
class GroupBox;
class Label;
class ccOkCancel;

// Picks, from the TV or radio bouquet files of a folder on the computer, the bouquets to
// import, and lets the user remove entries from them first (Backspace/Delete) or zap the
// receiver to one (Space). Import hands the ticked bouquets back, top to bottom.
class wImportBouquet : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wImportBouquet(QWidget* parent);

    // Shows the sheet within parent and answers the ticked bouquets (none after Cancel).
    static BouquetList importFrom(const QString& folder, const QString& kind, QWidget* parent);

    void init(const QString& folder, const QString& type);
    void UpdateBouquet();
    void PlaceListBoxes();
    void lbBouquets_Change();
    bool lbChannels_KeyDown(const QString& key);
    void ccOkCancel1_OkAction();

    QString myFile;
    QString TheType;
    BouquetList myBouquets;
    BouquetList imported;

    GroupBox* GroupBox1;
    DropOnRowListbox* lbBouquets;
    DropOnRowListbox* lbChannels;
    BevelButton* bbBouquetsAll;
    BevelButton* bbBouquetsNone;
    Label* stHeading;
    Label* stService;
    ccOkCancel* ccOkCancel1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void done(int result) override;
};
