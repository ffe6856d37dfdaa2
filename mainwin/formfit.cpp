// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/formfit.h"

#include "mainwin/mainwindowdef.h"
#include "widgets/windowdef.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <cmath>

namespace panelry {

namespace {

constexpr int GapUnits = 2;
constexpr int MarginUnits = 3;
constexpr int MinimumCaptionPoints = 6;

// A control and the one before it on its row, which it must not run into.
struct ClearOf {
    const char* control;
    const char* before;
};
constexpr ClearOf RowNeighbours[] = {
    { "TotalLabel", "ListByStars" },
    { "TotalEntries", "TotalLabel" },
    { "AddButton", "ImageButton" },
};

bool sharesRow(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Backdrops: every other control stands on them.
bool isBackdrop(const QString& name)
{
    return name == QLatin1String("Sheet") || name == QLatin1String("PanelUse") || name == QLatin1String("All");
}

} // namespace

QRect clearArea(QPoint origin, QSize maximum, const std::vector<QRect>& obstacles, int gap)
{
    QRect area(origin, maximum);
    for (const QRect& obstacle : obstacles) {
        const QRect kept = obstacle.adjusted(-gap, -gap, gap, gap);
        if (!area.intersects(kept))
            continue;
        const int narrower = kept.left() - area.left();
        const int shorter = kept.top() - area.top();
        const qint64 keepWidth = narrower > 0 ? qint64(narrower) * area.height() : -1;
        const qint64 keepHeight = shorter > 0 ? qint64(area.width()) * shorter : -1;
        if (keepWidth < 0 && keepHeight < 0)
            return QRect(origin, QSize(0, 0)); // the obstacle covers the origin itself
        if (keepWidth >= keepHeight)
            area.setWidth(narrower);
        else
            area.setHeight(shorter);
    }
    return area;
}

QSize settleForm(const BuiltWindow& built, QWidget& form, QSize pictureMaximum)
{
    const DialogUnits& du = built.units;
    const int gap = du.toPixelsX(GapUnits);
    QWidget* image = built.widget(QStringLiteral("Image"));
    const QSize pictureMost(du.toPixelsX(pictureMaximum.width()), du.toPixelsY(pictureMaximum.height()));
    auto shown = [&built] {
        std::vector<QWidget*> out;
        for (QWidget* w : built.inOrder())
            if (w && !w->isHidden() && !w->property("panelryTab").toBool())
                out.push_back(w);
        return out;
    };
    // Where a control stands: the picture takes its largest size.
    auto footprint = [&](QWidget* w) { return w == image ? QRect(w->pos(), pictureMost) : w->geometry(); };
    auto collides = [&](QWidget* control) {
        for (QWidget* w : shown())
            if (w != control && !isBackdrop(w->objectName()) && footprint(w).intersects(control->geometry()))
                return true;
        return false;
    };
    std::vector<std::pair<QWidget*, QPoint>> moved; // control, how far down and left it went
    for (const ClearOf& rule : RowNeighbours) {
        QWidget* control = built.widget(QString::fromLatin1(rule.control));
        QWidget* before = built.widget(QString::fromLatin1(rule.before));
        if (!control || !before)
            continue;
        const QRect theirs = before->geometry();
        // What followed a control that went to a row of its own follows it there.
        for (const auto& [w, shift] : moved)
            if (w == before)
                control->move(control->pos() + shift);
        // Only a text that runs into its place moves it: one that ends short of it
        // leaves the layout's own position alone.
        if (!sharesRow(control->geometry(), theirs) || control->x() > theirs.right())
            continue;
        const QPoint from = control->pos();
        control->move(theirs.right() + 1 + gap, control->y());
        if (!collides(control))
            continue;
        // No room left on the row: a row of its own below everything.
        int bottom = 0;
        for (QWidget* w : shown())
            if (w != control && !isBackdrop(w->objectName()))
                bottom = std::max(bottom, footprint(w).bottom());
        control->move(theirs.left(), bottom + 1 + gap);
        moved.push_back({ control, control->pos() - from });
    }
    // The captions under the tool buttons stand at fixed places; one wider than
    // the room before the next gets a smaller type instead of running into it.
    for (size_t k = 0; k + 1 < toolButtons().size(); ++k) {
        auto* caption = built.get<QLabel>(toolButtons()[k].capName);
        QWidget* next = built.widget(toolButtons()[k + 1].capName);
        if (!caption || !next)
            continue;
        const int room = next->x() - gap / 2 - caption->x();
        QFont font = caption->font();
        while (caption->sizeHint().width() > room && font.pointSize() > MinimumCaptionPoints) {
            font.setPointSize(font.pointSize() - 1);
            caption->setFont(font);
        }
        caption->resize(std::min(caption->sizeHint().width(), room), caption->sizeHint().height());
    }
    // A renamed caption longer than its room is cut at its field, not drawn over it.
    for (const EditFieldDef& field : editFields()) {
        auto* prompt = built.get<QLabel>(QStringLiteral("FC%1").arg(field.slot));
        QWidget* entry = built.widget(field.name);
        if (!prompt || !entry)
            continue;
        const QRect p = prompt->geometry();
        if (sharesRow(p, entry->geometry()))
            prompt->setMaximumWidth(std::max(0, entry->x() - gap / 2 - p.left()));
    }

    std::vector<QRect> obstacles;
    QRect extent;
    for (QWidget* w : built.inOrder()) {
        if (!w || w->isHidden() || w->property("panelryTab").toBool())
            continue;
        extent |= w->geometry();
        if (w != image && !isBackdrop(w->objectName()))
            obstacles.push_back(w->geometry());
    }
    QSize area = pictureMaximum;
    if (image) {
        const QRect pixels = clearArea(image->pos(), pictureMost, obstacles, gap);
        extent |= pixels;
        area = QSize(int(std::floor(du.fromPixelsX(pixels.width()) + 1e-6)),
            int(std::floor(du.fromPixelsY(pixels.height()) + 1e-6)));
    }
    form.setMinimumSize(
        extent.right() + 1 + du.toPixelsX(MarginUnits), extent.bottom() + 1 + du.toPixelsY(MarginUnits));
    return area;
}

Growth shareRoom(QSize extra, int panelWidth)
{
    Growth g;
    const int width = std::max(0, extra.width());
    g.panel = std::min(width / 3, panelWidth / 2);
    g.list = width - g.panel;
    g.height = std::max(0, extra.height());
    return g;
}

FormGrowth::FormGrowth(const BuiltWindow& built, QWidget& form)
    : QObject(&form)
    , m_built(built)
    , m_form(form)
    , m_base(form.minimumSize())
{
    for (QWidget* w : built.inOrder())
        if (w && !w->property("panelryTab").toBool())
            m_settled.insert(w->objectName(), w->geometry());
    m_list = m_settled.value(QStringLiteral("EntryList"));
    m_panel = m_settled.value(QStringLiteral("PanelUse"));

    // The panel's extra width, in halves: the right column moves by one half and
    // every field widens by one, a field reaching over the right column by both.
    const EditFieldDef* first = editFields().empty() ? nullptr : &editFields().front();
    int rightColumnX = 0;
    for (const EditFieldDef& field : editFields())
        if (first && field.promptX > first->promptX)
            rightColumnX = rightColumnX ? std::min(rightColumnX, field.x) : field.x;
    for (const EditFieldDef& field : editFields()) {
        const QString prompt = QStringLiteral("FC%1").arg(field.slot);
        const bool right = first && field.promptX > first->promptX;
        m_moveShare.insert(prompt, right ? 1 : 0);
        m_moveShare.insert(field.name, right ? 1 : 0);
        m_widthShare.insert(field.name, !right && rightColumnX && field.x + field.width > rightColumnX ? 2 : 1);
    }
    m_widthShare.insert(QStringLiteral("PanelUse"), 2);
    // The tool buttons stay centred over the panel.
    for (const ToolButtonDef& button : toolButtons()) {
        m_moveShare.insert(button.name, 1);
        m_moveShare.insert(button.capName, 1);
    }
    form.installEventFilter(this);
    if (QWidget* view = form.parentWidget())
        view->installEventFilter(this);
    apply();
}

QRect FormGrowth::grownRect(const QString& name, const QRect& base, const Growth& g) const
{
    if (name == QLatin1String("EntryList"))
        return base.adjusted(0, 0, g.list, g.height);
    if (name == QLatin1String("Sheet"))
        return base.adjusted(0, 0, g.list + g.panel, g.height);
    QRect r = base;
    if (m_moveShare.contains(name) || m_widthShare.contains(name)) {
        // The edit panel, its fields and the tool buttons over it.
        r.translate(g.list + g.panel * m_moveShare.value(name, 0) / 2, 0);
        r.setWidth(base.width() + g.panel * m_widthShare.value(name, 0) / 2);
    } else if (base.top() > m_list.bottom()) {
        r.translate(0, g.height); // what stands below the list, the letters in one row
    } else if (base.left() > m_list.right()) {
        r.translate(g.list, 0);
    }
    return r;
}

void FormGrowth::apply()
{
    // While any of the layout is scrolled out of sight it stays as it is: the
    // room to spare is for the list only once the whole layout is in view.
    const QWidget* view = m_form.parentWidget();
    const bool whole = !view || (view->width() >= m_base.width() && view->height() >= m_base.height());
    const QSize extra = whole ? m_form.size() - m_base : QSize(0, 0);
    const Growth g = shareRoom(extra, m_panel.width());
    for (auto it = m_settled.cbegin(); it != m_settled.cend(); ++it) {
        QWidget* w = m_built.widget(it.key());
        if (!w)
            continue;
        const QRect r = grownRect(it.key(), it.value(), g);
        // The list and the sheet grow both ways, the panel and its fields in
        // width; others keep the size the program gives them (the picture, the total).
        if (it.key() == QLatin1String("EntryList") || it.key() == QLatin1String("Sheet"))
            w->setGeometry(r);
        else if (m_widthShare.contains(it.key()))
            w->setGeometry(r.x(), r.y(), r.width(), w->height());
        else
            w->move(r.topLeft());
    }
    // The wall of covers stands in the list's place.
    if (QWidget* wall = m_form.findChild<QWidget*>(QStringLiteral("CoverWall"), Qt::FindDirectChildrenOnly))
        if (QWidget* list = m_built.widget(QStringLiteral("EntryList")))
            wall->setGeometry(list->geometry());
}

bool FormGrowth::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == &m_form || watched == m_form.parentWidget()) && event->type() == QEvent::Resize)
        apply();
    return false;
}

} // namespace panelry
