// SPDX-License-Identifier: GPL-3.0-or-later
// Printing page images: the page range, and what lands in the PDF (checked
// with poppler's pdfinfo and pdftotext).
#include "report/report.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace panelry;

namespace {

// One band per page: a body of 1000 holds one band 900 high.
ReportDef onePerPage()
{
    ReportDef def;
    // The body's corner is at 1000 mils from the left and 1000 from the top. After one 900 high
    // band only 100 are left, so the next band has to start a new page.
    def.body = { 1000, 1000, 6000, 1000 };
    def.hasFooter = true;
    def.footer
        = { 1000, 10005, 6000, 167, { reportPageNumber({ 5552, 10, 375, 208 }, "s5", arial(9), ReportAlign::Right) } };
    // The field starts at 0, 0 of its band, so on paper it stands exactly at the body's corner.
    // The placement test below relies on that.
    def.details.push_back({ 0, 0, 0, 900, { reportField({ 0, 0, 5000, 208 }, "Title", "s45", arial(9, true)) } });
    return def;
}

QString markerOf(int page)
{
    // The number stands between letters, so a search for page 1 cannot also hit page 10, and the
    // marker has no space, so pdftotext reports it as one word with one box.
    return QStringLiteral("Marker%1page").arg(page);
}

void fill(Report& report, int pages)
{
    // The ASSERT macros need a function that returns void. When one fails it leaves only this
    // helper, and the calling test goes on.
    ASSERT_TRUE(report.open().ok());
    for (int p = 1; p <= pages; ++p)
        ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText(markerOf(p)) } }).ok());
    // Earlier pages end when the next band no longer fits. The last one has no band after it, so
    // it is ended here before the pages are counted.
    ASSERT_TRUE(report.endPage().ok());
    ASSERT_EQ(report.pageCount(), pages);
}

QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    // A program that cannot start, runs longer than 30 seconds or exits with an error gives an
    // empty string, which callers then see as text without a match.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", { pdf }));
    // -1 stands for output without a page count, so a failed pdfinfo can never equal an expected
    // number of pages.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable("pdfinfo").isEmpty()
        && !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

} // namespace

TEST(PageRange, ResolvesTheRequestedRangeAgainstThePageCount)
{
    struct Case {
        int from, to, count, first, last;
    };
    const Case cases[] = {
        { -1, -1, 5, 1, 5 }, // all pages
        { 0, 0, 5, 1, 5 }, // "Range" left at its initial values: both ends open
        { 2, 3, 5, 2, 3 },
        { 0, 3, 5, 1, 3 }, // open start
        { 2, 0, 5, 2, 5 }, // open end
        { 3, 2, 5, 2, 3 }, // written the other way round
        { 4, 9, 5, 4, 5 }, // cut at the last page
        { 5, 5, 5, 5, 5 },
        { 1, 1, 1, 1, 1 },
    };
    for (const Case& c : cases) {
        const PageRange r = PageRange::resolve(c.from, c.to, c.count);
        EXPECT_EQ(r.first, c.first) << c.from << ".." << c.to << " of " << c.count;
        EXPECT_EQ(r.last, c.last) << c.from << ".." << c.to << " of " << c.count;
        // Every case in the table overlaps the report, so even the swapped 3..2 must come out as a
        // range with pages in it.
        EXPECT_FALSE(r.empty());
    }
    // A range wholly past the end is not pulled back to the last page: 4..9 of 5 is cut to 4..5,
    // but 7..9 of 5 is empty.
    EXPECT_TRUE(PageRange::resolve(7, 9, 5).empty());
    EXPECT_TRUE(PageRange::resolve(-1, -1, 0).empty());
    // An empty range must count 0, not the negative number that plain subtraction could give, such
    // as 5 - 7 + 1 = -1.
    EXPECT_EQ(PageRange::resolve(7, 9, 5).count(), 0);
}

