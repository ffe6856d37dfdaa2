// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reportprint.h"

#include "files/outsidefilewrite.h"
#include "report/reportpage.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace panelry {

// Replays stored page files onto a printer or into a PDF file. printPages and savePagesAsPdf both
// settle the page range with PageRange::resolve and load the report's first page, whose size sets
// the paper for the whole job. PDF output goes through writePdfFile from either entry, while
// writePages serves a native printer. The PrintOutcome passed by reference carries status,
// cancellation and page count between the steps; after a cancelled or failed step the callers
// return without going on.
PageRange PageRange::resolve(int from, int to, int pageCount)
{
    // 1 to 0, with first past last, is the range without pages that the callers test for with
    // empty().
    if (pageCount <= 0)
        return { 1, 0 };
    if (from < 0 && to < 0)
        return { 1, pageCount };
    // Zero or less leaves that end open: with 10 pages, from 4 and to 0 give 4 to 10. Ends given
    // the wrong way round are swapped, so 7 and 3 give 3 to 7.
    int first = from <= 0 ? 1 : from;
    int last = to <= 0 ? pageCount : to;
    if (first > last)
        std::swap(first, last);
    // Only the end is cut to the page count. With 5 pages, 8 to 9 becomes 8 to 5, which is empty
    // and still tells printPages the page that was asked for.
    return { first, std::min(last, pageCount) };
}

namespace {

constexpr int PdfDotsPerInch = 1200; // as a high-resolution printer

QPageLayout layoutFor(const PageImage& page)
{
    const bool landscape = page.width > page.height;
    // QPageSize takes the portrait size and the orientation turns it: a page of 11000 x 8500 mils
    // becomes 8.5 x 11 inches, landscape. Margins are zero because page coordinates count from the
    // paper's edge.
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
// Whether to go on to the page after `done` of `range`; false marks the outcome cancelled.
bool goOn(const PageProgress& progress, int done, PageRange range, PrintOutcome& outcome)
{
    // Without a callback the job simply goes on. The pages already finished are passed, so the
    // first call gets 0 and a cancel there stops before any page is drawn.
    if (!progress || progress(done, range.count()))
        return true;
    outcome.cancelled = true;
    return false;
}

void writePages(QPrinter& printer, const QStringList& pageFiles, PageRange range, const PageImage& first,
    PrintOutcome& outcome, const PageProgress& progress)
{
    // Choosing PDF output may have reset the paper; the pages are what they are.
    printer.setPageLayout(layoutFor(first));
    printer.setFullPage(true);

    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.status = Status::fileSystem(0, QStringLiteral("The printer could not be started"));
        return;
    }
    // Resolution is in dots per inch and an inch has 1000 mils: at 600 dpi a mil is 0.6 dots and a
    // page 8500 mils wide covers 5100.
    const qreal dotsPerMil = printer.resolution() / 1000.0;
    for (int p = range.first; p <= range.last; ++p) {
        if (!goOn(progress, p - range.first, range, outcome))
            break;
        PageImage page;
        // The page is loaded before newPage(), so an unreadable file ends the job without adding a
        // blank sheet.
        if (outcome.status = PageImage::load(pageFiles[p - 1], page); !outcome.status)
            break;
        if (p > range.first)
            printer.newPage();
        replayPage(painter, page, QRectF(0, 0, page.width * dotsPerMil, page.height * dotsPerMil));
        ++outcome.pagesPrinted;
    }
    if (outcome.cancelled) {
        printer.abort(); // the pages given so far never reach the paper
        painter.end();
        return;
    }
    // end() stands first so that it runs after a failed load as well; the second test then keeps
    // the load error from being replaced.
    if (!painter.end() && outcome.status.ok())
        outcome.status = Status::fileSystem(0, QStringLiteral("The pages could not be finished"));
}

// The PDF writer's output, appended to the file being built; the first failed
// write is kept with the system's reason, which the writer itself drops.
class ReplacementDevice : public QIODevice {
public:
    explicit ReplacementDevice(FileReplacement& file)
        : m_file(file)
    {
    }
    bool isSequential() const override { return true; }
    const Status& status() const { return m_status; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // After a failure each further write is refused, so m_status keeps the first reason.
        if (!m_status.ok())
            return -1;
        m_status = m_file.write(QByteArrayView(data, qsizetype(size)));
        return m_status.ok() ? size : -1;
    }

private:
    FileReplacement& m_file;
    Status m_status;
};

// A PDF file is complete only when its last line is the end-of-file marker.
Status completePdf(int fd)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return Status::fromErrno(errno);
    char tail[16] = {};
    // The last 16 bytes are enough for the marker and a line end; a shorter file is read from its
    // start. For 5000 bytes reading begins at 4984.
    const off_t from = std::max<off_t>(0, info.st_size - off_t(sizeof tail));
    const ssize_t n = ::pread(fd, tail, sizeof tail, from);
    if (n <= 0 || !QByteArray(tail, int(n)).contains("%%EOF"))
        return Status::fileSystem(EIO, QStringLiteral("the PDF file came out incomplete"));
    return Status::success();
}

