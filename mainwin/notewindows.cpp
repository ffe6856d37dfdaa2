// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/notewindows.h"

#include "catalog/app.h"
#include "store/record.h"
#include "values/picture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

namespace panelry {

namespace {

int fieldOf(NoteField which)
{
    return which == NoteField::History ? cf::Contents : cf::Songs;
}

// Counts whole characters, not UTF-16 units: a character outside the basic plane takes two places
// in a QString but counts as one here.
qsizetype codePoints(const QString& text)
{
    return text.toUcs4().size();
}

} // namespace

// Both editors share one table; the window name, title, text box name and prompt depend on
// `which`. NoteDialog finds its controls again by these names, so a name changed here must change
// there too.
WindowDef noteWindowDef(NoteField which)
{
    const bool history = which == NoteField::History;
    WindowDef def;
    def.name = history ? QStringLiteral("CommentWindow") : QStringLiteral("SongsWindow");
    def.title = history ? QStringLiteral("Comic Book History") : QStringLiteral("Comic Story and Characters Window");
    def.width = 230;
    def.height = 147;
    def.icon = AuxWindowIcon;
    def.controls = {
        { .kind = ControlKind::Display,
            .name = QStringLiteral("TitleKey"),
            .x = 10,
            .y = 5,
            .font = FontDef { QStringLiteral("MS Sans Serif"), 10, true, QColor(0, 0, 128) },
            .picture = QStringLiteral("s80") },
        { .kind = ControlKind::Panel, .name = QStringLiteral("Panel"), .x = 5, .y = 20, .width = 220, .height = 105 },
        { .kind = ControlKind::TextBox,
            .name = history ? QStringLiteral("Contents") : QStringLiteral("Songs"),
            .x = 10,
            .y = 25,
            .width = 210,
            .height = 95,
            .font = FontDef { QStringLiteral("MS Sans Serif"), 8, true, {} },
            .prompt = history ? QStringLiteral("History") : QStringLiteral("Story and characters") },
        { .kind = ControlKind::Button, .name = QStringLiteral("OK"), .text = QStringLiteral("OK"), .x = 100, .y = 129 },
    };
    return def;
}

// m_width is read through m_field, so m_field has to stay declared before it in the class.
NoteDialog::NoteDialog(App& app, NoteField which)
    : TableDialog(app, noteWindowDef(which))
    , m_field(fieldOf(which))
    , m_width(catalogSchema().fields[size_t(m_field)].width)
{
    const Record& record = app.catalog.buffer();
    if (auto* title = m_built.get<QLabel>(QStringLiteral("TitleKey"))) {
        title->setText(Picture::text(80).format(record.text(cf::TitleKey)));
        title->adjustSize();
    }
    m_box = m_built.get<QPlainTextEdit>(
        which == NoteField::History ? QStringLiteral("Contents") : QStringLiteral("Songs"));
    // Needs m_box already set, because it records the box's geometry, and the title's text,
    // because it measures it.
    fitTitle();
    m_box->setPlainText(record.text(m_field));
    m_box->setTabChangesFocus(true);
    m_box->setFocus();
    // Connected only after the stored text is loaded, so that opening the window neither trims it
    // nor beeps.
    connect(m_box, &QPlainTextEdit::textChanged, this, &NoteDialog::keepWithinWidth);
    connect(m_built.get<QPushButton>(QStringLiteral("OK")), &QPushButton::clicked, this, &QDialog::accept);
}

void NoteDialog::fitTitle()
{
    QWidget* panel = m_built.widget(QStringLiteral("Panel"));
    QWidget* ok = m_built.widget(QStringLiteral("OK"));
    auto* title = m_built.get<QLabel>(QStringLiteral("TitleKey"));
    if (!panel || !ok || !title)
        return;
    // The geometry is recorded before the resize below. resizeEvent works from these values and
    // does nothing while m_base is empty, which also covers events that arrive before m_box
    // exists.
    m_base = size();
    m_panel = panel->geometry();
    m_boxAt = m_box->geometry();
    m_okAt = ok->geometry();
    setMinimumSize(m_base);
    // The title with the same margin on its right as on its left, within the screen.
    int wanted = std::max(width(), title->x() * 2 + title->sizeHint().width());
    // The cap is nine tenths of the screen, but never below the table's own width. On a screen
    // 1000 pixels wide a title needing 1240 gets 900, one needing 640 gets 640.
    if (const QScreen* screen = this->screen())
        wanted = std::min(wanted, std::max(m_base.width(), screen->availableGeometry().width() * 9 / 10));
    resize(wanted, height());
}

void NoteDialog::resizeEvent(QResizeEvent* event)
{
    TableDialog::resizeEvent(event);
    if (m_base.isEmpty())
        return;
    // Measured from the recorded base rather than the previous size, so repeated resizing adds up
    // no rounding drift.
    const QSize extra = (size() - m_base).expandedTo(QSize(0, 0));
    if (QWidget* panel = m_built.widget(QStringLiteral("Panel")))
        panel->setGeometry(m_panel.adjusted(0, 0, extra.width(), extra.height()));
    m_box->setGeometry(m_boxAt.adjusted(0, 0, extra.width(), extra.height()));
    // Half the extra width keeps the button's place relative to the middle: 100 pixels wider and
    // 40 taller moves it 50 right and 40 down.
    if (QWidget* ok = m_built.widget(QStringLiteral("OK")))
        ok->move(m_okAt.topLeft() + QPoint(extra.width() / 2, extra.height()));
}

// The field holds m_width characters; more typed or pasted would be cut off
// silently when stored, so refuse it here where the user sees it.
void NoteDialog::keepWithinWidth()
{
    const QString text = m_box->toPlainText();
    if (codePoints(text) <= m_width)
        return;
    // Without the block, setPlainText would emit textChanged and call this method again from
    // within itself.
    const QSignalBlocker block(m_box);
    // Replacing the text puts the cursor at the start, so its position is kept and limited to the
    // new length. Both are in UTF-16 units, unlike m_width.
    const int cursor = m_box->textCursor().position();
    m_box->setPlainText(fitText(text, m_width));
    QTextCursor c = m_box->textCursor();
    c.setPosition(std::min(cursor, int(m_box->toPlainText().size())));
    m_box->setTextCursor(c);
    m_app.desktop.beep();
}

void NoteDialog::storeText()
{
    m_app.catalog.buffer().setText(m_field, m_box->toPlainText());
}

// QDialog sends accept and reject through here, so Escape stores the text as well. It is stored
// before the base class ends the dialog, so the buffer is up to date when exec() returns.
void NoteDialog::done(int result)
{
    storeText();
    TableDialog::done(result);
}

void CommentWindow(App& app)
{
    NoteDialog dialog(app, NoteField::History);
    dialog.exec();
}

void SongsWindow(App& app)
{
    NoteDialog dialog(app, NoteField::Story);
    dialog.exec();
}

} // namespace panelry
