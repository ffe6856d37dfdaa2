// SPDX-License-Identifier: GPL-3.0-or-later
// The small modal windows the main window opens: the about box, the splash
// window, the history and story editors, the picture viewer and two notices.
// Each procedure opens its window, waits until it closes and returns.
#pragma once

#include "widgets/windowdef.h"

#include <QDialog>
#include <QString>

namespace panelry {

struct App;

inline const QString AuxWindowIcon = QStringLiteral(":/icons/panelrylite.png");
inline const QString ProductVersionText = QStringLiteral("5.1");
inline const QString MakerNotice = QStringLiteral("\u00A9 Quillmere. Free software: GNU GPL 3 or later.");

void AboutWindow(App& app);
void SplashWindow(App& app);
void CommentWindow(App& app);
void SongsWindow(App& app);
void ViewGraphic(App& app);
void NewFileOpened(App& app);
void PressAdd(App& app);

// A dialog built from a window definition, parented to the desktop's window.
class TableDialog : public QDialog {
public:
    TableDialog(App& app, const WindowDef& def, Qt::WindowFlags flags = {});
    const BuiltWindow& built() const { return m_built; }

protected:
    App& m_app;
    BuiltWindow m_built;
};

} // namespace panelry
