/*
 * Holds the receiver rows and the selected index, and carries the selected row into
 * Dreambox::state(), which the rest of the program reads. Changes are announced through signals,
 * while questions and window work go out through optional hooks. Loading the rows drops the
 * selection, so a call that selects a row has to follow before a receiver from the new list is
 * current. Edits stay in memory until CreateBoxesPrefString() writes them to the preference text.
 */
#include "receiver/BoxesTable.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "receiver/GlobalsRemote.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Drags.h"

#include <QApplication>
#include <QWidget>

namespace {

bool isOne(const QString& text) {
    return text == QLatin1String("1");
}

// Rows enter the table through this or through Parse, which pads and cuts the same way. That fixed
// width lets other methods index a stored row by any Cell value without checking its length.
QStringList normalised(QStringList cells) {
    if (cells.size() > BoxesPrefs::kCellCount)
        cells = cells.mid(0, BoxesPrefs::kCellCount);
    while (cells.size() < BoxesPrefs::kCellCount)
        cells << QString();
    return cells;
}

} // namespace

BoxesTable::BoxesTable() {
    // The lambdas installed here call instance(), which is still being initialised at this point.
    // That works because they are merely stored now and run later.
    installGlobalsHooks();
}

BoxesTable& BoxesTable::instance() {
    // Created on first use and not deleted here, so references to it stay valid while static
    // objects are destroyed at exit.
    static BoxesTable* table = new BoxesTable;
    return *table;
}

void BoxesTable::reset() {
    BoxesTable& t = instance();
    t.m_rows.clear();
    t.m_selected = -1;
    t.hooks = Hooks();
    // The hooks in Globals are separate from the member just cleared, so they are set again.
    // Dreambox::state() is left as it was.
    t.installGlobalsHooks();
    emit t.rowsChanged();
}

void BoxesTable::installGlobalsHooks() {
    // This route changes the row alone: setCell does not touch Dreambox::state(). The false result
    // tells the caller that no row was selected.
    Globals::hooks().setSelectedBoxCell = [](int column, const QString& value) {
        BoxesTable& t = instance();
        if (t.m_selected < 0)
            return false;
        t.setCell(t.m_selected, column, value);
        return true;
    };
    Globals::hooks().setBoxDataField = [](int index, const QString& value) {
        instance().setBoxField(index, value);
    };
}

QString BoxesTable::Cell(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= BoxesPrefs::kCellCount)
        return QString();
    return m_rows[row][column];
}

void BoxesTable::setCell(int row, int column, const QString& value) {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= BoxesPrefs::kCellCount)
        return;
    // An equal value raises no signal, so a listener that writes back what it was given does not
    // start an endless round.
    if (m_rows[row][column] == value)
        return;
    m_rows[row][column] = value;
    emit cellChanged(row, column);
}

QStringList BoxesTable::Row(int row) const {
    // A row number out of range still yields a full row of empty cells, so the caller may index
    // the result.
    if (row < 0 || row >= m_rows.size())
        return normalised({});
    return m_rows[row];
}

QStringList BoxesTable::names() const {
    QStringList out;
    for (const QStringList& r : m_rows)
        out << r[BoxesPrefs::Name];
    return out;
}

void BoxesTable::AddRow(const QStringList& cells) {
    m_rows << normalised(cells);
    emit rowsChanged();
}

void BoxesTable::RemoveRow(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.removeAt(row);
    // The index follows its receiver: with row 2 selected, removing row 0 makes it 1. Removing the
    // selected row leaves no selection but raises no selectionChanged; RemoveSelectedBox selects
    // again afterwards.
    if (m_selected == row)
        m_selected = -1;
    else if (m_selected > row)
        --m_selected;
    emit rowsChanged();
}

void BoxesTable::MoveRow(int from, int to) {
    if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size() || from == to)
        return;
    m_rows.move(from, to);
    // Rows between the two places slide by one. With row 2 selected, moving 0 to 3 puts it at 1,
    // and moving 3 to 1 puts it at 3. The index is corrected before the signal, so listeners see
    // rows and selection agree.
    if (m_selected == from)
        m_selected = to;
    else if (from < m_selected && to >= m_selected)
        --m_selected;
    else if (from > m_selected && to <= m_selected && m_selected >= 0)
        ++m_selected;
    emit rowsChanged();
}

void BoxesTable::DeleteAllRows() {
    m_rows.clear();
    m_selected = -1;
    emit rowsChanged();
}

void BoxesTable::CreateBoxesPrefString() {
    Globals::state().BoxesPrefsString = BoxesPrefs::Build(m_rows);
}

void BoxesTable::ReCreateBoxesFromPrefString() {
    m_rows = BoxesPrefs::Parse(Globals::state().BoxesPrefsString);
    // The old index could name a different receiver in the new rows. Dreambox::state() keeps its
    // former values until setListIndex runs.
    m_selected = -1;
    emit rowsChanged();
}

