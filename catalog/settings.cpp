// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/settings.h"

#include "catalog/app.h"
#include "files/nativepath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace panelry {

namespace {

// Turns a settings path that may be empty into a real file name, then reads or writes values in
// that file through the profile functions. An empty path, whether passed in or held in
// App::settingsPath, means the default file. Writes go through writeSettings(), which makes the
// folder first. A failed load of the whole file or a failed store of the catalogue path is also
// shown to the user; other failed writes only come back as a Status.
const QString CurrentFileSection = QStringLiteral("CurrentFile");
const QString CurrentFileKey = QStringLiteral("ReelkeepFile");

QString resolved(const QString& path)
{
    return path.isEmpty() ? defaultSettingsPath() : path;
}

Status ensureFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath() also makes missing parent folders, so a first write works even where the
    // configuration folder itself does not exist yet.
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return Status::success();
    Status s = Status::error(err::PathNotFound);
    s.osText = QStringLiteral("The folder %1 could not be created").arg(QDir::toNativeSeparators(folder));
    return s;
}

} // namespace

QString defaultSettingsPath()
{
    // Honours XDG_CONFIG_HOME and falls back to ~/.config.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Panelry/") + SettingsFileName);
}

QString settingsPathOf(const App& app)
{
    return resolved(app.settingsPath);
}

QString readSetting(const QString& path, const QString& section, const QString& key, const QString& fallback)
{
    return readProfileString(resolved(path), section, key, fallback);
}

Status writeSetting(const QString& path, const QString& section, const QString& key, const QString& value)
{
    return writeSettings(path, { { section, key, value } });
}

Status writeSettings(const QString& path, const std::vector<ProfileEntry>& entries)
{
    const QString file = resolved(path);
    // Without its folder the file cannot be written, so the folder's error is returned and no
    // write is tried.
    if (Status s = ensureFolder(file); !s.ok())
        return s;
    return writeProfileStrings(file, entries);
}

QString storedCatalogPath(const App& app)
{
    // A stored value of blanks only comes back empty, which chooseStartUpCatalog() takes as no
    // remembered file.
    return readProfileFileName(resolved(app.settingsPath), CurrentFileSection, CurrentFileKey).trimmed();
}

Status storeCatalogPath(App& app, const QString& path)
{
    QString given = path;
    // Blanks must go before the name is made absolute: openAndPurge() opens the trimmed name but
    // passes the path on untrimmed, so "a.pnl  " has to be stored as "a.pnl".
    while (given.endsWith(QLatin1Char(' ')))
        given.chop(1);
    const QString absolute = absoluteName(given);
    // Reopening the same file leaves nothing to write.
    if (readProfileFileName(resolved(app.settingsPath), CurrentFileSection, CurrentFileKey) == absolute)
        return Status::success();
    Status s = writeSetting(app.settingsPath, CurrentFileSection, CurrentFileKey, absolute);
    // The user is told here, so a caller may drop the returned Status, as openAndPurge() does.
    if (!s.ok())
        reportSettingsNotSaved(app, s,
            QStringLiteral("Panelry may not open %1 by itself the next time it starts; "
                           "use File > Open to open it again.")
                .arg(QDir::toNativeSeparators(absolute)));
    return s;
}

namespace {

QString reasonOf(const Status& status)
{
    QString reason = status.describe();
    // The specific text leads when there is one: a failed ensureFolder() reads "The folder ...
    // could not be created - " followed by the general description.
    if (status.code != err::FileSystemError && !status.osText.isEmpty())
        reason = status.osText + QStringLiteral(" - ") + reason;
    return reason;
}

} // namespace

Profile loadSettingsFile(App& app)
{
    Status status;
    Profile profile = Profile::load(settingsPathOf(app), &status);
    if (status)
        return profile;
    MessageRequest request;
    request.caption = QStringLiteral("Settings Not Read");
    request.icon = MessageIcon::Warning;
    request.text = QStringLiteral("Panelry could not read its settings file\n%1\n\nReason: %2\n\n"
                                  "Panelry starts with the default field names and does not open the catalogue "
                                  "last used by itself; the file is left as it is. Move it away or delete it to "
                                  "let Panelry keep its settings again.")
                       .arg(QDir::toNativeSeparators(settingsPathOf(app)), reasonOf(status));
    (void)app.desktop.message(request);
    // Whatever load() returned is dropped, so the caller goes on with defaults only.
    return {};
}

void reportSettingsNotSaved(App& app, const Status& status, const QString& consequence)
{
    const QString reason = reasonOf(status);
    MessageRequest request;
    request.caption = QStringLiteral("Settings Not Saved");
    request.icon = MessageIcon::Warning;
    // One arg() call fills all three places in a single pass, so a "%2" inside the path or the
    // consequence stays as it is.
    request.text = QStringLiteral("Panelry could not write its settings file\n%1\n\nReason: %2\n\n%3\n\n"
                                  "Check that the folder exists and that you may write to it.")
                       .arg(QDir::toNativeSeparators(settingsPathOf(app)), reason, consequence);
    (void)app.desktop.message(request);
}

} // namespace panelry
