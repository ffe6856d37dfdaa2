// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reportprint.h"

#include "report/reportpage.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <algorithm>

namespace panelry {

PageRange PageRange::resolve(int from, int to, int pageCount)
{
    if (pageCount <= 0)
        return { 1, 0 };
    if (from < 0 && to < 0)
        return { 1, pageCount };
    int first = from <= 0 ? 1 : from;
    int last = to <= 0 ? pageCount : to;
    if (first > last)
        std::swap(first, last);
    return { first, std::min(last, pageCount) };
}

namespace {

QPageLayout layoutFor(const PageImage& page)
{
    const bool landscape = page.width > page.height;
    const QSizeF portrait(std::min(page.width, page.height) / 1000.0, std::max(page.width, page.height) / 1000.0);
    return QPageLayout(QPageSize(portrait, QPageSize::Inch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

// Without any printer Qt starts a QPrinter as PDF output with no file name;
// a native printer without a name is the same situation.
bool noPrinterBehind(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName().isEmpty();
    return printer.printerName().isEmpty();
}

// Replays the pages of `range` onto `printer`, whose page layout is set here.
void writePages(QPrinter& printer, const QStringList& pageFiles, PageRange range, const PageImage& first,
    PrintOutcome& outcome)
{
    // Choosing PDF output may have reset the paper; the pages are what they are.
    printer.setPageLayout(layoutFor(first));
    printer.setFullPage(true);

    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.status = Status::fileSystem(0, QStringLiteral("The printer could not be started"));
        return;
    }
    const qreal dotsPerMil = printer.resolution() / 1000.0;
    for (int p = range.first; p <= range.last; ++p) {
        PageImage page;
        if (outcome.status = PageImage::load(pageFiles[p - 1], page); !outcome.status)
            break;
        if (p > range.first)
            printer.newPage();
        replayPage(painter, page, QRectF(0, 0, page.width * dotsPerMil, page.height * dotsPerMil));
        ++outcome.pagesPrinted;
    }
    if (!painter.end() && outcome.status.ok())
        outcome.status = Status::fileSystem(0, QStringLiteral("The pages could not be finished"));
}

} // namespace

QString freshPdfPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    const QDir dir(folder);
    QString path = dir.filePath(QStringLiteral("Panelry report.pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("Panelry report (%1).pdf").arg(n));
    return path;
}

QString withPdfSuffix(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
        ? path
        : path + QStringLiteral(".pdf");
}

PrintOutcome savePagesAsPdf(const QStringList& pageFiles, int from, int to, const QString& pdfPath)
{
    PrintOutcome outcome;
    const PageRange range = PageRange::resolve(from, to, int(pageFiles.size()));
    if (range.empty())
        return outcome;
    PageImage first;
    if (outcome.status = PageImage::load(pageFiles.first(), first); !outcome.status)
        return outcome;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Panelry report"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    outcome.pdfPath = pdfPath;
    writePages(printer, pageFiles, range, first, outcome);
    return outcome;
}

PrintOutcome printPages(const QStringList& pageFiles, int from, int to, DesktopServices& desktop)
{
    PrintOutcome outcome;
    const int pageCount = int(pageFiles.size());
    PageRange range = PageRange::resolve(from, to, pageCount);
    if (range.empty()) {
        if (pageCount > 0)
            desktop.message({ QStringLiteral("Nothing was printed: the report has %1 page(s), and the range chosen "
                                             "starts at page %2.\nChoose a range within the report and print again.")
                                  .arg(pageCount)
                                  .arg(range.first),
                QStringLiteral("Print"), MessageIcon::Information, button::Ok, button::Ok });
        return outcome;
    }

    PageImage first;
    if (outcome.status = PageImage::load(pageFiles.first(), first); !outcome.status)
        return outcome;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Panelry report"));
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(first));
    if (range.count() == pageCount) {
        printer.setPrintRange(QPrinter::AllPages);
    } else {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(range.first, range.last);
    }
    if (!desktop.choosePrinter(printer, pageCount, desktop.parentWindow())) {
        outcome.cancelled = true;
        return outcome;
    }
    // The dialog may have changed the range; what it hands back is the user's last word.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        range = PageRange::resolve(printer.fromPage(), printer.toPage(), pageCount);
    else if (printer.printRange() == QPrinter::AllPages)
        range = PageRange::resolve(-1, -1, pageCount);
    const bool fallback = noPrinterBehind(printer);
    if (fallback) {
        outcome.pdfPath = freshPdfPath();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outcome.pdfPath);
    } else if (printer.outputFormat() == QPrinter::PdfFormat) { // the user chose a PDF file
        outcome.pdfPath = printer.outputFileName();
    }
    writePages(printer, pageFiles, range, first, outcome);
    if (!outcome.status)
        return outcome;

    if (fallback && outcome.pagesPrinted > 0)
        desktop.message({ QStringLiteral("No printer is installed, so the report was saved as the PDF file\n%1")
                              .arg(QDir::toNativeSeparators(outcome.pdfPath)),
            QStringLiteral("Print"), MessageIcon::Information, button::Ok, button::Ok });
    return outcome;
}

} // namespace panelry
