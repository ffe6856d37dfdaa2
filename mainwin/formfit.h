// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the laid-out main form whole: texts whose natural size runs into the
// control beside them are moved clear, the cover picture gets an area of its
// own that touches no other control, and the form takes the extent of what it
// holds (the window shows it in a scroll area when the screen is smaller). A
// window larger than that extent lends its room to the list and the edit panel.
#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace panelry {

class BuiltWindow;

// The largest rectangle at `origin`, at most `maximum`, that overlaps none of
// `obstacles` (each kept `gap` away). Shrinks one side per obstacle, the one
// that keeps more of the area.
QRect clearArea(QPoint origin, QSize maximum, const std::vector<QRect>& obstacles, int gap);

// Moves the texts of the form clear of the controls before them on their row,
// caps the prompts of the edit fields at their field, and makes the extent of
// its controls and of the picture's area the form's least size. Returns the
// picture's area in dialog units.
QSize settleForm(const BuiltWindow& built, QWidget& form, QSize pictureMaximum);

// How a form larger than its settled layout shares the extra room: the edit
// panel takes a third of the width (at most half its own again), spread over
// its two columns; the entry list takes the rest of the width and all of the
// height; what stands right of or below the list moves with it.
struct Growth {
    int list = 0; // extra width of the list
    int panel = 0; // extra width of the edit panel
    int height = 0; // extra height of the list
};
Growth shareRoom(QSize extra, int panelWidth);

// Keeps the settled layout of a form and lays it out again, grown, whenever the
// view that shows the form (its parent) holds all of it with room to spare; at
// any other size every control is where the layout put it.
class FormGrowth : public QObject {
public:
    // Takes the layout as it stands; call once the form is settled.
    FormGrowth(const BuiltWindow& built, QWidget& form);
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect grownRect(const QString& name, const QRect& base, const Growth& g) const;

    const BuiltWindow& m_built;
    QWidget& m_form;
    QSize m_base;
    QHash<QString, QRect> m_settled;
    QRect m_list, m_panel;
    QHash<QString, int> m_moveShare, m_widthShare; // of the panel's extra width, in halves
};

} // namespace panelry
