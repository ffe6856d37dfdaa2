// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/progresswindow.h"

#include <QCoreApplication>

namespace panelry {

namespace {

constexpr int PaintIntervalMs = 40;

WindowDef progressWindow(const QString& name, const QString& title)
{
    WindowDef def;
    def.name = name;
    def.title = title;
    def.width = 107;
    def.height = 33;
    // 24 units wide would cut the last digit of a six-digit count; the field runs on
    // to the window's edge instead.
    ControlDef counter = control(ControlKind::Display, QStringLiteral("Count"), QStringLiteral("0"), 74, 12, 31, 12);
    counter.picture = QStringLiteral("n8");
    def.controls = {
        control(ControlKind::Text, QStringLiteral("CountPrompt"), QStringLiteral("Converting Record #:"), 4, 13),
        counter,
    };
    return def;
}

} // namespace

const WindowDef& toCsvProgressWindow()
{
    static const WindowDef def = progressWindow(QStringLiteral("ToCsvProgress"), QStringLiteral("Converting File"));
    return def;
}

const WindowDef& fromCsvProgressWindow()
{
    static const WindowDef def
        = progressWindow(QStringLiteral("FromCsvProgress"), QStringLiteral("Converting File from .CSV"));
    return def;
}

ProgressWindow::ProgressWindow(DesktopServices& desktop, const WindowDef& def, Sound sound)
    : m_desktop(desktop)
    , m_sound(sound)
    , m_dialog(desktop.parentWindow())
{
    const BuiltWindow built = buildWindow(m_dialog, def, [&desktop] { desktop.beep(); });
    m_dialog.setObjectName(def.name);
    m_dialog.setWindowTitle(def.title);
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_counter = built.get<QLabel>(QStringLiteral("Count"));
    m_counterPicture = Picture::fromString(u"n8").value_or(Picture::text(8));
}

void ProgressWindow::started()
{
    m_dialog.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.start();
}

void ProgressWindow::recordRead()
{
    if (m_sound == Sound::BeepPerRecord)
        m_desktop.beep();
}

void ProgressWindow::converted(quint32 count)
{
    if (m_counter)
        // The picture's leading blanks would push a six-digit count out of the narrow field.
        m_counter->setText(m_counterPicture.format(qint64(count)).trimmed());
    // The window is repainted a few dozen times a second, not per record: painting
    // 100,000 times would cost more than the conversion.
    if (m_sincePaint.elapsed() >= PaintIntervalMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sincePaint.restart();
    }
}

} // namespace panelry
