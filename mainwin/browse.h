// SPDX-License-Identifier: GPL-3.0-or-later
// The browse list's routines: keeping the lists in step with the record buffer,
// the category tabs, showing the selected entry with its picture, and the
// handlers of the tabs, the letter buttons, the list and the order check box.
#pragma once

#include "mainwin/browsequeues.h"
#include "store/record.h"

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

namespace panelry {

class MainWindow;
struct LiveEntry;

// Appends the list row of a live entry.
void appendRow(RowList& rows, LiveEntry&& entry, ShownLine order);

inline constexpr int PictureStartWidth = 60, PictureStartHeight = 80;
inline constexpr int PictureMaxWidth = 80, PictureMaxHeight = 100;
// The picture control's size for a picture of `natural` dialog units: each side
// capped on its own (80 wide, 100 high, or less where the picture's area of the
// form is smaller), proportions not kept.
QSize fittedPictureSize(QSize natural, QSize limit = { PictureMaxWidth, PictureMaxHeight });

class BrowseController {
public:
    explicit BrowseController(MainWindow& window);

    // Rows of the lists from the record buffer.
    ListRow rowFromBuffer() const;
    // A record's line in AllQueue's order (title or publisher line).
    QString orderLineOf(const Record& record) const;
    void insertQueue(); // the buffer's entry into AllQueue
    void deleteQueue(); // the entry at the file's current position
    void buildTabQueue(); // TabQueue for CurrentText; back to "ALL" when empty
    // The same result after AllQueue lost the rows of `removed` (0: none) and
    // gained `added` (null: none), without walking AllQueue.
    void updateTabQueue(qint64 removed, const ListRow* added);
    void insertCategory();
    void insertArtist();
    void renameCategories();
    void deleteCategory();
    void selectCurrentEntry();
    void displaySelection();
    // The fields show no entry: the one shown went while the filter lists nothing.
    void showNoEntry();
    void fitPicture();

    // Category tabs from CategoryQueue, after the lists were rebuilt.
    void rebuildCategoryTabs();
    void selectAllTab(); // selects "ALL" without running the handler
    void selectRow(int row); // selects a row without running the handler
    void selectLine(const QString& line); // the first row showing `line`, if any
    void selectPointer(qint64 pointer); // the row of that record position, if any
    // The row of that entry, else (not listed) the row of CurrentSortKey.
    void selectEntry(qint64 pointer);
    int selectedRow() const;

    // Handlers.
    void tabSelected();
    void letterChosen(int letter);
    void rowSelected();
    // Keeps the highlight on the current row, the one the fields show.
    void selectionMoved();
    void orderToggled(bool byPublisher);

    // Set by find: highlights the found text in the edit fields.
    std::function<void()> highlightFind;
    // Set by find: drops the find tab and its state.
    std::function<void()> dropFindTab;

private:
    ShownLine orderLine() const;
    int rowOfPointer(qint64 pointer) const; // in the shown list, -1 when not there
    void showActiveForCurrentText();
    void postTabSelected();

    MainWindow& m_window;
    bool m_quiet = false; // a selection made by the program, not the user
};

} // namespace panelry
