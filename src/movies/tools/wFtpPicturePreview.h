#pragma once
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

#include "platform/ftp/FTPQueue.h"

class FTPSocket;

// A picture file of the receiver, fetched by FTP into a folder of its own in the temporary
// folder and shown at its own size; a path that names no picture shows a grey placeholder.
// A request made while a transfer runs waits for it; only the newest waiting one is fetched.
class wFtpPicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit wFtpPicturePreview(QWidget* parent = nullptr);
    ~wFtpPicturePreview() override;

    static wFtpPicturePreview* current();

    void init(const QString& path);
    // Hidden while the FTP tab is not shown or the program is in the background: where it
    // stood is kept, and it shows there again.
    void hideKeepingPlace();
    void showWhereItWas();
    // Whether the name's suffix is one of ".jpg .pct .tif .bmp .png .gif .psd" (case ignored).
    static bool isPictureName(const QString& name);
    // The folder the copies go to.
    static QString previewFolder();

    QString myPath;
    QString myPictureFile;
    QPixmap shownPicture() const { return m_shown; }
    bool showsPlaceholder() const { return m_placeholder; }

    // The tool tip of a shown picture.
    QString toolTipText() const;
    void copyPicture();
    // Copies the fetched file to target as it came; false when nothing could be copied.
    bool savePictureAs(const QString& target);

signals:
    // A request ended: a picture is shown, or the placeholder.
    void shown();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void login();
    void DownloadPicture();
    void ShowPicture();
    void ResetWindow();
    QPixmap emptyPicture();
    void transferEnded(const FTPQueuePtr& queue);

    FTPSocket* myFTPSocket = nullptr;
    FTPQueuePtr m_running;
    QString m_runningFile;
    bool m_waiting = false; // a request arrived while a transfer or login ran
    bool m_loggingIn = false;
    std::optional<QPoint> m_hiddenAt;
    QPixmap m_shown;
    QPixmap myEmptyPicture;
    bool m_placeholder = false;
};
