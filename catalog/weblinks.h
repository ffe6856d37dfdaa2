// SPDX-License-Identifier: GPL-3.0-or-later
// The two web addresses the program opens (the product's home page and the
// maker's site), kept in one place. Panelry.ini may override them in section
// "WebLinks", keys "HomePage" and "MakerSite".
#pragma once

#include <QString>
#include <QUrl>

namespace panelry {

struct App;

inline const QString DefaultHomePage = QStringLiteral("https://panelry.quillmere.example/");
inline const QString DefaultMakerSite = QStringLiteral("https://www.quillmere.example/");
inline const QString WebLinksSection = QStringLiteral("WebLinks");

struct WebLinks {
    QUrl homePage;
    QUrl makerSite;
};

// The addresses in force: an override that is not an http or https address is
// ignored in favour of the default.
WebLinks webLinks(const App& app);

// Opens the address in the desktop's web browser, without waiting for it.
void openHomePage(App& app);
void openMakerSite(App& app);

} // namespace panelry
