// SPDX-License-Identifier: GPL-3.0-or-later
// Amounts as other programs and their users write them, read the same way by
// every importer: a currency sign or code before or after ("€12,50", "12.50 EUR",
// "US$ 5"), a decimal comma or point, thousands separators of either kind, blanks
// or apostrophes ("1.234,56", "1,234.56", "1 234,56", "1'234.50").
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace panelry {

// `text` as the edit form's amount picture reads it ("1234.56", "-3.5"); nothing
// when it is no amount with at most two decimals. A single separator before
// exactly three digits ("1.234", "1,234") groups thousands, as both conventions
// write them; with both separators the last one is the decimal one.
std::optional<QString> readAmount(QStringView text);

// readAmount's result, or `text` as it was given when it cannot be read, so the
// writer keeps it in the history text.
QString typedAmount(const QString& text);

} // namespace panelry
