// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statswindow.h"

#include "convertwin/progresswindow.h"
#include "files/lazymodule.h"
#include "stats/barchart.h"
#include "stats/statsexport.h"
#include "stats/statsreport.h"
#include "stats/statstables.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace panelry {

namespace {

// Gathers the figures of the open catalogue and shows them in a modal window: the totals, a
// sortable table and a bar chart. Choosing a view sets the table's source model and rebuilds the
// chart, so both describe the same view. A click goes back the other way: a bar holds table rows,
// a row holds group indexes, and the groups yield the record positions handed to the caller's
// callback. The chart is drawn by functions looked up in a module at run time; when they are not
// found, the table works without them.
const QString WindowTitle = QStringLiteral("Collection Statistics");
const QString MostValuableTitle = QStringLiteral("Most Valuable Entries");
const QString MostValuableTab = QStringLiteral("Most Valuable");
constexpr int ChartLabelChars = 30;
const QSize LeastOpeningSize(980, 600);

double chartAmount(qint64 figure, Measure measure)
{
    // Hundredths become currency units for the axis, 123450 giving 1234.5, while a count is passed
    // on as it is.
    return measure == Measure::Entries ? double(figure) : double(figure) / 100.0;
}

QString shortLabel(const QString& text)
{
    // The ellipsis counts towards the limit: a text of 35 characters keeps 29 of them and ends up
    // 30 long.
    return text.size() > ChartLabelChars ? text.left(ChartLabelChars - 1) + QChar(0x2026) : text;
}

// A bar axis shows each label once: a repeated label gets a number.
QStringList uniqueLabels(const std::vector<ChartBar>& bars)
{
    QStringList labels;
    QSet<QString> seen;
    for (const ChartBar& bar : bars) {
        QString label = shortLabel(bar.label);
        // Tries numbers until one is free, as the numbered label may itself be taken. Two long
        // titles that are cut to the same text also meet here: the second gets " (2)", added after
        // the cut.
        for (int n = 2; seen.contains(label); ++n)
            label = shortLabel(bar.label) + QStringLiteral(" (%1)").arg(n);
        seen.insert(label);
        labels << label;
    }
    return labels;
}

} // namespace

std::vector<ChartBar> chartBars(const StatsTable& table, Measure measure)
{
    // The bars keep the order of the table; size decides just which rows have a bar of their own.
    const int rows = int(table.rows.size());
    std::vector<bool> own(size_t(rows), true);
    if (rows > MaxChartBars) {
        // Keep the largest; fold the rest into the last bar.
        std::vector<int> bySize(static_cast<size_t>(rows));
        std::iota(bySize.begin(), bySize.end(), 0);
        // The sort is stable, so of two rows with equal figures the one higher in the table keeps
        // its bar.
        std::stable_sort(bySize.begin(), bySize.end(), [&](int a, int b) {
            return measureOf(table.rows[size_t(a)].figures, measure)
                > measureOf(table.rows[size_t(b)].figures, measure);
        });
        // One place is kept for the bar of the rest. Were MaxChartBars 10, then 12 rows would give
        // 9 bars of their own and a tenth named "3 more".
        for (size_t i = MaxChartBars - 1; i < bySize.size(); ++i)
            own[size_t(bySize[i])] = false;
    }
    std::vector<ChartBar> bars;
    ChartBar rest { QStringLiteral("%1 more").arg(std::max(0, rows - (MaxChartBars - 1))), 0, {} };
    qint64 restFigure = 0;
    for (int i = 0; i < rows; ++i) {
        const qint64 figure = measureOf(table.rows[size_t(i)].figures, measure);
        if (own[size_t(i)]) {
            bars.push_back({ table.rows[size_t(i)].label, chartAmount(figure, measure), { i } });
        } else {
            // Summed as whole hundredths and turned into a double once, so no rounding adds up.
            restFigure += figure;
            rest.rows.push_back(i);
        }
    }
    if (!rest.rows.empty()) {
        rest.amount = chartAmount(restFigure, measure);
        bars.push_back(std::move(rest));
    }
    return bars;
}

