#pragma once
#include "platform/ui/Dialog.h"
#include <QList>
#include <QStringList>

class Label;
class PopupMenu;
class ccOkCancel;

// A language for each audio track of a conversion, handed back as ffmpeg's stream-metadata
// options (" -metadata:s:a:N language=xxx ").
class wSetAudioTrackLanguage : public Dialog {
    Q_OBJECT
public:
    explicit wSetAudioTrackLanguage(QWidget* parent = nullptr);

    void init(int tracks);
    void SetPopupMenu(PopupMenu* menu);
    // The options of the chosen languages, tracks in order; empty when none is chosen.
    QString options() const;
    // "english name;german name;code" in stored order.
    static const QStringList& languages();

    // Modal within parent: the options after OK, empty after Cancel.
    static QString choose(QWidget* parent, int tracks);

    // Asks for a code typed by the user (tests replace it); empty: cancelled.
    std::function<QString()> askCode;

    int ElementCount = 0;
    QList<Label*> lbAudioTrack;
    QList<PopupMenu*> pmLanguage;
    ccOkCancel* ccOkCancel1 = nullptr;

private:
    void pmLanguage_Change(PopupMenu* menu);
};
