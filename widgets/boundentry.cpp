// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/boundentry.h"

#include <QFocusEvent>
#include <QTimer>
#include <QToolTip>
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

// Why `typed` is no value of `picture`, and what to type instead.
QString refusalOf(const Picture& picture, const QString& typed)
{
    const QString shown = typed.trimmed();
    switch (picture.kind()) {
    case Picture::Kind::Date:
        return QStringLiteral("\"%1\" is not a date.  Type it as MM/DD/YYYY, such as 09/19/1975.").arg(shown);
    case Picture::Kind::Amount:
        return QStringLiteral("\"%1\" is not an amount.  Type one such as 12.50, at most %2.")
            .arg(shown, picture.format(picture.maximum()).trimmed());
    case Picture::Kind::Number:
        return QStringLiteral("\"%1\" is not a whole number.  Type one from 0 to %2.")
            .arg(shown, QString::number(picture.maximum()));
    case Picture::Kind::Text:
        break;
    }
    return {};
}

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
    forgetRefusal();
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
    m_completedOnLeaving = true;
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
    } else if (m_refusedJustNow && m_refusedText && text() == *m_refusedText) {
        // The command whose click took the focus asks again: still refused, still kept.
    } else if (!m_refusedText || text() != *m_refusedText) {
        // The first time, the typed text stays to be corrected and the field says why.
        beep();
        m_refusedText = text();
        const QString why = refusalOf(m_picture, text());
        setAccessibleDescription(why);
        QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
        // Taken back at once, so that the command of a button that took the focus
        // finds the field still being edited and waits.
        m_refusedJustNow = true;
        QTimer::singleShot(0, this, [this] { m_refusedJustNow = false; });
        if (m_leaving)
            setFocus(Qt::OtherFocusReason);
        else
            QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        emit rejected();
    } else {
        // Left again unchanged: the stored value comes back.
        beep();
        redisplay();
        // Leaving the field is already under way; take the focus back after it.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        emit rejected();
    }
    m_completing = false;
    return accepted;
}

void BoundEntry::focusOutEvent(QFocusEvent* event)
{
    // QLineEdit finishes editing on leaving only when the text changed since the
    // last time; a refused text is still waiting to be completed.
    m_completedOnLeaving = false;
    const bool toThisWindow = event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    m_leaving = toThisWindow;
    QLineEdit::focusOutEvent(event);
    if (!m_completedOnLeaving && m_refusedText && toThisWindow)
        complete();
    m_leaving = false;
}

void BoundEntry::forgetRefusal()
{
    if (!m_refusedText)
        return;
    m_refusedText.reset();
    setAccessibleDescription(QString());
    QToolTip::hideText();
}

void BoundEntry::beep() const
{
    if (m_beep)
        m_beep();
}

} // namespace panelry