bool BoxesTable::holdsUnsavedWork() const {
    return hooks.holdsUnsavedWork && hooks.holdsUnsavedWork();
}

bool BoxesTable::awaitsTheUser() const {
    // Every modal window up counts, not only the newest: a progress shown after a question does
    // not end it.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowModality() != Qt::NonModal && !Dialog::asksNothing(w))
            return true;
    return QApplication::activePopupWidget() || Drags::running();
}

QString BoxesTable::webChoiceRefusal() const {
    // Unsaved work is reported first when both reasons apply.
    if (holdsUnsavedWork())
        return QStringLiteral("The computer holds unsaved bouquet changes: save or drop them there first, "
                              "then choose the receiver again.");
    if (awaitsTheUser())
        return QStringLiteral("The computer waits for an answer in one of its windows: answer or close it "
                              "there first, then choose the receiver again.");
    return {};
}

quint64 BoxesTable::unsavedWorkMark() const {
    return hooks.unsavedWorkMark ? hooks.unsavedWorkMark() : 0;
}

bool BoxesTable::mayStartAfresh(const QString& question, const QString& action) const {
    if (!holdsUnsavedWork())
        return true;
    // Without a hook to ask with, the answer is no, so unsaved work is kept.
    return hooks.askToDropUnsavedWork && hooks.askToDropUnsavedWork(question, action);
}

int BoxesTable::doNewBox() {
    const QString name = QStringLiteral("Box %1").arg(m_rows.size() + 1);
    // Asked before the list is touched, so a refusal has nothing to undo.
    if (!mayStartAfresh(QStringLiteral("Add the receiver \"%1\" and switch to it?").arg(name),
                        QStringLiteral("&Add")))
        return -1;
    // Cells not set here stay empty; setListIndex fills in the picon path when it selects the row.
    QStringList cells = normalised({});
    cells[BoxesPrefs::Name] = name;
    cells[BoxesPrefs::Address] = QStringLiteral("192.168.1.10");
    cells[BoxesPrefs::Port] = QStringLiteral("80");
    cells[BoxesPrefs::User] = QStringLiteral("root");
    cells[BoxesPrefs::RemoteControlType] = QStringLiteral("0");
    AddRow(cells);
    const int row = int(m_rows.size()) - 1;
    setListIndex(row);
    return row;
}

bool BoxesTable::RemoveSelectedBox() {
    const int r = m_selected;
    if (r < 0)
        return false;
    // The row that takes its place becomes the receiver in use (the last one leaves none).
    const int next = r + 1 < m_rows.size() ? r + 1 : r - 1;
    // With three rows, removing row 0 names row 1 and removing row 2 names row 1. For a sole row
    // next is -1, and no question is asked.
    if (next >= 0 &&
        !mayStartAfresh(QStringLiteral("Remove \"%1\" and switch to \"%2\"?")
                            .arg(Cell(r, BoxesPrefs::Name), Cell(next, BoxesPrefs::Name)),
                        QStringLiteral("&Remove")))
        return false;
    RemoveRow(r);
    // Picks the receiver named in the question: after the removal the following row has moved up
    // to r. If r was the last row, the new last one is taken, and an emptied list gives -1.
    setListIndex(std::min(r, int(m_rows.size()) - 1));
    if (hooks.createDreamboxMenu)
        hooks.createDreamboxMenu();
    return true;
}

void BoxesTable::setListIndex(int row) {
    // Runs before the selection changes, while Dreambox::state() still describes the previous
    // receiver.
    if (hooks.stopChannelLogging && hooks.stopChannelLogging())
        Globals::ShowInfo(QStringLiteral("Channel Logging has been stopped!"), true);
    m_selected = row >= 0 && row < m_rows.size() ? row : -1;
    // Selecting none leaves the values in Dreambox::state() as they were and does not call
    // initGUI.
    if (m_selected < 0) {
        emit selectionChanged(-1);
        return;
    }
    const int r = m_selected;
    // The defaults reach the row, as the page's fields write back what they are given.
    if (Cell(r, BoxesPrefs::User).trimmed().isEmpty())
        setCell(r, BoxesPrefs::User, QStringLiteral("root"));
    if (Cell(r, BoxesPrefs::PiconPath).isEmpty())
        setCell(r, BoxesPrefs::PiconPath, BoxesPrefs::DefaultPiconPath());
    // With another OS the cell stays empty, and copyRowToState then reads it as 0.
    if (Cell(r, BoxesPrefs::TvFormat).isEmpty()) {
        const QString os = Cell(r, BoxesPrefs::OS);
        if (os.compare(QLatin1String("enigma1"), Qt::CaseInsensitive) == 0)
            setCell(r, BoxesPrefs::TvFormat, QStringLiteral("0"));
        else if (os.compare(QLatin1String("enigma2"), Qt::CaseInsensitive) == 0)
            setCell(r, BoxesPrefs::TvFormat, QStringLiteral("2"));
    }
    // Has to follow the defaults above and precede everything below: the title, the remote control
    // event and the listeners of selectionChanged rely on the new receiver's values being in
    // place.
    copyRowToState(m_rows[r], Dreambox::state());
    Globals::state().ReloadEnigmaAfterSettingsUpload = isOne(Cell(r, BoxesPrefs::RestartAfterUpload));
    updateTitle();
    emit Globals::Events::instance().remoteControlTypeChosen(Dreambox::state().BoxRemoteControlType,
                                                             Globals::GetRemoteControlName());
    emit selectionChanged(r);
    if (hooks.initGUI)
        hooks.initGUI();
}

