// SPDX-License-Identifier: GPL-3.0-or-later
// The report engine. Open a Report on a definition, print detail bands with
// their values, end the last page and close it; the finished pages are page
// image files, one per page, in a folder that the Report owns.
//
// Pagination: bands fill the body top to bottom; a band narrower than the body
// is placed to the right of the previous one while another whole band fits in
// the body's width (labels), else a new row starts below the tallest band of the
// row. A band that does not fit in the rest of the body starts a new page, which
// gets the page header and footer again. A band that holds a growing text block
// and is taller than a whole body starts where it is and is split between
// lines of its text, continuing at the top of the next page's body; no line is
// lost. Controls below a growing block move down by as much as the block grew,
// so nothing is printed over anything else.
#pragma once

#include "report/reportdef.h"
#include "report/reportpage.h"
#include "report/reportprint.h"
#include "values/status.h"

#include <QStringList>
#include <memory>

namespace panelry {

struct ReportOptions {
    PictureFormatter format = displayPictureFormat;
    // Where the page files go; empty = a new temporary folder, removed with the
    // Report. A given folder is left in place, and so are its files.
    QString folder;
};

class ReportLayout;

class Report {
public:
    explicit Report(ReportDef def, ReportOptions options = {});
    ~Report(); // removes the page files unless the folder was given
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Makes the folder for the page files. Fails with 90 when it cannot.
    [[nodiscard]] Status open();
    bool isOpen() const { return m_open; }

    // Values shown by Field controls of the page header and footer, on the pages
    // begun after the call (before or after open()).
    void setPageValues(const ReportValues& values);

    // Prints detail band `band` (index into ReportDef::details) with its values.
    // Every number among the values is added to the totals, so a Total control
    // printed later shows the sum over the bands printed before it. Writing a
    // finished page can fail (90).
    [[nodiscard]] Status printBand(int band, const ReportValueSource& values);
    [[nodiscard]] Status printBand(int band, const ReportValues& values);

    // Ends the page in progress and writes it; nothing happens when no band has
    // been printed since the last page ended.
    [[nodiscard]] Status endPage();

    // The page files written so far, in page order (what PrintPreviewQueue holds).
    const QStringList& pageFiles() const { return m_files; }
    int pageCount() const { return int(m_files.size()); }
    qint64 total(const QString& name) const;

    // First and last page to print when closed; -1, -1 = all (see PageRange).
    void setPrintRange(int from, int to);
    // Asks for the pages to be printed when the report is closed.
    void setPrintOnClose(bool print) { m_printOnClose = print; }

    // Prints the pages if asked to, then removes the page files (unless the
    // folder was given) and empties pageFiles(). Without printing, the outcome
    // is empty and ok.
    PrintOutcome close(DesktopServices& desktop, const PageProgress& progress = {});

    const ReportDef& definition() const { return m_def; }

private:
    Status writeFinishedPages();

    ReportDef m_def;
    ReportOptions m_options;
    std::unique_ptr<ReportLayout> m_layout;
    ReportValues m_pageValues;
    QStringList m_files;
    QString m_folder;
    bool m_ownsFolder = false;
    bool m_open = false;
    bool m_printOnClose = false;
    int m_printFrom = -1, m_printTo = -1;
};

} // namespace panelry
