#pragma once
#include "platform/ui/Dialog.h"
#include <functional>
#include <memory>

class BevelButton;
class CancelButtonClass;
class CloseButtonClass;
class GroupBox;
class IPTVClipboardClass;
class IptvChannelList;
class Label;
class PagePanel;
class PushButton;

// The IPTV import and export window: imports lists from the clipboard or a text file (or one
// service by hand in the channel editor) into the bouquet shown in the bouquet editor, and
// exports its selected services to the clipboard or a file as enigma, m3u or html.
// Page 0 imports from the clipboard and exports; page 1 shows a file read for import. Each
// page keeps its own reading, so Import always takes what its page shows.
class wIPtvImportExport : public Dialog {
    Q_OBJECT
public:
    static wIPtvImportExport* instance(IptvChannelList* list, QWidget* parent = nullptr);
    static bool isOpen();
    // Reads the clipboard again, when the window is open.
    static void refreshIfOpen();

    // Seams for the file dialogs (empty: cancelled) and the Option key; tests replace them.
    static std::function<QString(QWidget* parent)>& chooseOpenFile();
    static std::function<QString(QWidget* parent, const QString& suggestedName)>& chooseSaveFile();
    static std::function<bool()>& optionKey();
    // Opens a written html file in its default program.
    static std::function<void(const QString& path)>& openFile();

    IptvChannelList* myListbox = nullptr;
    std::shared_ptr<IPTVClipboardClass> myIPTVClass;     // the clipboard's reading (page 0)
    std::shared_ptr<IPTVClipboardClass> myFileIPTVClass; // the file's reading (page 1)
    std::shared_ptr<IPTVClipboardClass> myExportIPTVClass;
    QString myImportFile;

    Label* Label3;
    PagePanel* PagePanel1;
    CloseButtonClass* pbClose;
    GroupBox* gbChannelImport;
    Label* lChannelInputInfo;
    BevelButton* bbClipboardImport;
    BevelButton* bbFileImport;
    Label* lClipboardErrors;
    GroupBox* GroupBox3;
    BevelButton* bbManuallyImport;
    GroupBox* gbExport;
    BevelButton* bbClipboardExport;
    BevelButton* bbFileImport1;
    BevelButton* bbFormat;
    Label* Label1(int index) const { return index == 0 ? m_formatLabel : nullptr; }
    GroupBox* gbFileInfo;
    Label* lFileImportInfo;
    Label* lFileImportErrors;
    PushButton* pbImportIptvFile;
    CancelButtonClass* pbCancel;
    Label* lNoChannelSelected;

    void init();
    // False (with a beep) when the file cannot be read as text.
    bool DoOpenFile(const QString& path);
    QString getHtmlText() const;
    // The export format: "enigma", "m3u" or "html".
    QString format() const;
    void setFormat(const QString& format);
    // The name the save dialog suggests for the format and the selected bouquet.
    static QString suggestedFileName(const QString& format, const QString& bouquet);

    void bbClipboardImport_Action();
    void pbImportIptvFile_Action();
    void bbFileImport_Action();
    void bbManuallyImport_Action();
    void bbClipboardExport_Action();
    // False when the file could not be written (the window stays open).
    bool bbFileImport1_Action();
    void bbFormat_MouseDown();
    void pbCancel_Action();

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    explicit wIPtvImportExport(IptvChannelList* list, QWidget* parent);
    void importReading(const std::shared_ptr<IPTVClipboardClass>& reading);
    static QString countsText(const IPTVClipboardClass& reading);
    static QString errorsText(const IPTVClipboardClass& reading);
    Label* m_formatLabel;
};
