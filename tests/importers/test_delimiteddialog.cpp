// SPDX-License-Identifier: GPL-3.0-or-later
// The mapping dialog as the user works it: combo boxes chosen by mouse and by keys,
// the separator and encoding changed, the preview following, OK clicked at its place.
#include "convertwin/delimiteddialog.h"
#include "tests/importers/delimitedfixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

using namespace panelry;
using namespace panelry::test;

namespace {

// Works the column-mapping dialog through simulated mouse and key input, then checks what it shows
// and what it leaves in the reader. Each test gives bytes to run(), which writes them to a file,
// opens the reader on it, registers the steps and only then starts the dialog. The steps read the
// widgets by object name as plain strings and end by closing the dialog with a button or a key.
// The fixture's reader outlives the dialog, so a test can look at the chosen mapping and read
// entries afterwards.
QString labelText(QDialog& dialog, const QString& name)
{
    auto* label = dialog.findChild<QLabel*>(name);
    // A missing, a hidden and an empty label all give an empty string, so a test that expects
    // QString() asks that the user sees no such message.
    return label && label->isVisible() ? label->text() : QString();
}

// What the preview shows, row by row, its cells joined by " ; ".
QStringList previewRows(QDialog& dialog)
{
    auto* view = dialog.findChild<QTableView*>(QStringLiteral("Preview"));
    QStringList rows;
    if (!view)
        return rows;
    QAbstractItemModel* model = view->model();
    QStringList header;
    for (int column = 0; column < model->columnCount(); ++column)
        header << model->headerData(column, Qt::Horizontal).toString();
    // The header line is row 0 of the result, so value(1) in the tests is the first data row.
    rows << header.join(" ; ");
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        // data() without a role asks for the display text, so currency signs and the marks on
        // unread values are part of what is compared.
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(" ; ");
    }
    return rows;
}

// GoogleTest makes a new fixture object for each test, so captions, folder and reader start fresh
// and no mapping carries over from one test to the next.
class DelimitedDialogTest : public ::testing::Test {
protected:
    // Runs the dialog over `bytes` as the user would meet it, `steps` working it.
    bool run(const QByteArray& bytes, std::function<void(QDialog&)> steps)
    {
        // EXPECT rather than ASSERT, because a fatal check returns without a value, which a
        // function returning bool does not allow. The steps are void lambdas and may use ASSERT.
        EXPECT_TRUE(reader.open(files.write(QStringLiteral("list.csv"), bytes)).ok());
        EXPECT_EQ(reader.problem(), QString());
        // Must come before the call below: that call returns only with the user's answer, so
        // nothing placed after it could work the dialog.
        UserDriver::whenDialogOpens(std::move(steps));
        return chooseDelimitedColumns(captions, reader, nullptr);
    }

    Captions captions = defaultCaptions();
    DelimitedFiles files;
    // Declared after `files` and so destroyed before it, while the temporary folder with the open
    // file still exists.
    DelimitedReader reader;
};

} // namespace

