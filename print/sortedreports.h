// SPDX-License-Identifier: GPL-3.0-or-later
// The fifteen sorted list reports: one engine, fifteen definitions. Each prints
// the live entries of the catalogue in the order of one key, one detail band per
// entry, under headings made from the field captions in force when it runs.
#pragma once

#include "catalog/app.h"
#include "print/reportrun.h"

#include <span>

namespace panelry {

enum class SortedReportId {
    TitleList,
    JustTitle,
    JustArtist,
    JustCategory,
    JustRating,
    JustDate,
    JustMedia,
    JustLabel,
    JustLocation,
    JustLendDate,
    JustCustom1,
    JustCustom2,
    JustValue,
    Title,
    TitleReview,
};

// What tells one sorted report from another, apart from its layout.
struct SortedReportInfo {
    SortedReportId id;
    QString procedure; // "JustCategoryReport"
    int key; // ck:: key the entries come out in
    int requiredField; // cf:: field that must not be blank (or zero); -1 = none
    int sortSlot; // the caption named in the title
};

std::span<const SortedReportInfo> sortedReports();
const SortedReportInfo& sortedReport(SortedReportId id);

// The layout of `id` with the headings taken from `captions`.
ReportDef sortedReportLayout(SortedReportId id, const Captions& captions);
// The whole run of `id`: layout, key, filter and what is printed per entry.
ReportRun sortedReportRun(SortedReportId id, const Captions& captions);
ReportRunResult runSortedReport(App& app, SortedReportId id);

// As the main window's Reports menu calls them.
void PrintTitleList(App& app);
void JustTitleReport(App& app);
void JustArtistReport(App& app);
void JustCategoryReport(App& app);
void JustRatingReport(App& app);
void JustDateReport(App& app);
void JustMediaReport(App& app);
void JustLabelReport(App& app);
void JustLocationReport(App& app);
void JustLendDateReport(App& app);
void JustCustom1Report(App& app);
void JustCustom2Report(App& app);
void JustValueReport(App& app);
void TitleReport(App& app);
void TitleReviewReport(App& app);

} // namespace panelry
