// SPDX-License-Identifier: GPL-3.0-or-later
// Where the two conversions' file dialogs open.
#include "exchange/csvconvert.h"

#include <QFileInfo>

namespace panelry {

QString conversionStartPath(const App& app)
{
    if (!app.csvSourceName.isEmpty())
        return app.csvSourceName;
    const QString catalog = app.catalog.name();
    return catalog.isEmpty() ? QString() : QFileInfo(catalog).absolutePath();
}

} // namespace panelry
