#pragma once
#include <QPointer>

#include "movies/ElementListWindow.h"

class DownloadSocket;
class wMovie;

// The movie download manager: one element per download of the pane's queue, waiting,
// running with its progress, or ended with its state. Stop (with Option: stop all),
// reveal the file, play it in VLC by a double click on its icon, clean up the ended ones.
class wMovieDownloadManager : public ElementListWindow {
    Q_OBJECT
public:
    wMovieDownloadManager(wMovie* pane, QWidget* parent = nullptr);

    QPointer<wMovie> ww;

    // The file a download shows: the finished file, or the part file while it grows.
    static QString shownFile(const DownloadSocket& socket);

protected:
    int sourceCount() const override;
    void updateElement(int index, Element& e) override;
    void stopElement(int index, bool all) override;
    void revealElement(int index) override;
    void iconDoubleClicked(int index) override;
    void closed() override;

private:
    DownloadSocket* socketAt(int index) const;
};
