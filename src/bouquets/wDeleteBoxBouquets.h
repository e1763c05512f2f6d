#pragma once
#include "platform/ui/Dialog.h"

class GroupBox;
class Label;
class PushButton;

// The sheet over the main window while the settings upload removes the receiver's old
// bouquet files (all TV and radio bouquet files, or only the alternatives files). The new
// files are already in place then; Cancel only closes the sheet. The upload itself reports
// a failure of this step.
class wDeleteBoxBouquets : public Dialog {
    Q_OBJECT
public:
    // The open sheet, or a new one within parent.
    static wDeleteBoxBouquets* instance(QWidget* parent);
    static void closeIfOpen();

    void init(bool alternativesOnly);

    GroupBox* GroupBox1;
    Label* Headings;
    PushButton* PushButton1;

private:
    explicit wDeleteBoxBouquets(QWidget* parent);
};
