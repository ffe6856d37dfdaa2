// SPDX-License-Identifier: GPL-3.0-or-later
// Moving in from delimited text, from the real window: the menu by mouse and by
// keys, the file dialog answered, the mapping dialog worked by clicks and keys, and
// the new catalogue read back. Also the round trip of Panelry's own export with a
// header row of captions added.
#include "exchange/targetname.h"
#include "importers/columnmapping.h"
#include "tests/importers/delimitedfixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

using namespace panelry;
using namespace panelry::test;

namespace {

// The live entries of a catalogue, placeholder left out, in position order.
std::vector<Record> entriesOf(const QString& path)
{
    // The placeholder is dropped by its place at the front, not by its content. The check for
    // empty keeps erase off an empty vector, so a catalogue with no records reaches the caller as
    // zero entries and fails its size check.
    std::vector<Record> all = readCatalogue(path);
    if (!all.empty())
        all.erase(all.begin());
    return all;
}

} // namespace

TEST(DelimitedFlowTest, ASpreadsheetListBecomesANewCatalogueThroughTheMappingDialog)
{
    UserDriver user;
    // This entry serves only to show at the end that the import leaves the open catalogue alone.
    user.writeCatalog({ { "Already Here", "Pub", "Cat" } });
    // A list from another program: semicolons, Windows-1252, a decimal comma.
    const QString list = user.path(QStringLiteral("my comics.csv"));
    // The literal is broken after \xC9 because the "d" that follows is a hexadecimal digit and
    // would be taken into the escape. The second row carries the hard cases: a quoted title
    // containing the separator, a price and a date that are not readable, and an empty barcode.
    testfiles::writeBytes(list,
        "Title;Issue;Publisher;Price;Grade;Bought;Barcode;Secret\r\n"
        "Caf\xE9 Noir;12;\xC9" "ditions Lune;3,50;VF;2001-03-04;0123;pw1\r\n"
        "\"Spider Tales; Annual\";1;Marvelous;about ten;NM;soon;;pw2\r\n");
    user.start();
    // The answer to the file dialog and the steps for the mapping dialog are both set up before
    // the menu is chosen, since choosing it runs the whole import.
    user.desktop().fileAnswers.push_back(list);
    UserDriver::whenDialogOpens([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "DelimitedImport");
        EXPECT_EQ(dialog.findChild<QLabel*>("Found")->text(), "Found in the file: semicolon, Windows-1252");
        EXPECT_EQ(columnChoices(dialog),
            (QStringList { "Comic", "Issue #", "Publisher", "Buy Price", "Condition", "Buy Date", "History text",
                "History text" }));
        // The password column is nobody's business: left out, by the mouse.
        chooseByMouse(dialog, comboOf(dialog, "Column8"), LeftOutChoice);
        // The barcode goes to Custom1: the user tabs back to it and picks it by keys.
        UserDriver::press(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), comboOf(dialog, "Column7"));
        // Each Up moves one choice towards the top of the list. The limit of 30 ends the walk if
        // Custom1 is never met, and the check after the loop then fails instead of the test
        // hanging.
        for (int step = 0; step < 30 && comboOf(dialog, "Column7")->currentText() != "Custom1"; ++step)
            UserDriver::press(Qt::Key_Up);
        EXPECT_EQ(comboOf(dialog, "Column7")->currentText(), "Custom1");
        clickDialogButton(dialog, "OkButton");
    });
    user.chooseMenu(QStringLiteral("ImportForeign"), UserDriver::Via::Mouse);

    ASSERT_FALSE(user.desktop().fileDialogs.empty());
    EXPECT_TRUE(user.desktop().fileDialogs.back().filter.contains("Delimited text|*.csv;*.txt;*.tsv"))
        << user.desktop().fileDialogs.back().filter.toStdString();
    // Fatal, because the next line reads through the pointer.
    ASSERT_TRUE(user.lastMessage());
    EXPECT_TRUE(user.lastMessage()->text.startsWith("2 entries of my comics.csv are now in the new catalogue"))
        << user.lastMessage()->text.toStdString();

    const std::vector<Record> entries = entriesOf(targetName(list, QStringLiteral("pnl")));
    ASSERT_EQ(entries.size(), 2u);
    const Record& cafe = entries[0];
    EXPECT_EQ(cafe.text(cf::Title), QString::fromUtf8("Café Noir"));
    // The names in cf are not the captions on screen: Issue # is stored in Length, Publisher in
    // Artist and Buy Date in LendDate.
    EXPECT_EQ(cafe.text(cf::Length), "12");
    EXPECT_EQ(cafe.text(cf::Artist), QString::fromUtf8("Éditions Lune"));
    // Amounts are stored as whole hundredths, so "3,50" becomes 350.
    EXPECT_EQ(cafe.number(cf::BuyPrice), 350);
    EXPECT_EQ(cafe.text(cf::Condition), "VF");
    // A date is stored as text holding a count of days from 28 December 1800. 4 March 2001 is day
    // 73115, and adding the count to that base gives the date back.
    EXPECT_EQ(QDate(1800, 12, 28).addDays(cafe.text(cf::LendDate).toLongLong()), QDate(2001, 3, 4));
    EXPECT_EQ(cafe.text(cf::Custom1), "0123");
    EXPECT_EQ(cafe.text(cf::Contents), QString()) << "the left-out column is not kept";
    const Record& spider = entries[1];
    EXPECT_EQ(spider.text(cf::Title), "Spider Tales; Annual");
    // An unreadable amount leaves the number at 0 and an unreadable date leaves its text empty;
    // the words themselves are looked for in the history text below.
    EXPECT_EQ(spider.number(cf::BuyPrice), 0);
    EXPECT_EQ(spider.text(cf::LendDate), QString());
    // Kept values stand one to a line, and Bought comes before Price although the file has them
    // the other way round. The empty barcode and the left-out Secret add no line.
    EXPECT_EQ(spider.text(cf::Contents), "Bought: soon\nPrice: about ten")
        << "what the fields cannot read is kept under the column's name";
    EXPECT_EQ(user.liveTitles(), QStringList { "Already Here" }) << "the open catalogue is not touched";
}