StatisticsWindow::StatisticsWindow(App& app, CollectionFigures figures, ShowEntries show, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_figures(std::move(figures))
    , m_show(std::move(show))
    , m_valuableModel(app.captions)
{
    setObjectName(QStringLiteral("CollectionStatistics"));
    setWindowTitle(WindowTitle);
    setWindowIcon(QIcon(QStringLiteral(":/icons/panelrylite.png")));
    setSizeGripEnabled(true);
    // The model gets a copy, because print() still needs the list in m_figures.
    m_valuableModel.setEntries(m_figures.mostValuable);
    // The order of these three calls matters. openLargeEnough measures the controls, and in doing
    // so puts each view into the table in turn and leaves the last one there; showView then sets
    // the first view.
    buildControls();
    openLargeEnough();
    showView(0);
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* totals = new QGroupBox(QStringLiteral("Collection Totals"), this);
    auto* grid = new QGridLayout(totals);
    const Figures& t = m_figures.totals;
    // In the order of AllMeasures, whose names are matched to these values by index below.
    const std::pair<const char*, QString> figures[] = {
        { "StatsEntries", countText(t.entries) },
        { "StatsValue", amountText(t.value) },
        { "StatsBuyPrice", amountText(t.buyPrice) },
        { "StatsGain", amountText(t.gain()) },
    };
    for (int i = 0; i < int(std::size(figures)); ++i) {
        auto* name = new QLabel(measureName(AllMeasures[i]) + QLatin1Char(':'), totals);
        auto* value = new QLabel(figures[i].second, totals);
        value->setObjectName(QString::fromLatin1(figures[i].first));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        // Spoken with its figure: a screen reader reads a label's name, not its text, once one is set.
        value->setAccessibleName(name->text() + QLatin1Char(' ') + figures[i].second);
        name->setBuddy(value);
        // Names and values alternate along one row: the third measure has its name in column 4 and
        // its value in column 5, and the value columns take the spare width.
        grid->addWidget(name, 0, 2 * i);
        grid->addWidget(value, 0, 2 * i + 1);
        grid->setColumnStretch(2 * i + 1, 1);
    }
    layout->addWidget(totals);

    auto* choices = new QHBoxLayout;
    m_viewChoice = new QComboBox(this);
    m_viewChoice->setObjectName(QStringLiteral("Grouping"));
    // The position of an item is the view number that showView receives: 0 to 3 index
    // AllGroupings, and the most valuable entries follow as 4, which MostValuableView has to
    // equal.
    for (Grouping g : AllGroupings)
        m_viewChoice->addItem(groupingTitle(g, m_app.captions));
    m_viewChoice->addItem(MostValuableTitle);
    auto* viewLabel = new QLabel(QStringLiteral("&Show:"), this);
    viewLabel->setBuddy(m_viewChoice);
    m_measureChoice = new QComboBox(this);
    m_measureChoice->setObjectName(QStringLiteral("Measure"));
    for (Measure m : AllMeasures)
        m_measureChoice->addItem(measureName(m));
    // The cast works because the items were added in the order of the enum.
    m_measureChoice->setCurrentIndex(int(Measure::Value));
    auto* measureLabel = new QLabel(QStringLiteral("C&hart:"), this);
    measureLabel->setBuddy(m_measureChoice);
    choices->addWidget(viewLabel);
    choices->addWidget(m_viewChoice);
    choices->addSpacing(16);
    choices->addWidget(measureLabel);
    choices->addWidget(m_measureChoice);
    choices->addStretch(1);
    layout->addLayout(choices);

    auto* split = new QSplitter(Qt::Horizontal, this);
    m_split = split;
    m_table = new QTableView(split);
    m_table->setObjectName(QStringLiteral("Table"));
    m_table->setAccessibleName(QStringLiteral("Figures"));
    // One proxy serves every view and just changes its source. Once sorted, its row numbers differ
    // from the model's, so a row from the table must go through mapToSource before it is used as
    // an index.
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSortRole(SortRole);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Turning this on sorts at once by the header's current column; showView later puts the
    // table's own order back.
    m_table->setSortingEnabled(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->setAlternatingRowColors(true);
    m_table->setToolTip(QStringLiteral("Click a row to list its entries in the main window"));
    QString missing;
    if (auto* make = moduleFunction<MakeBarChart>(QLatin1String(BarChartModule), MakeBarChartSymbol, &missing))
        m_chartView = make(split);
    if (m_chartView)
        m_showChart = moduleFunction<ShowBarChart>(QLatin1String(BarChartModule), ShowBarChartSymbol, &missing);
    // Both functions are needed. If a chart widget was made but cannot be filled, it is deleted,
    // so that the label takes its place as the second pane. With the label there, m_showChart is
    // unset, which changeEvent and rebuildChart test before they touch the chart.
    if (!m_chartView || !m_showChart) {
        // The table still shows every figure.
        delete m_chartView;
        m_chartView = new QLabel(QStringLiteral("The chart cannot be shown: %1.").arg(missing), split);
        static_cast<QLabel*>(m_chartView)->setWordWrap(true);
    }
    m_chartView->setObjectName(QStringLiteral("Chart"));
    m_chartView->setAccessibleName(QStringLiteral("Chart"));
    m_chartView->setMinimumWidth(360);
    m_chartView->setToolTip(QStringLiteral("Click a bar to list its entries in the main window"));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    const struct {
        const char* name;
        const char* text;
        void (StatisticsWindow::*act)();
    } actions[] = {
        { "Print", "&Print...", &StatisticsWindow::print },
        { "SaveChart", "Save Chart as P&NG...", &StatisticsWindow::saveChart },
        { "SaveTable", "Save &Table as CSV...", &StatisticsWindow::saveTable },
    };
    for (const auto& a : actions) {
        auto* button = new QPushButton(QString::fromLatin1(a.text), this);
        button->setObjectName(QString::fromLatin1(a.name));
        // Push buttons in a dialog are auto-default, and Return would then press one of them; here
        // Return is meant for the current table row.
        button->setAutoDefault(false);
        // The member pointer is copied into the lambda, as the actions array is gone when this
        // method returns.
        connect(button, &QPushButton::clicked, this, [this, act = a.act] { (this->*act)(); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("Close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Connected last: adding the first item to a choice changes its index, and showView would
    // otherwise run before the table and the chart exist.
    connect(m_viewChoice, &QComboBox::currentIndexChanged, this, &StatisticsWindow::showView);
    connect(m_measureChoice, &QComboBox::currentIndexChanged, this, &StatisticsWindow::setMeasure);
    // A click lists with the mouse; Return on the current row lists from the keyboard.
    connect(m_table, &QTableView::clicked, this, &StatisticsWindow::rowActivated);
    connect(m_table, &QTableView::activated, this, &StatisticsWindow::rowActivated);
}

void StatisticsWindow::setTableSource(int view)
{
    // The valuable entries were set once in the constructor, while a group table is built anew at
    // each change. m_groupModel keeps its last table while the valuable entries are shown, so code
    // that reads it has to check m_view first.
    if (view == MostValuableView) {
        m_sorted->setSourceModel(&m_valuableModel);
    } else {
        m_groupModel.setTable(groupTable(m_figures, AllGroupings[size_t(view)], m_app.captions));
        m_sorted->setSourceModel(&m_groupModel);
    }
}

// What the tables and the chart need, over every view: the widest table whole,
// the longest table, the most bars and the widest bar name.
StatisticsWindow::Needs StatisticsWindow::measureViews()
{
    Needs needs;
    const QFontMetrics metrics = fontMetrics();
    QHeaderView* header = m_table->horizontalHeader();
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, hence the
    // reference to the base class.
    const QAbstractItemView& cells = *m_table;
    for (int view = 0; view <= MostValuableView; ++view) {
        setTableSource(view);
        int width = 0;
        for (int column = 0; column < m_sorted->columnCount(); ++column)
            width += std::max(header->sectionSizeHint(column), cells.sizeHintForColumn(column));
        const int height
            = header->sizeHint().height() + m_sorted->rowCount() * m_table->verticalHeader()->defaultSectionSize();
        // Width and height grow separately, so the result may take its width from one view and its
        // height from another.
        needs.table = needs.table.expandedTo(QSize(width, height));
        QStringList names;
        if (view == MostValuableView) {
            for (const ValuableEntry& e : m_valuableModel.entries())
                names << shortLabel(e.title);
        } else {
            // The number of bars does not depend on the measure, so one measure is enough to count
            // them. Which rows are folded can depend on it, so the names are those of the Entries
            // chart.
            names = uniqueLabels(chartBars(m_groupModel.table(), Measure::Entries));
        }
        needs.bars = std::max(needs.bars, int(names.size()));
        for (const QString& name : names)
            needs.nameWidth = std::max(needs.nameWidth, metrics.horizontalAdvance(name));
    }
    return needs;
}

// Large enough that every table shows its names and headings whole and the
// chart has a line for each bar's name and room for the longest, within the
// screen; the table and the chart each get the width they need.
void StatisticsWindow::openLargeEnough()
{
    const Needs needs = measureViews();
    const int line = fontMetrics().height();
    // Room for the borders, a scroll bar and one line to spare, added in both directions.
    const int frame = 2 * m_table->frameWidth() + m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + line;
    const QSize table = needs.table + QSize(frame, frame);
    // The chart: its title, the value axis and margins take some eight lines,
    // each bar a line and a half; it gives its names at most some two fifths
    // of its width.
    const int chartWidth = std::max(m_chartView->minimumWidth(), needs.nameWidth * 5 / 2 + 6 * line);
    const int chartHeight = needs.bars * line * 3 / 2 + 8 * line;
    QSize wanted = sizeHint().expandedTo(LeastOpeningSize);
    wanted.setWidth(std::max(wanted.width(), table.width() + chartWidth + m_split->handleWidth() + 4 * line));
    // Replaces the splitter's share of the height and leaves that of the other controls. At a
    // height of 600 with a splitter hint of 200, a need of 608 gives 600 - 200 + 608 = 1008.
    wanted.setHeight(std::max(
        wanted.height(), wanted.height() - m_split->sizeHint().height() + std::max(table.height(), chartHeight)));
    // At most nine tenths of the free screen: 1728 by 936 where 1920 by 1040 are available.
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
    // The chart gets whatever the table leaves, but asks for no less than it needs. If the window
    // was cut to the screen and both do not fit, the splitter shares the room in proportion to
    // these two numbers.
    m_split->setSizes({ table.width(), std::max(chartWidth, wanted.width() - table.width()) });
}

void StatisticsWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The chart takes its colours from the palette when it is drawn anew, once
    // every child has the new palette.
    if (event->type() == QEvent::PaletteChange && m_showChart)
        QMetaObject::invokeMethod(this, &StatisticsWindow::rebuildChart, Qt::QueuedConnection);
}

void StatisticsWindow::showView(int view)
{
    // Keeps AllGroupings from being indexed out of range; an index of -1, which a combo box
    // reports when nothing is chosen, becomes the first view.
    m_view = std::clamp(view, 0, MostValuableView);
    setTableSource(m_view);
    // The table's own order until the user clicks a heading.
    m_sorted->sort(-1);
    // Takes the arrow off the headings, to match the unsorted proxy.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The names take what room is left; the figures keep to their width.
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would overwrite it, and must come after the
    // source is set, since the column has to exist.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The chart of the most valuable entries shows their value whatever the measure, so the choice
    // is switched off there.
    m_measureChoice->setEnabled(m_view != MostValuableView);
    rebuildChart();
}

void StatisticsWindow::setMeasure(int index)
{
    m_measure = AllMeasures[std::clamp(index, 0, int(std::size(AllMeasures)) - 1)];
    rebuildChart();
}

void StatisticsWindow::rebuildChart()
{
    QString title;
    if (m_view == MostValuableView) {
        m_bars.clear();
        const auto& entries = m_valuableModel.entries();
        // Bar i stands for entry i, so barClicked can use the number as a row of the valuable
        // model.
        for (int i = 0; i < int(entries.size()); ++i)
            m_bars.push_back(
                { entries[size_t(i)].title, chartAmount(entries[size_t(i)].value, Measure::Value), { i } });
        title = MostValuableTitle;
    } else {
        m_bars = chartBars(m_groupModel.table(), m_measure);
        // "Total Value" and the item "By Category" make "Total Value by Category".
        title = measureName(m_measure) + QLatin1Char(' ')
            + m_viewChoice->currentText().replace(QStringLiteral("By "), QStringLiteral("by "));
    }

    if (!m_showChart)
        return;
    BarChartSpec spec;
    spec.title = title;
    spec.seriesName = m_view == MostValuableView ? measureName(Measure::Value) : measureName(m_measure);
    spec.labels = uniqueLabels(m_bars);
    for (const ChartBar& bar : m_bars)
        spec.amounts.push_back(bar.amount);
    // False for counts alone, so that the chart can tell amounts of money from numbers of entries.
    spec.money = m_view == MostValuableView || m_measure != Measure::Entries;
    const std::function<void(int)> clicked = [this](int index) { barClicked(index); };
    // The spec and the callback are locals passed by address, so the chart function has to take
    // what it needs from them before it returns. The index it reports for a click must be that of
    // the bar in m_bars, which has the order of the labels and amounts.
    m_showChart(m_chartView, &spec, &clicked);
}

void StatisticsWindow::rowActivated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // After a click on a heading, the first row shown may be row 7 of the model; the lists below
    // are in the model's order.
    const int row = m_sorted->mapToSource(index).row();
    if (m_view == MostValuableView) {
        const auto& entries = m_valuableModel.entries();
        std::vector<qint64> positions;
        positions.reserve(entries.size());
        // A click lists all the most valuable entries, highest value first, and selects the
        // clicked one among them.
        for (const ValuableEntry& e : entries)
            positions.push_back(e.position);
        if (row >= 0 && row < int(entries.size()))
            listEntries(MostValuableTab, positions, entries[size_t(row)].position);
        return;
    }
    const StatsTable& table = m_groupModel.table();
    if (row >= 0 && row < int(table.rows.size()))
        listRows({ row }, rowTabText(table, table.rows[size_t(row)]));
}

void StatisticsWindow::barClicked(int index)
{
    if (index < 0 || index >= int(m_bars.size()))
        return;
    const ChartBar& bar = m_bars[size_t(index)];
    if (m_view == MostValuableView) {
        // rowActivated expects an index of the proxy and maps it back itself, so the entry's row
        // is first turned into one. A bar in this view has exactly one row.
        rowActivated(m_sorted->mapFromSource(m_valuableModel.index(bar.rows.front(), 0)));
        return;
    }
    const StatsTable& table = m_groupModel.table();
    // A bar made of several rows has no row label to use, so the tab takes the bar's own, as in
    // Category "3 more".
    listRows(bar.rows,
        bar.rows.size() == 1 ? rowTabText(table, table.rows[size_t(bar.rows.front())])
                             : table.heading + QStringLiteral(" \"") + bar.label + QLatin1Char('"'));
}

void StatisticsWindow::listRows(const std::vector<int>& rows, const QString& tabText)
{
    const StatsTable& table = m_groupModel.table();
    std::vector<int> groups;
    // A row can stand for several groups: rows with the groups {8} and {2, 9} give {8, 2, 9}. The
    // order does not matter, as positionsIn returns physical order.
    for (int row : rows)
        groups.insert(groups.end(), table.rows[size_t(row)].groups.begin(), table.rows[size_t(row)].groups.end());
    listEntries(tabText, m_figures.positionsIn(table.grouping, groups), 0);
}

void StatisticsWindow::listEntries(const QString& tabText, const std::vector<qint64>& positions, qint64 selected)
{
    if (!m_show)
        return;
    // Showing an entry moves the main window's focus; the keys stay with this window.
    QWidget* focus = focusWidget();
    m_show(tabText, positions, selected);
    activateWindow();
    // There is nothing to give back when no control of this window had the focus before the call.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

// Prints the whole report from m_figures, whichever view and measure are on show.
void StatisticsWindow::print()
{
    (void)runStatisticsReport(m_app, m_figures);
}

void StatisticsWindow::saveChart()
{
    // The item's text becomes part of the file name, as in "Statistics By Category.png". The
    // picture is an argument of the call below, so it is taken before the save dialog opens.
    const QString name = m_viewChoice->currentText();
    saveThroughDialog(m_app,
        { QStringLiteral("Save Chart as PNG"), QStringLiteral("PNG Picture|*.png|ALL|*.*"),
            QStringLiteral("Statistics %1.png").arg(name), QStringLiteral("png") },
        pngOf(*m_chartView));
}

void StatisticsWindow::saveTable()
{
    const QString name = m_viewChoice->currentText();
    // Written from the models and not from the proxy, so the file keeps the table's own order even
    // after a click on a heading.
    const QByteArray csv = m_view == MostValuableView ? mostValuableCsv(m_valuableModel.entries(), m_app.captions)
                                                      : tableCsv(m_groupModel.table(), m_figures.totals);
    saveThroughDialog(m_app,
        { QStringLiteral("Save Table as CSV"), QStringLiteral("Comma-Delimited|*.csv|ALL|*.*"),
            QStringLiteral("Statistics %1.csv").arg(name), QStringLiteral("csv") },
        csv);
}

void CollectionStatistics(App& app, const ShowEntries& show)
{
    CollectionFigures figures;
    WorkWatch watch(app.desktop, app.durations.longWorkMs, statisticsProgressWindow());
    const qint64 total = app.catalog.records();
    // The watch is asked during the pass; when it answers false, gatherFigures stops early and
    // leaves the figures incomplete.
    const Status read
        = gatherFigures(app.catalog, figures, [&](qint64 entries) { return watch(entries, total, entries); });
    watch.finished();
    // Tested before the status, because a stopped gathering also comes back as a failure
    // (ECANCELED) and would otherwise bring up the message about an unreadable file.
    if (watch.cancelled())
        return; // as though never asked
    if (!read.ok()) {
        app.desktop.message({ QStringLiteral("The entries of \"%1\" could not be read: %2.\n\n"
                                             "No statistics are shown. Close other programs that use the file "
                                             "and try again.")
                                  .arg(app.catalog.name(), read.describe()),
            WindowTitle, MessageIcon::Warning, button::Ok, button::Ok });
        return;
    }
    // The figures move into the window, which keeps them until exec returns; views, printing and
    // saving work from them without another pass over the catalogue.
    StatisticsWindow window(app, std::move(figures), show, app.desktop.parentWindow());
    window.exec();
}

} // namespace panelry
