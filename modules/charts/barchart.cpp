// SPDX-License-Identifier: GPL-3.0-or-later
// The module that draws the statistics window's bar chart with Qt Charts (see
// stats/barchart.h).
#include "stats/barchart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QValueAxis>

using panelry::BarChartSpec;

namespace {

// The chart in the colours of the window it stands in: the dark theme under a
// dark palette, its texts and lines in the palette's own colours.
void followPalette(QChart& chart, const QPalette& palette)
{
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    chart.setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart.setBackgroundBrush(palette.color(QPalette::Base));
    chart.setBackgroundPen(QPen(palette.color(QPalette::Mid)));
    chart.setTitleBrush(palette.color(QPalette::Text));
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLabelsBrush(palette.color(QPalette::Text));
        axis->setLinePenColor(palette.color(QPalette::Mid));
        axis->setGridLineColor(palette.color(QPalette::Mid));
    }
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget* panelry_charts_make(QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

extern "C" Q_DECL_EXPORT void panelry_charts_show(
    QWidget* widget, const BarChartSpec* spec, const std::function<void(int)>* clicked)
{
    auto* view = qobject_cast<QChartView*>(widget);
    if (!view)
        return;
    auto* chart = new QChart;
    chart->setTitle(spec->title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* series = new QHorizontalBarSeries;
    auto* set = new QBarSet(spec->seriesName);
    // The first bar stands at the top: a horizontal bar axis counts from the bottom.
    QStringList labels = spec->labels;
    std::reverse(labels.begin(), labels.end());
    for (auto it = spec->amounts.rbegin(); it != spec->amounts.rend(); ++it)
        set->append(*it);
    series->append(set);
    series->setBarWidth(0.7);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    values->setLabelFormat(spec->money ? QStringLiteral("$%.0f") : QStringLiteral("%.0f"));
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    values->applyNiceNumbers();
    const int bars = int(spec->amounts.size());
    QObject::connect(set, &QBarSet::clicked, view, [bars, clicked = *clicked](int index) {
        if (clicked)
            clicked(bars - 1 - index);
    });

    followPalette(*chart, view->palette());
    view->setBackgroundBrush(view->palette().color(QPalette::Window));

    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}
