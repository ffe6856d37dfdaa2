// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/filterbox.h"

#include "catalog/catalogrecord.h"
#include "mainwin/browse.h"
#include "mainwin/mainwindow.h"
#include "widgets/uniformlist.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace panelry {

FilterBox::FilterBox(MainWindow& window)
    : QObject(&window)
    , m_window(window)
{
    m_bar = new QToolBar(QStringLiteral("Filter"), &window);
    m_bar->setObjectName(QStringLiteral("FilterBar"));
    m_bar->setMovable(false);
    m_bar->setFloatable(false);
    auto* label = new QLabel(QStringLiteral("Filter:"), m_bar);
    m_edit = new QLineEdit(m_bar);
    m_edit->setObjectName(QStringLiteral("FilterText"));
    m_edit->setPlaceholderText(FilterPlaceholder);
    m_edit->setAccessibleName(QStringLiteral("Filter"));
    m_edit->setClearButtonEnabled(true);
    m_edit->setMinimumWidth(window.fontMetrics().averageCharWidth() * 30);
    label->setBuddy(m_edit);
    label->setContentsMargins(4, 0, 4, 0);
    m_bar->addWidget(label);
    m_bar->addWidget(m_edit);
    window.addToolBar(Qt::TopToolBarArea, m_bar);
    m_edit->installEventFilter(this);
    // textChanged, not textEdited: the clear button empties the box too.
    connect(m_edit, &QLineEdit::textChanged, this, &FilterBox::apply);

    if (QAction* action = window.action(QStringLiteral("ViewFilter")))
        connect(action, &QAction::triggered, this, [this] {
            m_edit->setFocus(Qt::ShortcutFocusReason);
            m_edit->selectAll();
        });

    BrowseLists& lists = window.lists();
    // While the list is narrowed, its count is part of the total: every change
    // of the rows shown tells it.
    const auto recount = [this] {
        if (m_window.lists().isFiltered())
            m_window.showTotal();
    };
    connect(&lists.model(), &QAbstractItemModel::rowsInserted, this, recount);
    connect(&lists.model(), &QAbstractItemModel::rowsRemoved, this, recount);
    connect(&lists.model(), &QAbstractItemModel::modelReset, this, recount);
    lists.onEntering([this](const ListRow& row) {
        // The buffer holds the row's record whenever the program brings one in.
        // A new entry not yet saved is no live entry and, as when the index is
        // read from the file, is not indexed: it is listed while it is the one kept.
        const CatalogFile& file = m_window.app().catalog;
        if (m_index.isBuilt() && file.position() == row.pointer && file.buffer().number(cf::Deleted) == 0)
            m_index.add(row.pointer, file.buffer());
    });
    lists.onRebuilt([this] {
        // Another file, or the same one read again: the filter starts empty.
        m_index.clear();
        m_words.clear();
        m_sought = {};
        m_every.clear();
        m_typed.clear();
        const QSignalBlocker quiet(m_edit);
        m_edit->clear();
    });
}

bool FilterBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
        m_edit->clear();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void FilterBox::clear()
{
    m_edit->clear();
}

QString FilterBox::totalText() const
{
    const BrowseLists& lists = m_window.lists();
    if (!lists.isFiltered())
        return {};
    return QStringLiteral("%1 of %2").arg(lists.active().size()).arg(lists.unfiltered().size());
}

void FilterBox::apply(const QString& typed)
{
    // A letter typed over the same letter selected changes nothing: the entry
    // last brought in stays listed.
    if (typed == m_typed)
        return;
    m_typed = typed;
    BrowseLists& lists = m_window.lists();
    std::vector<QByteArray> words = filterWords(typed);
    if (words.empty()) {
        m_words.clear();
        m_sought = {};
        m_every.clear();
        if (lists.isFiltered()) {
            lists.clearFilter();
            showShownEntry();
            releaseFreedMemory(); // the narrowed lists of every keystroke
        }
        return;
    }
    if (!m_index.isBuilt() && m_window.state().fileOpen) {
        if (Status s = m_index.build(m_window.app().catalog); !s)
            m_window.checkError(s, QStringLiteral("Can't Filter Comics"));
    }
    const bool narrower = lists.isFiltered() && filterNarrows(m_words, words);
    m_words = std::move(words);
    m_sought = m_index.seek(m_words);
    // Narrowing a short list asks its rows; anything longer is answered for
    // every entry at once.
    const bool few = narrower && lists.active().size() * 16 < lists.unfiltered().size();
    m_every = few ? std::vector<quint8>() : m_index.matchEvery(m_sought);
    lists.setFilter(
        [this](const ListRow& row) {
            return m_every.empty() ? m_index.matches(row.pointer, m_sought)
                                   : m_index.matches(row.pointer, m_sought, m_every);
        },
        narrower);
    showShownEntry();
}

void FilterBox::showShownEntry()
{
    BrowseLists& lists = m_window.lists();
    BrowseController& browse = m_window.browse();
    m_window.showTotal();
    if (lists.active().empty())
        return; // nothing matches: the fields keep the entry they show
    const int row = lists.rowOfPointer(m_window.state().currentPointer);
    if (row >= 0) {
        browse.selectRow(row);
        return;
    }
    // The shown entry is filtered away: the first row is chosen as a click
    // chooses it, through the list's own handler (a changed entry is kept first).
    UniformListView* list = m_window.entryList();
    const bool typing = m_edit->hasFocus();
    list->selectionModel()->setCurrentIndex(lists.model().index(0), QItemSelectionModel::ClearAndSelect);
    list->scrollTo(lists.model().index(0));
    // Showing an entry under a find tab selects the found text in the fields,
    // which takes the focus: the next key still belongs to the filter.
    if (typing && !m_edit->hasFocus())
        m_edit->setFocus(Qt::OtherFocusReason);
}

} // namespace panelry
