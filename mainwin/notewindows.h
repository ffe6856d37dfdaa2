// SPDX-License-Identifier: GPL-3.0-or-later
// The history and story editors: the entry's title over one large text box
// bound to Contents or Songs of the shared record buffer. What the user typed
// stays in the buffer when the window closes; saving it is the caller's step.
#pragma once

#include "mainwin/auxwindows.h"

class QPlainTextEdit;

namespace panelry {

enum class NoteField { History, Story };

WindowDef noteWindowDef(NoteField which);

class NoteDialog : public TableDialog {
public:
    NoteDialog(App& app, NoteField which);
    // Copies the text box into the buffer's field.
    void storeText();

    // Done for any close, OK or the system close: nothing typed is lost.
    void done(int result) override;

private:
    void keepWithinWidth();

    int m_field;
    int m_width;
    QPlainTextEdit* m_box = nullptr;
};

} // namespace panelry
