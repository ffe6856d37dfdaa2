// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file "Panelry.ini": where it lives and how the program reads and
// writes it. It holds the field captions and the catalogue file last used.
#pragma once

#include "files/profile.h"
#include "values/status.h"

#include <QString>
#include <vector>

namespace panelry {

struct App;

inline const QString SettingsFileName = QStringLiteral("Panelry.ini");

// $XDG_CONFIG_HOME/Panelry/Panelry.ini, by default ~/.config/Panelry/Panelry.ini.
QString defaultSettingsPath();
// The settings file the program uses: App::settingsPath, else the default.
QString settingsPathOf(const App& app);

// `path` empty means the default file. Reading a missing file, section or key
// gives `fallback`; writing creates the folder when it is missing.
QString readSetting(const QString& path, const QString& section, const QString& key, const QString& fallback = {});
Status writeSetting(const QString& path, const QString& section, const QString& key, const QString& value);
Status writeSettings(const QString& path, const std::vector<ProfileEntry>& entries);

// The catalogue file last opened (section "CurrentFile", key "ReelkeepFile"). It is stored absolute and whole, however
// long, so that the next start finds it from any working folder.
QString storedCatalogPath(const App& app);
Status storeCatalogPath(App& app, const QString& path); // tells the user when it fails

// The whole settings file, read once. When it is there but cannot be read (too
// big, no regular file, no permission), tells the user and gives an empty profile:
// the defaults.
Profile loadSettingsFile(App& app);

// Tells the user that the settings file could not be written, why, and what
// that means for them (`consequence`, one sentence).
void reportSettingsNotSaved(App& app, const Status& status, const QString& consequence);

} // namespace panelry
