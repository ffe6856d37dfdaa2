// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/windowdef.h"
#include "widgets/uniformlist.h"

#include "widgets/accessiblecombo.h"
#include "widgets/boundentry.h"
#include "widgets/focusring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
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
// The window's icon, its close button and the bar's margins, in lines of the
// title's font; room for a centred title with a button on one side.
constexpr int TitleBarAllowanceLines = 8;

int roundToInt(double value)
{
    return int(std::lround(value));
}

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
        // Before anything asks for its accessible interface, which Qt keeps.
        setComboSpokenName(*combo, {});
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // The drop-down offers what the list holds; nothing completes into what the
        // user is typing, so leaving the box keeps the text as typed. (A pop-up
        // completer would offer too, but it swallows the box's focus-out while it
        // is up, and the box acts on leaving.)
        combo->setCompleter(nullptr);
        if (picture && !picture->isNumeric())
            combo->lineEdit()->setMaxLength(picture->inputWidth());
        combo->setEditText(c.text);
        return combo;
    }
    case ControlKind::List:
        return new UniformListView(parent);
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
    return new QWidget(parent);
}

// Every control is a child of the window itself, so table positions stay
// window-relative; a control on a Tab is shown only while its tab is current.
void followTab(QWidget* control, QWidget* tabPage)
{
    auto* sheet
        = qobject_cast<QTabWidget*>(tabPage->parentWidget() ? tabPage->parentWidget()->parentWidget() : nullptr);
    if (!sheet)
        return;
    auto update = [control, tabPage, sheet] { control->setVisible(sheet->currentWidget() == tabPage); };
    QObject::connect(sheet, &QTabWidget::currentChanged, control, update);
    update();
}

void applyFont(QWidget* w, const FontDef& def)
{
    w->setFont(makeFont(def));
    if (def.color.isValid())
        setTextColour(w, def.color);
}

// The text of a push button is drawn on the button, any other on the window.
QPalette::ColorRole backgroundOf(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) ? QPalette::Button : QPalette::Window;
}

void applyTextColour(QWidget* w)
{
    const QColor wanted = w->property("panelryTextColour").value<QColor>();
    QPalette palette = w->palette();
    // A text may stand on the window, on a button or on a tab sheet's pane,
    // which common styles draw in the button colour lightened by up to a third.
    const QColor own = palette.color(backgroundOf(w));
    const QColor button = palette.color(QPalette::Button);
    const QColor shown = readableColour(wanted, { own, palette.color(QPalette::Window), button, button.lighter(135) });
    bool changed = false;
    for (auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text }) {
        changed = changed || palette.color(role) != shown;
        palette.setColor(role, shown);
    }
    if (changed)
        w->setPalette(palette);
}

// Chooses the text colour again when the colours around the widget change.
class TextColourKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if ((type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange)
            && !m_applying) {
            m_applying = true;
            applyTextColour(static_cast<QWidget*>(watched));
            m_applying = false;
        }
        return false;
    }

private:
    bool m_applying = false;
};

