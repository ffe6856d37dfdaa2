// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue written as a Tellico collection: what the file holds, that it
// validates against Tellico's DTD, and that reading it back gives the same
// entries, for a catalogue of our own and for the collections Tellico wrote.
#include "exportfixture.h"
#include "importers/zipreader.h"
#include "samplecatalogue.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace panelry::test {
namespace {

// Exports catalogues as Tellico collections and checks the result in three ways: by looking into
// the archive, by running xmllint on its XML, and by importing it again and comparing the entries.
// The fixture gives each test a temporary folder, in which the catalogues, pictures and exported
// files lie side by side so that relative cover names resolve. Exports that end early or lose a
// cover are checked through the status, the warnings and the folder's contents. The last suite
// takes Tellico's own files through import, export and import.
const QString TellicoDtd = QStringLiteral("/usr/share/tellico/tellico.dtd");

class TellicoExport : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    Status exportTo(const QString& catalogue, const QString& target)
    {
        ConversionObserver quiet;
        // Some tests export several times; clearing the summary makes it describe the latest call
        // alone.
        summary = {};
        return exportTellico(catalogue, target, defaultCaptions(), quiet, summary);
    }

    // tellico.xml of the archive at `tc`, and the names of its parts.
    QByteArray xmlOf(const QString& tc, QStringList* parts = nullptr)
    {
        ZipArchive zip;
        const Status opened = zip.open(tc);
        // A failed open is recorded but does not end the function, which has to return a value.
        // The caller then gets empty bytes.
        EXPECT_TRUE(opened.ok()) << opened.describe().toStdString();
        if (parts)
            for (const ZipArchive::Entry& entry : zip.entries())
                *parts << entry.name;
        // find() gives null for a part that is not there, so an archive without this part yields
        // an empty result and is never read through a null entry.
        const ZipArchive::Entry* xml = zip.find(QStringLiteral("tellico.xml"));
        QByteArray bytes;
        if (xml) {
            EXPECT_TRUE(zip.read(*xml, bytes).ok());
        }
        return bytes;
    }

    // xmllint's verdict on `xml` against the DTD in `dtd`: empty when valid.
    QString dtdErrors(const QByteArray& xml, const QString& dtd)
    {
        // The same name serves every check in a test, hence Truncate: a shorter document must not
        // keep the tail of the one before.
        const QString file = path(QStringLiteral("tellico.xml"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(xml);
        // Closing flushes the buffered bytes; xmllint is another process and would otherwise read
        // a file that may be incomplete.
        out.close();
        QProcess lint;
        // --nonet keeps the check from fetching anything, so the verdict depends on the two local
        // files alone.
        lint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), QStringLiteral("--nonet"),
                                                  QStringLiteral("--dtdvalid"), dtd, file });
        // A program that cannot start, or that takes longer than a minute, comes back as an error
        // text. An empty answer would be read as "valid".
        if (!lint.waitForFinished(60000))
            return QStringLiteral("xmllint did not run: ") + lint.errorString();
        // Both conditions are needed, since the exit code means nothing for a process that
        // crashed.
        if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
            return {};
        return QString::fromUtf8(lint.readAllStandardError());
    }

    QTemporaryDir tmp;
    // Built from `tmp`, and therefore declared after it; the folder is removed when `tmp` is
    // destroyed.
    QDir dir { tmp.path() };
    ExportSummary summary;
};

TEST_F(TellicoExport, TheComicCollectionsOwnFieldsComeBack)
{
    const QString catalogue = writeSampleCatalogue(dir);
    ASSERT_TRUE(exportTo(catalogue, path(QStringLiteral("Zoë.tc"))).ok());
    ImportSummary back;
    // importInto passes the default captions to the reader, the same ones exportTo wrote with, so
    // the titles of the user fields agree on both sides.
    ASSERT_TRUE(importInto<TellicoReader>(path(QStringLiteral("Zoë.tc")), path(QStringLiteral("back.pnl")), back).ok());
    // The fields Tellico holds in user fields, and the history, where those
    // go when they are not matched, are the next test's.
    expectSameEntries(catalogue, path(QStringLiteral("back.pnl")),
        { cf::Producer, cf::Media, cf::Value, cf::LentTo, cf::Custom1, cf::Custom2, cf::Contents });
}

