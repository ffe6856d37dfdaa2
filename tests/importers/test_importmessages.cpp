// SPDX-License-Identifier: GPL-3.0-or-later
// What an import tells the user quotes the foreign file: a collection kind, an
// element's name, a part's name, a cover's path. A hostile file chooses those
// words, so they must reach the screen as plain words of a bounded length, never
// as markup (a link to click, a picture to load) and never as megabytes of text
// that the message box would lay out for minutes.
#include "importers/delimiteddialog.h"
#include "importfixture.h"
#include "tests/importers/delimitedfixture.h"
#include "desktop/qtdesktop.h"
#include "support/filebytes.h"
#include "tellicofiles.h"
#include "user/userdriver.h"

#include <QLabel>
#include <QMessageBox>

namespace panelry::test {
namespace {

constexpr qsizetype ReadableLength = 4000; // a screenful of a message box

class ImportMessages : public UserTest {
protected:
    // The one message the import of `bytes` as `name` ends with.
    QString importAndTell(const QString& name, const QByteArray& bytes)
    {
        const QString source = user.path(name);
        testfiles::writeBytes(source, bytes);
        if (!user.running())
            user.start();
        const size_t before = user.desktop().messages.size();
        user.desktop().fileAnswers.push_back(source);
        user.chooseMenu(QStringLiteral("ImportForeign"));
        EXPECT_EQ(user.desktop().messages.size(), before + 1);
        return user.lastMessage() ? user.lastMessage()->text : QString();
    }
};

TEST_F(ImportMessages, WordsTheFileChoosesAreCutToAReadableLength)
{
    const QByteArray huge(4 << 20, 'k');
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
        const char* begins; // what the message still says
    } cases[] = {
        { "a GCstar kind of four megabytes", "kind.gcs",
            "<?xml version=\"1.0\"?>\n<collection type=\"" + huge + "\"><item name=\"A\"/></collection>\n",
            "it holds a GCstar collection of the kind \"kkkk" },
        { "a Tellico kind of four megabytes", "kind.tc", tellicoFile("<?xml version=\"1.0\"?><tellico><collection type=\"" + huge + "\"/></tellico>"),
            "it holds a collection of an unknown kind" },
        { "a root element of the longest name read", "root.gcs", "<?xml version=\"1.0\"?>\n<" + huge.left(4090) + "/>\n",
            "it is no GCstar collection (its XML begins with <kkkk" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString told = importAndTell(QString::fromLatin1(c.name), c.bytes);
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.begins))) << told.left(300).toStdString();
        EXPECT_LT(told.size(), ReadableLength);
    }
}

TEST_F(ImportMessages, ManyLongNamesInTheFileMakeAReadableSummary)
{
    std::vector<ZipPart> parts;
    QByteArray entries;
    for (int n = 0; n < 40; ++n) {
        const QByteArray name = "../" + QByteArray(60000, char('a' + n % 26));
        parts.push_back({ name, "x" });
        entries += "<entry id=\"" + QByteArray::number(n + 1) + "\"><title>T</title><cover>" + QByteArray(15000, 'p')
            + QByteArray::number(n) + ".png</cover></entry>\n";
    }
    const QString told = importAndTell(QStringLiteral("names.tc"), tellicoFile(tellicoXml(entries), parts));
    EXPECT_TRUE(told.startsWith(QStringLiteral("40 entries of names.tc are now in the new catalogue"))) << told.left(300).toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("more."))) << "the warnings beyond those shown are counted";
    EXPECT_LT(told.size(), ReadableLength);
}

TEST(ImportMessageBox, TextIsShownAsWrittenNeverAsMarkup)
{
    // The kind a GCstar file gave, quoted in the first line, where a message box
    // would otherwise guess that it holds rich text.
    const QString text = QStringLiteral("/home/u/x.gcs cannot be imported: it holds a GCstar collection of the kind "
                                        "\"<a href=\"file:///etc/passwd\">GCcomics</a><img src=\"/etc/x.png\">\".");
    const auto box = makeMessageBox({ text, QStringLiteral("Import From Another Program"), MessageIcon::Warning,
                                        button::Ok, button::Ok },
        nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), text);
}

TEST(ImportMappingDialog, HeaderNamesShowAsWrittenAndTheirTipsStayShort)
{
    DelimitedFiles files;
    DelimitedReader reader;
    const QByteArray markup = "<a href=\"file:///etc/passwd\">Title</a>";
    const QByteArray longName = QByteArray(200000, 'n');
    ASSERT_TRUE(reader.open(files.write(QStringLiteral("list.csv"), "Title," + markup + "," + longName + "\r\nA,B,C\r\n")).ok());
    UserDriver::whenDialogOpens([&](QDialog& dialog) {
        // Two columns on one field: the note quotes the later one's name.
        chooseByMouse(dialog, comboOf(dialog, QStringLiteral("Column2")), QStringLiteral("Comic"));
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("MappingNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->text().contains(QString::fromUtf8(markup))) << note->text().toStdString();
        EXPECT_EQ(note->textFormat(), Qt::PlainText);
        auto* problem = dialog.findChild<QLabel*>(QStringLiteral("Problem"));
        ASSERT_NE(problem, nullptr);
        EXPECT_EQ(problem->textFormat(), Qt::PlainText);
        for (const char* name : { "Header2", "Header3" }) {
            auto* header = dialog.findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(header, nullptr);
            EXPECT_LT(header->toolTip().size(), ReadableLength) << name;
            EXPECT_FALSE(Qt::mightBeRichText(header->toolTip()) && !header->toolTip().startsWith(QStringLiteral("<p>")))
                << name << ": " << header->toolTip().left(200).toStdString();
        }
        clickDialogButton(dialog, QStringLiteral("CancelButton"));
    });
    EXPECT_FALSE(chooseDelimitedColumns(defaultCaptions(), reader, nullptr));
}

} // namespace
} // namespace panelry::test
