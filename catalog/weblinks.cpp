// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/weblinks.h"

#include "catalog/app.h"
#include "catalog/settings.h"

namespace panelry {

namespace {

// Gives each of the two web links as an http or https URL with a host, taken from the settings or
// else from the built-in default. fromUserInput completes a bare host name with http, so that
// passes, while a local file path has no web scheme and falls back.
QUrl webAddress(const QString& setting, const QString& fallback)
{
    const QUrl url = QUrl::fromUserInput(setting.trimmed());
    const bool usable = !setting.trimmed().isEmpty() && url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    return usable ? url : QUrl(fallback);
}

} // namespace

WebLinks webLinks(const App& app)
{
    const QString path = settingsPathOf(app);
    return { webAddress(readSetting(path, WebLinksSection, QStringLiteral("HomePage")), DefaultHomePage),
        webAddress(readSetting(path, WebLinksSection, QStringLiteral("MakerSite")), DefaultMakerSite) };
}

void openHomePage(App& app)
{
    app.desktop.openUrl(webLinks(app).homePage);
}

void openMakerSite(App& app)
{
    app.desktop.openUrl(webLinks(app).makerSite);
}

} // namespace panelry
