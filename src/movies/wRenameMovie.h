#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "movies/RecordingMeta.h"

#include "platform/ui/Dialog.h"

class TextField;
class GroupBox;
class Label;
class TextArea;
class ccOkCancel;

// The sheet in which a recording is renamed: with its meta file (name, type, date and time,
// tags chosen from the receiver's list) or, for other files, by its name alone.
class wRenameMovie : public Dialog {
    Q_OBJECT
public:
    explicit wRenameMovie(QWidget* parent = nullptr);

    // Meta mode: the meta text (lines joined by LF).
    void init(const QString& text);
    // Name-only mode: only the name, the sheet 145 pixels high.
    void initNameOnly(const QString& name);

    // The answer: the new meta text, the new name, or empty after Cancel.
    QString answer() const { return m_answer; }

    RecordingMeta metaLines;

    Label* StaticText1 = nullptr;
    GroupBox* GroupBox1[3] = {};
    TextField* efName = nullptr;
    TextField* efType = nullptr;
    GroupBox* GroupBox2 = nullptr;
    TextArea* efTags = nullptr;
    TextField* efDay = nullptr;
    TextField* efMonth = nullptr;
    TextField* efYear = nullptr;
    TextField* efHour = nullptr;
    TextField* efMinutes = nullptr;
    ccOkCancel* ccOkCancel1 = nullptr;

    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    // Reads the receiver's tag list and lets the user tick the tags.
    void efTags_MouseDown();

    // The tag chooser: the current tags in, the chosen ones (none after Cancel) out. Set by
    // the application (the movie tag window); tests replace it.
    static std::function<void(QWidget* parent, const QStringList& current,
                              std::function<void(std::optional<QStringList>)> done)>&
    tagChooser();

    // Shows the sheet modal within parent and returns its answer.
    static QString ask(QWidget* parent, const QString& metaText, const QString& name);

signals:
    void tagsChosen();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString m_answer;
};
