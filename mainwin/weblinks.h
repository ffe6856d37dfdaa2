// SPDX-License-Identifier: GPL-3.0-or-later
// The two web addresses the Help menu opens, in the desktop's web browser.
#pragma once

#include <QUrl>

namespace panelry {

inline QUrl homePageUrl() { return QUrl(QStringLiteral("https://panelry.example.org/")); }
inline QUrl makerSiteUrl() { return QUrl(QStringLiteral("https://quillmere.example.com/")); }

} // namespace panelry
