// SPDX-License-Identifier: GPL-3.0-or-later
// The history and story editors: the entry's title over one large text box
// bound to Contents or Songs of the shared record buffer. What the user typed
// stays in the buffer when the window closes; saving it is the caller's step.
// The window opens wide enough for the whole title, and its text box grows
// with it when the user makes it larger.
#pragma once

#include "mainwin/auxwindows.h"

#include <QRect>
#include <QSize>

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void keepWithinWidth();
    void fitTitle();

    int m_field;
    int m_width;
    QPlainTextEdit* m_box = nullptr;
    QSize m_base; // the size of the table, where every control stands at its place
    QRect m_panel, m_boxAt, m_okAt;
};

} // namespace panelry
