// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/browse.h"

#include "catalog/catalogrecord.h"
#include "catalog/lifecycle.h"
#include "files/imageload.h"
#include "mainwin/entryediting.h"
#include "mainwin/mainwindow.h"
#include "widgets/uniformlist.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace panelry {

// Ties the browse list, the category tabs and the picture to the catalogue's record buffer. A
// click reaches rowSelected or tabSelected, which settles unfinished edits or switches the list,
// then calls displaySelection to read the record into the buffer, refill the fields and fit the
// picture. Selections made by the program set m_quiet, so those handlers return at once and the
// caller must update MainState itself. Tab 0 is ALL and tab n + 1 shows category n. The editing
// and find hooks may be unset, so they are tested before a call.
QSize fittedPictureSize(QSize natural, QSize limit)
{
    return { std::min(natural.width(), limit.width()), std::min(natural.height(), limit.height()) };
}

BrowseController::BrowseController(MainWindow& window)
    : m_window(window)
{
}

ShownLine BrowseController::orderLine() const
{
    return m_window.state().listByStars ? ShownLine::Publisher : ShownLine::Title;
}

QString BrowseController::orderLineOf(const CatalogRecord& record) const
{
    return record.text(m_window.state().listByStars ? cf::ArtistKey : cf::TitleKey);
}

// Position and buffer must belong to the same record when this is called, since the row takes its
// pointer from one and its texts from the other.
ListRow BrowseController::rowFromBuffer() const
{
    const CatalogRecord& record = m_window.app().catalog.buffer();
    ListRow row;
    row.pointer = m_window.app().catalog.position();
    row.titleKey = record.text(cf::TitleKey);
    row.starKey = record.text(cf::ArtistKey);
    row.category = record.text(cf::Category);
    // 2 stands for publisher order and 1 for title order; appendRow uses the same values and must
    // stay in step.
    row.keyType = m_window.state().listByStars ? 2 : 1;
    return row;
}

void BrowseController::insertQueue()
{
    m_window.lists().insertQueue(rowFromBuffer());
}

void BrowseController::deleteQueue()
{
    m_window.lists().deleteQueue(m_window.app().catalog.position(), orderLineOf(m_window.app().catalog.buffer()));
    // A category tab shows its own copy of the rows, so it has to be built again after the ALL
    // list lost one.
    if (m_window.state().currentText != AllTabText)
        buildTabQueue();
}

void BrowseController::buildTabQueue()
{
    if (m_window.lists().buildTabQueue(m_window.state().currentText))
        return;
    // The quiet selection does not run the tab handler, so the handler is posted. It finds
    // currentText still naming the emptied category and therefore goes on to show ALL.
    selectAllTab();
    postTabSelected();
}

void BrowseController::updateTabQueue(qint64 removed, const ListRow* added)
{
    if (m_window.lists().updateTabQueue(m_window.state().currentText, removed, added))
        return;
    selectAllTab();
    postTabSelected();
}

void BrowseController::postTabSelected()
{
    // Runs from the event loop, after the present handler has returned. With the sheet as context,
    // the call is dropped if the sheet is destroyed first.
    QTimer::singleShot(0, m_window.sheet(), [this] { tabSelected(); });
}

void BrowseController::insertCategory()
{
    const QString category = m_window.app().catalog.buffer().text(cf::Category);
    if (m_window.lists().insertCategory(category) < 0)
        return; // blank or known
    const QScopedValueRollback quiet(m_quiet, true);
    QTabWidget* sheet = m_window.sheet();
    sheet->insertTab(m_window.lists().categories().size(), new QWidget, QString());
    renameCategories();
    // The texts moved on past the new one: the tab shown is still the one of
    // the category listed (a save or an undo may bring the category back).
    MainState& state = m_window.state();
    if (state.pendingFind != 0 || shownText(sheet->tabText(sheet->currentIndex())) == state.currentText)
        return;
    for (int i = 0; i < sheet->count(); ++i)
        if (shownText(sheet->tabText(i)) == state.currentText) {
            sheet->setCurrentIndex(i);
            state.currentTab = tabNumberOfIndex(i);
            return;
        }
}

