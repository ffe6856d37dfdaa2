// SPDX-License-Identifier: GPL-3.0-or-later
// Sending page images to a printer (or a PDF file) through the desktop's print
// dialog, within a first-to-last page range.
#pragma once

#include "desktop/desktop.h"
#include "values/status.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace panelry {

// The pages actually printed for a requested range of a report of `pageCount`
// pages (1-based, inclusive). -1 to -1 means all pages. 0 as either end means
// that end was left open (the first or the last page), so 0 to 0 is all pages.
// A first page above the last is read as the same range written the other way
// round. The range is then cut to the pages that exist; `empty()` when none do.
struct PageRange {
    int first = 1, last = 0;
    bool empty() const { return last < first; }
    int count() const { return empty() ? 0 : last - first + 1; }
    static PageRange resolve(int from, int to, int pageCount);
};

struct PrintOutcome {
    Status status; // what failed, when something did
    bool cancelled = false; // the user cancelled the print dialog
    int pagesPrinted = 0;
    QString pdfPath; // set when the pages went to a PDF file
};

// Prints the pages of `pageFiles` (in page order) that fall in from..to. The
// desktop's print dialog picks the printer; the range is preset there and what
// the dialog hands back is used. When no printer is installed, the pages go to
// a PDF file in the user's documents folder and a message names it. A range
// that holds no page of the report prints nothing and says so.
// Told before each page how many are done, of how many; false stops the
// printing (a PDF file is then not written at all; a printer's job is aborted)
// and the outcome says cancelled.
using PageProgress = std::function<bool(int done, int total)>;

PrintOutcome printPages(
    const QStringList& pageFiles, int from, int to, DesktopServices& desktop, const PageProgress& progress = {});

// Writes the pages of `pageFiles` that fall in from..to (as printPages reads the
// range) to the PDF file `pdfPath`, replacing it.
PrintOutcome savePagesAsPdf(
    const QStringList& pageFiles, int from, int to, const QString& pdfPath, const PageProgress& progress = {});

// A PDF file in the user's documents folder that does not exist yet, so that an
// earlier report is never written over.
QString freshPdfPath();
// `path`, ending in ".pdf".
QString withPdfSuffix(const QString& path);

} // namespace panelry
