// SPDX-License-Identifier: GPL-3.0-or-later
// The "Collection Statistics" window: the collection's totals above a table of
// the chosen grouping (or the most valuable entries) with a bar chart beside it.
// A click on a row or a bar lists those entries in the main window; the window
// prints through the report engine and saves the chart as PNG and the table as
// CSV. It is modal, so the figures cannot go stale while it is open.
#pragma once

#include "catalog/app.h"
#include "stats/barchart.h"
#include "stats/collectionfigures.h"
#include "stats/statsmodels.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QSortFilterProxyModel;
class QSplitter;
class QTableView;

namespace panelry {

// Lists the entries at `positions` in the main window under a tab named
// `tabText`, showing the one at `selected` (0 = the first).
using ShowEntries = std::function<void(const QString& tabText, const std::vector<qint64>& positions, qint64 selected)>;

// What the window shows: a grouping, or the most valuable entries.
inline constexpr int MostValuableView = GroupingCount;

// A bar of the chart: one or more rows of the table shown (the rest of a long
// table folded into one bar).
struct ChartBar {
    QString label;
    double amount = 0; // dollars, or entries
    std::vector<int> rows;
};
inline constexpr int MaxChartBars = 25;
// The table's rows as bars, in table order; beyond MaxChartBars the rows with
// the smallest figures are folded into one bar.
std::vector<ChartBar> chartBars(const StatsTable& table, Measure measure);

class StatisticsWindow : public QDialog {
    Q_OBJECT
public:
    StatisticsWindow(App& app, CollectionFigures figures, ShowEntries show, QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    int view() const { return m_view; }
    Measure measure() const { return m_measure; }
    const std::vector<ChartBar>& bars() const { return m_bars; }
    // The chart's view (a QChartView), or a line saying why it cannot be shown.
    QWidget* chartView() const { return m_chartView; }
    QTableView* tableView() const { return m_table; }
    const CollectionFigures& figures() const { return m_figures; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void setTableSource(int view);
    void showView(int view);
    struct Needs {
        QSize table; // pixels, the cells and headings whole
        int bars = 0;
        int nameWidth = 0; // pixels
    };
    Needs measureViews();
    void openLargeEnough();
    void setMeasure(int index);
    void rebuildChart();
    void rowActivated(const QModelIndex& index);
    void barClicked(int index);
    void listRows(const std::vector<int>& rows, const QString& tabText);
    void listEntries(const QString& tabText, const std::vector<qint64>& positions, qint64 selected);
    void print();
    void saveChart();
    void saveTable();

    App& m_app;
    CollectionFigures m_figures;
    ShowEntries m_show;
    int m_view = 0;
    Measure m_measure = Measure::Value;
    GroupTableModel m_groupModel;
    ValuableModel m_valuableModel;
    QSortFilterProxyModel* m_sorted = nullptr;
    std::vector<ChartBar> m_bars;
    QComboBox* m_viewChoice = nullptr;
    QComboBox* m_measureChoice = nullptr;
    QTableView* m_table = nullptr;
    QSplitter* m_split = nullptr;
    QWidget* m_chartView = nullptr;
    ShowBarChart* m_showChart = nullptr;
};

// Reports menu › "Collection Statistics...": gathers the figures of the open
// catalogue and runs the window; a failed read is told to the user.
void CollectionStatistics(App& app, const ShowEntries& show);

} // namespace panelry
