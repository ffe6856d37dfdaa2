// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a chart as a PNG picture and a table as comma-delimited text: the
// desktop's save dialog picks the file, which is written beside its final name
// and renamed into place, so a failed save never leaves half a file.
#pragma once

#include "catalog/app.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace panelry {

// Writes `bytes` to `path` whole or not at all.
[[nodiscard]] Status writeFileAtomically(const QString& path, const QByteArray& bytes);

// The widget as it is drawn, as PNG bytes.
QByteArray pngOf(QWidget& widget);

struct SaveRequest {
    QString title; // of the dialog
    QString filter; // "PNG picture|*.png"
    QString suggestedName; // "Statistics by Category.png", placed beside the catalogue
    QString extension; // added when the chosen name has none: "png"
};

// Asks where, writes, and tells the user when it failed. False when cancelled or failed.
bool saveThroughDialog(App& app, const SaveRequest& request, const QByteArray& bytes);

} // namespace panelry
