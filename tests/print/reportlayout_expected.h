// SPDX-License-Identifier: GPL-3.0-or-later
// The printed layout of every sorted list report and of the custom report, as
// the design gives it: each control's box in mils relative to its band, what it
// shows, its picture, font and alignment, and the lines and boxes. Typed from
// the layout description, not taken from the program's tables, so that a wrong
// number on either side shows as a difference.
#pragma once

#include "catalog/catalogrecord.h"

#include <QColor>
#include <QString>
#include <vector>

namespace panelry::test::layout {

// A size that follows the text and its font.
inline constexpr int Default = -1;

struct Rect {
    int x = 0, y = 0, w = Default, h = Default;
};

struct Font {
    int points = 9;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black; // every report font is Arial
};

enum class Align { Left, Center, Right };
enum class Shows { Text, Caption, Field, PageNumber, Total, Block };

struct TextItem {
    Rect at;
    Shows shows = Shows::Text;
    QString text; // Text: what it says
    int slot = 0; // Caption: which caption
    int field = -1; // Field, Total, Block: the cf:: field
    QString picture; // "s45", "N$9.2B", "D2"; empty: shown whole
    Font font;
    Align align = Align::Left;
    // Below a text block that grows: it may stand lower than declared, never higher.
    bool movesDownWithBlock = false;
    // The box given is too narrow for what it must show: the text is held whole,
    // ending at the box's right edge or further right within the band.
    bool heldWhole = false;
};

struct LineItem {
    int x = 0, y = 0, w = 0, h = 0;
};

struct BoxItem {
    Rect at;
    QColor fill; // invalid: not filled
};

// A band of a report; its controls stand relative to its top-left corner.
struct Band {
    QString name;
    int height = 0; // Grows: as high as its contents turn out
    std::vector<TextItem> texts;
    std::vector<LineItem> lines;
    std::vector<BoxItem> boxes;
};
inline constexpr int Grows = -1;

struct ReportLayout {
    QString procedure;
    int bodyX = 1000, bodyY = 2000;
    int bodyHeight = 8000;
    int bandWidth = 6000; // the body's width, and the page header's and footer's
    int headerX = 1000, headerY = 600;
    int footerX = 1000, footerY = 10005;
    Band header, footer;
    std::vector<Band> perEntry; // printed for every entry, in this order
    std::vector<Band> atEnd; // printed once after the last entry
};

inline TextItem text(Rect at, const QString& text, Font font, Align align = Align::Left)
{
    return { at, Shows::Text, text, 0, -1, {}, font, align, false, false };
}
inline TextItem caption(Rect at, int slot, Font font, Align align = Align::Left, const QString& picture = {})
{
    return { at, Shows::Caption, {}, slot, -1, picture, font, align, false, false };
}
inline TextItem field(Rect at, int field, const QString& picture, Font font, Align align = Align::Left)
{
    return { at, Shows::Field, {}, 0, field, picture, font, align, false, false };
}
inline TextItem pageNumber(Rect at, const QString& picture, Font font, Align align)
{
    return { at, Shows::PageNumber, {}, 0, -1, picture, font, align, false, false };
}
inline TextItem total(Rect at, int field, const QString& picture, Font font, Align align)
{
    return { at, Shows::Total, {}, 0, field, picture, font, align, false, false };
}
inline TextItem block(Rect at, int field, Font font)
{
    return { at, Shows::Block, {}, 0, field, {}, font, Align::Left, false, false };
}

inline const QColor DarkRed(128, 0, 0);
inline const QColor Navy(0, 0, 128);
inline const QColor LightYellow(255, 255, 128);

inline const Font TitleFont { 16, true, true, DarkRed };
inline const Font Heading { 9, true };
inline const Font Regular { 9 };
inline const Font Bold { 9, true };

// What every sorted report shares: the title and its sort caption, the footer
// with the page number, and the line that opens each detail band.
inline ReportLayout sortedReport(const QString& procedure, int headerHeight, Rect titleAt, Rect sortAt, int sortSlot,
    int detailHeight, const QString& sortPicture = {})
{
    ReportLayout r;
    r.procedure = procedure;
    r.header = { QStringLiteral("page header"), headerHeight,
        { text(titleAt, QStringLiteral("Panelry sorted by -"), TitleFont),
            caption(sortAt, sortSlot, TitleFont, Align::Left, sortPicture) },
        {}, {} };
    r.footer = { QStringLiteral("page footer"), 167,
        { text({ 5177, 21 }, QStringLiteral("Page #"), Font { 8 }),
            pageNumber({ 5552, 10, 375, 208 }, QStringLiteral("s5"), Font { 9 }, Align::Right) },
        {}, {} };
    r.perEntry.push_back({ QStringLiteral("detail"), detailHeight, {}, { { 10, 10, 5979, 0 } }, {} });
    return r;
}

inline Band& detail(ReportLayout& r)
{
    return r.perEntry.front();
}

// The ten two-line reports: the parts they share before their own numbers.
inline ReportLayout twoLineReport(const QString& procedure, Rect titleAt, Rect sortAt, int sortSlot,
    const QString& sortPicture = {}, int boxX = 21)
{
    ReportLayout r = sortedReport(procedure, 1406, titleAt, sortAt, sortSlot, 469, sortPicture);
    r.header.boxes.push_back({ { boxX, 813, 5979, 521 }, LightYellow });
    detail(r).texts = { field({ 63, 281, 3146, 208 }, cf::Title, QStringLiteral("s45"), Regular),
        field({ 3344, 281, 2688, 208 }, cf::Artist, QStringLiteral("s35"), Regular) };
    return r;
}

inline std::vector<ReportLayout> sortedReportLayouts()
{
    using namespace cf;
    const QString s30 = QStringLiteral("s30"), s35 = QStringLiteral("s35"), s50 = QStringLiteral("s50"),
                  s80 = QStringLiteral("s80"), amount = QStringLiteral("N$9.2B");
    std::vector<ReportLayout> all;

    { // title-list
        ReportLayout r = sortedReport(
            QStringLiteral("PrintTitleList"), 833, { 677, 125, 3604, 323 }, { 4344, 125, 1188, 323 }, 1, 302);
        r.header.boxes.push_back({ { 10, 521, 5979, 271 }, LightYellow });
        r.header.texts.push_back(caption({ 63, 563 }, 1, Font { 10 }));
        detail(r).texts.push_back(
            field({ 52, 63, 5865, 208 }, Title, QStringLiteral("s100"), Font { 10, true, true }));
        all.push_back(r);
    }
    { // one-line
        ReportLayout r = sortedReport(
            QStringLiteral("JustTitleReport"), 1063, { 656, 281, 3510, 406 }, { 4219, 302, 1167, 323 }, 1, 240);
        r.header.boxes.push_back({ { 21, 802, 5979, 260 }, LightYellow });
        r.header.texts.push_back(caption({ 52, 844 }, 1, Heading));
        r.header.texts.push_back(caption({ 3354, 844, 1073, 198 }, 3, Heading));
        detail(r).texts = { field({ 52, 52, 3271, 208 }, Title, QStringLiteral("s45"), Bold),
            field({ 3354, 52, 2688, 208 }, Artist, s35, Regular) };
        all.push_back(r);
    }
    {
        ReportLayout r = sortedReport(
            QStringLiteral("JustArtistReport"), 1063, { 479, 313, 3563, 406 }, { 4063, 333, 1219, 323 }, 3, 240);
        r.header.boxes.push_back({ { 10, 844, 5979, 260 }, LightYellow });
        r.header.texts.push_back(caption({ 52, 875, 875, 198 }, 3, Heading));
        r.header.texts.push_back(caption({ 2740, 875, 1042, 198 }, 1, Heading));
        detail(r).texts = { field({ 52, 52, 2688, 208 }, Artist, s35, Bold),
            field({ 2740, 52, 3167, 208 }, Title, QStringLiteral("s45"), Regular) };
        all.push_back(r);
    }
    { // two-line, the category report with its line 2 at x 52 and three headings
        ReportLayout r = twoLineReport(
            QStringLiteral("JustCategoryReport"), { 531, 323, 3542, 406 }, { 4094, 354, 1177, 323 }, 2);
        r.header.texts.push_back(caption({ 52, 875, 771, 208 }, 2, Heading));
        r.header.texts.push_back(caption({ 52, 1104, 802, 198 }, 1, Heading));
        r.header.texts.push_back(caption({ 3354, 1104, 792, 198 }, 3, Heading));
        detail(r).texts = { field({ 52, 73, 2333, 198 }, Category, s30, Bold),
            field({ 52, 281, 3271, 208 }, Title, QStringLiteral("s45"), Regular),
            field({ 3354, 281, 2688, 208 }, Artist, s35, Regular) };
        all.push_back(r);
    }
    // The other nine two-line reports, a row each: the sort caption's heading at
    // (63, 875) unless sized, caption 1 at (63, 1104) and caption 3 at (3344, 1104).
    struct Cell {
        Rect at;
        int field;
        const char* picture;
        Font font;
    };
    struct TwoLine {
        const char* procedure;
        Rect title, sort;
        int sortSlot;
        const char* sortPicture = "";
        Rect sortHeading { 63, 875 };
        Cell left, right;
        int topRightSlot = 2;
        Rect topRightHeading;
        int caption3X = 3344, boxX = 21;
    };
    const TwoLine rows[] = {
        { .procedure = "JustRatingReport", .title = { 490, 271, 3573, 406 }, .sort = { 4073, 292, 1188, 323 },
            .sortSlot = 6, .left = { { 63, 52, 2531, 198 }, Rating, "s30", Bold },
            .right = { { 3344, 52, 2573, 198 }, Category, "s80", Regular }, .topRightHeading = { 3344, 865, 938, 208 } },
        { .procedure = "JustDateReport", .title = { 177, 302, 3573, 406 }, .sort = { 3760, 313, 1948, 323 },
            .sortSlot = 10, .sortPicture = "s15", .sortHeading = { 63, 875, 1292, 198 },
            .left = { { 63, 52, 3115, 198 }, CopyDate, "s50", Bold },
            .right = { { 3344, 52, 2573, 198 }, Category, "s80", Regular }, .topRightHeading = { 3344, 865, 813, 208 } },
        { .procedure = "JustMediaReport", .title = { 510, 240, 3604, 406 }, .sort = { 4115, 260, 1208, 323 },
            .sortSlot = 5, .left = { { 63, 52, 3156, 198 }, Media, "s80", Bold },
            .right = { { 3344, 52, 2333, 198 }, Category, "s30", Regular }, .topRightHeading = { 3344, 865, 938, 208 } },
        { .procedure = "JustLabelReport", .title = { 667, 313, 3604, 406 }, .sort = { 4260, 333, 1198, 323 },
            .sortSlot = 9, .left = { { 63, 52, 3177, 198 }, Label, "s35", Bold },
            .right = { { 3344, 52, 2333, 198 }, Category, "s30", Regular }, .topRightHeading = { 3344, 865, 844, 208 } },
        { .procedure = "JustLocationReport", .title = { 552, 302, 3583, 406 }, .sort = { 4167, 313, 1188, 323 },
            .sortSlot = 4, .left = { { 63, 52, 3125, 198 }, Location, "s80", Bold },
            .right = { { 3344, 52, 2552, 198 }, Category, "s80", Regular }, .topRightHeading = { 3344, 865, 719, 208 } },
        // The purchase date prints regular, not bold.
        { .procedure = "JustLendDateReport", .title = { 542, 344, 3604, 406 }, .sort = { 4146, 365, 1188, 323 },
            .sortSlot = 16, .sortHeading = { 63, 875, 792, 198 }, .left = { { 73, 73 }, LendDate, "D2", Regular },
            .right = { { 3344, 83, 2531, 198 }, LentTo, "s50", Regular }, .topRightSlot = 15,
            .topRightHeading = { 3344, 865, 792, 208 } },
        { .procedure = "JustCustom1Report", .title = { 604, 271, 3563, 406 }, .sort = { 4167, 292, 1208, 323 },
            .sortSlot = 17, .left = { { 63, 52, 2719, 198 }, Custom1, "s35", Bold },
            .right = { { 3344, 52, 2333, 198 }, Category, "s30", Regular }, .topRightHeading = { 3344, 865, 854, 208 },
            .caption3X = 3354 },
        { .procedure = "JustCustom2Report", .title = { 563, 344, 3552, 406 }, .sort = { 4156, 354, 1198, 323 },
            .sortSlot = 18, .left = { { 63, 52, 2719, 198 }, Custom2, "s35", Bold },
            .right = { { 3344, 52, 2333, 198 }, Category, "s30", Regular }, .topRightHeading = { 3344, 865, 813, 208 },
            .boxX = 10 },
        { .procedure = "JustValueReport", .title = { 552, 323, 3583, 406 }, .sort = { 4104, 333, 1188, 323 },
            .sortSlot = 8, .left = { { 63, 52, 2719, 198 }, Value, "N$9.2B", Bold },
            .right = { { 3344, 52, 2333, 198 }, BuyPrice, "N$9.2B", Regular }, .topRightSlot = 14,
            .topRightHeading = { 3344, 865, 979, 208 } },
    };
    for (const TwoLine& row : rows) {
        const QString sortPicture = QString::fromLatin1(row.sortPicture);
        ReportLayout r = twoLineReport(
            QString::fromLatin1(row.procedure), row.title, row.sort, row.sortSlot, sortPicture, row.boxX);
        r.header.texts.push_back(caption(row.sortHeading, row.sortSlot, Heading, Align::Left, sortPicture));
        r.header.texts.push_back(caption({ 63, 1104 }, 1, Heading));
        r.header.texts.push_back(caption({ row.caption3X, 1104 }, 3, Heading));
        r.header.texts.push_back(caption(row.topRightHeading, row.topRightSlot, Heading));
        for (const Cell& cell : { row.left, row.right })
            detail(r).texts.push_back(field(cell.at, cell.field, QString::fromLatin1(cell.picture), cell.font));
        all.push_back(r);
    }
    { // the value report's totals band, and its footer of its own height
        ReportLayout& r = all.back();
        r.footerY = 10000;
        r.footer.height = 198;
        // Both texts end at 4990; the first one's box is narrower than its text in
        // Arial 9 pt bold, and the value total's holds no sum above $9,999.99,
        // while the purchase total starts at 5000 and so does not line up with it.
        r.atEnd.push_back({ QStringLiteral("totals"), 510,
            { text({ 3521, 94, 1469, 208 }, QStringLiteral("Total Value of Collection:"), Bold),
                total({ 5021, 94, 615, 167 }, Value, amount, Bold, Align::Right),
                text({ 2938, 271, 2052, 198 }, QStringLiteral("Total Purchase Price of Collection:"), Bold),
                total({ 5000, 271 }, BuyPrice, amount, Bold, Align::Right) },
            {}, {} });
        for (TextItem& item : r.atEnd.back().texts)
            item.heldWhole = true;
    }
    { // all-fields: the headings repeat the detail's grid; the right column is right-aligned
        ReportLayout r = sortedReport(
            QStringLiteral("TitleReport"), 1750, { 583, 135, 3573, 333 }, { 4167, 135, 1198, 323 }, 1, Grows);
        r.bodyY = 2500;
        r.bodyHeight = 7198;
        r.header.boxes.push_back({ { 10, 542, 5979, 1198 }, LightYellow });
        const Align R = Align::Right;
        r.header.texts = { r.header.texts[0], r.header.texts[1], //
            caption({ 63, 563 }, 1, Heading), caption({ 2583, 563 }, 3, Heading),
            caption({ 4823, 563, 1125, 208 }, 8, Heading, R), //
            caption({ 63, 750 }, 2, Heading), caption({ 2583, 750, 938, 208 }, 9, Heading),
            caption({ 5073, 760, 865, 188 }, 11, Heading, R), //
            caption({ 63, 938 }, 4, Heading), caption({ 2583, 938, 1083, 198 }, 5, Heading),
            caption({ 4854, 948, 1083, 198 }, 6, Heading, R), //
            caption({ 63, 1135 }, 13, Heading), caption({ 2583, 1135 }, 17, Heading),
            caption({ 4542, 1135, 1396, 198 }, 12, Heading, R), //
            caption({ 63, 1333 }, 10, Heading, Align::Left, QStringLiteral("s15")),
            caption({ 2583, 1333 }, 18, Heading), caption({ 4604, 1333, 1333, 198 }, 14, Heading, R), //
            caption({ 5219, 1500 }, 7, Heading, R) };
        const Font storyHeading { 8, true, true }, story { 8, false, true };
        detail(r).texts = { field({ 63, 73, 2417, 208 }, Title, QStringLiteral("s45"), Bold),
            field({ 2583, 73, 2146, 167 }, Artist, s80, Regular), field({ 5313, 63 }, Value, amount, Regular, R),
            field({ 63, 250, 2406, 208 }, Category, s80, Regular), field({ 2583, 250, 2135, 167 }, Label, s35, Regular),
            field({ 4844, 250, 1094, 167 }, Engineer, QStringLiteral("s20"), Regular, R),
            field({ 63, 427, 2417, 198 }, Location, s80, Regular), field({ 2583, 427, 1813, 198 }, Media, s35, Regular),
            field({ 4563, 417, 1375, 198 }, Rating, s30, Regular, R),
            field({ 63, 594, 2396, 198 }, cf::Condition, s80, Regular),
            field({ 2583, 594, 1823, 198 }, Custom1, s35, Regular),
            field({ 4500, 594, 1438, 198 }, Producer, s80, Regular, R),
            field({ 63, 760, 2396, 198 }, CopyDate, s50, Regular), field({ 2583, 771, 1844, 198 }, Custom2, s35, Regular),
            field({ 5156, 760, 781, 198 }, BuyPrice, amount, Regular, R),
            field({ 4552, 927, 1385, 198 }, Length, QStringLiteral("s25"), Regular, R),
            text({ 219, 969 }, QStringLiteral("Story and Characters:"), storyHeading),
            block({ 208, 1135, 5615 }, Songs, story), text({ 208, 1250 }, QStringLiteral("History:"), storyHeading),
            block({ 219, 1479, 5615 }, Contents, story) };
        // Declared below the story only as far as a one-line story goes.
        detail(r).texts[detail(r).texts.size() - 2].movesDownWithBlock = true;
        detail(r).texts.back().movesDownWithBlock = true;
        all.push_back(r);
    }
    { // story: the band grows with the story text
        ReportLayout r = sortedReport(
            QStringLiteral("TitleReviewReport"), 1063, { 583, 292, 3563, 313 }, { 4188, 313, 1260, 323 }, 1, Grows);
        r.header.boxes.push_back({ { 21, 802, 5979, 260 }, LightYellow });
        r.header.texts.push_back(caption({ 52, 844 }, 1, Heading));
        r.header.texts.push_back(caption({ 3354, 844, 813, 198 }, 3, Heading));
        detail(r).texts = { field({ 52, 52, 3271, 208 }, Title, QStringLiteral("s45"), Bold),
            field({ 3354, 52, 2635, 208 }, Artist, s35, Regular),
            text({ 219, 250 }, QStringLiteral("Story:"), Font { 8, true, true }),
            block({ 208, 427, 5646, 52 }, Songs, Font { 8, false, true }) };
        all.push_back(r);
    }
    return all;
}

// The custom report: one small band per ticked field, then the story, the
// history and the separator line.
inline ReportLayout customReportLayout()
{
    using namespace cf;
    ReportLayout r;
    r.procedure = QStringLiteral("CustomReport2");
    r.bodyY = 1000;
    r.headerY = 300;
    r.header = { QStringLiteral("page header"), Default,
        { text({ 73, 0, 6000 }, QStringLiteral("Panelry - Custom Report"), Font { 16, true, true, Navy }, Align::Center) },
        {}, {} };
    r.footer = { QStringLiteral("page footer"), 167,
        { text({ 5177, 21 }, QStringLiteral("Page #"), Font { 8 }),
            pageNumber({ 5552, 9, 375, 208 }, QStringLiteral("s5"), Font { 8 }, Align::Right) },
        {}, {} };
    struct Row {
        const char* name;
        int slot, field;
        const char* picture;
    };
    const Row rows[] = { { "title", 1, Title, "s100" }, { "publisher", 3, Artist, "s100" },
        { "series", 4, Location, "s80" }, { "group", 5, Media, "s80" }, { "category", 2, Category, "s80" },
        { "condition", 13, cf::Condition, "s80" }, { "editor", 12, Producer, "s50" }, { "location", 15, LentTo, "s50" },
        { "edition", 6, Rating, "s50" }, { "writer", 11, Engineer, "s50" }, { "value", 8, Value, "N$9.2B" },
        { "issue", 7, Length, "s50" }, { "artist", 9, Label, "s50" }, { "issue date", 10, CopyDate, "s50" },
        { "custom 1", 17, Custom1, "s50" }, { "custom 2", 18, Custom2, "s50" } };
    const Font captionFont { 8, true };
    for (const Row& row : rows) {
        const QString captionPicture = row.slot == 10 ? QStringLiteral("s15") : QStringLiteral("s9");
        // Default height: its contents reach down to 63 + 167.
        r.perEntry.push_back({ QString::fromLatin1(row.name), 63 + 167,
            { caption({ 100, 63, 2656, 167 }, row.slot, captionFont, Align::Left, captionPicture),
                field({ 1500, 63, 2656, 167 }, row.field, QString::fromLatin1(row.picture),
                    Font { 8, false, row.field == Title }) },
            {}, {} });
    }
    const Font blockFont { 7, false, true };
    r.perEntry.push_back({ QStringLiteral("story"), Grows,
        { text({ 100, 63, 2656, 167 }, QStringLiteral("Story and Characters:"), captionFont),
            block({ 400, 263, 5063 }, Songs, blockFont) },
        {}, {} });
    r.perEntry.push_back({ QStringLiteral("history"), Grows,
        { text({ 100, 63, 2656, 167 }, QStringLiteral("History:"), captionFont),
            block({ 400, 263, 5063 }, Contents, blockFont) },
        {}, {} });
    r.perEntry.push_back({ QStringLiteral("separator"), Grows, {}, { { 94, 9, 5792, 0 } }, {} });
    return r;
}

} // namespace panelry::test::layout