TEST(ReportPrint, RangeTwoToThreePrintsTwoPagesToPdf)
{
    if (!havePoppler())
        GTEST_SKIP() << "pdfinfo/pdftotext not installed";
    QTemporaryDir dir;
    test::ScriptedDesktop desktop;
    desktop.printToPdf = dir.filePath("range.pdf");
    Report report(onePerPage());
    fill(report, 4);
    // The range and the wish to print are set before close(), because close() is the call that
    // prints and returns the outcome.
    report.setPrintRange(2, 3);
    report.setPrintOnClose(true);
    const PrintOutcome outcome = report.close(desktop);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.describe().toStdString();
    EXPECT_EQ(desktop.printDialogs, 1);
    EXPECT_EQ(outcome.pagesPrinted, 2);
    EXPECT_EQ(outcome.pdfPath, desktop.printToPdf);
    EXPECT_TRUE(desktop.messages.empty()); // a chosen PDF file needs no message

    EXPECT_EQ(pdfPages(desktop.printToPdf), 2);
    const QString info = run("pdfinfo", { desktop.printToPdf });
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+612 x 792 pts"))) << info.toStdString();
    // The final "-" sends the text to standard output, which is the only place run() reads from.
    const QString text = run("pdftotext", { "-layout", desktop.printToPdf, "-" });
    EXPECT_FALSE(text.contains(markerOf(1)));
    EXPECT_TRUE(text.contains(markerOf(2)));
    EXPECT_TRUE(text.contains(markerOf(3)));
    EXPECT_FALSE(text.contains(markerOf(4)));
    // Pages are split by form feeds; page 3's marker is on the second printed page.
    const QStringList pages = text.split('\f');
    // pdftotext ends each page with a form feed, so two pages may split into three pieces, the
    // last one empty. The check therefore asks for at least two.
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(markerOf(3)));
    // The page files are gone once the report is closed.
    EXPECT_TRUE(report.pageFiles().isEmpty());
}

TEST(ReportPrint, TextLandsWhereItStandsAndAtItsPointSize)
{
    if (!havePoppler())
        GTEST_SKIP() << "pdfinfo/pdftotext not installed";
    QTemporaryDir dir;
    test::ScriptedDesktop desktop;
    desktop.printToPdf = dir.filePath("place.pdf");
    Report report(onePerPage());
    fill(report, 1);
    // The pages are printed while the report is still open, since its page files are gone after
    // close(). -1, -1 asks for all of them.
    const PrintOutcome outcome = printPages(report.pageFiles(), -1, -1, desktop);
    ASSERT_TRUE(outcome.status.ok());
    // -bbox gives every word's box in points (1/72 inch) from the top-left.
    const QString html = run("pdftotext", { "-bbox", desktop.printToPdf, "-" });
    // The marker right after the closing bracket picks the one word wanted. The captures are xMin,
    // yMin and yMax; xMax is matched but not kept.
    const QRegularExpressionMatch m
        = QRegularExpression("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">" + markerOf(1))
              .match(html);
    ASSERT_TRUE(m.hasMatch()) << html.toStdString();
    const double x = m.captured(1).toDouble(), yMin = m.captured(2).toDouble(), yMax = m.captured(3).toDouble();
    // The field stands at the body's corner, (1000, 1000) mils = (72, 72) pt; a
    // 9 pt font is about 9 to 11 pt tall, not sized for the printer's dots.
    EXPECT_NEAR(x, 72.0, 2.0);
    EXPECT_NEAR(yMin, 72.0, 3.0);
    // The height is checked apart from the position, because text in the right place could still
    // have the wrong size: 9 dots at 1200 to the inch would be only about half a point tall.
    EXPECT_GT(yMax - yMin, 7.0);
    EXPECT_LT(yMax - yMin, 13.0);
}

TEST(ReportPrint, CancelledDialogPrintsNothing)
{
    test::ScriptedDesktop desktop; // no PDF file: the dialog is cancelled
    Report report(onePerPage());
    fill(report, 2);
    const PrintOutcome outcome = printPages(report.pageFiles(), -1, -1, desktop);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.pagesPrinted, 0);
    // The dialog did open once, so the zero pages come from cancelling it and not from a print
    // that never began.
    EXPECT_EQ(desktop.printDialogs, 1);
}

