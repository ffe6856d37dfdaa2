// SPDX-License-Identifier: GPL-3.0-or-later
// Stored dates and times are integers: a day number counts days from
// 28 December 1800 (day 0, "no date"), so 1 January 1801 is day 4; a time
// counts hundredths of a second since midnight plus one (0 = "no time").
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

namespace panelry {

inline constexpr qint64 NoDate = 0;
inline constexpr qint64 NoTime = 0;

// Day number of a valid date; nothing for an invalid date or one before day 1.
std::optional<qint64> dayNumber(QDate date);
// The date of a day number; an invalid QDate for day 0 or below.
QDate dateOfDay(qint64 day);

// Time number of a valid time: hundredths since midnight + 1 (1 .. 8640000).
std::optional<qint64> timeNumber(QTime time);
// The time of a time number; an invalid QTime for 0 or out of range.
QTime timeOf(qint64 time);

// Today and now from a clock reading (App::now in the program, a fixed value in tests).
qint64 today(const QDateTime& clock);
qint64 now(const QDateTime& clock);

} // namespace panelry
