// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report.h"

#include "report/reportlayout.h"

#include <QDir>
#include <QTemporaryDir>

namespace panelry {

namespace {

// Turns a report definition and the values of its bands into page image files, and prints those
// files on request. The order is open(), printBand() for each band, endPage(), close(): the
// ReportLayout made by open() does the pagination, and each printBand() or endPage() saves the
// pages it has finished. close() does not write a page still in progress, so endPage() must come
// first.
Status notOpen()
{
    return Status::fileSystem(0, QStringLiteral("The report is not open"));
}

} // namespace

Report::Report(ReportDef def, ReportOptions options)
    : m_def(std::move(def))
    , m_options(std::move(options))
{
}

Report::~Report()
{
    // Covers a report dropped without close(), which clears the folder name after removing the
    // folder.
    if (m_ownsFolder && !m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

Status Report::open()
{
    if (m_open)
        return Status::success();
    if (m_options.folder.isEmpty()) {
        QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("panelry-report-XXXXXX")));
        if (!dir.isValid())
            return Status::fileSystem(0, QStringLiteral("No folder for the report's pages: %1").arg(dir.errorString()));
        dir.setAutoRemove(false); // removed by ~Report or close()
        m_folder = dir.path();
        m_ownsFolder = true;
    } else {
        if (!QDir().mkpath(m_options.folder))
            return Status::fileSystem(0, QStringLiteral("Cannot make the folder %1").arg(m_options.folder));
        m_folder = m_options.folder;
        m_ownsFolder = false;
    }
    m_layout = std::make_unique<ReportLayout>(m_def, m_options.format);
    // Hands over values that were set before there was a layout.
    m_layout->setPageValues(m_pageValues);
    m_files.clear();
    m_open = true;
    return Status::success();
}

void Report::setPageValues(const ReportValues& values)
{
    m_pageValues = values;
    if (m_layout)
        m_layout->setPageValues(values);
}

Status Report::printBand(int band, const ReportValueSource& values)
{
    if (!m_open)
        return notOpen();
    if (!m_layout->place(band, values))
        return Status::fileSystem(0, QStringLiteral("The report has no band %1").arg(band));
    return writeFinishedPages();
}

Status Report::writeFinishedPages()
{
    for (const PageImage& page : m_layout->takeFinished()) {
        // Page 7 becomes "page00007.pnlpage"; the zeros make the names sort in page order.
        const QString name = QStringLiteral("page%1.pnlpage").arg(page.number, 5, 10, QLatin1Char('0'));
        const QString path = QDir(m_folder).filePath(name);
        if (Status status = page.save(path); !status)
            return status;
        m_files << path;
    }
    return Status::success();
}

Status Report::printBand(int band, const ReportValues& values)
{
    // The lambda holds `values` by reference, which is enough because it is used only during this
    // call.
    return printBand(band, [&values](const QString& name) { return values.value(name); });
}

Status Report::endPage()
{
    if (!m_open)
        return notOpen();
    m_layout->finishPage();
    return writeFinishedPages();
}

qint64 Report::total(const QString& name) const
{
    // The sums live in the layout, so they read 0 before open() and after close().
    return m_layout ? m_layout->total(name) : 0;
}

void Report::setPrintRange(int from, int to)
{
    m_printFrom = from;
    m_printTo = to;
}

PrintOutcome Report::close(DesktopServices& desktop, const PageProgress& progress)
{
    PrintOutcome outcome;
    if (!m_open)
        return outcome;
    // Must come before the folder is removed, since printing works from the files.
    if (m_printOnClose && !m_files.isEmpty())
        outcome = printPages(m_files, m_printFrom, m_printTo, desktop, progress);
    if (m_ownsFolder)
        QDir(m_folder).removeRecursively();
    m_files.clear();
    m_layout.reset();
    m_folder.clear();
    m_open = false;
    m_printOnClose = false;
    return outcome;
}

} // namespace panelry
