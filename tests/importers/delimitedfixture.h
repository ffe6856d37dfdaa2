// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers of the delimited-import tests: a file of given bytes in a folder
// of the test's own, and the mapping dialog's controls worked as the user does.
#pragma once

#include "support/filebytes.h"
#include "tests/importers/importfixture.h" // defaultCaptions

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

namespace panelry::test {

class DelimitedFiles {
public:
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_folder.filePath(name);
        testfiles::writeBytes(path, bytes);
        return path;
    }
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

inline QComboBox* comboOf(QDialog& dialog, const QString& name)
{
    auto* found = dialog.findChild<QComboBox*>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
}

// Scrolls to the box as the user would, opens it with a click and clicks the item
// that shows `text`.
inline void chooseByMouse(QDialog& dialog, QComboBox* combo, const QString& text)
{
    if (!combo)
        return;
    if (auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("Columns")))
        scroll->ensureWidgetVisible(combo);
    UserDriver::clickWidget(combo);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible()) << "the click opens the list";
    const QModelIndex index = list->model()->index(combo->findText(text), 0);
    ASSERT_TRUE(index.isValid()) << text.toStdString();
    list->scrollTo(index);
    // The list takes no release as a choice until a double-click's time has passed.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseMove(list->viewport(), at);
    UserDriver::clickWidget(list->viewport(), at);
    EXPECT_FALSE(list->isVisible());
}

// What the column boxes show, in column order.
inline QStringList columnChoices(QDialog& dialog)
{
    QStringList shown;
    for (int column = 1; auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("Column%1").arg(column)); ++column)
        shown << combo->currentText();
    return shown;
}

inline void clickDialogButton(QDialog& dialog, const QString& name)
{
    UserDriver::clickWidget(dialog.findChild<QPushButton*>(name));
}

} // namespace panelry::test