TEST_F(DelimitedDialogTest, GuessesShowAndTheUsersChoicesByMouseAndKeysAreTaken)
{
    // Cost and Paid both guess Buy Price, and Barcode and Secret match no field. "about four" is
    // there to be an amount that cannot be read once its column has a field.
    const QByteArray file = "Title;Publisher;Barcode;Cost;Paid;Secret\r\n"
                            "Spider Tales;Marvelous;0123;1,50;2,00;x\r\n"
                            "Moon Girl;Orbit;0456;3;about four;y\r\n";
    const bool accepted = run(file, [](QDialog& dialog) {
        EXPECT_EQ(labelText(dialog, "Found"), "Found in the file: semicolon, UTF-8");
        EXPECT_EQ(comboOf(dialog, "Separator")->currentText(), "Semicolon");
        QStringList shown;
        for (int column = 1; column <= 6; ++column)
            shown << comboOf(dialog, QStringLiteral("Column%1").arg(column))->currentText();
        EXPECT_EQ(shown, (QStringList { "Comic", "Publisher", "History text", "Buy Price", "Buy Price", "History text" }));
        EXPECT_TRUE(labelText(dialog, "MappingNote").contains("Two columns go to Buy Price: the later one, \"Paid\""))
            << labelText(dialog, "MappingNote").toStdString();
        // In the first row Cost is the first column for Buy Price, so 1,50 shows as $1.50. Paid
        // comes second, and its text 2,00 goes to History as it was written, between Barcode and
        // Secret in column order.
        EXPECT_EQ(previewRows(dialog),
            (QStringList { "Comic ; Publisher ; Buy Price ; History", "Spider Tales ; Marvelous ; $1.50 ; Barcode: 0123 | Paid: 2,00 | Secret: x",
                "Moon Girl ; Orbit ; $3.00 ; Barcode: 0456 | Paid: about four | Secret: y" }));

        // The user puts "Paid" on Value with the mouse ...
        chooseByMouse(dialog, comboOf(dialog, "Column5"), "Value");
        // With Paid on Value no field has two columns any more, so the note goes away.
        EXPECT_EQ(labelText(dialog, "MappingNote"), QString());
        // ... and, from there, leaves the next column out with the keys.
        UserDriver::press(Qt::Key_Tab);
        // Choosing by mouse left the focus on Column5, so a single Tab is enough.
        EXPECT_EQ(QApplication::focusWidget(), comboOf(dialog, "Column6"));
        UserDriver::press(Qt::Key_End);
        EXPECT_EQ(comboOf(dialog, "Column6")->currentText(), "(left out)");
        // The preview follows the order of the fields, not of the file: Value stands before Buy
        // Price although Cost precedes Paid. "about four" is now marked in its own cell and also
        // kept in History, ahead of the barcode, while Secret has gone.
        EXPECT_EQ(previewRows(dialog),
            (QStringList { "Comic ; Publisher ; Value ; Buy Price ; History",
                "Spider Tales ; Marvelous ; $2.00 ; $1.50 ; Barcode: 0123",
                QStringLiteral("Moon Girl ; Orbit ; %1 ; $3.00 ; Paid: about four | Barcode: 0456")
                    .arg(DelimitedPreviewModel::markUnread("about four")) }));
        clickDialogButton(dialog, "OkButton");
    });
    ASSERT_TRUE(accepted);
    const ColumnMapping& mapping = reader.mapping();
    // Targets count from 0 and the boxes from 1, so targets[4] belongs to Column5.
    EXPECT_EQ(mapping.targets[4], ColumnTarget::toField(cf::Value));
    EXPECT_EQ(mapping.targets[5], ColumnTarget::leftOut());
    ForeignEntry entry;
    // The preview has already shown both rows, yet the first next() must still deliver the first
    // of them.
    ASSERT_TRUE(reader.next(entry).ok());
    EXPECT_EQ(entry.fields[cf::Title], "Spider Tales") << "the reading starts after the header";
    // The entry holds a plain number: 2,00 gets a decimal point but not the currency sign of the
    // preview.
    EXPECT_EQ(entry.fields[cf::Value], "2.00");
    EXPECT_EQ(entry.unplaced, (QList<QPair<QString, QString>> { { "Barcode", "0123" } }));
}