void BoxesTable::setBoxField(int column, const QString& value) {
    if (m_selected >= 0)
        setCell(m_selected, column, value);
    // Done even when no row is selected or the cell already held the value, so the current
    // receiver can be edited without a row.
    copyCellToState(column, value, Dreambox::state());
    if (column == BoxesPrefs::Name)
        updateTitle();
}

void BoxesTable::updateTitle() {
    if (Dreambox::state().OFFLINE)
        return;
    const QString title = Dreambox::state().BoxName;
    if (hooks.setTitle)
        hooks.setTitle(title);
    else if (QWidget* w = Globals::mainWindowIfAny())
        w->setWindowTitle(title);
}

void BoxesTable::StoreLastUsedBox() {
    QuarnPrefs::SetPref(QStringLiteral("LastUsedBox"), m_selected);
}

void BoxesTable::SelectLastUsedBox() {
    int row = QuarnPrefs::GetPref(QStringLiteral("LastUsedBox"), 0);
    // Tested before the range check, which would otherwise turn a stored "none" into row 0.
    if (row == -1) {
        setListIndex(-1);
        return;
    }
    // An index of 5 with three rows becomes 0. In an empty list 0 names no row either, and
    // setListIndex then selects none.
    if (row < 0 || row >= m_rows.size())
        row = 0;
    setListIndex(row);
}

void BoxesTable::copyCellToState(int column, const QString& value, Dreambox::State& s) {
    switch (column) {
    case BoxesPrefs::Name:
        s.BoxName = value;
        break;
    case BoxesPrefs::Address:
        s.BoxIP = value;
        break;
    case BoxesPrefs::Port:
        s.BoxPort = value;
        break;
    case BoxesPrefs::User:
        s.BoxUserName = value;
        break;
    case BoxesPrefs::Password:
        s.BoxPassword = value;
        break;
    case BoxesPrefs::Model:
        s.BoxModel = value;
        break;
    case BoxesPrefs::OS:
        s.BoxOS = value;
        break;
    case BoxesPrefs::Internet:
        s.BoxIsInternet = isOne(value);
        break;
    case BoxesPrefs::ServerHttpPort:
        s.BoxServerHttpPort = value;
        break;
    case BoxesPrefs::ServerFtpPort:
        s.BoxServerFtpPort = value;
        break;
    case BoxesPrefs::ServerTelnetPort:
        s.BoxServerTelnetPort = value;
        break;
    case BoxesPrefs::Https:
        s.BoxUsingHTTPS = isOne(value);
        break;
    case BoxesPrefs::CableBox:
        s.CableBoxChecked = isOne(value);
        break;
    case BoxesPrefs::PiconPath:
        s.BoxPiconPath = value;
        break;
    case BoxesPrefs::WebInterface:
        s.BoxWebinterface = value;
        break;
    case BoxesPrefs::Firmware:
        s.BoxFirmeware = value;
        break;
    case BoxesPrefs::Image:
        s.BoxImage = value;
        break;
    // Restart after upload, remote control type, TV format, front processor and tuners end here
    // and leave the state unchanged; a setBoxField call for them reaches the row alone.
    default:
        break;
    }
}

void BoxesTable::copyRowToState(const QStringList& cells, Dreambox::State& s) {
    const QStringList row = normalised(cells);
    // The remaining columns need more than a plain copy or have no case in copyCellToState. They
    // follow below, except RestartAfterUpload, which setListIndex puts into Globals::state().
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 17, 18, 19})
        copyCellToState(c, row[c], s);
    s.BoxRemoteControlType = Dreambox::leadingInt(row[BoxesPrefs::RemoteControlType]);
    s.BoxTvFormat = Dreambox::leadingInt(row[BoxesPrefs::TvFormat]);
    s.BoxPiconPath =
        row[BoxesPrefs::PiconPath].isEmpty() ? BoxesPrefs::DefaultPiconPath() : row[BoxesPrefs::PiconPath];
    s.BoxFrontProcessor = row[BoxesPrefs::FrontProcessor];
    s.BoxTuners = row[BoxesPrefs::Tuners];
}
