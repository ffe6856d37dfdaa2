// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/daynumber.h"

namespace panelry {

namespace {
// Julian day of day 0, 28 December 1800.
const qint64 DayZero = QDate(1800, 12, 28).toJulianDay();
constexpr qint64 HundredthsPerDay = 24LL * 60 * 60 * 100;
} // namespace

std::optional<qint64> dayNumber(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    const qint64 day = date.toJulianDay() - DayZero;
    // 28 December 1800 itself would give 0, which means no date, so the first day that can be
    // stored is 29 December, as 1.
    if (day < 1)
        return std::nullopt;
    return day;
}

QDate dateOfDay(qint64 day)
{
    if (day < 1)
        return {};
    return QDate::fromJulianDay(DayZero + day);
}

std::optional<qint64> timeNumber(QTime time)
{
    if (!time.isValid())
        return std::nullopt;
    // The added 1 keeps midnight apart from 0; the last millisecond of the day gives 86399999 / 10
    // + 1 = 8640000.
    return time.msecsSinceStartOfDay() / 10 + 1;
}

QTime timeOf(qint64 time)
{
    if (time < 1 || time > HundredthsPerDay)
        return {};
    // The range check above bounds the product to 86399990, which fits an int.
    return QTime::fromMSecsSinceStartOfDay(int((time - 1) * 10));
}

qint64 today(const QDateTime& clock)
{
    return dayNumber(clock.date()).value_or(NoDate);
}

qint64 now(const QDateTime& clock)
{
    return timeNumber(clock.time()).value_or(NoTime);
}

} // namespace panelry
