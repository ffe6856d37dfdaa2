// SPDX-License-Identifier: GPL-3.0-or-later
// What a file dialog lists: shows it on its folder and reads the file names it
// offers, once its list has settled.
#pragma once

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>

namespace panelry::test {

// The names `dialog` offers in `folder`, sorted without regard to case and
// joined by commas. The model may list a file before the dialog's filter has
// reached it (seen on a busy machine): waits up to 5 s for `expected`.
inline QString offeredFileNames(QFileDialog& dialog, const QString& folder, const QString& expected)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return QStringLiteral("(the dialog has no file list)");
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.show();
    if (loaded.count() == 0 && !loaded.wait(5000))
        return QStringLiteral("(the folder never loaded)");
    const QModelIndex parent = model->index(folder);
    const auto offered = [&] {
        QStringList names;
        for (int row = 0; row < model->rowCount(parent); ++row)
            if (const QModelIndex index = model->index(row, 0, parent); model->flags(index) & Qt::ItemIsEnabled)
                names << index.data().toString();
        names.sort(Qt::CaseInsensitive);
        return names.join(QLatin1Char(','));
    };
    QTest::qWaitFor([&] { return offered() == expected; }, 5000);
    const QString names = offered();
    dialog.hide();
    return names;
}

} // namespace panelry::test