TEST(DelimitedFlowTest, CancelInTheMappingDialogWritesNothing)
{
    UserDriver user;
    user.writeCatalog({});
    const QString list = user.path(QStringLiteral("list.tsv"));
    testfiles::writeBytes(list, "Title\tWriter\nA\tB\n");
    user.start();
    user.desktop().fileAnswers.push_back(list);
    UserDriver::whenDialogOpens([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>("Found")->text(), "Found in the file: tab, UTF-8");
        UserDriver::press(Qt::Key_Escape);
    });
    // Counted just before the import, so that a message from start-up is not mistaken for one
    // caused by the cancel.
    const size_t messagesBefore = user.desktop().messages.size();
    user.chooseMenu(QStringLiteral("ImportForeign"), UserDriver::Via::Keys);
    // The new catalogue would be named after the list, so its absence there shows that nothing was
    // written.
    EXPECT_FALSE(QFileInfo::exists(targetName(list, QStringLiteral("pnl"))));
    EXPECT_EQ(user.desktop().messages.size(), messagesBefore) << "a cancel is no failure to report";
}

TEST(DelimitedFlowTest, AFileThatIsNoDelimitedTextIsRefusedWithItsReason)
{
    UserDriver user;
    user.writeCatalog({});
    const QString list = user.path(QStringLiteral("binary.csv"));
    // The length is given because a plain C string would end at the first NUL: five letters, three
    // NULs and two control bytes make 10.
    testfiles::writeBytes(list, QByteArray("Title\0\0\0\x01\x02", 10));
    user.start();
    user.desktop().fileAnswers.push_back(list);
    // No dialog steps are registered, as the refusal is expected before there is anything to map.
    user.chooseMenu(QStringLiteral("ImportForeign"), UserDriver::Via::Mouse);
    ASSERT_TRUE(user.lastMessage());
    EXPECT_TRUE(user.lastMessage()->text.contains("cannot be imported: it holds NUL bytes"))
        << user.lastMessage()->text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(targetName(list, QStringLiteral("pnl"))));
}

// --- the round trip of Panelry's own export -----------------------------------