// The user fields are read back by their titles, the captions.
TEST_F(TellicoExport, EveryEntryComesBackFieldByField)
{
    const QString catalogue = writeSampleCatalogue(dir);
    ASSERT_TRUE(exportTo(catalogue, path(QStringLiteral("Zoë.tc"))).ok());
    EXPECT_EQ(summary.entries, 5u) << "the superseded version stays behind";
    EXPECT_EQ(summary.covers, 3) << "a picture two entries share travels once";
    EXPECT_TRUE(summary.warnings.isEmpty()) << summary.warnings.join(u'\n').toStdString();

    ImportSummary back;
    const Status imported = importInto<TellicoReader>(path(QStringLiteral("Zoë.tc")), path(QStringLiteral("back.pnl")), back);
    ASSERT_TRUE(imported.ok()) << imported.describe().toStdString() << imported.osText.toStdString();
    EXPECT_EQ(back.warnings.total(), 0) << back.warnings.shown().join(u'\n').toStdString();
    // No field is skipped here, so those that travel in user fields must come back in their own
    // places as well.
    expectSameEntries(catalogue, path(QStringLiteral("back.pnl")));
}

TEST_F(TellicoExport, TheFileHoldsTheComicCollectionsOwnFieldsAndTheCaptionsForTheRest)
{
    const QString catalogue = writeSampleCatalogue(dir);
    ASSERT_TRUE(exportTo(catalogue, path(QStringLiteral("out.tc"))).ok());
    QStringList parts;
    const QString xml = QString::fromUtf8(xmlOf(path(QStringLiteral("out.tc")), &parts));
    EXPECT_TRUE(parts.contains(QStringLiteral("tellico.xml")));
    // Each picture's name must be 32 hexadecimal digits with the extension png or jpeg. The sample
    // gives three: asterix.png, dragon.jpg stored as jpeg, and the icon converted to png.
    EXPECT_EQ(parts.filter(QRegularExpression(QStringLiteral("^images/[0-9a-f]{32}\\.(png|jpeg)$"))).size(), 3)
        << parts.join(u' ').toStdString();

    // The target is out.tc but the title says Zoë, so it comes from the name of the catalogue and
    // not from that of the exported file.
    EXPECT_TRUE(xml.contains(QStringLiteral("<collection type=\"6\" title=\"Zoë\">"))) << xml.left(600).toStdString();
    // Values in the comic collection's own fields, lists as one element per value.
    for (const char* expected : {
             "<writers>\n    <writer>René Goscinny</writer>\n    <writer>Albert Uderzo</writer>\n   </writers>",
             "<genres>\n    <genre>Humour</genre>\n    <genre>Aventure</genre>\n   </genres>",
             "<series>Astérix</series>", "<issues>\n    <issue>8</issue>\n   </issues>",
             "<publisher>Dargaud</publisher>", "<edition>Édition originale</edition>", "<pub_year>1966</pub_year>",
             "<condition>Near Mint</condition>", "<pur_date>2023-05-14</pur_date>", "<pur_price>12.50</pur_price>",
             "<comments>Acheté à Angoulême.\nDeuxième ligne — « guillemets » &amp; &lt;ß&gt;</comments>",
             "<loaned>true</loaned>", "<pur_price>99999.99</pur_price>",
             // The rest under the captions, in elements the DTD declares.
             "<field name=\"editor\" title=\"Editor\"", "<field name=\"denomination\" title=\"Value\"",
             "<field name=\"location\" title=\"Location\"", "<field name=\"group\" title=\"Group\"",
"<field name=\"note\" title=\"Custom1\"",
             "<field name=\"description\" title=\"Custom2\"", "<denomination>45.00</denomination>",
             "<denomination>-3.00</denomination>", "<pub_year>March 1985</pub_year>",
             // An issue date that is no year alone makes Publication Year a line of text.
             "<field name=\"pub_year\" title=\"Publication Year\" type=\"1\"", "<group>Albums</group>",
             // A condition of the user's own is one more choice.
             "allowed=\"Mint;Near Mint;Very Fine;Fine;Very Good;Good;Fair;Poor;VF 8.0\"",
             "<borrower name=\"Lucas\" uid=\"borrower-1\">",
             "entryRef=\"1\" loanDate=\"2024-03-01\" dueDate=\"2024-04-15\"/>", })
        EXPECT_TRUE(xml.contains(QString::fromUtf8(expected))) << expected;
    // The superseded record is the one whose title holds these words; neither its title nor any
    // other trace of them may be in the file.
    EXPECT_FALSE(xml.contains(QStringLiteral("old version")));
}

