#pragma once
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/TextArea.h"
#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class Canvas;
class GroupBox;
class IptvChannelList;
class Label;
class TextField;
class Timer;
class VLCShell;
class ccOkCancel;

// The address, the reference and the name hold one line: a line break the user types or puts in
// (LF, CR, VT, FF, NEL, U+2028, U+2029) never goes in, and where one was the insertion point goes to
// the start. A paste or a drop comes without its breaks, as a step the user can undo.
class IptvLineField : public TextArea {
    Q_OBJECT
public:
    explicit IptvLineField(QWidget* parent = nullptr) : TextArea(parent) {}

protected:
    void insertFromMimeData(const QMimeData* source) override;
    virtual QString pasted(const QString& text) const { return text; }
};

// The stream address field: pasted text is trimmed and an rtmp page's "<playpath>",
// "<pageUrl>" and "<swfUrl>" become rtmpdump's options. The clipboard itself is left alone.
class IptvStreamField : public IptvLineField {
    Q_OBJECT
public:
    explicit IptvStreamField(QWidget* parent = nullptr) : IptvLineField(parent) {}
    static QString convertedPaste(const QString& text);

protected:
    QString pasted(const QString& text) const override { return convertedPaste(text); }
};

// The IPTV channel editor: one IPTV service of the bouquet shown in the bouquet editor, split
// into name, stream address and TV or radio; the reference follows every edit. In edit mode
// it steps through and removes the bouquet's channels; in create mode it appends new ones. It
// also zaps the receiver to the service and plays the address in VLC.
//
// A row is written back only when it was edited, and then exactly as the fields say: stepping
// over rows leaves them as they are.
class wIptvEdit : public ResizeableSheetWindow {
    Q_OBJECT
public:
    static wIptvEdit* instance(QWidget* parent = nullptr);
    static bool isOpen();

    // The channel list the editor works on (the bouquet editor's, filled by the application).
    IptvChannelList* list = nullptr;
    std::shared_ptr<VLCShell> myVLCShell;
    bool CreateChannel = false;

    GroupBox* gbIPTV(int index) const { return index == 0 ? m_edit : index == 1 ? m_test : nullptr; }
    Label* Label1(int index) const { return index >= 0 && index < 4 ? m_labels[index] : nullptr; }
    TextArea* taServiceReference;
    TextField* tfName;
    IptvStreamField* tfStream;
    BevelButton* bbTV;
    BevelButton* bbRadio;
    BevelButton* bbBoxTest;
    BevelButton* bbStreamToVlc;
    Canvas* cNavigation;
    Label* labPosition;
    BevelButton* bbPrevChannel;
    BevelButton* bbNextChannel;
    BevelButton* BevelButton1;
    Label* lError;
    Timer* tError;
    BevelButton* bbCreate;
    ccOkCancel* ccOkCancel1;

    void init(const QString& reference, bool create);
    void CreateFromServiceRef();
    void CreatesRef();
    void ChangeListindex(bool previous);
    void UpdateChannel();
    bool ServiceExists();

    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    void bbTV_Action();
    void bbRadio_Action();
    void bbBoxTest_Action();
    void bbStreamToVlc_Action();
    void BevelButton1_Action();
    void bbCreate_Action();
    bool Event_KeyDown(const QString& key);
    // Takes the focus from the fields (their trimming runs).
    void endEditing();
    // A field lost the focus: it is trimmed, and a reference is read into the other fields.
    void fieldDone(QWidget* field);

    // The editor's form of a reference: "4097:0:" type ":0:0:0:0:0:0:0:" address (":" as
    // "%3a") ":" name.
    static QString buildReference(const QString& type, const QString& address, const QString& name);
    // VLC's arguments for a plain address (one argument, behind the options); nothing for an
    // address VLC would take as an option or that holds a control character.
    static std::optional<QStringList> vlcArguments(const QString& address, const QStringList& options);
    // The streaming pane stops its players (the release of the VLC button).
    static std::function<void()>& killVlcStreams();
    // The Option key; tests replace it.
    static std::function<bool()>& optionKey();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    explicit wIptvEdit(QWidget* parent);
    void ShowExists();
    void fieldKeys(QWidget* field);
    void removeLineBreaks(QWidget* field);
    void nameChanged();
    void streamChanged();
    void referenceChanged();
    void typeMouseDown(BevelButton* button);
    QString positionText() const;
    GroupBox* m_edit;
    GroupBox* m_test;
    Label* m_labels[4] = {};
    // Set while code fills the fields from a reference: the reference is not rebuilt then.
    bool m_loading = false;
};