void BrowseController::insertArtist()
{
    m_window.lists().insertArtist(m_window.app().catalog.buffer().text(cf::Artist));
}

// Captions are written through literalText, and the handlers read them back through shownText
// before comparing them with currentText.
void BrowseController::renameCategories()
{
    const auto& categories = m_window.lists().categories().items();
    for (size_t n = 0; n < categories.size(); ++n)
        m_window.sheet()->setTabText(int(n) + 1, literalText(categories[n]));
}

// Removes the category of state.currentTab, so callers must not reset that number before the call.
// The sheet is left on whatever tab remains; both callers select ALL right after.
void BrowseController::deleteCategory()
{
    const int row = tabIndexOfNumber(m_window.state().currentTab) - 1;
    if (row < 0 || row >= m_window.lists().categories().size()) {
        m_window.checkError(Status::error(err::EntryNotFound), QStringLiteral("Can't Get Sheet Choice"));
        return;
    }
    m_window.lists().removeCategory(row);
    const QScopedValueRollback quiet(m_quiet, true);
    // The last category tab goes, not the one of the removed category, and the captions move up
    // instead. With 3 categories, 2 are left after the removal, so index 2 + 1 = 3 is the old last
    // tab.
    const int lastCategoryTab = m_window.lists().categories().size() + 1;
    QWidget* page = m_window.sheet()->widget(lastCategoryTab);
    m_window.sheet()->removeTab(lastCategoryTab);
    // removeTab only detaches the page and does not delete it.
    delete page;
    renameCategories();
}

namespace {

// Whether the sheet's tabs are "ALL" and then exactly these categories.
bool tabsShow(const QTabWidget* sheet, const std::vector<QString>& categories)
{
    if (sheet->count() != int(categories.size()) + 1)
        return false;
    for (size_t i = 0; i < categories.size(); ++i) {
        if (sheet->tabText(int(i) + 1) != literalText(categories[i]))
            return false;
    }
    return true;
}

} // namespace

void BrowseController::rebuildCategoryTabs()
{
    const QScopedValueRollback quiet(m_quiet, true);
    QTabWidget* sheet = m_window.sheet();
    const std::vector<QString>& categories = m_window.lists().categories().items();
    if (tabsShow(sheet, categories))
        return; // the same file opened again, or another with the same categories
    // A shown tab bar lays out all its tabs again after every change: hidden, it
    // does so once when shown again.
    QTabBar* bar = sheet->tabBar();
    const bool shown = bar->isVisible();
    bar->hide();
    // Works from the end so that index 0, the ALL tab, stays. A find tab goes as well, since it
    // counts as one tab too many in tabsShow.
    while (sheet->count() > 1) {
        QWidget* page = sheet->widget(sheet->count() - 1);
        sheet->removeTab(sheet->count() - 1);
        delete page;
    }
    for (const QString& category : categories)
        sheet->addTab(new QWidget, literalText(category));
    bar->setVisible(shown);
}

void BrowseController::selectAllTab()
{
    const QScopedValueRollback quiet(m_quiet, true);
    m_window.sheet()->setCurrentIndex(0);
}

void BrowseController::selectRow(int row)
{
    const QScopedValueRollback quiet(m_quiet, true);
    UniformListView* list = m_window.entryList();
    const QModelIndex index = m_window.lists().model().index(row);
    // Row 0 of an empty list ends here, so callers may ask for the first row without checking.
    if (!index.isValid())
        return;
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(index);
}

void BrowseController::selectLine(const QString& line)
{
    const int row = m_window.lists().findShown(line);
    if (row >= 0)
        selectRow(row);
}