TEST_F(TellicoExport, UnusedUserFieldsAreNotDeclared)
{
    // Of the fields that need a user field, this entry fills only Producer, so "editor" is the one
    // declaration to expect.
    writeCatalogue(path(QStringLiteral("plain.pnl")),
        { sampleEntry({ { cf::Title, QStringLiteral("Plain") }, { cf::Producer, QStringLiteral("Ed") } }) });
    ASSERT_TRUE(exportTo(path(QStringLiteral("plain.pnl")), path(QStringLiteral("plain.tc"))).ok());
    const QString xml = QString::fromUtf8(xmlOf(path(QStringLiteral("plain.tc"))));
    EXPECT_TRUE(xml.contains(QStringLiteral("name=\"editor\"")));
    // The quotes around most names make them match a whole attribute value: "year" in quotes does
    // not match pub_year, which is always allowed to be there. The bare denomination catches the
    // declaration and an element alike.
    for (const char* unused : { "denomination", "\"location\"", "\"group\"", "\"year\"", "\"note\"", "\"description\"" })
        EXPECT_FALSE(xml.contains(QString::fromLatin1(unused))) << unused;
    // With no loan and no cover in the catalogue, the sections for them must be absent altogether,
    // not written empty.
    EXPECT_FALSE(xml.contains(QStringLiteral("<borrowers>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<images>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<field name=\"pub_year\" title=\"Publication Year\" type=\"6\"")))
        << "Tellico's own number while every issue date is a year";
}

// Tellico's DTD (version 11, as Debian ships it) declares no attributes on
// <borrower> and one <loan> in each, while Tellico 3.4.6 itself writes a
// borrower's name and uid and all their loans in one: its own file with a
// loan (bd-zoe-saved.tc) fails the DTD on exactly these. A catalogue without
// loans is checked against the DTD as shipped; one with loans against it with
// those two declarations made as Tellico writes.
QString dtdWithTellicosBorrowers(const QString& shipped, const QString& into)
{
    QFile in(shipped);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(in.readAll());
    const QString one = QStringLiteral("<!ELEMENT borrower (loan)>");
    // If the declaration is worded differently, replace() would change nothing and the test would
    // go on with the shipped rules under another name. The empty result makes the caller stop
    // instead.
    if (!text.contains(one))
        return {};
    // The plus sign allows several loans in one borrower, and the two added lists declare the name
    // and uid that the export writes.
    text.replace(one, QStringLiteral("<!ELEMENT borrower (loan+)>\n<!ATTLIST borrower name CDATA #REQUIRED>\n"
                                     "<!ATTLIST borrower uid CDATA #REQUIRED>"));
    QFile out(into);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(text.toUtf8());
    // Returns the path of the changed copy, ready for dtdErrors; the shipped DTD is only read.
    return into;
}

TEST_F(TellicoExport, TheXmlValidatesAgainstTellicosDtd)
{
    // The test fails when the DTD or xmllint is absent; it does not skip, so a machine without
    // them cannot report the XML as checked.
    ASSERT_TRUE(QFileInfo(TellicoDtd).isFile()) << "Tellico's DTD is missing: apt-get install tellico-data";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        << "xmllint is missing: apt-get install libxml2-utils";

    // Without loans: the DTD as shipped.
    QString catalogue = writeSampleCatalogue(dir);
    std::vector<Record> entries = liveEntries(catalogue);
    // Setting an empty loan clears the borrower and the dates, so the export has no borrowers to
    // write and the shipped DTD applies.
    for (Record& entry : entries)
        setLoan(entry, {});
    // The new catalogue lies in the same folder as the sample, so relative covers such as
    // asterix.png are still found and the images are validated too.
    writeCatalogue(path(QStringLiteral("nothing lent.pnl")), entries);
    ASSERT_TRUE(exportTo(path(QStringLiteral("nothing lent.pnl")), path(QStringLiteral("nothing lent.tc"))).ok());
    EXPECT_EQ(dtdErrors(xmlOf(path(QStringLiteral("nothing lent.tc"))), TellicoDtd), QString());

    // A catalogue holding every kind of character XML cannot: they are left out, and the file stays valid.
    writeCatalogue(path(QStringLiteral("odd.pnl")),
        { sampleEntry({ { cf::Title, QStringLiteral("Bell\a and NUL-free \x1b escape") },
            { cf::Contents, QStringLiteral("lone surrogate ") + QChar(0xD800) + QStringLiteral(" and ") + QChar(0xFFFE) } }) });
    ASSERT_TRUE(exportTo(path(QStringLiteral("odd.pnl")), path(QStringLiteral("odd.tc"))).ok());
    EXPECT_EQ(dtdErrors(xmlOf(path(QStringLiteral("odd.tc"))), TellicoDtd), QString());

    // With loans: the shipped DTD with Tellico's own borrower declarations.
    const QString dtd = dtdWithTellicosBorrowers(TellicoDtd, path(QStringLiteral("tellico-borrowers.dtd")));
    ASSERT_FALSE(dtd.isEmpty()) << "Tellico's DTD no longer declares <borrower> as this test knows it";
    ASSERT_TRUE(exportTo(catalogue, path(QStringLiteral("lent.tc"))).ok());
    // Kept in a variable because the same bytes are checked twice, against the changed DTD and the
    // shipped one.
    const QByteArray lent = xmlOf(path(QStringLiteral("lent.tc")));
    EXPECT_EQ(dtdErrors(lent, dtd), QString());
    // Shows that the changed DTD is really needed. Should a later shipped DTD accept these
    // borrowers, this line fails and the special declarations can go.
    EXPECT_NE(dtdErrors(lent, TellicoDtd), QString()) << "the shipped DTD refuses a borrower's name, as for Tellico's own files";
}

