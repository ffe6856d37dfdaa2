// SPDX-License-Identifier: GPL-3.0-or-later
// The picture viewer: the entry's picture at its own size with an OK button
// under it. The window is at least 100 x 60 dialog units of picture, plus 30 for
// the button row.
#pragma once

#include "mainwin/auxwindows.h"

#include <QImage>
#include <QSize>

namespace panelry {

// Sizes in dialog units, from the picture's size in dialog units.
struct GraphicLayout {
    int width = 0, height = 0; // the window
    int okX = 0, okY = 0; // the OK button
    static GraphicLayout forPicture(int pictureWidth, int pictureHeight);
};

WindowDef viewGraphicDef();

class GraphicDialog : public TableDialog {
public:
    explicit GraphicDialog(App& app);
    const GraphicLayout& layout() const { return m_layout; }

private:
    QImage pictureToShow() const;

    GraphicLayout m_layout;
};

} // namespace panelry
