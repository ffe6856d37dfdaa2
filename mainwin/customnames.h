// SPDX-License-Identifier: GPL-3.0-or-later
// "Set Field Names": the user renames the eighteen field captions. A completed
// entry changes the caption in force at once; OK also stores all captions,
// "Reset to Defaults" puts the defaults back and stays open, Cancel stores nothing.
#pragma once

#include "widgets/windowdef.h"

#include <QDialog>

namespace panelry {

struct App;
struct Captions;

// The dialog's window definition, with the captions of `captions` shown.
WindowDef customNamesWindow(const Captions& captions);

class CustomNamesDialog : public QDialog {
    Q_OBJECT
public:
    explicit CustomNamesDialog(App& app, QWidget* parent = nullptr);
    ~CustomNamesDialog() override;
    const BuiltWindow& controls() const { return m_built; }

private:
    void accept() override;
    void reject() override;
    void resetToDefaults();
    void redisplay();
    void completePendingEdits();

    App& m_app;
    BuiltWindow m_built;
    bool m_closing = false; // the focus leaving a closing dialog completes nothing
};

// Runs the dialog modally; the caller rebuilds prompts and menus afterwards,
// however it was closed.
void CustomNames(App& app);

} // namespace panelry