TEST_F(TellicoExport, ACoverThatCannotBeReadIsLeftOutAndNamed)
{
    // The name promises a PNG but the content is text, so the picture has to be refused for what
    // it holds and not for its name.
    QFile notPicture(path(QStringLiteral("notes.png")));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("this is text");
    notPicture.close();
    // Two different losses: a picture that does not exist and a file that is no picture. Each
    // entry must still be exported.
    writeCatalogue(path(QStringLiteral("c.pnl")),
        { sampleEntry({ { cf::Title, QStringLiteral("Gone") }, { cf::GraphicFile, QStringLiteral("missing.jpg") } }),
            sampleEntry({ { cf::Title, QStringLiteral("Text") }, { cf::GraphicFile, QStringLiteral("notes.png") } }) });
    ASSERT_TRUE(exportTo(path(QStringLiteral("c.pnl")), path(QStringLiteral("c.tc"))).ok());
    EXPECT_EQ(summary.entries, 2u);
    EXPECT_EQ(summary.covers, 0);
    ASSERT_EQ(summary.warnings.size(), 2);
    // The reason for the missing file is left open, while the next warning is compared to its last
    // word.
    EXPECT_TRUE(summary.warnings[0].startsWith(QStringLiteral("\"Gone\": the cover picture missing.jpg was left out: ")))
        << summary.warnings[0].toStdString();
    EXPECT_EQ(summary.warnings[1],
        QStringLiteral("\"Text\": the cover picture notes.png was left out: it is no picture Panelry can read."));
    // An entry whose picture was left out must not refer to one, or the collection would point at
    // an image it does not contain.
    EXPECT_FALSE(QString::fromUtf8(xmlOf(path(QStringLiteral("c.tc")))).contains(QStringLiteral("<cover>")));
}

TEST_F(TellicoExport, APictureSharedByEntriesIsStoredOnceAndEveryEntryLosingOneIsNamed)
{
    QFile shared(path(QStringLiteral("shared.png")));
    ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
    shared.write(pictureBytes("PNG"));
    shared.close();
    // Two pairs of entries: the first shares a good picture, the second a missing one. What is
    // remembered about a picture must serve later entries in both cases.
    writeCatalogue(path(QStringLiteral("c.pnl")),
        { sampleEntry({ { cf::Title, QStringLiteral("One") }, { cf::GraphicFile, QStringLiteral("shared.png") } }),
            sampleEntry({ { cf::Title, QStringLiteral("Two") }, { cf::GraphicFile, QStringLiteral("shared.png") } }),
            sampleEntry({ { cf::Title, QStringLiteral("Three") }, { cf::GraphicFile, QStringLiteral("gone.png") } }),
            sampleEntry({ { cf::Title, QStringLiteral("Four") }, { cf::GraphicFile, QStringLiteral("gone.png") } }) });
    ASSERT_TRUE(exportTo(path(QStringLiteral("c.pnl")), path(QStringLiteral("c.tc"))).ok());
    EXPECT_EQ(summary.entries, 4u);
    // Counts pictures and not entries: the two references checked below lead to this single one.
    EXPECT_EQ(summary.covers, 1);
    const QString xml = QString::fromUtf8(xmlOf(path(QStringLiteral("c.tc"))));
    EXPECT_EQ(xml.count(QStringLiteral("<cover>")), 2) << "both entries refer to the one picture";
    ASSERT_EQ(summary.warnings.size(), 2) << summary.warnings.join(u'\n').toStdString();
    // The warnings follow the order of the entries, so the third comes before the fourth.
    EXPECT_TRUE(summary.warnings[0].startsWith(QStringLiteral("\"Three\": the cover picture gone.png was left out: ")));
    EXPECT_TRUE(summary.warnings[1].startsWith(QStringLiteral("\"Four\": the cover picture gone.png was left out: ")))
        << "the second entry naming the same picture loses it too";
}

