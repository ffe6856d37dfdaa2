// SPDX-License-Identifier: GPL-3.0-or-later
// Find: every live entry in which a text stands where the user can see it (an
// edit field as it shows its value, the history or story text), listed under a
// tab of its own at the end of the sheet, with the text selected in the edit
// fields of each entry shown. While the find tab is there, Save and Undo are off.
#pragma once

#include "mainwin/browsequeues.h"
#include "store/recordfile.h"
#include "widgets/windowdef.h"

#include <QDialog>
#include <functional>

namespace panelry {

class MainWindow;
class CatalogFile;

inline const QString NoMatchText = QStringLiteral("No Matching Comics Were Found");
inline const QString NoMatchCaption = QStringLiteral("Find Matching Comic Entries");

// What Find searches of an entry, what the user can see of it: every edit field
// as its picture shows it, and the history and story texts in their editors.
const std::vector<RecordFile::ShownField>& findSearchedFields();

// The find tab's text: Has "text".
QString findTabText(const QString& findString);
// Told every few hundred records how far a find is (records passed, of about
// `total`, and entries found so far); false stops it.
using FindProgress = std::function<bool(qint64 passed, qint64 total, qint64 found)>;
// Live entries (the placeholder left out) in which `text` (trailing blanks
// removed) stands where the user sees it, both upper-cased when `ignoreCase`;
// by their line. Stopped by `progress`, the entries found before. Given the
// list of every entry, its order is taken where it is the find's.
RowList findMatches(CatalogFile& file, const QString& text, bool ignoreCase, const FindProgress& progress = {},
    const AllQueue* list = nullptr);

WindowDef findDialogDef();

// "Find Matching Entries": edits the text and the case choice in place.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(QString& findString, bool& ignoreCase, const std::function<void()>& beep, QWidget* parent = nullptr);
    const BuiltWindow& controls() const { return m_built; }

private:
    void accept() override;
    void reject() override;

    QString& m_findString;
    bool& m_ignoreCase;
    BuiltWindow m_built;
};

class FindCommand {
public:
    explicit FindCommand(MainWindow& window);

    void findCommand();
    void highlight();
    void dropFindTab();
    // Lists the live entries at `positions` under a find-style tab named
    // `tabText` (the statistics window's rows and bars), showing the one at
    // `selected` or the first. No text is highlighted.
    void showResults(const QString& tabText, const std::vector<qint64>& positions, qint64 selected = 0);

    // Asks for the text (GetFindString); replaceable so a test can answer.
    std::function<void()> getFindString;

private:
    void showTab(const QString& tabText, RowList results, int row);

    MainWindow& m_window;
    bool m_highlight = false; // the tab shows found text, not a list of entries
};

} // namespace panelry
