// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/windowdef.h"

#include "runtime/boundentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

namespace panelry {

namespace {

const QString SubstituteFamily = QStringLiteral("Liberation Sans");

// Halves round away from zero, 10.5 to 11 and -10.5 to -11, where a plain cast would cut both
// towards zero.
int roundToInt(double value)
{
    return int(std::lround(value));
}

// Decides both the widget class of a button and where accessibleNameOf() looks for its name; an
// icon with text beside it does not count.
bool iconOnly(const ControlDef& c)
{
    return !c.icon.isEmpty() && c.text.isEmpty();
}

// The one place where a control kind becomes a widget.
QWidget* createWidget(const ControlDef& c, QWidget* parent, const std::function<void()>& beep)
{
    const std::optional<Picture> picture = Picture::fromString(c.picture);
    switch (c.kind) {
    case ControlKind::Text:
    case ControlKind::Display:
        return new QLabel(c.text, parent);
    case ControlKind::Entry: {
        auto* entry = new BoundEntry(parent);
        entry->setBeep(beep);
        if (picture)
            entry->setPicture(*picture);
        entry->setStoredText(c.text);
        entry->setReadOnly(c.readOnly);
        return entry;
    }
    case ControlKind::TextBox: {
        auto* box = new QPlainTextEdit(c.text, parent);
        box->setReadOnly(c.readOnly);
        return box;
    }
    case ControlKind::Combo: {
        auto* combo = new QComboBox(parent);
        // Comes first: a combo box has no line edit until it is editable, and the completer,
        // length limit and edit text below all need one.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // The drop-down offers what the list holds; nothing completes into what the
        // user is typing, so leaving the box keeps the text as typed. (A pop-up
        // completer would offer too, but it swallows the box's focus-out while it
        // is up, and the box acts on leaving.)
        combo->setCompleter(nullptr);
        // Only a picture that is not numeric limits the typed length here; with a numeric one the
        // line edit keeps its own default limit.
        if (picture && !picture->isNumeric())
            combo->lineEdit()->setMaxLength(picture->inputWidth());
        combo->setEditText(c.text);
        return combo;
    }
    case ControlKind::List:
        return new QListView(parent);
    case ControlKind::Button: {
        if (iconOnly(c)) {
            auto* tool = new QToolButton(parent);
            tool->setIcon(QIcon(c.icon));
            tool->setAutoRaise(true);
            return tool;
        }
        auto* button = new QPushButton(c.text, parent);
        if (!c.icon.isEmpty())
            button->setIcon(QIcon(c.icon));
        button->setDefault(c.isDefault);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(c.text, parent);
    case ControlKind::Radio: {
        if (c.icon.isEmpty())
            return new QRadioButton(c.text, parent);
        auto* tool = new QToolButton(parent);
        tool->setIcon(QIcon(c.icon));
        tool->setText(c.text);
        tool->setCheckable(true);
        // Gives the checkable tool button what QRadioButton has by default: checking it unchecks
        // the other auto-exclusive buttons of the same parent.
        tool->setAutoExclusive(true);
        return tool;
    }
    case ControlKind::Group:
        return new QGroupBox(c.text, parent);
    case ControlKind::Panel: {
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return frame;
    }
    case ControlKind::Picture: {
        auto* label = new QLabel(parent);
        if (!c.icon.isEmpty())
            label->setPixmap(QPixmap(c.icon));
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    case ControlKind::Progress: {
        auto* bar = new QProgressBar(parent);
        bar->setRange(c.minimum, c.maximum);
        return bar;
    }
    case ControlKind::Spin: {
        auto* spin = new QSpinBox(parent);
        spin->setRange(c.minimum, c.maximum);
        return spin;
    }
    case ControlKind::Sheet:
        return new QTabWidget(parent);
    case ControlKind::Tab:
        return new QWidget(parent);
    }
    // Reached only by a kind the switch does not name. Without a default case there, compilers can
    // warn about a newly added kind.
    return new QWidget(parent);
}

// Every control is a child of the window itself, so table positions stay
// window-relative; a control on a Tab is shown only while its tab is current.
void followTab(QWidget* control, QWidget* tabPage)
{
    // QTabWidget keeps its pages in an inner stacked widget, so the sheet is the page's
    // grandparent. A page not added to a sheet leaves the control as it is.
    auto* sheet
        = qobject_cast<QTabWidget*>(tabPage->parentWidget() ? tabPage->parentWidget()->parentWidget() : nullptr);
    if (!sheet)
        return;
    auto update = [control, tabPage, sheet] { control->setVisible(sheet->currentWidget() == tabPage); };
    // With the control as context object the connection ends when the control is destroyed, so the
    // lambda never runs with a dangling pointer to it.
    QObject::connect(sheet, &QTabWidget::currentChanged, control, update);
    // The signal tells only of later changes; this call hides at once a control whose page is not
    // the current one.
    update();
}

void applyFont(QWidget* w, const FontDef& def)
{
    w->setFont(makeFont(def));
    if (def.color.isValid()) {
        QPalette palette = w->palette();
        // Labels draw with WindowText, buttons with ButtonText and edit fields with Text, so one
        // colour setting reaches whichever the widget uses.
        for (auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
            palette.setColor(role, def.color);
        w->setPalette(palette);
    }
}

// The name a screen reader speaks: the prompt first, then the tip for a control without text of
// its own, else the text. Tips are returned as written, the others go through spokenText().
QString accessibleNameOf(const ControlDef& c)
{
    if (!c.prompt.isEmpty())
        return spokenText(c.prompt);
    if (iconOnly(c) || (c.text.isEmpty() && !c.tip.isEmpty()))
        return c.tip;
    return spokenText(c.text);
}

// A negative width or height means the widget's own size hint, while 0 is taken literally. The
// hint depends on the font, so applyFont() has to run before this.
void place(QWidget* w, const ControlDef& c, const DialogUnits& du)
{
    const QSize natural = w->sizeHint();
    const int width = c.width >= 0 ? du.toPixelsX(c.width) : natural.width();
    const int height = c.height >= 0 ? du.toPixelsY(c.height) : natural.height();
    w->setGeometry(du.toPixelsX(c.x), du.toPixelsY(c.y), width, height);
}

} // namespace

ControlDef control(ControlKind kind, QString name, QString text, int x, int y, int width, int height)
{
    ControlDef c;
    c.kind = kind;
    c.name = std::move(name);
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    return c;
}

// A horizontal unit is a quarter of baseX: with baseX 6, 50 units give 75 pixels, and 7 units give
// 10.5, rounded to 11.
int DialogUnits::toPixelsX(double units) const
{
    return roundToInt(units * baseX / 4.0);
}

// A vertical unit is an eighth of baseY: with baseY 16, 14 units give 28 pixels.
int DialogUnits::toPixelsY(double units) const
{
    return roundToInt(units * baseY / 8.0);
}

// The inverse of toPixelsX(), left unrounded so that converting back gives the same pixel: with
// baseX 6, 10 pixels are 6.67 units. A base not yet measured gives 0 instead of a division by
// zero.
double DialogUnits::fromPixelsX(int pixels) const
{
    return baseX > 0 ? pixels * 4.0 / baseX : 0.0;
}

double DialogUnits::fromPixelsY(int pixels) const
{
    return baseY > 0 ? pixels * 8.0 / baseY : 0.0;
}

DialogUnits DialogUnits::of(const QFont& font)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    DialogUnits du;
    // The classic desktop rounds the average of the 52 letters to whole pixels.
    du.baseX = std::lround(metrics.horizontalAdvance(letters) / 52.0);
    du.baseY = metrics.height();
    return du;
}

// Calling this repeatedly is harmless, as Qt does not add a substitute that is already listed for
// a family.
void installFontSubstitutions()
{
    for (const char* family : { "MS Sans Serif", "Arial", "Ariel" })
        QFont::insertSubstitution(QString::fromLatin1(family), SubstituteFamily);
}

QFont makeFont(const FontDef& def)
{
    installFontSubstitutions();
    QFont font(def.family, def.points, def.bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Turns a label's text into what is spoken: "&Name:" becomes "Name" and "Save && Close" becomes
// "Save & Close". An ampersand at the very end has nothing to mark and is kept.
QString spokenText(const QString& text)
{
    QString spoken;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i; // "&&" speaks one ampersand, "&P" speaks P
        spoken += text[i];
    }
    // Trimmed before the colon test so that "Title: " loses its colon, and again afterwards so
    // that "Title :" leaves no blank behind. Only one colon is removed.
    spoken = spoken.trimmed();
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    return spoken.trimmed();
}

void BuiltWindow::setPromptText(const QString& labelName, const QString& text) const
{
    auto* label = get<QLabel>(labelName);
    if (!label)
        return;
    label->setText(text);
    // Only a buddy that buildWindow() named after this label is renamed; one with a prompt of its
    // own keeps it.
    if (QWidget* buddy = label->buddy(); buddy && buddy->property("panelryPromptFromLabel").toBool())
        buddy->setAccessibleName(spokenText(text));
}

// Table order, labels and frames included, so this is not the focus order.
std::vector<QWidget*> BuiltWindow::inOrder() const
{
    std::vector<QWidget*> widgets;
    for (const QString& name : m_order)
        widgets.push_back(widget(name));
    return widgets;
}

// Builds the controls in one pass in table order. Names are looked up among the controls already
// built, so a label, sheet or tab must come before the controls that refer to it.
BuiltWindow buildWindow(QWidget& window, const WindowDef& def, std::function<void()> beep)
{
    installFontSubstitutions();
    BuiltWindow built;
    window.setObjectName(def.name);
    window.setWindowTitle(def.title);
    window.setFont(makeFont(def.font));
    if (!def.icon.isEmpty())
        window.setWindowIcon(QIcon(def.icon));
    if (def.modal)
        window.setWindowModality(Qt::ApplicationModal);
    // Measured after setFont(), since every position and size below is scaled by the window's own
    // font.
    built.units = DialogUnits::of(window.font());
    const DialogUnits& du = built.units;
    if (def.width > 0 && def.height > 0)
        window.resize(du.toPixelsX(def.width), du.toPixelsY(def.height));
    if (def.maximised)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);

    QTabWidget* lastSheet = nullptr;
    QWidget* previousFocus = nullptr;
    for (const ControlDef& c : def.controls) {
        QWidget* w = createWidget(c, &window, beep);
        w->setObjectName(c.name);
        if (c.font)
            applyFont(w, *c.font);
        if (!c.tip.isEmpty())
            w->setToolTip(c.tip);
        if (!c.picture.isEmpty())
            w->setProperty("picture", c.picture);
        w->setAccessibleName(accessibleNameOf(c));

        // A tab page gets its geometry from the sheet, so it is not placed. Without a named parent
        // it joins the sheet listed most recently before it.
        if (c.kind == ControlKind::Tab) {
            auto* sheet = c.parent.isEmpty() ? lastSheet : built.get<QTabWidget>(c.parent);
            if (sheet) {
                sheet->addTab(w, c.text);
                // Tells the check for followTab() below that this parent is a page in a sheet and
                // not some other control.
                w->setProperty("panelryTab", true);
            }
        } else {
            place(w, c, du);
        }
        if (c.kind == ControlKind::Sheet)
            lastSheet = static_cast<QTabWidget*>(w);
        // Each call goes beneath all siblings so far, so of two overlapping frames the one listed
        // later lies underneath.
        if (c.kind == ControlKind::Group || c.kind == ControlKind::Panel)
            w->lower(); // frames sit under the controls drawn over them

        if (!c.label.isEmpty()) {
            if (auto* label = built.get<QLabel>(c.label)) {
                label->setBuddy(w);
                // Without a prompt the label's text replaces the name set above, and the property
                // lets setPromptText() keep it in step.
                if (c.prompt.isEmpty()) {
                    w->setProperty("panelryPromptFromLabel", true);
                    w->setAccessibleName(spokenText(label->text()));
                }
            }
        }
        // A hidden control is not tied to its tab, as followTab() would show it whenever that page
        // became current.
        if (c.hidden)
            w->hide();
        else if (QWidget* holder = built.widget(c.parent); holder && holder->property("panelryTab").toBool())
            followTab(w, holder);
        // Chains the widgets that accept Tab in table order; those that take focus by click only,
        // or not at all, are passed over.
        if (w->focusPolicy() & Qt::TabFocus) {
            if (previousFocus)
                QWidget::setTabOrder(previousFocus, w);
            previousFocus = w;
        }
        // Registered last, so a control cannot find itself as its own label or parent.
        built.m_widgets.insert(c.name, w);
        built.m_order.append(c.name);
    }
    return built;
}

} // namespace panelry
