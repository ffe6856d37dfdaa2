// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: everything else starts in the main window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Panelry"));
    QLabel window(QStringLiteral("Panelry is being built: the main window is not there yet."));
    window.setMinimumSize(480, 120);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return application.exec();
}