TEST_F(TellicoExport, ACancelledExportLeavesTheFileThatWasThere)
{
    const QString catalogue = writeSampleCatalogue(dir);
    const QString target = path(QStringLiteral("mine.tc"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the user's own file");
    old.close();
    // Taken once the old file exists and including hidden names, so that a leftover temporary file
    // would make the two listings differ.
    const QStringList before = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    CancelAfter cancel(2);
    // Called directly because the fixture's exportTo always uses a quiet observer, which could not
    // cancel.
    const Status status = exportTellico(catalogue, target, defaultCaptions(), cancel, summary);
    EXPECT_TRUE(isCancelled(status)) << status.describe().toStdString();
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The bytes are compared and not just the existence of the file, because the listing below
    // sees names only and would not notice changed content.
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own file"));
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before) << "nothing left beside it";
}

// Tellico's own files, read in, written out and read in again: the second
// catalogue is the first, field by field.
class TellicoFixtureRoundTrip : public TellicoExport, public ::testing::WithParamInterface<const char*> { };

TEST_P(TellicoFixtureRoundTrip, ImportedExportedAndImportedAgainGivesTheSameEntries)
{
    // The fixture is copied, with a folder of pictures beside it when it has one.
    const QString name = QString::fromLatin1(GetParam());
    // The macro is a string literal set by the build; the compiler joins it with "/tellico" into
    // one path.
    const QDir data(QStringLiteral(PANELRY_TEST_DATA "/tellico"));
    ASSERT_TRUE(QFile::copy(data.filePath(name), path(name)));
    // Only the last extension is dropped before the suffix is added: bd-zoe-export.xml looks for
    // bd-zoe-export_files.
    const QString files = QFileInfo(name).completeBaseName() + QStringLiteral("_files");
    if (data.exists(files)) {
        // Copying a file does not create its folder, so this has to come before the loop.
        ASSERT_TRUE(dir.mkdir(files));
        // Takes the files directly in the folder, without going down into subfolders.
        QDirIterator it(data.filePath(files), QDir::Files);
        while (it.hasNext()) {
            it.next();
            ASSERT_TRUE(QFile::copy(it.filePath(), dir.filePath(files + u'/' + it.fileName())));
        }
    }
    ImportSummary first, second;
    const Status in = importInto<TellicoReader>(path(name), path(QStringLiteral("first.pnl")), first);
    ASSERT_TRUE(in.ok()) << in.describe().toStdString() << " " << in.osText.toStdString();
    ASSERT_TRUE(exportTo(path(QStringLiteral("first.pnl")), path(QStringLiteral("out.tc"))).ok());
    // Everything exported here has just been imported, so each picture should be readable and
    // nothing should be left out.
    EXPECT_TRUE(summary.warnings.isEmpty()) << summary.warnings.join(u'\n').toStdString();
    const Status again = importInto<TellicoReader>(path(QStringLiteral("out.tc")), path(QStringLiteral("second.pnl")), second);
    ASSERT_TRUE(again.ok()) << again.describe().toStdString();
    // Compares the number of covers brought in each time; the pictures themselves are compared
    // entry by entry in the next step.
    EXPECT_EQ(first.covers, second.covers);
    // The measure is the first import and not the fixture itself. What the importer does not take
    // from Tellico's file is therefore no matter for this test, only what is lost between the two
    // catalogues.
    expectSameEntries(path(QStringLiteral("first.pnl")), path(QStringLiteral("second.pnl")));
}

INSTANTIATE_TEST_SUITE_P(TellicosOwnFiles, TellicoFixtureRoundTrip,
    ::testing::Values("bd-zoe.tc", "bd-zoe-saved.tc", "bd-zoe-local.tc", "bd-zoe-export.xml", "edge.tc"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        // GoogleTest accepts only letters, digits and underscores in these names, so bd-zoe.tc
        // becomes bd_zoe_tc. Names must also stay unique after the change, which a new file has to
        // respect. The cast is needed because isalnum is undefined for negative char values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
} // namespace panelry::test
