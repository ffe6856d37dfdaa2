// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/reportrun.h"

#include "test_reportrun_support.h"

#include <QFile>

namespace panelry::test {
namespace {

// A report of one title per band: enough to see what the run prints.
ReportRun titleRun()
{
    ReportRun run;
    // The body's 9000 and the band's 300 together put 30 records on a page. Changing either one
    // changes the page counts that PrintInThePreviewPrintsTheChosenRange expects.
    run.layout.body = { 1000, 1000, 6000, 9000 };
    run.layout.details.push_back(
        { 0, 0, 0, 300, { reportField({ 0, 50, 6000, 200 }, QStringLiteral("Title"), "s100") } });
    run.key = ck::TitleKeyKey;
    // Admits an entry only while its Deleted field is 0, so an entry added with `deleted` set to 1
    // never reaches printRecord.
    run.filter = { { cf::Deleted, Condition::Op::Equal, 0 } };
    run.printRecord
        = [](Report& report, const CatalogRecord& record) { return report.printBand(0, recordValues(record)); };
    return run;
}

class ReportRunTest : public ReportTest { };

TEST(ReportRunProgress, PercentOfFiveHundredInThreePlaces)
{
    struct Case {
        int records;
        int percent;
        const char* text;
    };
    // One percent stands for five records, rounded down and held at 100: 4 records give 0, 5 to 9
    // give 1, 499 give 99, and 1000 give no more than 500 do. The number is padded to three
    // places, so the text keeps its length.
    for (const Case& c : { Case { 0, 0, "  0% Completed" }, Case { 4, 0, "  0% Completed" },
             Case { 5, 1, "  1% Completed" }, Case { 9, 1, "  1% Completed" }, Case { 499, 99, " 99% Completed" },
             Case { 500, 100, "100% Completed" }, Case { 1000, 100, "100% Completed" } }) {
        EXPECT_EQ(percentProgress(c.records), c.percent) << c.records;
        EXPECT_EQ(percentText(percentProgress(c.records)), QString::fromLatin1(c.text)) << c.records;
    }
}

TEST_F(ReportRunTest, NothingPassesTheFilter)
{
    add({ QStringLiteral("Gone"), {}, {}, {}, 1 });
    RunScript script(app);
    // The steps are queued although no window is expected. If a dialog or preview did open, it
    // would be answered and counted, and the zero counts below would fail.
    script.printAllPages().exitPreview();

    const ReportRunResult result = runReport(app, titleRun());

    EXPECT_EQ(result.end, RunEnd::Empty);
    EXPECT_EQ(script.rangeDialogsShown, 0);
    EXPECT_EQ(script.previewsShown, 0);
    EXPECT_TRUE(desktop.messages.empty());
    // The response is 2 for a run that ends without a report, whether empty or cancelled, and 1
    // for a completed one.
    EXPECT_EQ(app.print.globalResponse, 2);
    EXPECT_EQ(app.print.catalogUsed, 0);
    EXPECT_FALSE(app.catalog.isOpen()) << "the run that brings the use count to 0 closes the file";
}

TEST_F(ReportRunTest, OneRecordMakesOnePage)
{
    add({ QStringLiteral("Solo") });
    RunScript script(app);
    script.printAllPages().exitPreview();

    const ReportRunResult result = runReport(app, titleRun());

    EXPECT_EQ(result.end, RunEnd::Completed);
    EXPECT_EQ(script.rangeDialogsShown, 1);
    ASSERT_EQ(script.pages.size(), 1u);
    EXPECT_NE(script.pages[0].findText(QStringLiteral("Solo")), nullptr);
    EXPECT_EQ(script.progressTitle, QStringLiteral("Generating Report"));
    // A completed run answers 1 whether or not the preview printed.
    EXPECT_EQ(app.print.globalResponse, 1);
    // Leaving the preview by Exit completes the run without asking for a printout, so the desktop
    // is never asked for a print dialog.
    EXPECT_FALSE(result.printRequested);
    EXPECT_EQ(desktop.printDialogs, 0);
    EXPECT_TRUE(app.print.printPreviewQueue.isEmpty()) << "the queue is freed at the end";
}

TEST_F(ReportRunTest, ThousandRecordsAllPrintedWithTheBarFullFromFiveHundred)
{
    addMany(1000);
    RunScript script(app);
    script.printAllPages().exitPreview();

    const ReportRunResult result = runReport(app, titleRun());

    EXPECT_EQ(result.end, RunEnd::Completed);
    EXPECT_EQ(result.recordsPrinted, 1000);
    const QStringList texts = allTexts(script.pages);
    EXPECT_TRUE(texts.contains(QStringLiteral("Comic 00000")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Comic 00999")));
    // Each record prints exactly one text, so the total shows that none was lost or printed twice
    // between the first and last titles.
    EXPECT_EQ(texts.size(), 1000);
    ASSERT_FALSE(script.percentTexts.isEmpty());
    // The first tick reads 25 records: 5 %, right-aligned in three places.
    EXPECT_TRUE(script.percentTexts.contains(QStringLiteral("  5% Completed")))
        << script.percentTexts.join('|').toStdString();
    EXPECT_EQ(script.percentTexts.back(), QStringLiteral("100% Completed"));
}

TEST_F(ReportRunTest, CancelDuringGenerationPreviewsAndPrintsNothing)
{
    addMany(1000);
    // Slower than the 2 ms set in SetUp. The Cancel click is queued after the bar moves, so the
    // run needs time between ticks to receive it before all 1000 records are read.
    app.durations.reportTickMs = 20;
    desktop.printToPdf = dir.filePath(QStringLiteral("never.pdf"));
    RunScript script(app);
    // The print step stays behind the cancel step. Should a preview open after all, it would be
    // printed to never.pdf and the checks below would notice.
    script.printAllPages().cancelAfter(25).printFromPreview();

    const ReportRunResult result = runReport(app, titleRun());

    EXPECT_EQ(result.end, RunEnd::Cancelled);
    // Only an upper bound can be given, as the run may read more records between the bar reaching
    // the mark and the click arriving.
    EXPECT_LT(result.recordsPrinted, 1000);
    EXPECT_EQ(script.previewsShown, 0);
    EXPECT_EQ(desktop.printDialogs, 0);
    EXPECT_FALSE(QFile::exists(desktop.printToPdf));
    EXPECT_EQ(app.print.globalResponse, 2);
    EXPECT_EQ(app.print.catalogUsed, 0);
}

TEST_F(ReportRunTest, CancelInTheRangeDialogGeneratesNothingAndReleasesTheFile)
{
    add({ QStringLiteral("Solo") });
    RunScript script(app);
    script.cancelRange().exitPreview();

    const ReportRunResult result = runReport(app, titleRun());

    EXPECT_EQ(result.end, RunEnd::RangeCancelled);
    EXPECT_EQ(result.recordsPrinted, 0);
    EXPECT_EQ(result.pages, 0);
    EXPECT_EQ(script.previewsShown, 0);
    EXPECT_EQ(app.print.globalResponse, 2);
    EXPECT_EQ(app.print.catalogUsed, 0);
    EXPECT_FALSE(app.catalog.isOpen());
}

TEST_F(ReportRunTest, PrintInThePreviewPrintsTheChosenRange)
{
    addMany(100); // 30 bands of 300 on a body of 9000: four pages
    struct Case {
        bool all;
        int from, to;
        int pages;
    };
    // A hundred records at 30 a page fill three pages and part of a fourth. The full run prints 4
    // pages and is kept as -1 to -1; the range 2 to 3 includes both ends and prints 2.
    for (const Case& c : { Case { true, -1, -1, 4 }, Case { false, 2, 3, 2 } }) {
        // Each case prints to a file of its own, so the page count cannot come from the previous
        // case's output.
        desktop.printToPdf = dir.filePath(QStringLiteral("range-%1-%2.pdf").arg(c.from).arg(c.to));
        RunScript script(app);
        if (c.all)
            script.printAllPages().printFromPreview();
        else
            script.printRange(c.from, c.to).printFromPreview();

        const ReportRunResult result = runReport(app, titleRun());

        EXPECT_EQ(result.end, RunEnd::Completed);
        EXPECT_TRUE(result.printRequested);
        EXPECT_EQ(script.pages.size(), 4u) << "the preview always shows every page";
        EXPECT_EQ(app.print.printPropFrom, c.from);
        EXPECT_EQ(app.print.printPropTo, c.to);
        EXPECT_EQ(pdfPageCount(desktop.printToPdf), c.pages) << c.from << ".." << c.to;
    }
}

TEST_F(ReportRunTest, AReportStartedWhileTheFileIsInUseLeavesItOpen)
{
    add({ QStringLiteral("Solo") });
    // Stands for another user of the catalogue. The run has to give back only its own use, leaving
    // the count at 1, above the 0 at which the file is closed.
    app.print.catalogUsed = 1;
    RunScript script(app);
    script.printAllPages().exitPreview();

    runReport(app, titleRun());

    EXPECT_EQ(app.print.catalogUsed, 1);
    EXPECT_TRUE(app.catalog.isOpen());
}

TEST_F(ReportRunTest, AViewThatWillNotOpenIsReportedAndPrintsNothing)
{
    add({ QStringLiteral("Solo") });
    ReportRun run = titleRun();
    run.filter.push_back({ 9999, Condition::Op::Equal, 0 }); // no such field: the view refuses it
    RunScript script(app);
    script.printAllPages().exitPreview();

    const ReportRunResult result = runReport(app, run);

    // Must stop the test when there is no message, because front() on an empty container is
    // undefined.
    ASSERT_FALSE(desktop.messages.empty());
    EXPECT_EQ(desktop.messages.front().caption, QStringLiteral("View Open Error"));
    // A view that cannot be opened ends like one with no records; the message is what tells the
    // two apart.
    EXPECT_EQ(result.end, RunEnd::Empty);
    EXPECT_EQ(app.print.catalogUsed, 0);
}

} // namespace
} // namespace panelry::test
