// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/customnames.h"

#include "catalog/app.h"
#include "catalog/captions.h"
#include "catalog/settings.h"
#include "widgets/boundentry.h"

#include <QPushButton>

namespace panelry {

namespace {

// Slots 1-9 form the left column, 10-18 the right one.
QPoint defaultAt(int slot)
{
    // The row restarts at zero for the right column, so slots 1 and 10 share y 43, and slots 9 and
    // 18 share y 171. Slot 12 is the third row on the right, at (195, 75).
    return slot <= 9 ? QPoint(16, 43 + 16 * (slot - 1)) : QPoint(195, 43 + 16 * (slot - 10));
}

// Uses the row arithmetic of defaultAt, so an entry stays level with its default: slot 12 gives
// (269, 75). Change the spacing in both or the pairs drift apart.
QPoint entryAt(int slot)
{
    return slot <= 9 ? QPoint(81, 43 + 16 * (slot - 1)) : QPoint(269, 43 + 16 * (slot - 10));
}

QString defName(int slot)
{
    return QStringLiteral("Def%1").arg(slot);
}

// The window definition and the dialog's lookups both build the name here; an entry named any
// other way would not be found by the constructor, redisplay or completePendingEdits.
QString fieldName(int slot)
{
    return QStringLiteral("Field%1").arg(slot);
}

// The picture's width is the slot's captionWidth, the same number the shown default is formatted
// with.
QString pictureOf(int slot)
{
    return QStringLiteral("s%1").arg(captionWidth(slot));
}

} // namespace

WindowDef customNamesWindow(const Captions& captions)
{
    WindowDef def;
    def.name = QStringLiteral("CustomNames");
    def.title = QStringLiteral("Set Field Names");
    def.width = 350;
    def.height = 224;
    def.modal = true;

    auto heading = control(ControlKind::Text, QStringLiteral("String1"), QStringLiteral("Set Field Names"), 123, 4);
    heading.font = FontDef { QStringLiteral("MS Sans Serif"), 14, false, QColor(0, 0, 128) };
    def.controls = {
        heading,
        control(ControlKind::Text, QStringLiteral("String2"), QStringLiteral("Default Name"), 10, 29),
        control(ControlKind::Text, QStringLiteral("String22"), QStringLiteral("Custom Name"), 85, 29),
        control(ControlKind::Text, QStringLiteral("String10"), QStringLiteral("Default Name"), 195, 29),
        control(ControlKind::Text, QStringLiteral("String23"), QStringLiteral("Custom Name"), 272, 29),
    };
    // Each default beside its entry, in slot order, so the focus runs 1 to 18.
    for (int n = 1; n <= CaptionSlots; ++n) {
        // Slot numbers index the caption arrays directly, so element 0 is not read here.
        const Picture picture = Picture::text(captionWidth(n));
        const QPoint d = defaultAt(n), e = entryAt(n);
        auto shown = control(ControlKind::Display, defName(n), picture.format(captions.def[size_t(n)]), d.x(), d.y());
        shown.picture = pictureOf(n);
        auto entry = control(ControlKind::Entry, fieldName(n), captions.field[size_t(n)], e.x(), e.y(), 60, 10);
        entry.picture = pictureOf(n);
        entry.label = defName(n);
        entry.prompt = QStringLiteral("Custom name for %1").arg(captions.def[size_t(n)]);
        def.controls.push_back(shown);
        def.controls.push_back(entry);
    }
    auto ok = control(ControlKind::Button, QStringLiteral("OkButton"), QStringLiteral("OK"), 236, 201, 35, 14);
    ok.isDefault = true;
    def.controls.push_back(ok);
    def.controls.push_back(
        control(ControlKind::Button, QStringLiteral("Button3"), QStringLiteral("Reset to Defaults"), 152, 201, 67, 14));
    def.controls.push_back(
        control(ControlKind::Button, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), 103, 202, 36, 14));
    return def;
}

