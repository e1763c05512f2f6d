#pragma once
#include <QList>
#include <QWidget>
#include <functional>

class PagePanel;
class wRemotePane;

// The on-screen remote control of the current receiver's model: a page of its own for each
// of the 20 models, the page shown chosen by Value. A contextual click anywhere on it (keys
// pass it on) offers the models; the choice becomes the receiver's model. A model's pane is
// made when its page is first shown or the pane is asked for: a remote has hundreds of keys.
class ccRemoteControls : public QWidget {
    Q_OBJECT
public:
    static constexpr int kModels = 20;

    explicit ccRemoteControls(QWidget* parent = nullptr);

    // Shows the page of a model; a number outside 0-19 (a profile may hold anything) shows
    // page 0.
    void setValue(qint32 model);
    // The page shown.
    int page() const;
    // Kept for layouts that set it; the panes decide Auto Grab by where they lie.
    bool HideAutoGrab = false;

    PagePanel* PagePanel1 = nullptr;
    // The pane of a model (its page), or by its instance name ("wDreamRemote7020HD1"); made
    // here if it was not yet.
    wRemotePane* pane(int model) const;
    wRemotePane* pane(const QString& instanceName) const;
    // What the container does to its controls, done to each pane made from now on (the panes
    // made so far are its children already).
    void setPaneSetup(std::function<void(QWidget*)> setup) { m_paneSetup = std::move(setup); }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QList<QWidget*> m_pages;
    mutable QList<wRemotePane*> m_panes; // by model number; nullptr until made
    std::function<void(QWidget*)> m_paneSetup;
};
