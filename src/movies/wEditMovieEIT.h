#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "movies/EitFile.h"
#include "ui/ResizeableSheetWindow.h"

class ccOkCancel;
class GroupBox;
class Label;
class MoviesClass;
class TextArea;
class TextField;
class wMovie;

// The editor of a recording's programme information: title, short and extended description,
// written as the recording's ".eit" and sent beside it on the receiver; File > Save and
// Save As write the same bytes to a local file.
class wEditMovieEIT : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wEditMovieEIT(QWidget* parent = nullptr);
    ~wEditMovieEIT() override;

    // Reads the recording's .eit from the receiver (its header is kept), then shows the
    // editor window-modal on the pane's main window; after an upload the pane's list is read
    // again with the recording selected.
    static void openFor(wMovie* pane, const std::shared_ptr<MoviesClass>& recording);
    static wEditMovieEIT* current();

    // Fills the fields from the recording; existingEit gives the event header to keep.
    void init(const std::shared_ptr<MoviesClass>& recording, const QByteArray& existingEit = QByteArray());
    // Builds the record into EitFileText; false (with the reason shown) when the texts do not fit.
    bool CreateEITString(const QString& title, const QString& shortText, const QString& extended);
    // Writes the record to file (replacing it); false when nothing was written.
    bool doSave(const QString& file);
    void doSaveDialog();

    QByteArray EitFileText;
    QString myFile;
    EitFile::Header header;

    Label* StaticText1 = nullptr;
    GroupBox* gbTitle = nullptr;
    TextField* efTitle = nullptr;
    GroupBox* gbDescription = nullptr;
    TextField* efShort = nullptr;
    GroupBox* gbExtendedDescription = nullptr;
    TextArea* efLong = nullptr;
    ccOkCancel* ccOkCancel1 = nullptr;

    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    bool _FileSave_Action();
    bool _FileSaveAs_Action();
    bool _FileClose_Action();

    // Messages and the save dialog (tests replace them).
    std::function<void(const QString& message)> showMessage;
    std::function<QString(const QString& suggested)> chooseSaveFile;

signals:
    // OK's upload ended: sent and the list reloaded, or failed (the dialog is shown again).
    void uploadEnded(bool sent);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void message(const QString& text);
    std::shared_ptr<MoviesClass> myMovieClass;
    wMovie* m_pane = nullptr;
    bool m_boundsStored = false;
};