TEST_F(DelimitedDialogTest, ChangingTheSeparatorOrTheEncodingReadsThePreviewAgain)
{
    // Both separators give two columns, but different ones: the comma makes "Title" and
    // "Notes;More", the semicolon "Title,Notes" and "More". The byte E9 is é in Windows-1252, and
    // with a comma after it no valid UTF-8.
    const QByteArray file = "Title,Notes;More\nCaf\xE9,a;b\n";
    const bool accepted = run(file, [](QDialog& dialog) {
        EXPECT_EQ(labelText(dialog, "Found"), "Found in the file: comma, Windows-1252");
        EXPECT_EQ(previewRows(dialog).value(1), QString::fromUtf8("Café ; a;b"));
        // The user moves to the separator with its mnemonic and picks Semicolon by keys.
        UserDriver::press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), comboOf(dialog, "Separator"));
        // Down moves the choice of a closed box by one item, so this relies on Semicolon following
        // Comma directly in the list.
        UserDriver::press(Qt::Key_Down);
        EXPECT_EQ(comboOf(dialog, "Separator")->currentText(), "Semicolon");
        EXPECT_EQ(dialog.findChild<QLabel*>("Header1")->text(), "Title,Notes");
        EXPECT_EQ(dialog.findChild<QLabel*>("Header2")->text(), "More");
        // "More" names no field, so b goes to History under its header. The first cell has no such
        // prefix, because its column has a field.
        EXPECT_EQ(previewRows(dialog).value(1), QString::fromUtf8("Café,a ; More: b"));
        // Back to Comma by mouse, then UTF-8: the byte 0xE9 is then no character.
        chooseByMouse(dialog, comboOf(dialog, "Separator"), "Comma");
        chooseByMouse(dialog, comboOf(dialog, "Encoding"), "UTF-8");
        EXPECT_EQ(comboOf(dialog, "Column1")->currentText(), "Comic");
        EXPECT_EQ(previewRows(dialog).value(1), QString::fromUtf8("Café ; a;b"))
            << "a line that is no UTF-8 is still read as Windows-1252";
        // Leaving the title out is the user's to choose; the dialog says what follows.
        chooseByMouse(dialog, comboOf(dialog, "Column1"), "(left out)");
        EXPECT_TRUE(labelText(dialog, "MappingNote").contains("No column goes to Comic"))
            << labelText(dialog, "MappingNote").toStdString();
        // A missing title is only pointed out; it does not keep the user from going on.
        EXPECT_TRUE(dialog.findChild<QPushButton*>("OkButton")->isEnabled());
        clickDialogButton(dialog, "CancelButton");
    });
    EXPECT_FALSE(accepted);
}

TEST_F(DelimitedDialogTest, EveryControlHasANameAScreenReaderSpeaks)
{
    run("Title,Writer & Artist\nA,B\n", [](QDialog& dialog) {
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            // Qt::NoFocus is zero, so this passes over hidden widgets and those that never take
            // the focus, such as plain labels.
            if (!widget->isVisible() || !widget->focusPolicy())
                continue;
            // A view's viewport and headers are children of the view, which is checked itself.
            if (qobject_cast<QAbstractItemView*>(widget->parentWidget()) || widget->inherits("QScrollBar"))
                continue;
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
            ASSERT_TRUE(spoken);
            EXPECT_FALSE(spoken->text(QAccessible::Name).trimmed().isEmpty()) << widget->objectName().toStdString();
        }
        EXPECT_EQ(QAccessible::queryAccessibleInterface(comboOf(dialog, "Column2"))->text(QAccessible::Name),
            "Writer & Artist goes to");
        // The label needs the ampersand doubled, as a single one can be taken for a mnemonic mark.
        // The spoken name above has it once.
        EXPECT_EQ(dialog.findChild<QLabel*>("Header2")->text(), "Writer && Artist") << "shown with its ampersand";
        UserDriver::press(Qt::Key_Escape);
    });
}