int BrowseController::rowOfPointer(qint64 pointer) const
{
    // The buffer most often holds that very record (just saved or read back):
    // its line then finds the row without a walk over the list.
    return m_window.lists().rowOfPointer(pointer, orderLineOf(m_window.app().catalog.buffer()));
}

void BrowseController::selectPointer(qint64 pointer)
{
    if (const int row = rowOfPointer(pointer); row >= 0)
        selectRow(row);
}

void BrowseController::selectionMoved()
{
    // A click's press sets the current row, which runs rowSelected (a save may
    // move the rows), and only then selects by the position pressed: the
    // highlight would fall on whatever row moved there.
    UniformListView* list = m_window.entryList();
    const QModelIndex current = list->currentIndex();
    if (m_quiet || !current.isValid())
        return;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    // With one row selected and that row current there is nothing to repair.
    if (selected.size() == 1 && selected.front() == current)
        return;
    const QScopedValueRollback quiet(m_quiet, true);
    list->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

// Moves only the highlight and the picture. No record is read, so the picture is that of the
// record already in the buffer.
void BrowseController::selectEntry(qint64 pointer)
{
    if (const int row = rowOfPointer(pointer); row >= 0) {
        selectRow(row);
        fitPicture();
    } else {
        selectCurrentEntry();
    }
}

int BrowseController::selectedRow() const
{
    const QModelIndex current = m_window.entryList()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void BrowseController::selectCurrentEntry()
{
    MainState& state = m_window.state();
    // A line left by a click in rowSelected takes precedence over the entry shown before, and
    // becomes the current key.
    if (!rtrimmed(state.newSortKey).isEmpty())
        state.currentSortKey = state.newSortKey;
    const int row = m_window.lists().findShown(state.currentSortKey);
    if (row >= 0)
        selectRow(row);
    fitPicture();
}

void BrowseController::displaySelection()
{
    MainState& state = m_window.state();
    BrowseLists& lists = m_window.lists();
    if (lists.unfiltered().empty() && state.currentText != AllTabText) {
        // The category (or the find) lost its last entry meanwhile: drop its
        // tab, show "ALL". The find tab is no category's.
        if (state.pendingFind != 0 && dropFindTab)
            dropFindTab();
        else
            deleteCategory();
        selectAllTab();
        state.currentTab = AllTabNumber;
        state.currentText = AllTabText;
        lists.showAll();
    }
    if (lists.allFilteredOut()) {
        // The tab has entries and the filter shows none: the fields keep what
        // they show, as for an empty catalogue, and the total says so.
        m_window.shownEntry().recordChanged = false;
        m_window.setEnabled({ "Save", "EntrySave" }, false);
        m_window.showTotal();
        return;
    }
    if (lists.all().empty()) {
        // The fields keep what they show, but there is no entry to save it to.
        m_window.shownEntry().recordChanged = false;
        m_window.setEnabled({ "Save", "EntrySave" }, false);
        return;
    }
    int row = selectedRow();
    if (row < 0 || row >= int(lists.active().size())) {
        row = 0;
        selectRow(row);
    }
    const ListRow& shown = lists.active()[size_t(row)];
    state.currentPointer = shown.pointer;
    m_window.setDisplayedLetter(letterOf(shown.line(lists.shownLine())));

    CatalogFile& file = m_window.app().catalog;
    if (Status s = file.get(state.currentPointer); !s)
        m_window.checkError(s, QStringLiteral("Can't Select Panelry"));
    m_window.redisplay();
    m_window.shownEntry().asRead = file.buffer();
    state.currentSortKey = state.listByStars ? shown.starKey : shown.titleKey;
    state.currentKeyType = shown.keyType;
    m_window.shownEntry().recordChanged = false;
    m_window.setEnabled({ "Save", "EntrySave" }, false);
    if (state.pendingFind != 0 && highlightFind)
        highlightFind();
    fitPicture();
}

void BrowseController::fitPicture()
{
    auto* image = m_window.built().get<QLabel>(QStringLiteral("Image"));
    if (!image)
        return;
    const DialogUnits& du = m_window.built().units;
    const QSize area = m_window.pictureArea();
    image->resize(du.toPixelsX(std::min(PictureStartWidth, area.width())),
        du.toPixelsY(std::min(PictureStartHeight, area.height())));

    const QString stored = m_window.app().catalog.buffer().text(cf::GraphicFile);
    // Remove Graphic goes with the picture named, also one that can no longer be read.
    m_window.setEnabled({ "GraphicRemove" }, !rtrimmed(stored).isEmpty());
    // A relative path is the catalogue folder's (see storablePicturePath).
    const QString path = stored.isEmpty() || QFileInfo(stored).isAbsolute()
        ? stored
        : QFileInfo(m_window.state().catalogPath).absoluteDir().filePath(stored);
    QImage picture = path.isEmpty() ? QImage() : loadPicture(path);
    if (picture.isNull())
        picture = noImagePicture();
    const QSize natural(int(du.fromPixelsX(picture.width())), int(du.fromPixelsY(picture.height())));
    const QSize fitted = fittedPictureSize(natural, area);
    m_window.state().iWidth = fitted.width();
    m_window.state().iHeight = fitted.height();
    const QSize pixels(du.toPixelsX(fitted.width()), du.toPixelsY(fitted.height()));
    image->resize(pixels);
    // A capped side would crop the cover; show all of it, scaled to the control.
    QPixmap pixmap = QPixmap::fromImage(picture);
    if (pixmap.width() > pixels.width() || pixmap.height() > pixels.height())
        pixmap = pixmap.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image->setPixmap(pixmap);
}

void BrowseController::tabSelected()
{
    if (m_quiet)
        return;
    MainState& state = m_window.state();
    QTabWidget* sheet = m_window.sheet();
    const int index = sheet->currentIndex();
    const QString text = shownText(sheet->tabText(index));
    if (state.pendingFind != 0 && dropFindTab && tabIndexOfNumber(state.pendingFind) != index)
        dropFindTab();
    state.currentTab = tabNumberOfIndex(index);
    if (text == state.currentText)
        return;
    // The pending entry belongs to the tab left; the dispatch kept any typing.
    m_window.editing().deletePendingAdd();
    BrowseLists& lists = m_window.lists();
    if (text == AllTabText) {
        state.currentText = AllTabText;
        lists.showAll();
    } else {
        state.currentText = text;
        lists.showTab();
        if (!lists.buildTabQueue(state.currentText)) {
            deleteCategory();
            selectAllTab();
            postTabSelected();
            return;
        }
    }
    selectRow(0);
    displaySelection();
    m_window.enableNewAndDuplicate();
}

void BrowseController::letterChosen(int letter)
{
    // The letter is remembered even when no entry is found for it and the selection stays where it
    // was.
    m_window.state().letter = letter;
    const int row = rowForLetter(m_window.lists().active(), m_window.lists().shownLine(), letter);
    if (row < 0)
        return;
    selectRow(row);
    displaySelection();
}

void BrowseController::rowSelected()
{
    if (m_quiet || m_window.lists().model().isChanging())
        return;
    MainState& state = m_window.state();
    const int row = selectedRow();
    if (row < 0 || row >= int(m_window.lists().active().size()))
        return;
    const ListRow& clicked = m_window.lists().active()[size_t(row)];
    state.newSortKey = clicked.line(m_window.lists().shownLine());
    const qint64 clickedPointer = clicked.pointer;
    (void)m_window.shownEntry().leave(Leave::Row);
    // Discarding or saving may rebuild the tab's list: the entry shown is still
    // the one the user clicked.
    selectPointer(clickedPointer);
    displaySelection();
    state.newSortKey.clear();
}

void BrowseController::orderToggled(bool byPublisher)
{
    MainState& state = m_window.state();
    state.listByStars = byPublisher;
    m_window.editing().deletePendingAdd();
    RowList rows;
    // The rows come in the order of the list index of that line: checked as
    // they come, they need no sort.
    FollowsInOrder inOrder(orderLine());
    if (state.fileOpen) {
        const ShownLine order = orderLine();
        (void)purgeDeadRecords(m_window.app().catalog,
            [this](const Status& s, const QString& caption) { m_window.checkError(s, caption); },
            { [&rows, &inOrder, order](LiveEntry&& entry) {
                 appendRow(rows, std::move(entry), order);
                 if (rows.size() > 1)
                     inOrder.next(rows[rows.size() - 2], rows.back());
             },
                order == ShownLine::Publisher,
                [&rows](qint64 records) { rows.reserve(size_t(std::max<qint64>(records, 0))); }, nullptr,
                order == ShownLine::Publisher });
    } else {
        rows = m_window.lists().all().rows();
    }
    BrowseLists& lists = m_window.lists();
    lists.rebuildAll(std::move(rows), orderLine(),
        state.fileOpen && inOrder.holds() ? AllQueue::Checked::InOrder : AllQueue::Checked::No);
    // The purge may have removed entries without a title.
    state.totalEntries = lists.all().size();
    m_window.showTotal();
    if (state.fileOpen) {
        // The purge took the versions the undo list would bring back.
        m_window.shownEntry().undo.clear();
        m_window.setEnabled({ "Undo", "EntryUndo" }, false);
    }

    QTabWidget* sheet = m_window.sheet();
    state.currentTab = tabNumberOfIndex(sheet->currentIndex());
    const QString text = shownText(sheet->tabText(sheet->currentIndex()));
    if (text != AllTabText) {
        state.currentText = text;
        lists.showTab();
        buildTabQueue();
    } else {
        state.currentText = AllTabText;
        lists.showAll();
    }
    if (lists.all().empty()) {
        // The purge left nothing to show: no entry either to save to.
        CatalogRecord& buffer = m_window.app().catalog.buffer();
        buffer.clear();
        m_window.currentRecord() = buffer;
        m_window.shownEntry().recordChanged = false;
        m_window.setEnabled({ "Save", "EntrySave" }, false);
        m_window.redisplay();
        m_window.enableNewAndDuplicate();
        m_window.showTotal();
        fitPicture();
        return;
    }
    if (lists.active().empty()) {
        // A filter shows nothing, or the tab's switch to "ALL" is posted and
        // shows its first entry.
        m_window.showTotal();
        fitPicture();
        return;
    }
    selectRow(0);
    const ListRow& shown = lists.active().front();
    state.currentPointer = shown.pointer;
    m_window.setDisplayedLetter(letterOf(shown.line(lists.shownLine())));
    CatalogFile& file = m_window.app().catalog;
    (void)file.get(state.currentPointer);
    m_window.redisplay();
    m_window.shownEntry().asRead = file.buffer();
    state.currentSortKey = state.listByStars ? shown.starKey : shown.titleKey;
    state.currentKeyType = shown.keyType;
    // A clean entry has SAVE off; left on, it would save the first row unasked.
    m_window.shownEntry().recordChanged = false;
    m_window.setEnabled({ "Save", "EntrySave" }, false);
    m_window.enableNewAndDuplicate();
    fitPicture();
}

// Takes the strings out of the entry, so the caller must not use its texts afterwards.
void appendRow(RowList& rows, LiveEntry&& entry, ShownLine order)
{
    // Made in its place: a list of many entries would move each row once more.
    ListRow& row = rows.emplace_back();
    row.pointer = entry.position;
    row.titleKey = std::move(entry.titleKey);
    row.starKey = std::move(entry.artistKey);
    row.category = std::move(entry.category);
    row.keyType = order == ShownLine::Publisher ? 2 : 1;
}

} // namespace panelry
