#pragma once
#include "platform/ui/Dialog.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/ChannelClass.h"

class Bouquet;
class Listbox;
class RadioButton;
class ccOkCancel;

// The channel picker and the movie-tag chooser the EPG pane and the timer editor open. The
// program's own windows come through PaneLinks; until they are installed, the small dialogs
// below stand in.
namespace EpgChoosers {

// The channel whose reference the user picks (the bouquets must be loaded); none after Cancel.
std::optional<ChannelClass> chooseChannel(const QString& serviceReference, QWidget* parent);
// The same among the bouquets of another receiver.
std::optional<ChannelClass> chooseChannelFrom(const QList<std::shared_ptr<Bouquet>>& tv,
                                              const QList<std::shared_ptr<Bouquet>>& radio,
                                              const QString& serviceReference, QWidget* parent);
// The tags ticked among the lines of the receiver's tag file; none after Cancel.
std::optional<QStringList> chooseTags(const QString& tagFile, const QStringList& selected, QWidget* parent);

} // namespace EpgChoosers

// Stand-in channel picker: TV or radio, a bouquet, a channel of it.
class ChannelPickerDialog : public Dialog {
    Q_OBJECT
public:
    explicit ChannelPickerDialog(QWidget* parent = nullptr);
    // Offers these bouquets instead of the current receiver's (a timer of another receiver).
    void setBouquets(const QList<std::shared_ptr<Bouquet>>& tv, const QList<std::shared_ptr<Bouquet>>& radio);
    // Shows the side, bouquet and channel holding the reference (TV before radio); without
    // one, the first TV bouquet and its first channel.
    void init(const QString& serviceReference);
    std::optional<ChannelClass> chosen() const;

    RadioButton* rbTv;
    RadioButton* rbRadio;
    Listbox* lbBouquets;
    Listbox* lbChannels;
    ccOkCancel* ccOkCancel1;

private:
    void showSide(bool radio);
    void showBouquet(int row);
    QList<std::shared_ptr<Bouquet>> side() const;
    bool m_radio = false;
    bool m_own = false;
    QList<std::shared_ptr<Bouquet>> m_tv, m_radioBouquets;
};

// Stand-in tag chooser: one check box per tag.
class TagChooserDialog : public Dialog {
    Q_OBJECT
public:
    explicit TagChooserDialog(QWidget* parent = nullptr);
    void init(const QString& tagFile, const QStringList& selected);
    QStringList ticked() const;

    Listbox* lbTags;
    ccOkCancel* ccOkCancel1;
};