TEST_F(DelimitedDialogTest, AColumnBoxGivesAScreenReaderItsChoicesAndTheCurrentOne)
{
    run("Title,Cost\nA,1\n", [](QDialog& dialog) {
        QComboBox* box = comboOf(dialog, "Column2");
        chooseByMouse(dialog, box, "Value");
        // What a reader hears while the box is closed, and after a key moves the choice.
        for (int round = 0; round < 2; ++round) {
            // Round 0 checks the choice made by mouse, round 1 the one after the Down key at the
            // end of round 0. The trace puts the round into a failure's message.
            SCOPED_TRACE(round);
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(box);
            ASSERT_TRUE(spoken);
            EXPECT_EQ(spoken->text(QAccessible::Value), box->currentText());
            ASSERT_GE(spoken->childCount(), 1);
            QAccessibleInterface* list = spoken->child(0);
            ASSERT_TRUE(list);
            EXPECT_EQ(list->role(), QAccessible::List);
            // Parent and child must agree: the box has to find the list at the same index it was
            // fetched from.
            EXPECT_EQ(spoken->indexOfChild(list), 0);
            QStringList items, chosen;
            for (int i = 0; i < list->childCount(); ++i) {
                items << list->child(i)->text(QAccessible::Name);
                if (list->child(i)->state().selected)
                    chosen << list->child(i)->text(QAccessible::Name);
            }
            QStringList expected;
            for (int i = 0; i < box->count(); ++i)
                expected << box->itemText(i);
            EXPECT_EQ(items, expected);
            // Exactly one item may be selected, and it must be the one the box shows.
            EXPECT_EQ(chosen, QStringList { box->currentText() });
            UserDriver::press(Qt::Key_Down);
        }
        // Had Down done nothing, both rounds would have checked the same item.
        EXPECT_NE(box->currentText(), "Value");
        clickDialogButton(dialog, "CancelButton");
    });
}

TEST_F(DelimitedDialogTest, ASeparatorThatMakesTooManyColumnsIsSaidAndOkWaitsForABetterOne)
{
    QByteArray header = "Title";
    // Title and 600 more make 601 columns when split at semicolons. Split at the comma, the same
    // line has only two.
    for (int column = 1; column <= 600; ++column)
        header += ";x" + QByteArray::number(column);
    const bool accepted = run(header + ",Notes\nSpider Tales,note\n", [](QDialog& dialog) {
        auto* ok = dialog.findChild<QPushButton*>("OkButton");
        chooseByMouse(dialog, comboOf(dialog, "Separator"), "Semicolon");
        EXPECT_TRUE(labelText(dialog, "Problem").contains("601 columns, and Panelry reads at most 500"))
            << labelText(dialog, "Problem").toStdString();
        // columnChoices stops at the first missing box, so an empty list means there is no
        // Column1.
        EXPECT_EQ(columnChoices(dialog), QStringList());
        EXPECT_FALSE(ok->isEnabled());
        chooseByMouse(dialog, comboOf(dialog, "Separator"), "Comma");
        EXPECT_EQ(labelText(dialog, "Problem"), QString());
        // The first header is now everything from "Title" to "x600" and is still guessed as Comic.
        // "History" is the caption of the field that Notes goes to; a column without a field would
        // show "History text".
        EXPECT_EQ(columnChoices(dialog), (QStringList { "Comic", "History" }));
        EXPECT_TRUE(ok->isEnabled());
        clickDialogButton(dialog, "OkButton");
    });
    EXPECT_TRUE(accepted);
}

TEST_F(DelimitedDialogTest, TheWholeDialogIsWorkedFromTheKeyboard)
{
    const bool accepted = run("Title,Barcode\nA,1\n", [](QDialog& dialog) {
        // From the separator, Tab passes the encoding and reaches the columns in order.
        UserDriver::press(Qt::Key_S, Qt::AltModifier);
        UserDriver::press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), comboOf(dialog, "Encoding"));
        UserDriver::press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), comboOf(dialog, "Column1"));
        UserDriver::press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), comboOf(dialog, "Column2"));
        UserDriver::press(Qt::Key_End);
        EXPECT_EQ(comboOf(dialog, "Column2")->currentText(), LeftOutChoice);
        // The focus is still on a column box, so Return has to reach the dialog's default button
        // from there.
        UserDriver::press(Qt::Key_Return);
    });
    ASSERT_TRUE(accepted) << "Return chooses OK";
    // Comparing the whole vector also fixes its length: one target per column, left-out columns
    // included.
    EXPECT_EQ(reader.mapping().targets, (std::vector<ColumnTarget> { ColumnTarget::toField(cf::Title), ColumnTarget::leftOut() }));
}
