// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/boundentry.h"

#include <QTimer>
#include <QValidator>

namespace panelry {

namespace {

// Refuses a keystroke or paste that would make the text longer than the
// picture allows, with a beep; everything else waits for completion.
class WidthValidator : public QValidator {
public:
    WidthValidator(const BoundEntry* entry, std::function<void()> beep)
        : QValidator(const_cast<BoundEntry*>(entry))
        , m_entry(entry)
        , m_beep(std::move(beep))
    {
    }
    State validate(QString& input, int&) const override
    {
        if (characterCount(input) <= m_entry->picture().inputWidth())
            return Acceptable;
        m_beep();
        return Invalid;
    }

private:
    const BoundEntry* m_entry;
    std::function<void()> m_beep;
};

} // namespace

BoundEntry::BoundEntry(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new WidthValidator(this, [this] { beep(); }));
    connect(this, &QLineEdit::editingFinished, this, [this] { complete(); });
}

void BoundEntry::setPicture(const Picture& picture)
{
    m_picture = picture;
    redisplay();
}

void BoundEntry::setStoredText(const QString& value)
{
    m_text = value;
    bool ok = false;
    m_number = value.trimmed().toLongLong(&ok);
    if (!ok)
        m_number = 0;
    redisplay();
}

void BoundEntry::setStoredNumber(qint64 value)
{
    m_number = value;
    m_text = (m_picture.isNumeric() && value == 0) ? QString() : QString::number(value);
    redisplay();
}

void BoundEntry::redisplay()
{
    setText(m_picture.isNumeric() ? m_picture.format(m_number) : m_picture.format(m_text));
    setModified(false);
    // A text wider than the field shows its start, not its end, until it is edited.
    if (!hasFocus())
        setCursorPosition(0);
}

bool BoundEntry::complete()
{
    // setText and refocusing below can re-enter through editingFinished.
    if (m_completing)
        return true;
    m_completing = true;
    bool accepted = true;
    if (m_picture.isNumeric()) {
        if (const auto number = m_picture.parseNumber(text())) {
            m_number = *number;
            m_text = *number == 0 ? QString() : QString::number(*number);
        } else {
            accepted = false;
        }
    } else {
        m_text = *m_picture.parseText(text());
        m_number = 0;
    }
    if (accepted) {
        redisplay();
        emit completed();
    } else {
        beep();
        redisplay();
        // Leaving the field is already under way; take the focus back after it.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        emit rejected();
    }
    m_completing = false;
    return accepted;
}

void BoundEntry::beep() const
{
    if (m_beep)
        m_beep();
}

} // namespace panelry
