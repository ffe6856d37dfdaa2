// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/findcommand.h"

#include "catalog/catalogrecord.h"
#include "convertwin/progresswindow.h"
#include "mainwin/browse.h"
#include "mainwin/mainwindow.h"
#include "mainwin/mainwindowdef.h"
#include "mainwin/smalldialog.h"
#include "values/picture.h"
#include "values/textmatch.h"
#include "values/textorder.h"
#include "values/textpool.h"
#include "widgets/boundentry.h"
#include "widgets/uniformlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace panelry {

// Runs a text search over the catalogue and shows the matches as one extra tab placed after the
// categories. The dialog writes the wanted text and the case choice into the main state;
// findCommand() reads them there, collects matching rows through findMatches() and hands them to
// showTab(). A ready list of record positions takes the same last step through showResults(), but
// with highlighting off. A non-zero pendingFind in the state marks the tab as open, so
// dropFindTab() has to run before that number is overwritten. highlight() then selects the sought
// text in the entry fields.
const std::vector<RecordFile::ShownField>& findSearchedFields()
{
    // Built on the first call and kept, so the returned reference stays valid for later searches.
    static const std::vector<RecordFile::ShownField> fields = [] {
        std::vector<RecordFile::ShownField> out;
        for (const EditFieldDef& def : editFields())
            out.push_back({ def.field, Picture::fromString(def.picture).value_or(Picture::text(0)) });
        // These two are added apart from the edit fields, with their full schema width as the
        // picture.
        for (int note : { cf::Contents, cf::Songs })
            out.push_back({ note, Picture::text(catalogSchema().fields[size_t(note)].width) });
        return out;
    }();
    return fields;
}

namespace {

// Small blocks: a find of a rare word keeps its few lines, and their block, for
// as long as its tab is there.
constexpr qsizetype LinePoolChars = qsizetype(64) * 1024;

// Where each record position stands among `found`, which is in position order:
// one slot per position between the first and the last, when they lie close
// enough together for that to cost less than searching for each.
class FoundIndex {
public:
    explicit FoundIndex(const RowList& found)
        : m_found(found)
    {
        const qint64 span = found.back().pointer - found.front().pointer + 1;
        if (span > DenseSpanPerRow * qint64(found.size()) + DenseSpanSlack)
            return;
        m_first = found.front().pointer;
        m_slots.assign(size_t(span), -1);
        for (size_t i = 0; i < found.size(); ++i)
            m_slots[size_t(found[i].pointer - m_first)] = int(i);
    }

    // The index in `found` of the row of `pointer`; -1 when there is none.
    int of(qint64 pointer) const
    {
        if (!m_slots.empty()) {
            const qint64 at = pointer - m_first;
            return at >= 0 && at < qint64(m_slots.size()) ? m_slots[size_t(at)] : -1;
        }
        const auto at = std::lower_bound(
            m_found.begin(), m_found.end(), pointer, [](const ListRow& r, qint64 p) { return r.pointer < p; });
        return at != m_found.end() && at->pointer == pointer ? int(at - m_found.begin()) : -1;
    }

private:
    // Positions only grow, so superseded versions leave gaps; a few per entry
    // still make a table smaller than the rows themselves.
    static constexpr qint64 DenseSpanPerRow = 16;
    static constexpr qint64 DenseSpanSlack = 4096;