namespace {

// The fields a user sees and keeps; the stamps and the derived list lines are the
// new catalogue's own, and GivenTo, DateGiven and ListByStars are never exported.
const cf::Field KeptFields[] = { cf::Title, cf::LendDate, cf::BuyPrice, cf::Category, cf::Artist, cf::LentTo,
    cf::Location, cf::Length, cf::Media, cf::Value, cf::Label, cf::CopyDate, cf::Engineer, cf::Custom1,
    cf::Producer, cf::Custom2, cf::Condition, cf::Contents, cf::Rating, cf::Songs, cf::TitleKey, cf::ArtistKey };

// Turns a record into one line of name=value pairs, so that a failed comparison names the field
// that differs. Fields outside KeptFields are left out, and two records equal here may still
// differ in those.
QString shown(const Record& record)
{
    QStringList values;
    for (cf::Field field : KeptFields) {
        // Numbers and texts are read by different accessors, so the schema's type decides which
        // one is asked.
        const bool number = catalogSchema().fields[size_t(field)].type != FieldType::Text;
        values << catalogSchema().fields[size_t(field)].name + "="
                + (number ? QString::number(record.number(field)) : record.text(field));
    }
    return values.join(" | ");
}

// What a user types as the first line: the caption of each column that has one,
// the column layout's field name for the others.
QByteArray captionHeader(const Captions& captions)
{
    // The names must come in the order of the fields, from 0 up, because they are put over the
    // export's columns by position alone.
    QStringList names;
    for (int field = 0; field < cf::Count; ++field) {
        const auto& mappable = mappableFields();
        // Only the first CaptionSlots entries of the mappable fields have a caption, so the search
        // stops there. A field found later or not at all gets its schema name.
        const bool captioned = std::find(mappable.begin(), mappable.begin() + CaptionSlots, cf::Field(field))
            != mappable.begin() + CaptionSlots;
        names << (captioned ? fieldLabel(captions, cf::Field(field)) : catalogSchema().fields[size_t(field)].name);
    }
    // The names are joined without quoting, which works as long as no caption contains a comma.
    return names.join(u',').toUtf8() + "\r\n";
}

} // namespace

TEST(DelimitedFlowTest, PanelrysOwnExportWithAHeaderOfCaptionsComesBackTheSame)
{
    UserDriver user;
    // Fills the fields with values that are hard on a text format: quotes and commas in the title,
    // a line break in the history, accented letters, a negative amount and a text of 4000
    // characters.
    const auto full = [](CatalogRecord& r) {
        r.setText(cf::Title, QString::fromUtf8("Les \"Aventures\", tome 1 — Été"));
        // Day 73101 is 18 February 2001; the field takes the count as text.
        r.setText(cf::LendDate, QString::number(73101));
        r.setNumber(cf::BuyPrice, 1250);
        r.setText(cf::Category, "Bande dessinée");
        r.setText(cf::Artist, "Lune, Soleil & Co");
        r.setText(cf::LentTo, "Box 3");
        r.setText(cf::Location, "Aventures");
        r.setText(cf::Length, "1");
        r.setText(cf::Media, "Albums");
        r.setNumber(cf::Value, -300);
        r.setText(cf::Label, "Artiste");
        r.setText(cf::CopyDate, "Spring 1961");
        r.setText(cf::Engineer, "Auteur");
        r.setText(cf::Custom1, "signed");
        r.setText(cf::Producer, "Rédaction");
        r.setText(cf::Custom2, "42");
        r.setText(cf::Condition, "VF+");
        r.setText(cf::Contents, "Bought at a fair.\nSecond line, \"quoted\".");
        r.setText(cf::Rating, "First");
        r.setText(cf::Songs, QString(4000, u's'));
    };
    // Leaves most fields unset, to show that empty values come back empty and are not filled in on
    // the way. 9999999 stands for 99,999.99.
    const auto plain = [](CatalogRecord& r) {
        r.setText(cf::Title, "Plain");
        r.setText(cf::Artist, "Pub");
        r.setNumber(cf::Value, 9999999);
    };
    writeFilled(user.catalogPath(), { full, plain });
    user.start();
    // The baseline is what the catalogue holds once written, not what the lambdas set, so the
    // comparison at the end covers only the export and the import. It also brings in TitleKey and
    // ArtistKey, which the lambdas never set.
    const std::vector<Record> before = entriesOf(user.catalogPath());
    ASSERT_EQ(before.size(), 2u);

    // Convert To .CSV, chosen by keys.
    user.desktop().fileAnswers.push_back(user.catalogPath());
    user.chooseMenu(QStringLiteral("ConvertToCSV"), UserDriver::Via::Keys);
    const QString exported = targetName(user.catalogPath(), QStringLiteral("CSV"));
    // A desktop hands the focus back to the main window when the progress window
    // closes; the offscreen platform has no window manager to do it.
    user.window().activateWindow();
    // Simulated keys go to the active window, and the second menu choice below is made by keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&user.window()));
    const QByteArray lines = testfiles::contents(exported);
    ASSERT_FALSE(lines.isEmpty()) << exported.toStdString();

    // The user adds a first line of column names in a text editor.
    const Captions captions = defaultCaptions();
    const QString headed = user.path(QStringLiteral("headed.csv"));
    testfiles::writeBytes(headed, captionHeader(captions) + lines);

    user.desktop().fileAnswers.push_back(headed);
    UserDriver::whenDialogOpens([](QDialog& dialog) {
        const QStringList choices = columnChoices(dialog);
        // One choice per exported column, in field order, so an index here is also the field's
        // number. The three slices below cover columns 0 to 2, 20 to 27 and 28 to 30.
        ASSERT_EQ(choices.size(), 31);
        EXPECT_EQ(choices.mid(0, 3), (QStringList { "Comic", "Buy Date", "Buy Price" }));
        EXPECT_EQ(choices.mid(20, 8), QStringList(8, LeftOutChoice)) << "the bookkeeping columns";
        EXPECT_EQ(choices.mid(28), (QStringList { "History", "Edition", "Characters and Story" }));
        auto* preview = dialog.findChild<QTableView*>(QStringLiteral("Preview"));
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->model()->rowCount(), 2) << "the placeholder line is not previewed, as it is not imported";
        // Row 1 is the second entry; were the placeholder line shown, "Plain" would stand at row
        // 2.
        EXPECT_EQ(preview->model()->index(1, 0).data().toString(), "Plain");
        clickDialogButton(dialog, "OkButton");
    });
    user.chooseMenu(QStringLiteral("ImportForeign"), UserDriver::Via::Keys);
    ASSERT_TRUE(user.lastMessage());
    EXPECT_TRUE(user.lastMessage()->text.startsWith("2 entries of headed.csv")) << user.lastMessage()->text.toStdString();

    const std::vector<Record> after = entriesOf(targetName(headed, QStringLiteral("pnl")));
    // Fatal, so that the loop below never indexes past the end of the shorter list.
    ASSERT_EQ(after.size(), before.size()) << "the export's placeholder line gives no entry";
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(shown(after[i]), shown(before[i]));
}

