// SPDX-License-Identifier: GPL-3.0-or-later
// Windows as data: a window is a table of control definitions built by one
// builder. Positions and sizes are dialog units of the window's font.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class QDialog;

namespace panelry {

struct FontDef {
    QString family = QStringLiteral("MS Sans Serif"); // substituted with Liberation Sans
    int points = 8;
    bool bold = false;
    QColor color; // invalid = default text colour
};

enum class ControlKind {
    Text, // static text
    Display, // display-only string bound to a value
    Entry, // one-line entry
    TextBox, // multi-line entry
    Combo, // drop-down combo (editable)
    List, // list box
    Button,
    CheckBox,
    Radio,
    Group, // group box / option group frame
    Panel,
    Picture,
    Progress,
    Spin,
    Sheet, // tab widget
    Tab, // one page of a Sheet (its `parent`, else the last Sheet built)
};

struct ControlDef {
    ControlKind kind = ControlKind::Text;
    QString name; // without "?": the widget's objectName
    QString text; // caption, button text, initial text
    int x = 0, y = 0;
    int width = -1, height = -1; // -1: natural size
    std::optional<FontDef> font; // none: the window's font
    QString picture; // display picture, e.g. "s9", "N$9.2B"
    QString tip;
    QString icon; // resource path for icon buttons and pictures
    QString prompt; // entry: the text a screen reader speaks (its label)
    bool isDefault = false; // the default button
    bool readOnly = false;
    bool hidden = false;
    QString parent; // name of the Group, Panel or Tab holding it; position stays window-relative
    QString label; // entry: name of the text control that prompts it (made its buddy)
    int minimum = 0, maximum = 100; // Spin and Progress ranges
};

// One row of a window table: the fields every control has; the rest keep their defaults.
ControlDef control(ControlKind kind, QString name, QString text, int x, int y, int width = -1, int height = -1);

struct WindowDef {
    QString name; // objectName of the window
    QString title;
    int width = 0, height = 0; // dialog units
    FontDef font;
    bool modal = true;
    bool maximised = false;
    QString icon;
    std::vector<ControlDef> controls;
};

// Dialog units of a font, as the classic desktop defines them:
// x = units * average character width / 4, y = units * character height / 8.
struct DialogUnits {
    double baseX = 0, baseY = 0; // average character width and height in pixels
    int toPixelsX(double units) const;
    int toPixelsY(double units) const;
    double fromPixelsX(int pixels) const;
    double fromPixelsY(int pixels) const;
    static DialogUnits of(const QFont& font);
};

// The contrast ratio of two colours by their relative luminance (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
inline constexpr double ReadableContrast = 4.5;
// `wanted` where it reads well on each of `backgrounds` (at least
// ReadableContrast), else the colour nearest to it on the way to white (on dark
// backgrounds) or black (on light ones) that does.
QColor readableColour(const QColor& wanted, const std::vector<QColor>& backgrounds);
// Colours the text of `w` with `color`, or with its readable neighbour against
// the background the widget is drawn on, again whenever the palette changes
// (a theme switched to dark). The colour asked for stays in the property
// "panelryTextColour".
void setTextColour(QWidget* w, const QColor& color);

// How much larger the desktop's font is than the one the layouts were drawn
// for: the application font's size against the 9 points a desktop gives when
// the user chose none. Every window's font, and so its dialog units, follows it.
inline constexpr double DesktopDesignPoints = 9.0;
double desktopFontScale();

// The font of `def`, its size scaled by desktopFontScale().
QFont makeFont(const FontDef& def);
// Maps "MS Sans Serif", "Arial" and "Ariel" to Liberation Sans; call once at start.
void installFontSubstitutions();

// The width a title bar needs to show `title` whole: the text in the desktop's
// font, bold as title bars draw it, beside the window's icon and buttons.
int titleBarWidth(const QString& title);

// The widgets built for one window, by control name.
// Kind to widget: Text/Display QLabel, Entry BoundEntry, TextBox QPlainTextEdit,
// Combo QComboBox, List UniformListView, Button QPushButton (QToolButton when it has an
// icon and no text), CheckBox QCheckBox, Radio QRadioButton (a checkable
// QToolButton when it has an icon), Group QGroupBox, Panel QFrame, Picture
// QLabel, Progress QProgressBar, Spin QSpinBox, Sheet QTabWidget, Tab QWidget.
// A control's picture is kept in its "picture" property.
class BuiltWindow {
public:
    QWidget* widget(const QString& name) const { return m_widgets.value(name); }
    template <class W> W* get(const QString& name) const { return qobject_cast<W*>(widget(name)); }
    // Sets a prompt's text and, when it prompts an entry, that entry's accessible name.
    void setPromptText(const QString& labelName, const QString& text) const;
    // Widgets in table order.
    std::vector<QWidget*> inOrder() const;

    DialogUnits units;
    QHash<QString, QWidget*> m_widgets;
    QStringList m_order;
};

// Builds every control of `def` as a child of `window` (sizing the window too,
// a dialog at least as wide as its title needs),
// with objectName, font, tip and accessible name set; the focus follows the
// table's order. `beep` is what entries call when they reject input.
BuiltWindow buildWindow(QWidget& window, const WindowDef& def, const std::function<void()>& beep = {});

// The text a screen reader would speak for a prompt: "&Page:" -> "Page".
QString spokenText(const QString& text);

// Text from the user's data, for a place where Qt reads "&" as a mnemonic mark
// (a tab, a menu item, a button, a label with a buddy): "Tom&Jerry" ->
// "Tom&&Jerry", which shows as "Tom&Jerry" and makes no shortcut.
QString literalText(const QString& text);
// What such a place shows: "Tom&&Jerry" -> "Tom&Jerry", "&File" -> "File".
QString shownText(const QString& text);
// Text from the user's data for a window title, where Qt reads "[*]" as the
// place of the modified mark.
QString literalTitle(const QString& text);

} // namespace panelry
