#pragma once
#include <QList>
#include <QWidget>

class PagePanel;
class wRemotePane;

// The on-screen remote control of the current receiver's model: a page of its own for each
// of the 20 models, the page shown chosen by Value. A contextual click anywhere on it (keys
// pass it on) offers the models; the choice becomes the receiver's model.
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
    // The pane of a model (its page), or by its instance name ("wDreamRemote7020HD1").
    wRemotePane* pane(int model) const;
    wRemotePane* pane(const QString& instanceName) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QList<wRemotePane*> m_panes; // by model number
};
