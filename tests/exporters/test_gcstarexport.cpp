// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue written as a GCstar comics collection: the items, the covers in
// a folder beside the file, and what comes back when it is read in again.
// GCcomics has no field for a condition, an editor, a value, a storage place,
// a purchase date, the custom fields or a loan's due date: they travel in the
// comment and come back in the history text.
#include "exportfixture.h"
#include "samplecatalogue.h"

#include <QFile>

namespace panelry::test {
namespace {

// Runs the GCstar writer directly, without a window, and judges it by its summary, the text of the
// file, the cover folder and a fresh import. Each test writes the sample catalogue into its own
// temporary folder, exports it there, and compares what it finds with the sample. The observer is
// passed in by the test, so the same path serves quiet exports and one that is cancelled. The
// summary is shared by the fixture and describes the latest export only.
class GcstarExport : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    Status exportTo(const QString& catalogue, const QString& target, ConversionObserver& observer)
    {
        // Cleared first, so counts and warnings of an earlier export in the same test cannot add
        // to this one.
        summary = {};
        return exportGcstar(catalogue, target, defaultCaptions(), observer, summary);
    }
    QString fileText(const QString& file)
    {
        QFile in(file);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. A file
        // that does not open fails the test here and gives an empty text.
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(in.readAll());
    }

    QTemporaryDir tmp;
    // Takes its path from `tmp`, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    QDir dir { tmp.path() };
    ExportSummary summary;
    ConversionObserver quiet;
};

TEST_F(GcstarExport, EveryEntryComesBackWithWhatGcstarCannotHoldInTheHistory)
{
    const QString catalogue = writeSampleCatalogue(dir);
    ASSERT_TRUE(exportTo(catalogue, path(QStringLiteral("Zoë.gcs")), quiet).ok());
    EXPECT_EQ(summary.entries, 5u);
    EXPECT_EQ(summary.covers, 3);
    EXPECT_EQ(summary.coverFolder, path(QString::fromUtf8("Zoë covers")));
    EXPECT_TRUE(summary.warnings.isEmpty()) << summary.warnings.join(u'\n').toStdString();

    ImportSummary back;
    const Status imported = importInto<GcstarReader>(path(QStringLiteral("Zoë.gcs")), path(QStringLiteral("back.pnl")), back);
    ASSERT_TRUE(imported.ok()) << imported.describe().toStdString() << imported.osText.toStdString();
    EXPECT_EQ(back.warnings.total(), 0) << back.warnings.shown().join(u'\n').toStdString();
    const std::vector<cf::Field> carriedInComment = { cf::Condition, cf::Producer, cf::Value, cf::LentTo, cf::LendDate,
        cf::Custom1, cf::Custom2, cf::Contents, cf::DateGiven };
    // Every compared field outside the list must come back unchanged; the listed ones are looked
    // at one by one below.
    expectSameEntries(catalogue, path(QStringLiteral("back.pnl")), carriedInComment);

    const std::vector<Record> before = liveEntries(catalogue), after = liveEntries(path(QStringLiteral("back.pnl")));
    ASSERT_EQ(after.size(), 5u);
    // The user's own two lines come first, then one labelled line for each field GCstar cannot
    // hold. Amounts are stored in hundredths, so a Value of 4500 reads 45.00.
    EXPECT_EQ(after[0].text(cf::Contents).split(u'\n'),
        QStringList({ QString::fromUtf8("Acheté à Angoulême."), QString::fromUtf8("Deuxième ligne — « guillemets » & <ß>"),
            QStringLiteral("Condition: Near Mint"), QStringLiteral("Editor: Georges Dargaud"), QStringLiteral("Value: 45.00"),
            QString::fromUtf8("Location: Étagère B, rangée 2"), QStringLiteral("Buy Date: 2023-05-14"),
            QString::fromUtf8("Custom1: signé"), QString::fromUtf8("Custom2: ドラゴン 🐉"),
            QStringLiteral("Due back: 2024-04-15") }));
    // The loan itself comes back; only its due date cannot.
    EXPECT_EQ(loanOf(after[0]).borrower, QString::fromUtf8("Zoë Müller"));
    EXPECT_EQ(loanOf(after[0]).since, loanOf(before[0]).since);
    EXPECT_EQ(loanOf(after[0]).due, 0);
    // This loan has no due date, so nothing of it is lost and the whole text can be compared,
    // unlike that of the first entry.
    EXPECT_EQ(after[1].text(cf::DateGiven), before[1].text(cf::DateGiven));
    // The entry had no history of its own, so the comment starts directly with the labelled lines,
    // and the sign of -300 survives as -3.00.
    EXPECT_EQ(after[1].text(cf::Contents), QStringLiteral("Condition: VF 8.0\nValue: -3.00"));
    // The superseded record is not counted, so index 3 is "Title alone".
    EXPECT_TRUE(after[3].isBlank(cf::Contents)) << "an entry without such fields gets no comment";
}

TEST_F(GcstarExport, TheItemsAreGcstarsComics)
{
    const QString catalogue = writeSampleCatalogue(dir);
    ASSERT_TRUE(exportTo(catalogue, path(QStringLiteral("out.gcs")), quiet).ok());
    const QString text = fileText(path(QStringLiteral("out.gcs")));
    // The longer fragments span several attributes and so fix their order and spacing too. A price
    // of 1250 is written as 12.50, and the loan of 1 March 2024 with the day first, as 01/03/2024.
    for (const char* expected : { "<collection type=\"GCcomics\" items=\"5\"", "<maxId>5</maxId>",
             "name=\"Astérix chez les Bretons\" series=\"Astérix\" volume=\"8\" writer=\"René Goscinny; Albert Uderzo\"",
             "illustrator=\"Albert Uderzo; Marcel Uderzo\" publisher=\"Dargaud\" collection=\"Albums\" publishdate=\"1966\"",
             "type=\"Édition originale\" category=\"Humour; Aventure\" cost=\"12.50\" image=\"out covers/asterix.png\"",
             "image=\"out covers/asterix.png\" borrower=\"Zoë Müller\" lendDate=\"01/03/2024\"", "borrower=\"none\" lendDate=\"\"",
             "<synopsis>Jolitorax, cousin d’Astérix.\n\nAprès une ligne vide.</synopsis>", "image=\"out covers/icon.png\"" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.left(1500).toStdString();
    EXPECT_EQ(text.count(QStringLiteral("image=\"out covers/asterix.png\"")), 2) << "one copy for the two entries";
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("out covers/icon.png"))).isFile());
}