// Replays the pages of `range` into a PDF file built beside `pdfPath` and put
// in its place only when complete.
void writePdfFile(const QStringList& pageFiles, PageRange range, const PageImage& first, const QString& pdfPath,
    PrintOutcome& outcome, const PageProgress& progress)
{
    outcome.pdfPath = pdfPath;
    FileReplacement file(pdfPath);
    if (outcome.status = file.begin(); !outcome.status)
        return;
    ReplacementDevice device(file);
    device.open(QIODevice::WriteOnly);
    int printed = 0;
    {
        // The writer lives in a block of its own so that it has let go of the device before the
        // device's status is read and the file is committed.
        QPdfWriter writer(&device);
        writer.setTitle(QStringLiteral("Panelry report"));
        writer.setCreator(QStringLiteral("Panelry"));
        writer.setResolution(PdfDotsPerInch);
        writer.setPageLayout(layoutFor(first));
        QPainter painter;
        if (!painter.begin(&writer)) {
            outcome.status = device.status().ok()
                ? Status::fileSystem(EIO, QStringLiteral("the PDF file could not be begun"))
                : device.status();
            return;
        }
        const qreal dotsPerMil = PdfDotsPerInch / 1000.0;
        for (int p = range.first; p <= range.last && device.status().ok(); ++p) {
            if (!goOn(progress, printed, range, outcome))
                break;
            PageImage page;
            if (outcome.status = PageImage::load(pageFiles[p - 1], page); !outcome.status)
                break;
            if (p > range.first)
                writer.newPage();
            replayPage(painter, page, QRectF(0, 0, page.width * dotsPerMil, page.height * dotsPerMil));
            ++printed;
        }
        // Ending the painter writes the closing parts of the PDF, including the marker completePdf
        // looks for, so it has to come before the commit.
        painter.end();
    }
    if (outcome.cancelled) {
        outcome.pdfPath.clear();
        return; // the file being built is dropped: nothing is written there
    }
    // A page that failed to load keeps its own error; otherwise the device's status brings in
    // write failures, also those from the last bytes written by end().
    if (outcome.status.ok())
        outcome.status = device.status();
    if (outcome.status.ok())
        outcome.status = file.commit([&file](const QString&) { return completePdf(file.fd()); });
    outcome.pagesPrinted = outcome.status.ok() ? printed : 0;
}

void tellPdfFailed(DesktopServices& desktop, const PrintOutcome& outcome)
{
    desktop.message({ QStringLiteral("The report could not be saved as the PDF file\n%1\n%2 Nothing was written there.")
                          .arg(QDir::toNativeSeparators(outcome.pdfPath), writeFailureText(outcome.status)),
        QStringLiteral("Print"), MessageIcon::Warning, button::Ok, button::Ok });
}

} // namespace

QString freshPdfPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also succeeds for a folder that is already there, so the home folder is used only if
    // there is no documents folder and none can be made.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    const QDir dir(folder);
    QString path = dir.filePath(QStringLiteral("Panelry report.pdf"));
    // Numbering starts at 2: with "Panelry report.pdf" taken the next try is "Panelry report
    // (2).pdf", and so on until a name is free.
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

// Shows no message of its own: the outcome carries the result, and an empty range gives back the
// outcome as it was created.
PrintOutcome savePagesAsPdf(
    const QStringList& pageFiles, int from, int to, const QString& pdfPath, const PageProgress& progress)
{
    PrintOutcome outcome;
    const PageRange range = PageRange::resolve(from, to, int(pageFiles.size()));
    if (range.empty())
        return outcome;
    PageImage first;
    if (outcome.status = PageImage::load(pageFiles.first(), first); !outcome.status)
        return outcome;
    writePdfFile(pageFiles, range, first, pdfPath, outcome, progress);
    return outcome;
}

PrintOutcome printPages(
    const QStringList& pageFiles, int from, int to, DesktopServices& desktop, const PageProgress& progress)
{
    PrintOutcome outcome;
    const int pageCount = int(pageFiles.size());
    PageRange range = PageRange::resolve(from, to, pageCount);
    if (range.empty()) {
        // A report without pages returns silently; the message is for a range that begins past the
        // last page, whose start resolve has kept in first.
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
    // A PDF is never written by the printer itself, which opens the name as it
    // stands (a FIFO would block) and writes over it in place.
    if (fallback || printer.outputFormat() == QPrinter::PdfFormat) {
        // Without a printer no file name was chosen, so a free one is made up; otherwise the name
        // set on the printer is used.
        const QString pdfPath = fallback ? freshPdfPath() : printer.outputFileName();
        if (const QString link = replaceLinkQuestion(pdfPath); !link.isEmpty()
            && desktop.message(
                   { link, QStringLiteral("Print"), MessageIcon::Question, button::Yes | button::No, button::No })
                != button::Yes) {
            outcome.cancelled = true;
            return outcome;
        }
        writePdfFile(pageFiles, range, first, pdfPath, outcome, progress);
        if (outcome.cancelled)
            return outcome;
        if (!outcome.status) {
            tellPdfFailed(desktop, outcome);
            return outcome;
        }
    } else {
        writePages(printer, pageFiles, range, first, outcome, progress);
        if (outcome.cancelled)
            return outcome;
        if (!outcome.status) {
            desktop.message(
                { QStringLiteral("The report could not be printed: %1").arg(writeFailureText(outcome.status)),
                    QStringLiteral("Print"), MessageIcon::Warning, button::Ok, button::Ok });
            return outcome;
        }
    }

    // Only the fallback needs telling where the file went, because the user chose no name for it.
    if (fallback && outcome.pagesPrinted > 0)
        desktop.message({ QStringLiteral("No printer is installed, so the report was saved as the PDF file\n%1")
                              .arg(QDir::toNativeSeparators(outcome.pdfPath)),
            QStringLiteral("Print"), MessageIcon::Information, button::Ok, button::Ok });
    return outcome;
}

} // namespace panelry
