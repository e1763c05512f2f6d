#pragma once
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/ftp/FTPQueue.h"
#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class DropOnRowListbox;
class FTPSocket;
class FtpJobRunner;
class ccOkCancel;

// The receiver's movie tags: add, remove, rename and sort them, and (when opened for a timer
// or a recording) tick the tags it is to carry. A changed list goes to the receiver by FTP
// on OK, under a hidden name first and then renamed over the old file.
class wMovieTags : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wMovieTags(QWidget* parent = nullptr);
    ~wMovieTags() override;

    static bool isOpen();

    // The list from the file's text; with editOnly no check boxes, else the rows equal to a
    // current tag (ignoring case) are ticked.
    void init(const QString& tagFileText, const QStringList& currentTags, bool editOnly);
    void AddTag();
    void UploadMovieTags();
    // The ticked rows' texts in list order.
    QStringList checkedTags() const;
    QStringList rows() const;

    // Reads the list from the receiver off the GUI thread, then opens the editor: for editing
    // alone (parent's window, not modal), or for choosing, modal within parent; done gets the
    // tags to carry, or none after
    // Cancel or when the list could not be read (which is reported and never written).
    static void openForEditing(QWidget* parent);
    static void openForChoosing(QWidget* parent, const QStringList& currentTags,
                                std::function<void(std::optional<QStringList> tags)> done);

    bool HasChanged = false;
    DropOnRowListbox* lbTags = nullptr;
    BevelButton* bbAdd = nullptr;
    BevelButton* bbRemove = nullptr;
    ccOkCancel* ccOkCancel1 = nullptr;

    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    void bbRemove_Action();

    // Messages of every tag window and of reading the list (tests replace it).
    static std::function<void(const QString& message, const QString& explanation)>& showMessage();
    static wMovieTags* current();

signals:
    // OK or Cancel ended the window: the ticked tags, or none after Cancel.
    void answered(std::optional<QStringList> tags);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void message(const QString& text, const QString& explanation);
    void finish(std::optional<QStringList> tags);
    bool lbTags_KeyDown(const QString& key);
    void queueCompleted(const FTPQueuePtr& queue);
    bool m_checkboxes = false;
    bool m_answered = false;
    FTPSocket* myFTPSocket = nullptr;
    FtpJobRunner* m_ftp = nullptr;
    FTPQueuePtr myFtpQueue;
    // The receiver the list was read from (name, address, ports): OK writes the list there only.
    QStringList m_readFrom;
};
