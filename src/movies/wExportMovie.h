#pragma once
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include "movies/ConversionPresets.h"
#include "movies/ConvertCommand.h"
#include "movies/FfmpegProbe.h"
#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class Canvas;
class CheckBox;
class ComboBox;
class ConversionPresetClass;
class ConvertShellClass;
class DisclosureTriangle;
class DropFileShellpathTextArea;
class FfmpegRun;
class GroupBox;
class Label;
class MoviesClass;
class NumbersLettersOnlyEditField;
class PopupMenu;
class PushBevelButton;
class PushButton;
class RadioButton;
class VLCShell;

// The export dialog: probes a receiver recording (through the login-free relay) or local
// files with ffmpeg, shows what they hold, and turns the chosen settings, a preset or the
// user's own ffmpeg code into conversion jobs of the queue. Probes, frame grabs and help
// texts run without holding up the program; a wait sheet offers Cancel.
class wExportMovie : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wExportMovie(QWidget* parent = nullptr);
    ~wExportMovie() override;

    // The open dialog, or none.
    static wExportMovie* current();

    // Seams to the user and the system; tests replace them.
    struct Dialogs {
        std::function<bool(const QString& question, const QString& explanation)> askYesNo;
        std::function<void(const QString& message, const QString& explanation)> showInfo;
        // The save dialog of the export: the chosen file, empty when cancelled.
        std::function<QString(const QString& folder, const QString& suggestedName, const QString& button)> saveFile;
        // The open dialog: the chosen file, empty when cancelled.
        std::function<QString(const QString& prompt)> openFile;
    } dialogs;
    // The runner that receives the jobs (the application's by default).
    ConvertShellClass* runner = nullptr;
    // Milliseconds a probe or a frame grab may take.
    int probeTimeoutMs = 120000;

    // ---- state ----
    std::shared_ptr<MoviesClass> myMovieClass;
    ffmpegClassPtr myFfmpegClass;
    bool ExportExpert = false;
    bool AudioPresent = false;
    bool VideoPresent = false;
    bool MoviePresent = false;
    QStringList myOpenedInputFiles;
    qint32 InputFileCount = 0;
    QString myFile;
    QString DelogoString;
    QPointer<VLCShell> myVLCShell;

    // ---- controls ----
    PushButton* pbCancel;
    Label* stHead;
    GroupBox* gbSource;
    Label* stMovieName;
    GroupBox* GroupBox2[2];
    Label* stVideoSize;
    Label* stVideoCodec;
    PopupMenu* pmAudiotracks;
    CheckBox* cbAllAudioTrackConvert;
    Label* stDuration;
    GroupBox* gbDestination;
    Label* stExpert;
    DisclosureTriangle* dtExpert;
    Canvas* cExpert;
    GroupBox* gbVideo;
    QMap<int, Label*> StaticText2;
    Label* stText[3];
    ComboBox* cbvCodec;
    ComboBox* cbvBitrate;
    NumbersLettersOnlyEditField* efvHeight;
    Label* stRatio;
    NumbersLettersOnlyEditField* efvWidth;
    Label* stVideoPixelSize;
    NumbersLettersOnlyEditField* efRatioWidth;
    NumbersLettersOnlyEditField* efRatioHeight;
    Label* stRatio1;
    Label* stAspectRatio;
    CheckBox* cbDeinterlace;
    GroupBox* gbAudio;
    ComboBox* cbaCodec;
    ComboBox* cbaBitrate;
    ComboBox* cbaSampleRate;
    PopupMenu* pmAudioChannels;
    Label* stAudioChannels;
    CheckBox* cbVideoON;
    CheckBox* cbAudioON;
    GroupBox* GroupBox1;
    ComboBox* cbFileFormat;
    PopupMenu* pmH264Preset;
    Label* labH264Preset;
    GroupBox* GroupBox3;
    CheckBox* cbExportStart;
    CheckBox* cbExportEndDuration;
    CheckBox* cbExportCrop;
    Canvas* cExportStart;
    NumbersLettersOnlyEditField* efExportStart;
    Label* stExportStart;
    PushBevelButton* bbStartPreview;
    Canvas* cExportDuration;
    Label* stExportDuration;
    NumbersLettersOnlyEditField* efExportDuration;
    PushBevelButton* bbEndPrieview;
    Canvas* cExportCrop;
    NumbersLettersOnlyEditField* efExportCrop;
    Label* stExportStart1;
    PushBevelButton* bbExportCrop;
    PushBevelButton* bbPresets;
    Label* stDestinationFileSize;
    DropFileShellpathTextArea* efStringAddition;
    RadioButton* rbAddUseCode[2];
    BevelButton* bbFfmpegHelp;
    Label* stAddCode;
    DisclosureTriangle* dtAddCode;
    BevelButton* bbFfmpegCode;
    PushButton* pbExport;
    PushButton* pbOpenMovie;
    CheckBox* cb2Pass;
    Label* Label1;
    Canvas* Canvas1;
    CheckBox* cbKeepSourceRatio;
    Canvas* cgbSourceCover;

    // ---- opening and sources ----
    // With a recording: probes it. Without: the convert command's form (Convert..., Open...,
    // "Convert Movie") with the last used local file, when there is one.
    void init(const std::shared_ptr<MoviesClass>& recording);
    void prepareForLocalFiles();
    void CheckMovieFile(const QString& file);
    // Dropped or opened files: sorted by path, the first is probed.
    void openFiles(QStringList files);
    void CreateMyFfmpegClass(const QString& probeText, const QString& name, const QString& path, const QString& file);
    void SetGUI();
    void EnableGui();
    void ShowExpert(bool show);
    void showCodeArea();
    void doOpenMovieDialog();
    bool probing() const { return m_probe != nullptr; }

    // ---- settings ----
    ConvertSettings currentSettings() const;
    QString GetFfmpegConvertionString();
    void CalculateAndSetRealDuration();
    void setFilesize();
    void ResetPresetButton();
    void getPreset(ConversionPresetClass& preset) const;
    void setPreset(const ConversionPresetClass& preset);

    // ---- export ----
    void pbExport_Action();
    void pbCancel_Action();
    void doMultifileOpened(const QString& folder);

    // ---- tools ----
    void DoKeyDown(const QString& key, bool shift);
    void ShowFfmpegCodeContextualMenu();
    void showFfmpegHelpContextualMenu();
    void runCodeMenuItem(const QString& tag);
    void runHelpItem(const QString& tag, bool option);
    void PlayWithVLC();
    void ShowPreviewImage(const QString& position, bool previewOnly, bool logoMode,
                          std::function<void(bool shown)> done = {});
    void ShowEndImage(std::function<void(bool shown)> done = {});
    void doCroptool();
    void DoDelogo();
    // Inserts text at the own-code field's caret (over its selection).
    void insertCode(const QString& text);
    // Grabs the input's frame at position (seconds as -ss reads them) with ffmpeg, off the GUI
    // thread; done gets the frame, or a null picture after a failure (which beeps).
    void grabFrame(const QString& position, std::function<void(const QPixmap& frame)> done);
    void showPresetEditor();

    // Where the application keeps its preset categories and the preset applied last (the
    // movie pane); the windows of the movie tools (frame preview with crop and logo marking,
    // audio-track languages, the ffmpeg console). The application fills them.
    struct Links {
        std::function<ConvertContainerList*()> categories;
        std::function<ConversionPresetPtr*()> lastUsedPreset;
        // Shows a grabbed frame: mode 0 preview of time (the user may step to another and
        // confirm it), 1 crop, 2 logo; rect is "w:h:x:y". True when confirmed.
        std::function<bool(QWidget* parent, const QPixmap& frame, int mode, QString& time, QString& rect)> framePreview;
        // " -metadata:s:a:N language=xxx " for each track given a language; empty: none.
        std::function<QString(QWidget* parent, int tracks)> audioTrackLanguages;
        std::function<void(QWidget* parent)> ffmpegConsole;
    };
    static Links& links();

signals:
    // A probe ended and the dialog shows its result.
    void probed();
    // A help text arrived (title, text).
    void helpShown(const QString& title, const QString& text);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    // Files dropped on the source box.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void connectHandlers();
    void openControls();
    void closeControls();
    void startProbe(const QString& input, const QString& name, const QString& path, const QString& file);
    // A message over the dialog while ffmpeg works, with Cancel (which stops the run, and
    // with cancelEndsDialog the dialog too).
    void showWait(const QString& text, bool cancelEndsDialog = false);
    void hideWait();
    void queueJob(const QString& name, const QString& output, const ConvertCommand::Command& command);
    void focusWindow();
    bool ask(const QString& question, const QString& explanation = QString());
    void tell(const QString& message, const QString& explanation = QString());
    void setEndCaption(bool duration);
    bool endIsDuration() const;
    void normalizeTimeField(NumbersLettersOnlyEditField* field);
    void showSourceMenu();
    void sizeMenu(bool full);
    void ratioMenu();
    void completeRowMenu(NumbersLettersOnlyEditField* field);

    FfmpegRun* m_probe = nullptr;
    QPointer<QWidget> m_wait;
    bool m_closing = false;
    bool m_stored = false;
};