    const RowList& m_found;
    qint64 m_first = 0;
    std::vector<int> m_slots;
};

// The same UTF-16 units: what QString's == says, without its general comparison.
bool sameUnits(const QString& a, const QString& b)
{
    return a.size() == b.size()
        && (a.constData() == b.constData()
            || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
}

// Puts `found` (in position order, as the search finds them) in the order of
// `list` when that is their find order: every one is there, the list stands in
// title-line order and every title line is there to sort by. Many matches then
// need no comparison of lines at all. False, and `found` as it was, otherwise.
bool inListOrder(RowList& found, const AllQueue* list)
{
    if (!list || found.size() < 2 || !list->inOrder() || list->order() != ShownLine::Title
        || std::any_of(found.begin(), found.end(), [](const ListRow& r) { return r.keyType != 1; }))
        return false;
    const FoundIndex index(found);
    std::vector<int> order; // indexes into found, in the list's order
    order.reserve(found.size());
    const ListRow* before = nullptr; // the list's row of the match before
    for (const ListRow& row : list->rows()) {
        const int at = index.of(row.pointer);
        if (at < 0)
            continue;
        // The list's line must be the one read: otherwise its order says nothing.
        // From here on the list's rows stand for the matches, and are at hand.
        if (!sameUnits(found[size_t(at)].titleKey, row.titleKey))
            return false;
        // Equal lines stand in position order in a find; in the list they may not
        // (an entry undone comes back after its equals).
        if (before && row.pointer < before->pointer && compareNoCase(before->titleKey, row.titleKey) >= 0)
            return false;
        before = &row;
        order.push_back(at);
    }
    if (order.size() != found.size())
        return false;
    RowList sorted;
    sorted.reserve(found.size());
    for (int at : order)
        sorted.push_back(std::move(found[size_t(at)]));
    found = std::move(sorted);
    return true;
}

} // namespace

QString findTabText(const QString& findString)
{
    return QStringLiteral("Has \"") + rtrimmed(findString) + QStringLiteral("\"");
}

RowList findMatches(
    CatalogFile& file, const QString& text, bool ignoreCase, const FindProgress& progress, const AllQueue* list)
{
    RecordFile::ShownSearch search;
    search.text = rtrimmed(text);
    search.ignoreCase = ignoreCase;
    search.skipFirst = true; // the placeholder
    search.zeroField = cf::Deleted;
    search.fields = findSearchedFields();
    // The lines of each match come in the same pass: a read of each match
    // whole, in a transaction of its own, cost more than the search itself
    // when many entries hold the text.
    enum Carried { TitleKey, ArtistKey };
    RecordFile::SearchProgress pass;
    pass.carried = { cf::TitleKey, cf::ArtistKey };
    RowList rows;
    // Tens of thousands of lines for a common word: kept in a few blocks, not
    // one allocation each (and as many frees when the tab goes).
    TextPool lines(LinePoolChars);
    if (progress)
        pass.goOn = [&](qint64 passed, qint64 total) { return progress(passed, total, qint64(rows.size())); };
    // A failed read keeps what it found before.
    (void)file.searchShown(search, pass, [&](const RecordFile::ScanRow& found) {
        ListRow& row = rows.emplace_back();
        row.pointer = found.position();
        row.titleKey = file.textOf(cf::TitleKey, found.bytes(TitleKey), lines);
        row.starKey = file.textOf(cf::ArtistKey, found.bytes(ArtistKey), lines);
        // A title line of blanks alone is none (and no copy is trimmed to tell).
        const bool byTitle
            = std::any_of(row.titleKey.cbegin(), row.titleKey.cend(), [](QChar c) { return c != QLatin1Char(' '); });
        row.sortKey = byTitle ? row.titleKey : row.starKey;
        row.keyType = byTitle ? 1 : 2;
    });
    if (!inListOrder(rows, list))
        sortBySortKey(rows);
    return rows;
}

WindowDef findDialogDef()
{
    WindowDef def = smallDialogDef(QStringLiteral("GetFindString"), QStringLiteral("Find Matching Entries"), 202, 72);
    addControl(def, ControlKind::Text, "FindPrompt", "&Find what:", 7, 14);
    ControlDef& entry = addControl(def, ControlKind::Entry, "FindString", "", 47, 12, 129, 12);
    entry.picture = QStringLiteral("s20");
    entry.label = QStringLiteral("FindPrompt");
    addControl(def, ControlKind::CheckBox, "IgnoreCase", "&Ignore Upper/Lower Case", 47, 33);
    addOkCancel(def, 47, 119, 51);
    return def;
}

FindDialog::FindDialog(QString& findString, bool& ignoreCase, const std::function<void()>& beep, QWidget* parent)
    : QDialog(parent)
    , m_findString(findString)
    , m_ignoreCase(ignoreCase)
{
    m_built = buildWindow(*this, findDialogDef(), beep);
    if (auto* entry = m_built.get<BoundEntry>(QStringLiteral("FindString"))) {
        entry->setStoredText(findString);
        // The previous search, selected: typing replaces it.
        entry->setFocus();
        entry->selectAll();
    }
    if (auto* box = m_built.get<QCheckBox>(QStringLiteral("IgnoreCase")))
        box->setChecked(ignoreCase);
    connectOkCancel(m_built, *this);
}

void FindDialog::accept()
{
    // When the entry is not complete, the caller's text keeps its former value.
    if (auto* entry = m_built.get<BoundEntry>(QStringLiteral("FindString")); entry && entry->complete())
        m_findString = entry->storedText();
    if (auto* box = m_built.get<QCheckBox>(QStringLiteral("IgnoreCase")))
        m_ignoreCase = box->isChecked();
    QDialog::accept();
}

void FindDialog::reject()
{
    // An empty text is how the caller learns of the cancel: findCommand() stops on it. The case
    // choice stays as it was.
    m_findString.clear();
    QDialog::reject();
}

FindCommand::FindCommand(MainWindow& window)
    : m_window(window)
{
    getFindString = [this] {
        MainState& state = m_window.state();
        FindDialog dialog(
            state.findString, state.ignoreCase, [this] { m_window.app().desktop.beep(); }, &m_window);
        dialog.exec();
        m_window.activateWindow(); // the found text is selected in this window's fields
    };
}

void FindCommand::findCommand()
{
    MainState& state = m_window.state();
    getFindString();
    // Cancelled, the find changes nothing; confirmed, it shows other entries.
    if (rtrimmed(state.findString).isEmpty() || !m_window.shownEntry().leave(Leave::Find))
        return;
    const QString tabText = findTabText(state.findString);
    if (state.ignoreCase)
        state.findString = state.findString.toUpper();
    RowList results;
    if (state.fileOpen) {
        App& app = m_window.app();
        WorkWatch watch(app.desktop, app.durations.longWorkMs, findProgressWindow());
        results = findMatches(
            m_window.app().catalog, state.findString, state.ignoreCase, std::ref(watch), &m_window.lists().all());
        if (watch.cancelled())
            return; // as though it was never asked
    }

    QTabWidget* sheet = m_window.sheet();
    if (results.empty()) {
        m_window.app().desktop.message(
            { NoMatchText, NoMatchCaption, MessageIcon::Information, button::Ok, button::Ok });
        if (state.pendingFind != 0) {
            dropFindTab();
            QTimer::singleShot(0, sheet, [this] { m_window.browse().tabSelected(); });
        }
        return;
    }
    m_highlight = true;
    showTab(tabText, std::move(results), 0);
}

void FindCommand::showResults(const QString& tabText, const std::vector<qint64>& positions, qint64 selected)
{
    // The rows come from AllQueue: no record is read, however many are listed.
    std::vector<qint64> wanted = positions;
    std::sort(wanted.begin(), wanted.end());
    RowList results;
    for (const ListRow& row : m_window.lists().all().rows()) {
        if (!std::binary_search(wanted.begin(), wanted.end(), row.pointer))
            continue;
        ListRow result = row;
        result.category.clear();
        const bool byTitle = !rtrimmed(row.titleKey).isEmpty();
        result.sortKey = byTitle ? row.titleKey : row.starKey;
        result.keyType = byTitle ? 1 : 2;
        results.push_back(std::move(result));
    }
    if (results.empty())
        return;
    sortBySortKey(results);
    const auto at
        = std::find_if(results.begin(), results.end(), [selected](const ListRow& r) { return r.pointer == selected; });
    const int row = at == results.end() ? 0 : int(at - results.begin());
    m_highlight = false;
    showTab(tabText, std::move(results), row);
}

void FindCommand::showTab(const QString& tabText, RowList results, int row)
{
    MainState& state = m_window.state();
    QTabWidget* sheet = m_window.sheet();
    // A second find replaces the first: one find tab, with the new text.
    if (state.pendingFind != 0)
        dropFindTab();
    const int index = m_window.lists().categories().size() + 1;
    {
        // Inserting and selecting would otherwise signal a tab change while the state still
        // describes the previous tab.
        const QSignalBlocker quiet(sheet);
        sheet->insertTab(index, new QWidget, literalText(tabText));
        sheet->setCurrentIndex(index);
    }
    // Has to follow dropFindTab(), which enables the undo buttons again when there is something to
    // undo.
    m_window.setEnabled({ "EntrySave", "Save", "EntryUndo", "Undo" }, false);
    state.currentTab = state.pendingFind = tabNumberOfIndex(index);
    state.currentText = tabText;
    m_window.lists().showFind(std::move(results));
    m_window.browse().selectRow(row);
    m_window.browse().displaySelection();
}

void FindCommand::dropFindTab()
{
    MainState& state = m_window.state();
    if (state.pendingFind == 0)
        return;
    QTabWidget* sheet = m_window.sheet();
    const int index = tabIndexOfNumber(state.pendingFind);
    {
        const QSignalBlocker quiet(sheet);
        QWidget* page = sheet->widget(index);
        sheet->removeTab(index);
        delete page;
    }
    state.pendingFind = 0;
    if (!m_window.shownEntry().undo.empty())
        m_window.setEnabled({ "Undo", "EntryUndo" }, true);
}

void FindCommand::highlight()
{
    const MainState& state = m_window.state();
    const QString sought = rtrimmed(state.findString);
    if (!m_highlight || sought.isEmpty())
        return;
    // The last match in this order gets the focus: with matches in Artist and Rating both are
    // selected and Rating is focused. A match found only in Contents or Songs selects nothing.
    static const int order[] = { cf::Artist, cf::Location, cf::Media, cf::Producer, cf::Condition, cf::Value, cf::Label,
        cf::CopyDate, cf::LentTo, cf::Rating, cf::Engineer, cf::Custom1, cf::Custom2 };
    // Select in every field first, then give the focus to the last: a line edit
    // losing the focus drops its selection, so the focus leaves the fields first.
    if (QWidget* focus = m_window.focusWidget(); focus && focus != m_window.entryList())
        m_window.entryList()->setFocus();
    QLineEdit* last = nullptr;
    for (int field : order) {
        QWidget* widget = m_window.control(catalogSchema().fields[size_t(field)].name);
        QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
        // A drop-down is searched through its inner line edit; one that is not editable has none
        // and is passed over.
        if (!edit)
            if (auto* combo = qobject_cast<QComboBox*>(widget))
                edit = combo->lineEdit();
        if (!edit)
            continue;
        // What the field shows is what was searched.
        const std::optional<TextMatch> match = findText(edit->text(), sought, state.ignoreCase);
        if (!match)
            continue;
        edit->setSelection(int(match->start), int(match->length));
        last = edit;
    }
    if (last) {
        // Read before the focus moves, since taking the focus can change the selection, and then
        // set again.
        const int start = last->selectionStart();
        const int length = last->selectedText().size();
        last->setFocus();
        last->setSelection(start, length);
    }
}

} // namespace panelry
