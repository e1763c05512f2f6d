#pragma once
#include <optional>

#include "core/ChannelClass.h"
#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class DropOnRowListbox;
class SlideRectControl;
class ccOkCancel;

// Picks one channel of the receiver's TV or radio user bouquets: bouquets on the left, the
// selected bouquet's entries on the right, OK hands the entry back. The bouquets are loaded
// from the receiver (on the work queue) when none are loaded yet.
class wChannelSelection : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wChannelSelection(QWidget* parent);

    // Shows the picker within parent with the reference's channel selected; the chosen
    // channel, or none after Cancel.
    static std::optional<ChannelClass> choose(const QString& reference, QWidget* parent);

    void init(const QString& reference);
    // Where the reference stands: TV before radio, the first bouquet and entry that hold it.
    static bool getCurrentChannel(const QString& reference, bool& isRadio, qint32& bouquetIndex, qint32& channelIndex);
    void getBouquets();
    void ccOkCancel1_OkAction();

    std::optional<ChannelClass> answer;
    DropOnRowListbox* lbBouquetsSelection;
    DropOnRowListbox* lbChannelsSelection;
    SlideRectControl* SlideRectControl1;
    BevelButton* bbTVChannelSelector;
    BevelButton* bbRadioChannelSelector;
    ccOkCancel* ccOkCancel1;

signals:
    void loaded();

protected:
    void done(int result) override;

private:
    // The floating progress that the bouquet load put up for this window, 0 where none loaded.
    int m_loadProgress = 0;
    void fill(const QString& reference);
    void lbBouquetsSelection_Change();
    void lbChannelsSelection_Change();
};
