// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's bar chart, drawn by Qt Charts in a module of its own
// (modules/charts), opened when the window first shows: the program starts
// without loading Qt Charts and the OpenGL libraries it brings.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace panelry {

// One chart: horizontal bars, the first at the top.
struct BarChartSpec {
    QString title;
    QString seriesName;
    QStringList labels;
    std::vector<double> amounts;
    bool money = false; // the value axis in dollars
};

// Entry points of the module, by these names.
inline constexpr const char* BarChartModule = "panelry_charts";
// QWidget* make(QWidget* parent): the chart's view, empty.
using MakeBarChart = QWidget*(QWidget* parent);
inline constexpr const char* MakeBarChartSymbol = "panelry_charts_make";
// void show(QWidget* view, const BarChartSpec*, const std::function<void(int bar)>* clicked)
using ShowBarChart = void(QWidget* view, const BarChartSpec* spec, const std::function<void(int)>* clicked);
inline constexpr const char* ShowBarChartSymbol = "panelry_charts_show";

} // namespace panelry
