// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line entry that shows a stored value through its picture and reads the
// typed text back through it. What the user typed becomes the stored value only
// when the entry is completed (Return, or leaving the field); text the picture
// does not accept is rejected: a beep, a tip beside the field saying why, the
// typed text kept to be corrected and the focus kept on the entry. Completed
// again unchanged, the stored value is shown again.
#pragma once

#include "values/picture.h"

#include <QLineEdit>
#include <functional>
#include <optional>

namespace panelry {

class BoundEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit BoundEntry(QWidget* parent = nullptr);

    void setPicture(const Picture& picture);
    const Picture& picture() const { return m_picture; }
    // Called for each rejected keystroke or completion; the program passes the desktop's beep.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    // The stored value, in the form of the field it is bound to.
    QString storedText() const { return m_text; }
    qint64 storedNumber() const { return m_number; }
    void setStoredText(const QString& value);
    void setStoredNumber(qint64 value);

    // Takes the typed text as the stored value; false (after the beep) when rejected.
    bool complete();
    // Shows the stored value again, dropping anything typed since.
    void redisplay();

signals:
    // The user completed the entry and the stored value is now the typed one.
    void completed();
    void rejected();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void beep() const;
    void forgetRefusal();

    Picture m_picture = Picture::text(32767);
    std::function<void()> m_beep;
    QString m_text;
    qint64 m_number = 0;
    bool m_completing = false;
    bool m_completedOnLeaving = false;
    bool m_leaving = false; // within a focus-out to another widget of the window
    bool m_refusedJustNow = false; // until the events of the refusing input are done
    std::optional<QString> m_refusedText; // the text shown, when it was refused
};

} // namespace panelry