TEST(DelimitedFlowTest, CoverPicturesNamedInAColumnAreCopiedAndANonPictureIsLeftOutAndSaid)
{
    UserDriver user;
    user.writeCatalog({});
    ASSERT_TRUE(QDir().mkpath(user.path(QStringLiteral("scans"))));
    testfiles::writeBytes(user.path(QStringLiteral("scans/one.png")), pictureBytes("PNG"));
    testfiles::writeBytes(user.path(QStringLiteral("notes.txt")), "not a picture");
    const QString list = user.path(QStringLiteral("covers.csv"));
    // The three rows cover a relative name that exists beside the list, a name that leads nowhere,
    // and a full path to a file that exists but is no picture.
    testfiles::writeBytes(list,
        "Title,Cover\n"
        "One,scans/one.png\n"
        "Two,missing.png\n"
        "Three," + QFile::encodeName(user.path(QStringLiteral("notes.txt"))) + "\n");
    user.start();
    user.desktop().fileAnswers.push_back(list);
    UserDriver::whenDialogOpens([](QDialog& dialog) {
        EXPECT_EQ(columnChoices(dialog), (QStringList { "Comic", "Cover Picture" }));
        clickDialogButton(dialog, "OkButton");
    });
    user.chooseMenu(QStringLiteral("ImportForeign"), UserDriver::Via::Mouse);
    ASSERT_TRUE(user.lastMessage());
    // Only the non-picture is looked for in the message; the missing file is accounted for in its
    // own entry instead.
    EXPECT_TRUE(user.lastMessage()->text.contains("the cover picture " + user.path(QStringLiteral("notes.txt"))
                    + " was left out"))
        << user.lastMessage()->text.toStdString();

    const QString catalogue = targetName(list, QStringLiteral("pnl"));
    const std::vector<Record> entries = entriesOf(catalogue);
    ASSERT_EQ(entries.size(), 3u);
    const QString copy = entries[0].text(cf::GraphicFile);
    ASSERT_FALSE(copy.isEmpty());
    // The stored name is resolved against the new catalogue's folder. The copy must match byte for
    // byte, so a picture that was saved again would fail.
    EXPECT_EQ(testfiles::contents(QFileInfo(catalogue).dir().filePath(copy)), pictureBytes("PNG"))
        << "copied beside the new catalogue";
    EXPECT_EQ(entries[1].text(cf::GraphicFile), QString());
    EXPECT_EQ(entries[1].text(cf::Contents), "Cover: missing.png") << "a name that leads nowhere is kept";
    // The file exists, so it passes the mapping step and is dropped only when its content turns
    // out to be no picture.
    EXPECT_EQ(entries[2].text(cf::GraphicFile), QString());
}