TEST_F(GcstarExport, AFolderOfTheSameNameIsNeverWrittenInto)
{
    const QString catalogue = writeSampleCatalogue(dir);
    // The name the covers would take is in use before the export, though the folder is empty: its
    // mere existence must be enough to pick another.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("out covers")));
    ASSERT_TRUE(exportTo(catalogue, path(QStringLiteral("out.gcs")), quiet).ok());
    EXPECT_EQ(summary.coverFolder, path(QStringLiteral("out covers 2")));
    EXPECT_TRUE(QDir(path(QStringLiteral("out covers"))).isEmpty());
    // The file must name the folder really used; with the first choice in its paths, an import
    // would find no covers.
    EXPECT_TRUE(fileText(path(QStringLiteral("out.gcs"))).contains(QStringLiteral("image=\"out covers 2/asterix.png\"")));
}

TEST_F(GcstarExport, ACancelledExportLeavesNoFileAndNoCovers)
{
    const QString catalogue = writeSampleCatalogue(dir);
    // Hidden entries are listed as well, so a temporary file with a dotted name could not be
    // overlooked.
    const QStringList before = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    CancelAfter cancel(1);
    EXPECT_TRUE(isCancelled(exportTo(catalogue, path(QStringLiteral("out.gcs")), cancel)));
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

} // namespace
} // namespace panelry::test