TEST(ReportPrint, RangeOutsideTheReportSaysSoAndPrintsNothing)
{
    QTemporaryDir dir;
    test::ScriptedDesktop desktop;
    desktop.printToPdf = dir.filePath("none.pdf");
    Report report(onePerPage());
    fill(report, 3);
    const PrintOutcome outcome = printPages(report.pageFiles(), 7, 9, desktop);
    EXPECT_TRUE(outcome.status.ok());
    EXPECT_EQ(outcome.pagesPrinted, 0);
    // The range is checked against the page count before any dialog opens, so the user is not
    // asked for a printer when there is nothing to print.
    EXPECT_EQ(desktop.printDialogs, 0);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages[0].text.contains("3 page"));
    EXPECT_FALSE(QFile::exists(desktop.printToPdf));
}

namespace {

// A print dialog that accepts without choosing anything: what the desktop
// hands back when no printer is installed.
class NoPrinterDesktop : public test::ScriptedDesktop {
public:
    bool choosePrinter(QPrinter&, int, QWidget*) override
    {
        // The printer is left as it was passed in, yet the answer is "accepted". The count is kept
        // up as in the base class's other dialogs.
        ++printDialogs;
        return true;
    }
};

} // namespace

TEST(ReportPrint, WithoutAPrinterThePagesGoToANamedPdfWithoutOverwriting)
{
    // With a real printer present, accepting an untouched QPrinter would not lead to the PDF
    // fallback that is tested here.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The fallback PDF is written under the home folder, so HOME points to a temporary one while
    // printing.
    qputenv("HOME", home.path().toLocal8Bit());
    NoPrinterDesktop desktop;
    Report report(onePerPage());
    fill(report, 2);
    const PrintOutcome first = printPages(report.pageFiles(), 0, 0, desktop);
    const PrintOutcome second = printPages(report.pageFiles(), 2, 2, desktop);
    // HOME is put back before the first ASSERT, which could otherwise leave the test with the
    // variable still changed for the tests after it.
    qputenv("HOME", oldHome);

    ASSERT_TRUE(first.status.ok());
    EXPECT_EQ(first.pagesPrinted, 2);
    ASSERT_FALSE(first.pdfPath.isEmpty());
    EXPECT_TRUE(first.pdfPath.startsWith(home.path()));
    EXPECT_TRUE(QFile::exists(first.pdfPath));
    EXPECT_EQ(second.pagesPrinted, 1);
    // The second print must choose another name, so the first PDF still has its two pages when it
    // is counted below.
    EXPECT_NE(second.pdfPath, first.pdfPath);
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_TRUE(desktop.messages[0].text.contains(QDir::toNativeSeparators(first.pdfPath)));
    if (havePoppler()) {
        EXPECT_EQ(pdfPages(first.pdfPath), 2);
        EXPECT_EQ(pdfPages(second.pdfPath), 1);
    }
}

TEST(ReportReplay, ScalesThePageIntoAnyTarget)
{
    ReportDef def;
    // The body covers a whole Letter page, 8500 by 11000 mils, and the box starts at half its
    // width and ends at half its height.
    def.body = { 0, 0, 8500, 11000 };
    def.details.push_back({ 0, 0, 0, 11000, { reportBox({ 4250, 0, 4250, 5500 }, Qt::black, QColor()) } });
    Report report(def);
    ASSERT_TRUE(report.open().ok());
    ASSERT_TRUE(report.printBand(0, ReportValues {}).ok());
    ASSERT_TRUE(report.endPage().ok());
    // The box fills the page's top-right quarter at any size.
    for (const QSize size : { QSize(85, 110), QSize(850, 1100) }) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ASSERT_TRUE(replayPage(painter, report.pageFiles()[0], QRectF(QPointF(0, 0), size)).ok());
        painter.end();
        // At 85 x 110 this samples pixel (63, 27), well inside a box that spans x from 42.5 to 85
        // and y from 0 to 55. The next two samples lie to the left of it and below it.
        EXPECT_EQ(QColor(image.pixel(size.width() * 3 / 4, size.height() / 4)), QColor(Qt::black)) << size.width();
        EXPECT_EQ(QColor(image.pixel(size.width() / 4, size.height() / 4)), QColor(Qt::white)) << size.width();
        EXPECT_EQ(QColor(image.pixel(size.width() * 3 / 4, size.height() * 3 / 4)), QColor(Qt::white)) << size.width();
    }
}