CustomNamesDialog::CustomNamesDialog(App& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    m_built = buildWindow(*this, customNamesWindow(app.captions), [&app] { app.desktop.beep(); });
    // Freezes the size the dialog has once its controls are built, so it has to follow
    // buildWindow.
    setFixedSize(size());
    for (int n = 1; n <= CaptionSlots; ++n) {
        auto* entry = m_built.get<BoundEntry>(fieldName(n));
        // The entry is bound to the caption itself: completing it changes the caption in force.
        connect(entry, &BoundEntry::completed, this, [this, entry, n] {
            // Focus leaving an entry while the dialog closes would otherwise still write a caption
            // after OK or Cancel was chosen.
            if (m_closing)
                return;
            QString text = entry->storedText();
            // Trailing spaces go, leading ones stay: "Title  " becomes "Title", and an entry of
            // nothing but spaces becomes an empty caption.
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            m_app.captions.field[size_t(n)] = text;
        });
    }
    // accept and reject are virtual, so these clicks arrive at the overrides below although
    // QDialog's slots are named.
    connect(m_built.get<QPushButton>(QStringLiteral("OkButton")), &QPushButton::clicked, this, &QDialog::accept);
    connect(m_built.get<QPushButton>(QStringLiteral("Button3")), &QPushButton::clicked, this,
        &CustomNamesDialog::resetToDefaults);
    connect(m_built.get<QPushButton>(QStringLiteral("CancelButton")), &QPushButton::clicked, this, &QDialog::reject);
    if (QWidget* first = m_built.widget(fieldName(1)))
        first->setFocus();
}

CustomNamesDialog::~CustomNamesDialog()
{
    // The entries outlive this part of the dialog while QWidget deletes them, and
    // the focus leaving them then must not reach a half-destroyed dialog.
    for (int n = 1; n <= CaptionSlots; ++n)
        if (auto* entry = m_built.get<BoundEntry>(fieldName(n)))
            disconnect(entry, nullptr, this, nullptr);
}

// Goes through the entries in slot order and leaves unmodified ones alone. The captions are
// written by the completed handler set in the constructor, so this must run while m_closing is
// still false.
void CustomNamesDialog::completePendingEdits()
{
    for (int n = 1; n <= CaptionSlots; ++n)
        if (auto* entry = m_built.get<BoundEntry>(fieldName(n)); entry->isModified())
            entry->complete();
}

void CustomNamesDialog::accept()
{
    // OK by keyboard leaves the focus where it was: take what is typed there too.
    completePendingEdits();
    // Set after the pending edits, which the handler would otherwise drop, and before the window
    // closes and the focus moves.
    m_closing = true;
    // A failed store is reported but does not keep the dialog open; the captions in m_app stay as
    // typed.
    if (Status s = StoreFieldCaptions(m_app); !s.ok())
        reportSettingsNotSaved(m_app, s,
            QStringLiteral("The field names stay in force until you close Panelry, "
                           "but the next start shows the names stored before."));
    QDialog::accept();
}

// Escape and the window's close box come here too. Captions already completed stay changed, as
// nothing is put back; just the text still being typed is dropped.
void CustomNamesDialog::reject()
{
    m_closing = true;
    QDialog::reject();
}

// Writes the captions first and then refills the entries from them, so text typed but not
// completed is overwritten as well. Nothing is stored until OK.
void CustomNamesDialog::resetToDefaults()
{
    for (int n = 1; n <= CaptionSlots; ++n)
        m_app.captions.field[size_t(n)] = m_app.captions.def[size_t(n)];
    redisplay();
}

void CustomNamesDialog::redisplay()
{
    for (int n = 1; n <= CaptionSlots; ++n)
        m_built.get<BoundEntry>(fieldName(n))->setStoredText(m_app.captions.field[size_t(n)]);
}

// exec returns once the dialog is closed. Its result is not passed on, because Cancel can leave
// changed captions behind just as OK can.
void CustomNames(App& app)
{
    CustomNamesDialog dialog(app, app.desktop.parentWindow());
    dialog.exec();
}

} // namespace panelry