// Widens a dialog to show its title whole, now and whenever the title changes.
class TitleRoom : public QObject {
public:
    explicit TitleRoom(QWidget* window)
        : QObject(window)
    {
        fit(*window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange && watched == parent())
            fit(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void fit(QWidget& window)
    {
        const int wanted = titleBarWidth(window.windowTitle());
        if (window.width() < wanted)
            window.resize(std::min(wanted, window.maximumWidth()), window.height());
    }
};

double relativeLuminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Controls whose text is a value: a label shows it, a field holds it.
bool holdsValue(const ControlDef& c)
{
    switch (c.kind) {
    case ControlKind::Text:
    case ControlKind::Display:
    case ControlKind::Entry:
    case ControlKind::TextBox:
    case ControlKind::Combo:
        return true;
    default:
        return false;
    }
}

// A label left unnamed is spoken as what it shows, also once its text changes (a
// count, a percentage, a renamed caption); a field is named by its prompt, never
// by the value it starts with.
QString accessibleNameOf(const ControlDef& c)
{
    if (!c.prompt.isEmpty())
        return spokenText(c.prompt);
    if (iconOnly(c) || (c.text.isEmpty() && !c.tip.isEmpty()))
        return c.tip;
    if (holdsValue(c))
        return {};
    return spokenText(c.text);
}

void setSpokenName(QWidget& w, const QString& name)
{
    if (auto* combo = qobject_cast<QComboBox*>(&w))
        setComboSpokenName(*combo, name);
    else
        w.setAccessibleName(name);
}

void place(QWidget* w, const ControlDef& c, const DialogUnits& du)
{
    const QSize natural = w->sizeHint();
    // Both edges rounded, not the size: controls that meet in units meet in pixels
    // instead of overlapping by one.
    const int width = c.width >= 0 ? du.toPixelsX(c.x + c.width) - du.toPixelsX(c.x) : natural.width();
    const int height = c.height >= 0 ? du.toPixelsY(c.y + c.height) - du.toPixelsY(c.y) : natural.height();
    w->setGeometry(du.toPixelsX(c.x), du.toPixelsY(c.y), width, height);
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableColour(const QColor& wanted, const std::vector<QColor>& backgrounds)
{
    auto worst = [&backgrounds](const QColor& c) {
        double least = 21.0;
        for (const QColor& b : backgrounds)
            least = std::min(least, contrastRatio(c, b));
        return least;
    };
    if (backgrounds.empty() || worst(wanted) >= ReadableContrast)
        return wanted;
    const QColor white(Qt::white), black(Qt::black);
    const QColor end = worst(white) > worst(black) ? white : black;
    constexpr int Steps = 40;
    for (int step = 1; step < Steps; ++step) {
        const double t = double(step) / Steps;
        const QColor mixed = QColor::fromRgbF(float(wanted.redF() + (end.redF() - wanted.redF()) * t),
            float(wanted.greenF() + (end.greenF() - wanted.greenF()) * t),
            float(wanted.blueF() + (end.blueF() - wanted.blueF()) * t))
                                 .toRgb();
        if (worst(mixed) >= ReadableContrast)
            return mixed;
    }
    return end;
}

void setTextColour(QWidget* w, const QColor& color)
{
    const bool first = !w->property("panelryTextColour").isValid();
    w->setProperty("panelryTextColour", color);
    if (first)
        w->installEventFilter(new TextColourKeeper(w));
    applyTextColour(w);
}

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

int DialogUnits::toPixelsX(double units) const
{
    return roundToInt(units * baseX / 4.0);
}

int DialogUnits::toPixelsY(double units) const
{
    return roundToInt(units * baseY / 8.0);
}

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

void installFontSubstitutions()
{
    for (const char* family : { "MS Sans Serif", "Arial", "Ariel" })
        QFont::insertSubstitution(QString::fromLatin1(family), SubstituteFamily);
}

double desktopFontScale()
{
    const QFont desktop = QGuiApplication::font();
    // A font set in pixels has no point size of its own: ask what it comes to.
    const double points = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : QFontInfo(desktop).pointSizeF();
    return points > 0 ? points / DesktopDesignPoints : 1.0;
}

QFont makeFont(const FontDef& def)
{
    installFontSubstitutions();
    QFont font(def.family, def.points, def.bold ? QFont::Bold : QFont::Normal);
    if (const double scale = desktopFontScale(); scale != 1.0)
        font.setPointSizeF(def.points * scale);
    return font;
}

QString spokenText(const QString& text)
{
    QString spoken = shownText(text).trimmed();
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    return spoken.trimmed();
}

QString literalText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString shownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i; // "&&" shows one ampersand, "&F" shows F
        shown += text[i];
    }
    return shown;
}

QString literalTitle(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

int titleBarWidth(const QString& title)
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + TitleBarAllowanceLines * metrics.height();
}

void BuiltWindow::setPromptText(const QString& labelName, const QString& text) const
{
    auto* label = get<QLabel>(labelName);
    if (!label)
        return;
    label->setText(text);
    if (QWidget* buddy = label->buddy(); buddy && buddy->property("panelryPromptFromLabel").toBool())
        setSpokenName(*buddy, spokenText(text));
}

std::vector<QWidget*> BuiltWindow::inOrder() const
{
    std::vector<QWidget*> widgets;
    for (const QString& name : m_order)
        widgets.push_back(widget(name));
    return widgets;
}

BuiltWindow buildWindow(QWidget& window, const WindowDef& def, const std::function<void()>& beep)
{
    installFontSubstitutions();
    installAccessibleCombos();
    BuiltWindow built;
    window.setObjectName(def.name);
    window.setWindowTitle(def.title);
    window.setFont(makeFont(def.font));
    if (!def.icon.isEmpty())
        window.setWindowIcon(QIcon(def.icon));
    if (def.modal)
        window.setWindowModality(Qt::ApplicationModal);
    built.units = DialogUnits::of(window.font());
    const DialogUnits& du = built.units;
    if (def.width > 0 && def.height > 0) {
        window.resize(du.toPixelsX(def.width), du.toPixelsY(def.height));
        if (window.windowType() == Qt::Dialog)
            window.installEventFilter(new TitleRoom(&window));
    }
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
        setSpokenName(*w, accessibleNameOf(c));

        if (c.kind == ControlKind::Tab) {
            auto* sheet = c.parent.isEmpty() ? lastSheet : built.get<QTabWidget>(c.parent);
            if (sheet) {
                sheet->addTab(w, c.text);
                w->setProperty("panelryTab", true);
            }
        } else {
            place(w, c, du);
        }
        if (c.kind == ControlKind::Sheet) {
            lastSheet = static_cast<QTabWidget*>(w);
            showFocusRing(*lastSheet->tabBar(), window);
        }
        if (auto* tool = qobject_cast<QToolButton*>(w))
            showFocusRing(*tool, window);
        if (c.kind == ControlKind::Group || c.kind == ControlKind::Panel)
            w->lower(); // frames sit under the controls drawn over them

        if (!c.label.isEmpty()) {
            if (auto* label = built.get<QLabel>(c.label)) {
                label->setBuddy(w);
                if (c.prompt.isEmpty()) {
                    w->setProperty("panelryPromptFromLabel", true);
                    setSpokenName(*w, spokenText(label->text()));
                }
            }
        }
        if (c.hidden)
            w->hide();
        else if (QWidget* holder = built.widget(c.parent); holder && holder->property("panelryTab").toBool())
            followTab(w, holder);
        if (w->focusPolicy() & Qt::TabFocus) {
            if (previousFocus)
                QWidget::setTabOrder(previousFocus, w);
            previousFocus = w;
        }
        built.m_widgets.insert(c.name, w);
        built.m_order.append(c.name);
    }
    return built;
}

} // namespace panelry
