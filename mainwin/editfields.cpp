// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/editfields.h"

#include "catalog/catalogrecord.h"
#include "mainwin/mainwindow.h"
#include "mainwin/mainwindowdef.h"
#include "widgets/boundentry.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStringListModel>

namespace panelry {

namespace {

enum class Storage { Text, Amount, DayDigits };

// How a field's stored value meets its entry: text as text, amounts as
// hundredths, and the purchase date, a text field holding a day number's digits.
Storage storageOf(const EditFieldDef& def)
{
    if (catalogSchema().fields[size_t(def.field)].type == FieldType::Decimal)
        return Storage::Amount;
    if (def.picture.compare(QStringLiteral("d2"), Qt::CaseInsensitive) == 0)
        return Storage::DayDigits;
    return Storage::Text;
}

QStringList toList(const std::vector<QString>& items)
{
    return QStringList(items.begin(), items.end());
}

} // namespace

EditFields::EditFields(MainWindow& window)
    : QObject(&window)
    , m_window(window)
{
    m_categoryChoices = new QStringListModel(this);
    m_artistChoices = new QStringListModel(this);
    for (const EditFieldDef& def : editFields()) {
        QWidget* widget = widgetOf(def.field);
        if (!widget)
            continue;
        widget->installEventFilter(this);
        if (auto* entry = qobject_cast<BoundEntry*>(widget)) {
            // An entry whose picture is wider than its field (LentTo shows 80,
            // stores 50) would drop the rest silently: it takes what is stored.
            const int stored = catalogSchema().fields[size_t(def.field)].width;
            if (entry->picture().kind() == Picture::Kind::Text && entry->picture().width() > stored)
                entry->setPicture(Picture::text(stored));
            connect(entry, &BoundEntry::completed, this, [this, &def] { store(def); });
            connect(entry, &QLineEdit::textEdited, this, [this] { fieldEdited(); });
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setModel(def.field == cf::Category ? m_categoryChoices : m_artistChoices);
            combo->lineEdit()->setMaxLength(catalogSchema().fields[size_t(def.field)].width);
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, &def] { store(def); });
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { fieldEdited(); });
            connect(combo, &QComboBox::activated, this, [this, &def] { store(def); });
        }
    }
}

QWidget* EditFields::widgetOf(int field) const
{
    for (const EditFieldDef& def : editFields())
        if (def.field == field)
            return m_window.control(def.name);
    return nullptr;
}

void EditFields::redisplay()
{
    const CatalogRecord& record = m_window.app().catalog.buffer();
    for (const EditFieldDef& def : editFields()) {
        QWidget* widget = widgetOf(def.field);
        if (auto* entry = qobject_cast<BoundEntry*>(widget)) {
            switch (storageOf(def)) {
            case Storage::Text:
                entry->setStoredText(record.text(def.field));
                break;
            case Storage::Amount:
                entry->setStoredNumber(record.number(def.field));
                break;
            case Storage::DayDigits:
                entry->setStoredNumber(record.text(def.field).toLongLong());
                break;
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            combo->setEditText(record.text(def.field));
        }
    }
}

void EditFields::store(const EditFieldDef& def)
{
    CatalogRecord& record = m_window.app().catalog.buffer();
    QWidget* widget = widgetOf(def.field);
    if (auto* entry = qobject_cast<BoundEntry*>(widget)) {
        switch (storageOf(def)) {
        case Storage::Text:
            record.setText(def.field, entry->storedText());
            break;
        case Storage::Amount:
            record.setNumber(def.field, entry->storedNumber());
            break;
        case Storage::DayDigits: {
            const qint64 day = entry->storedNumber();
            record.setText(def.field, day == 0 ? QString() : QString::number(day));
            break;
        }
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        record.setText(def.field, combo->currentText());
    }
}

bool EditFields::commitFocused()
{
    // Tool buttons, letters and the tab bar take no focus, and a shortcut leaves
    // it where it is: the field being typed in may never be left before a command.
    QWidget* focus = m_window.focusWidget();
    if (!focus)
        return true;
    for (const EditFieldDef& def : editFields()) {
        QWidget* widget = widgetOf(def.field);
        if (auto* entry = qobject_cast<BoundEntry*>(widget); entry && entry == focus)
            return !entry->isModified() || entry->complete();
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && (combo == focus || combo->lineEdit() == focus)) {
            store(def);
            return true;
        }
    }
    return true;
}

void EditFields::setChoices()
{
    const BrowseLists& lists = m_window.lists();
    const CatalogRecord& record = m_window.app().catalog.buffer();
    m_categoryChoices->setStringList(toList(lists.categories().items()));
    m_artistChoices->setStringList(toList(lists.artists().items()));
    // A new model resets the shown text; the buffer still says what it is.
    if (auto* combo = qobject_cast<QComboBox*>(widgetOf(cf::Category)))
        combo->setEditText(record.text(cf::Category));
    if (auto* combo = qobject_cast<QComboBox*>(widgetOf(cf::Artist)))
        combo->setEditText(record.text(cf::Artist));
}

bool EditFields::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The window coming back (after a dialog, say) or a menu handing the focus
        // back is not the field taking the focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
            fieldTookFocus();
    }
    return QObject::eventFilter(watched, event);
}

void EditFields::fieldEdited()
{
    // Typing into the field that kept the focus over a save touches the entry
    // again; otherwise the next row chosen would drop what was typed.
    MainState& state = m_window.state();
    if (m_window.shownEntry().recordChanged || state.pendingFind != 0 || m_window.lists().all().empty()
        || !showsEntry())
        return;
    m_window.setEnabled({ "Save", "EntrySave" }, true);
    m_window.shownEntry().recordChanged = true;
}

void EditFields::fieldTookFocus()
{
    MainState& state = m_window.state();
    if (state.pendingFind != 0) {
        m_window.setEnabled({ "Save", "EntrySave" }, false);
    } else if (m_window.lists().all().empty()) {
        if (pressAdd)
            pressAdd();
    } else if (showsEntry()) {
        m_window.setEnabled({ "Save", "EntrySave" }, true);
        m_window.shownEntry().recordChanged = true;
    }
}

bool EditFields::showsEntry() const
{
    return m_window.state().currentPointer != 0 || m_window.shownEntry().pendingAdd != 0;
}

} // namespace panelry
