#pragma once
#include "platform/ui/Dialog.h"
#include <QImage>
#include <QWidget>

#include <functional>

class CancelButtonClass;
class CheckBox;
class GroupBox;
class Label;
class RadioButton;
class TextField;
class ccOkCancel;

// The picon under the pointer while Shift is held over a picon list: a small window beside
// the pointer that follows it and closes when Shift is released or it is clicked. Where the
// window system does not let a program place its windows (Wayland), it stands beside the
// list row instead and stays there.
class wPiconPreview : public QWidget {
    Q_OBJECT
public:
    // Shows the picture (at its own size) with the title; at is the place to use when the
    // pointer position cannot be used (a point on the screen).
    static void showPreview(const QImage& picture, const QString& title, const QPoint& at = QPoint());
    static void closePreview();
    static wPiconPreview* current();
    // Whether Shift counts as held (tests answer it); Caps Lock on keeps the preview too.
    static std::function<bool()>& shiftHeld();

    QImage picture() const { return m_picture; }
    void init(const QImage& picture, const QString& title, const QPoint& at);
    void PlaceWindow(const QPoint& at);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    wPiconPreview();
    QImage m_picture;
};

// The progress of a picon transfer: what is sent and the task, and Cancel, which ends it.
class wPiconTransfere : public Dialog {
    Q_OBJECT
public:
    explicit wPiconTransfere(QWidget* parent);
    Label* stProgress;
    Label* stTask;
    CancelButtonClass* pbCancel;
    std::function<void()> cancelled;
    // The kit's texts, localized as the editor shows them.
    void showProgress(const QString& task, const QString& status);
    // Closes it when the queue has completed or the editor goes: besides Cancel, the only ways
    // it closes (File > Close leaves it, as the transfer runs on).
    void finish();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_mayClose = false;
};

// The sheet before a picon transfer: the receiver's picon folder and, for an upload, which
// picons go and whether the receiver's old picons are deleted afterwards. The choices are kept
// in the preferences, and the typed folder (with a final "/") becomes the receiver's picon
// folder however the sheet closes; OK sets the answer "OK".
class wPiconUploadDownload : public Dialog {
    Q_OBJECT
public:
    explicit wPiconUploadDownload(QWidget* parent);
    GroupBox* gbPath;
    TextField* efBoxPiconPath;
    Label* stHeadline;
    ccOkCancel* ccOkCancel1;
    GroupBox* gbOptions;
    RadioButton *rbAllPicons, *rbBouquetPiconsOnly, *rbBouquetPiconsOnly1;
    CheckBox *cbTVBouquets, *cbRadioBouquets, *cbDeleteBoxPicons;
    QString answer; // "OK" after OK

    void init(bool download);
    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    // A message for a folder that cannot be used (tests answer it).
    std::function<void(const QString& message)> message;

protected:
    // Every close but OK (Cancel, Escape, the close box, File > Close) keeps what is shown as Cancel does.
    void closeEvent(QCloseEvent* e) override;

private:
    void storeOptions();
    void storePath(const QString& path);
    void keepAsShown();
    void radioChanged();
};
