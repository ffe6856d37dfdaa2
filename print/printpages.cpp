// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/printpages.h"

#include "widgets/boundentry.h"

#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

namespace panelry {

namespace {

// Asks in a modal dialog which pages to print and leaves the answer in app.print. The window table
// is made once, and each call builds a new dialog from it, starting with all pages. An event
// filter on the two radio buttons holds the choice and switches the page entries on or off to
// match. The Print handler goes by that held choice, not by which button is checked, and stores -1
// for both ends when all pages are wanted.
WindowDef makePrintPagesWindow()
{
    WindowDef def;
    def.name = QStringLiteral("PrintPage");
    def.title = QStringLiteral("Choose Pages to Print");
    def.width = 150;
    def.height = 130;
    def.icon = QStringLiteral(":/icons/panelrylite.png");

    ControlDef heading = control(ControlKind::Text, "ChooseRangeHeading", "Choose Print Range", 15, 10);
    heading.font = FontDef { QStringLiteral("MS Sans Serif"), 14, true, QColor(0, 0, 128) };
    ControlDef group = control(ControlKind::Group, "PrintRangeGroup", "Print Range", 15, 30, 120, 74);
    ControlDef all = control(ControlKind::Radio, "AllPages", "All Pages", 20, 42, 55, 12);
    all.parent = group.name;
    ControlDef range = control(ControlKind::Radio, "Range", "Range", 20, 66, 55, 12);
    range.parent = group.name;
    ControlDef from = control(ControlKind::Entry, "FromPage", "0", 80, 66, 40, 12);
    from.picture = QStringLiteral("n6");
    from.prompt = QStringLiteral("First page to print");
    from.parent = group.name;
    ControlDef to = control(ControlKind::Entry, "ToPage", "0", 80, 84, 40, 12);
    to.picture = QStringLiteral("n6");
    to.prompt = QStringLiteral("Last page to print");
    to.parent = group.name;
    ControlDef ok = control(ControlKind::Button, "OK", "Print", 38, 110, 35, 14);
    ControlDef cancel = control(ControlKind::Button, "Cancel", "Cancel", 78, 110, 35, 14);
    def.controls = { heading, group, all, range, from, to, ok, cancel };
    return def;
}

// Watches the two radio buttons: whichever last took the focus decides.
class RangeFocus : public QObject {
public:
    RangeFocus(QRadioButton* all, QRadioButton* range, BoundEntry* from, BoundEntry* to)
        : m_all(all)
        , m_range(range)
        , m_from(from)
        , m_to(to)
    {
        all->installEventFilter(this);
        range->installEventFilter(this);
    }

    bool allPages() const { return m_allPages; }

    // Keeps the stored choice and the entries' enabled state in step; change either through here.
    void choose(bool allPages)
    {
        m_allPages = allPages;
        m_from->setEnabled(!allPages);
        m_to->setEnabled(!allPages);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on just the two buttons, so a focus event not from All Pages means
        // Range.
        if (event->type() == QEvent::FocusIn)
            choose(watched == m_all);
        // False lets the button handle its event as usual.
        return false;
    }

private:
    QRadioButton* m_all;
    [[maybe_unused]] QRadioButton* m_range;
    BoundEntry* m_from;
    BoundEntry* m_to;
    bool m_allPages = true;
};

// Below `other`, else above it, centred on it and inside the screen's area.
void placeClearOf(QWidget& dialog, const QWidget& other)
{
    const QScreen* screen = other.screen();
    if (!screen)
        return;
    constexpr int Gap = 12;
    const QRect area = screen->availableGeometry();
    const QRect clear = other.frameGeometry();
    // The frame is not known before the dialog is shown: leave room for one.
    const int frame = other.frameGeometry().height() - other.geometry().height();
    const QSize size(dialog.width(), dialog.height() + frame);
    // QRect's bottom is its last row, hence the + 1. A window 200 high at 300 has bottom 499, so
    // the dialog starts at 512.
    int y = clear.bottom() + 1 + Gap;
    // With the screen ending at row 767 and a dialog 260 high, 512 + 260 passes 768, so it goes
    // above: 300 - 12 - 260 = 28.
    if (y + size.height() > area.bottom() + 1)
        y = clear.top() - Gap - size.height();
    if (y < area.top())
        return; // no room: where the desktop puts it
    // Centring gives way to the screen edges: on a screen 1024 wide, a dialog 300 wide centred on
    // 980 would start at 830 and is held to 724.
    const int x = std::clamp(clear.center().x() - size.width() / 2, area.left(), area.right() + 1 - size.width());
    dialog.move(x, y);
}

} // namespace

const WindowDef& printPagesWindow()
{
    static const WindowDef def = makePrintPagesWindow();
    return def;
}

void PrintPages(App& app, const QWidget* keepInSight)
{
    QDialog dialog(app.desktop.parentWindow());
    const BuiltWindow built = buildWindow(dialog, printPagesWindow(), [&app] { app.desktop.beep(); });
    // Placement reads the dialog's size, so it comes after the window is built. A hidden window
    // needs no clearance.
    if (keepInSight && keepInSight->isVisible())
        placeClearOf(dialog, *keepInSight);
    auto* all = built.get<QRadioButton>("AllPages");
    auto* range = built.get<QRadioButton>("Range");
    auto* from = built.get<BoundEntry>("FromPage");
    auto* to = built.get<BoundEntry>("ToPage");
    auto* ok = built.get<QPushButton>("OK");
    auto* cancel = built.get<QPushButton>("Cancel");
    from->setStoredNumber(0);
    to->setStoredNumber(0);

    RangeFocus focus(all, range, from, to);
    // Sets the starting state directly, because no focus event arrives before the dialog is shown.
    focus.choose(true);
    all->setChecked(true);
    all->setFocus();

    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        // Typed text counts even when the button was reached without leaving the entry.
        if (!focus.allPages() && (!from->complete() || !to->complete()))
            return;
        // Reached only with all pages chosen or both entries complete; otherwise the handler has
        // returned and the dialog stays open.
        app.print.printOK = true;
        app.print.printPropFrom = focus.allPages() ? -1 : int(from->storedNumber());
        app.print.printPropTo = focus.allPages() ? -1 : int(to->storedNumber());
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] {
        // The page numbers keep their earlier values here, so callers must check printOK first.
        app.print.printOK = false;
        dialog.reject();
    });
    // Blocks until the dialog closes, which keeps the locals captured by reference in the two
    // handlers alive while they can run.
    dialog.exec();
}

} // namespace panelry
