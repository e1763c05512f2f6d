#pragma once
#include <functional>

#include "movies/ElementListWindow.h"

class ConvertQueueSource;

// The conversion queue window: one element per ffmpeg job, waiting, converting with its
// progress, or ended with its state. Stop or cancel (with Option: all), reveal and play the
// output, show a job's error or log from the icon's menu, clean up the ended jobs.
class wConvertQueue : public ElementListWindow {
    Q_OBJECT
public:
    explicit wConvertQueue(ConvertQueueSource* source, QWidget* parent = nullptr);

    ConvertQueueSource* source() const { return m_source; }
    // The message sheets on this window; tests replace it.
    std::function<void(const QString& message, const QString& explanation)> showInfo;
    // Plays a file in VLC (tests replace it).
    std::function<void(const QString& file)> playWithVLC;
    void PlayWithVLC(const QString& file);
    // The log text of a job: its command line, a line of hyphens and ffmpeg's output.
    static QString logText(const QString& command, const QString& output);

protected:
    int sourceCount() const override;
    void updateElement(int index, Element& e) override;
    void stopElement(int index, bool all) override;
    void revealElement(int index) override;
    void iconDoubleClicked(int index) override;
    void iconContextClicked(int index) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void stopJob(int index);
    void tell(const QString& message, const QString& explanation = QString());
    ConvertQueueSource* m_source;
};
