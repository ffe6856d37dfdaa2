// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/sortedreports.h"

#include "values/picture.h"

#include <array>
#include <optional>

// The layout tables name only what differs from a member's default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace panelry {

namespace {

// ---- The pieces every layout is made of -------------------------------------

const QColor DarkRed(128, 0, 0);
const QColor LightYellow(255, 255, 128);
// Gives only a position: width and height are -1, a mark for "no size given" rather than a
// measurement, so these two must not be used in sums such as x + width.
constexpr MilRect Natural(int x, int y)
{
    return { x, y, -1, -1 };
}

// Objects at namespace scope are built in the order they stand here, and this font copies DarkRed,
// so the colour has to stay above it.
const ReportFont TitleFont = arial(16, true, true, DarkRed);
const ReportFont HeadingFont = arial(9, true);
const ReportFont DetailFont = arial(9);
// Has the same value as HeadingFont but is a separate name: detail cells that show the sort field
// use it, so either can change without touching the other.
const ReportFont SortFont = arial(9, true);
const ReportFont NoteLabelFont = arial(8, true, true);
const ReportFont NoteFont = arial(8, false, true);

// A column heading: caption `slot` cut to `chars` characters (0 = as it stands).
struct Heading {
    // Index into Captions::field. This is not a cf:: field number: the report table below gives
    // the two side by side, for example cf::Category with slot 2.
    int slot;
    MilRect rect;
    // The layouts fill this struct by position, so a heading that sets its own font or alignment
    // must write this 0 first.
    int chars = 0;
    ReportFont font = HeadingFont;
    ReportAlign align = ReportAlign::Left;
};

// A field of the detail band, shown through its picture.
struct Cell {
    // Looked up by name when a record is printed, because recordValues takes a value name as a
    // field name of the record's schema. The spelling has to match the schema, and the compiler
    // cannot check it.
    const char* field;
    MilRect rect;
    const char* picture;
    ReportFont font = DetailFont;
    ReportAlign align = ReportAlign::Left;
};

// Carries no font of its own: buildDef sets every note in NoteLabelFont.
struct Note { // fixed text of a detail band
    const char* text;
    MilRect rect;
};

// The height in rect is only the starting height. buildDef sets the text in NoteFont, and no
// picture is applied to it.
struct Block { // a whole text, growing downwards
    const char* field;
    MilRect rect;
};

// The plain data between the layout functions and buildDef: each report function fills one, and
// buildDef turns it into a ReportDef. It holds caption slots instead of caption texts, so a layout
// function needs no Captions.
struct Layout {
    // The body ends at 2000 + 8000 = 10000, just above the default footer at 10005. A layout that
    // changes one of the two has to keep them apart.
    MilRect body { 1000, 2000, 6000, 8000 };
    int headerHeight = 0;
    MilRect titleText, sortCaption;
    // Cuts the sort caption in the report title only. The same caption above its column is cut by
    // the heading's own chars.
    int sortCaptionChars = 0;
    MilRect headingBox;
    std::vector<Heading> headings;
    int detailHeight = 0;
    std::vector<Cell> cells;
    std::vector<Note> notes;
    std::vector<Block> blocks;
    MilRect footer { 1000, 10005, 6000, 167 };
    // Makes buildDef add a second detail band, which in turn makes sortedReportRun set
    // afterRecords.
    bool totals = false;
};

// Trailing blanks go first, then the text is cut if chars is above 0. The slot is used as an index
// as it stands, so it must be a valid one; a negative slot would turn into a huge index through
// the cast.
QString caption(const Captions& captions, int slot, int chars = 0)
{
    const QString text = rtrimmed(captions.field[size_t(slot)]);
    return chars > 0 ? firstCharacters(text, chars) : text;
}

// Builds header, footer and detail bands from the layout, with the caption texts as they are at
// the time of the call. sortSlot names the caption that completes "Panelry sorted by -".
ReportDef buildDef(const Layout& layout, int sortSlot, const Captions& captions)
{
    ReportDef def;
    def.body = layout.body;

    def.hasHeader = true;
    // The header starts at 600 in every report, so its height decides how high the body may begin.
    // With the height of 1750 in allFields it reaches 2350, which is why that layout moves its
    // body from 2000 down to 2500.
    def.header = { layout.body.x, 600, layout.body.width, layout.headerHeight, {} };
    auto& head = def.header.controls;
    head.push_back(reportText(layout.titleText, QStringLiteral("Panelry sorted by -"), TitleFont));
    head.push_back(reportText(layout.sortCaption, caption(captions, sortSlot, layout.sortCaptionChars), TitleFont));
    // Added before the headings, so that in list order the coloured box comes first and the
    // heading texts lie on top of it.
    head.push_back(reportBox(layout.headingBox, LightYellow));
    for (const Heading& h : layout.headings)
        head.push_back(reportText(h.rect, caption(captions, h.slot, h.chars), h.font, h.align));

    def.hasFooter = true;
    def.footer = { layout.footer.x, layout.footer.y, layout.footer.width, layout.footer.height, {} };
    def.footer.controls = {
        reportText(Natural(5177, 21), QStringLiteral("Page #"), arial(8)),
        reportPageNumber({ 5552, 10, 375, 208 }, QStringLiteral("s5"), arial(9), ReportAlign::Right),
    };

    // Opens with a line, which sets each record off from the one before. Only the height is given;
    // position and width stay 0.
    ReportBand detail { 0, 0, 0, layout.detailHeight, { reportLine(10, 10, 5979) } };
    for (const Cell& c : layout.cells)
        detail.controls.push_back(
            reportField(c.rect, QString::fromLatin1(c.field), QString::fromLatin1(c.picture), c.font, c.align));
    for (const Note& n : layout.notes)
        detail.controls.push_back(reportText(n.rect, QString::fromLatin1(n.text), NoteLabelFont));
    for (const Block& b : layout.blocks)
        detail.controls.push_back(reportTextBlock(b.rect, QString::fromLatin1(b.field), NoteFont));
    // This band must be the first in details: sortedReportRun prints records by index 0 and the
    // totals by index 1.
    def.details.push_back(std::move(detail));

    // The right edges agree in pairs: the texts end at 2938 + 2052 = 2438 + 2552 = 4990, the sums
    // at 5021 + 958 = 5000 + 979 = 5979. When a box is widened, its x has to go down by the same
    // amount.
    if (layout.totals) {
        const ReportFont bold = arial(9, true);
        constexpr auto Right = ReportAlign::Right;
        // The texts end where the paper layout ends them (4990) in boxes wide enough
        // for their last letter, and both sums end at the band's right edge, wide
        // enough for a collection worth eight digits: the paper layout's boxes cut
        // the texts' colons and sums above $9,999.99.
        def.details.push_back({ 0, 0, 0, 510,
            {
                reportText({ 2938, 94, 2052, 208 }, QStringLiteral("Total Value of Collection:"), bold, Right),
                reportTotal({ 5021, 94, 958, 167 }, QStringLiteral("Value"), QStringLiteral("N$9.2B"), bold, Right),
                reportText(
                    { 2438, 271, 2552, 198 }, QStringLiteral("Total Purchase Price of Collection:"), bold, Right),
                reportTotal({ 5000, 271, 979, 198 }, QStringLiteral("BuyPrice"), QStringLiteral("N$9.2B"), bold, Right),
            } });
    }
    return def;
}

// ---- Two-line reports: sort field and one more field, then title and publisher

struct TwoLine {
    // Holds what differs between the two-line reports; a member left out keeps its default.
    // Designated initialisers must follow the order of declaration, so moving a member here breaks
    // the layout functions that name it.
    MilRect titleText, sortCaption;
    Cell left;
    // Left out when the sort field leaves nothing to add, as in justCategory. It is independent of
    // rightHeading, so the two have to be set together, or a column appears without its caption or
    // a caption without its column.
    std::optional<Cell> right;
    std::optional<Heading> rightHeading;
    MilRect sortHeading = Natural(63, 875);
    // Used twice by twoLine, for the caption in the report title and for the one above the sort
    // column, so both are cut alike.
    int sortChars = 0;
    MilRect heading1 = Natural(63, 1104);
    MilRect heading3 = Natural(3344, 1104);
    Cell title { "Title", { 63, 281, 3146, 208 }, "s45" };
    Cell artist { "Artist", { 3344, 281, 2688, 208 }, "s35" };
    // Moves the heading box without changing its width of 5979. At 21 the box ends at 6000, the
    // width of the body.
    int boxX = 21;
    bool totals = false;
    MilRect footer { 1000, 10005, 6000, 167 };
};

// sortSlot here sets the caption above the sort column, while the report title takes its slot from
// the entry in table(). The two numbers are written in separate places and must be equal, as with
// 6 for the rating report.
Layout twoLine(const TwoLine& t, int sortSlot)
{
    Layout l;
    // Leaves room for two rows of headings: the box ends at 813 + 521 = 1334.
    l.headerHeight = 1406;
    l.titleText = t.titleText;
    l.sortCaption = t.sortCaption;
    l.sortCaptionChars = t.sortChars;
    l.headingBox = { t.boxX, 813, 5979, 521 };
    // The sort caption stands in the upper row; slots 1 and 3 stand in the lower row, over the
    // title and artist cells. This mirrors the two lines of the detail band.
    l.headings = { { sortSlot, t.sortHeading, t.sortChars }, { 1, t.heading1 }, { 3, t.heading3 } };
    if (t.rightHeading)
        l.headings.push_back(*t.rightHeading);
    l.detailHeight = 469;
    l.cells = { t.left };
    if (t.right)
        l.cells.push_back(*t.right);
    l.cells.push_back(t.title);
    l.cells.push_back(t.artist);
    l.totals = t.totals;
    l.footer = t.footer;
    return l;
}

// Shared by the media, label and both custom-field reports. It takes DetailFont through the
// default of Cell while the program starts, so it has to stay below that font in the file.
const Cell Category30 { "Category", { 3344, 52, 2333, 198 }, "s30" };

Layout justCategory()
{
    // The left column starts at 52 instead of 63 here, so the headings and the title cell are
    // overridden along with the sort cell to keep them in line.
    return twoLine({ .titleText = { 531, 323, 3542, 406 },
                       .sortCaption = { 4094, 354, 1177, 323 },
                       .left = { "Category", { 52, 73, 2333, 198 }, "s30", SortFont },
                       .sortHeading = { 52, 875, 771, 208 },
                       .heading1 = { 52, 1104, 802, 198 },
                       .heading3 = { 3354, 1104, 792, 198 },
                       .title = { "Title", { 52, 281, 3271, 208 }, "s45" },
                       .artist = { "Artist", { 3354, 281, 2688, 208 }, "s35" } },
        2);
}

Layout justRating()
{
    // The type names Cell and Heading are needed: a bare brace list would be taken as the
    // arguments of the std::optional and would not compile.
    return twoLine({ .titleText = { 490, 271, 3573, 406 },
                       .sortCaption = { 4073, 292, 1188, 323 },
                       .left = { "Rating", { 63, 52, 2531, 198 }, "s30", SortFont },
                       .right = Cell { "Category", { 3344, 52, 2573, 198 }, "s80" },
                       .rightHeading = Heading { 2, { 3344, 865, 938, 208 } } },
        6);
}

Layout justDate()
{
    // The only report that shortens its sort caption: 15 characters at most, in the title and
    // above the column. The field is shown through a text picture, unlike LendDate, which has a
    // date picture.
    return twoLine({ .titleText = { 177, 302, 3573, 406 },
                       .sortCaption = { 3760, 313, 1948, 323 },
                       .left = { "CopyDate", { 63, 52, 3115, 198 }, "s50", SortFont },
                       .right = Cell { "Category", { 3344, 52, 2573, 198 }, "s80" },
                       .rightHeading = Heading { 2, { 3344, 865, 813, 208 } },
                       .sortHeading = { 63, 875, 1292, 198 },
                       .sortChars = 15 },
        10);
}

Layout justMedia()
{
    return twoLine({ .titleText = { 510, 240, 3604, 406 },
                       .sortCaption = { 4115, 260, 1208, 323 },
                       .left = { "Media", { 63, 52, 3156, 198 }, "s80", SortFont },
                       .right = Category30,
                       .rightHeading = Heading { 2, { 3344, 865, 938, 208 } } },
        5);
}

Layout justLabel()
{
    return twoLine({ .titleText = { 667, 313, 3604, 406 },
                       .sortCaption = { 4260, 333, 1198, 323 },
                       .left = { "Label", { 63, 52, 3177, 198 }, "s35", SortFont },
                       .right = Category30,
                       .rightHeading = Heading { 2, { 3344, 865, 844, 208 } } },
        9);
}

Layout justLocation()
{
    return twoLine({ .titleText = { 552, 302, 3583, 406 },
                       .sortCaption = { 4167, 313, 1188, 323 },
                       .left = { "Location", { 63, 52, 3125, 198 }, "s80", SortFont },
                       .right = Cell { "Category", { 3344, 52, 2552, 198 }, "s80" },
                       .rightHeading = Heading { 2, { 3344, 865, 719, 208 } } },
        4);
}

Layout justLendDate()
{
    // The purchase date is the one sort field printed regular.
    return twoLine({ .titleText = { 542, 344, 3604, 406 },
                       .sortCaption = { 4146, 365, 1188, 323 },
                       .left = { "LendDate", Natural(73, 73), "D2" },
                       .right = Cell { "LentTo", { 3344, 83, 2531, 198 }, "s50" },
                       .rightHeading = Heading { 15, { 3344, 865, 792, 208 } },
                       .sortHeading = { 63, 875, 792, 198 } },
        16);
}

Layout justCustom1()
{
    // Moves only the artist heading, from 3344 to 3354; the artist cell below it keeps its default
    // place.
    return twoLine({ .titleText = { 604, 271, 3563, 406 },
                       .sortCaption = { 4167, 292, 1208, 323 },
                       .left = { "Custom1", { 63, 52, 2719, 198 }, "s35", SortFont },
                       .right = Category30,
                       .rightHeading = Heading { 2, { 3344, 865, 854, 208 } },
                       .heading3 = Natural(3354, 1104) },
        17);
}

Layout justCustom2()
{
    return twoLine({ .titleText = { 563, 344, 3552, 406 },
                       .sortCaption = { 4156, 354, 1198, 323 },
                       .left = { "Custom2", { 63, 52, 2719, 198 }, "s35", SortFont },
                       .right = Category30,
                       .rightHeading = Heading { 2, { 3344, 865, 813, 208 } },
                       .boxX = 10 },
        18);
}

Layout justValue()
{
    // The only layout with a totals band. Its detail band shows both fields that are summed there,
    // Value and BuyPrice, through the same picture as the sums.
    return twoLine({ .titleText = { 552, 323, 3583, 406 },
                       .sortCaption = { 4104, 333, 1188, 323 },
                       .left = { "Value", { 63, 52, 2719, 198 }, "N$9.2B", SortFont },
                       .right = Cell { "BuyPrice", { 3344, 52, 2333, 198 }, "N$9.2B" },
                       .rightHeading = Heading { 14, { 3344, 865, 979, 208 } },
                       .totals = true,
                       .footer = { 1000, 10000, 6000, 198 } },
        8);
}

// ---- One-line reports, the title list, the story and the all-fields layouts --

Layout justTitle()
{
    Layout l;
    l.headerHeight = 1063;
    l.titleText = { 656, 281, 3510, 406 };
    l.sortCaption = { 4219, 302, 1167, 323 };
    // Ends at 802 + 260 = 1062, just inside the header height of 1063, so a taller box needs a
    // taller header.
    l.headingBox = { 21, 802, 5979, 260 };
    l.headings = { { 1, Natural(52, 844) }, { 3, { 3354, 844, 1073, 198 } } };
    l.detailHeight = 240;
    l.cells = { { "Title", { 52, 52, 3271, 208 }, "s45", SortFont }, { "Artist", { 3354, 52, 2688, 208 }, "s35" } };
    return l;
}

// The title report with its columns swapped. The artist cell ends at 52 + 2688 = 2740, exactly
// where the title cell begins, so widening one means moving the other.
Layout justArtist()
{
    Layout l;
    l.headerHeight = 1063;
    l.titleText = { 479, 313, 3563, 406 };
    l.sortCaption = { 4063, 333, 1219, 323 };
    l.headingBox = { 10, 844, 5979, 260 };
    l.headings = { { 3, { 52, 875, 875, 198 } }, { 1, { 2740, 875, 1042, 198 } } };
    l.detailHeight = 240;
    l.cells = { { "Artist", { 52, 52, 2688, 208 }, "s35", SortFont }, { "Title", { 2740, 52, 3167, 208 }, "s45" } };
    return l;
}

Layout titleList()
{
    Layout l;
    l.headerHeight = 833;
    l.titleText = { 677, 125, 3604, 323 };
    l.sortCaption = { 4344, 125, 1188, 323 };
    l.headingBox = { 10, 521, 5979, 271 };
    l.headings = { { 1, Natural(63, 563), 0, arial(10) } };
    l.detailHeight = 302;
    // The single column takes nearly the full width, so the title may run to the picture "s100"
    // instead of the "s45" of the two-column reports.
    l.cells = { { "Title", { 52, 63, 5865, 208 }, "s100", arial(10, true, true) } };
    return l;
}

Layout titleReview()
{
    Layout l;
    l.headerHeight = 1063;
    l.titleText = { 583, 292, 3563, 313 };
    l.sortCaption = { 4188, 313, 1260, 323 };
    l.headingBox = { 21, 802, 5979, 260 };
    l.headings = { { 1, Natural(52, 844) }, { 3, { 3354, 844, 813, 198 } } };
    l.detailHeight = 521;
    l.cells = { { "Title", { 52, 52, 3271, 208 }, "s45", SortFont }, { "Artist", { 3354, 52, 2635, 208 }, "s35" } };
    l.notes = { { "Story:", Natural(219, 250) } };
    // The block starts as a strip 52 high that ends at 479, inside the band's 521, and grows from
    // there with the text.
    l.blocks = { { "Songs", { 208, 427, 5646, 52 } } };
    return l;
}

// Pairs sixteen headings with sixteen cells in the same order and the same three columns. A field
// that is added or moved has to change in both lists, or a caption ends up over the wrong value.
Layout allFields()
{
    constexpr auto R = ReportAlign::Right;
    Layout l;
    l.body = { 1000, 2500, 6000, 7198 };
    l.headerHeight = 1750;
    l.titleText = { 583, 135, 3573, 333 };
    l.sortCaption = { 4167, 135, 1198, 323 };
    l.headingBox = { 10, 542, 5979, 1198 };
    // The grid of the detail band, each caption above the field it names.
    l.headings = {
        { 1, Natural(63, 563) },
        { 3, Natural(2583, 563) },
        { 8, { 4823, 563, 1125, 208 }, 0, HeadingFont, R },
        { 2, Natural(63, 750) },
        { 9, { 2583, 750, 938, 208 } },
        { 11, { 5073, 760, 865, 188 }, 0, HeadingFont, R },
        { 4, Natural(63, 938) },
        { 5, { 2583, 938, 1083, 198 } },
        { 6, { 4854, 948, 1083, 198 }, 0, HeadingFont, R },
        { 13, Natural(63, 1135) },
        { 17, Natural(2583, 1135) },
        { 12, { 4542, 1135, 1396, 198 }, 0, HeadingFont, R },
        { 10, Natural(63, 1333), 15 },
        { 18, Natural(2583, 1333) },
        { 14, { 4604, 1333, 1333, 198 }, 0, HeadingFont, R },
        { 7, Natural(5219, 1500), 0, HeadingFont, R },
    };
    // Equals the bottom of the last block, 1479 + 104 = 1583, before any block grows.
    l.detailHeight = 1583;
    l.cells = {
        { "Title", { 63, 73, 2417, 208 }, "s45", SortFont },
        { "Artist", { 2583, 73, 2146, 167 }, "s80" },
        { "Value", Natural(5313, 63), "N$9.2B", DetailFont, R },
        { "Category", { 63, 250, 2406, 208 }, "s80" },
        { "Label", { 2583, 250, 2135, 167 }, "s35" },
        { "Engineer", { 4844, 250, 1094, 167 }, "s20", DetailFont, R },
        { "Location", { 63, 427, 2417, 198 }, "s80" },
        { "Media", { 2583, 427, 1813, 198 }, "s35" },
        { "Rating", { 4563, 417, 1375, 198 }, "s30", DetailFont, R },
        { "Condition", { 63, 594, 2396, 198 }, "s80" },
        { "Custom1", { 2583, 594, 1823, 198 }, "s35" },
        { "Producer", { 4500, 594, 1438, 198 }, "s80", DetailFont, R },
        { "CopyDate", { 63, 760, 2396, 198 }, "s50" },
        { "Custom2", { 2583, 771, 1844, 198 }, "s35" },
        { "BuyPrice", { 5156, 760, 781, 198 }, "N$9.2B", DetailFont, R },
        { "Length", { 4552, 927, 1385, 198 }, "s25", DetailFont, R },
    };
    // The engine moves what stands below a growing block down by as much as the
    // block grew, so a long story never runs into "History:".
    l.notes = { { "Story and Characters:", Natural(219, 969) }, { "History:", Natural(208, 1250) } };
    // The first block ends at 1135 + 115 = 1250, exactly where "History:" starts, so the two touch
    // before any growth.
    l.blocks = { { "Songs", { 208, 1135, 5615, 115 } }, { "Contents", { 219, 1479, 5615, 104 } } };
    return l;
}

// ---- The table of the fifteen ----------------------------------------------

struct Entry {
    // Filled by position in the table: id, procedure name, sort key, required field, caption slot.
    SortedReportInfo info;
    // Called anew for each definition, so no layout is kept or shared between runs.
    Layout (*layout)();
};

// The rows must stand in the order of SortedReportId, because entry() uses the id as an index and
// does not compare the stored one. With a new report the 15 has to grow too; with too few rows the
// array still compiles, and its last entry has a null layout pointer.
const std::array<Entry, 15>& table()
{
    using Id = SortedReportId;
    // A required field of -1 means no condition on the sort field. TitleList and JustTitle share a
    // key, but only JustTitle leaves out records with a blank title.
    static const std::array<Entry, 15> entries { {
        { { Id::TitleList, QStringLiteral("PrintTitleList"), ck::TitleKeyKey, -1, 1 }, titleList },
        { { Id::JustTitle, QStringLiteral("JustTitleReport"), ck::TitleKeyKey, cf::Title, 1 }, justTitle },
        { { Id::JustArtist, QStringLiteral("JustArtistReport"), ck::ArtistKeyKey, cf::Artist, 3 }, justArtist },
        { { Id::JustCategory, QStringLiteral("JustCategoryReport"), ck::CategoryKey, cf::Category, 2 }, justCategory },
        { { Id::JustRating, QStringLiteral("JustRatingReport"), ck::RatingKey, cf::Rating, 6 }, justRating },
        { { Id::JustDate, QStringLiteral("JustDateReport"), ck::CopyDateKey, cf::CopyDate, 10 }, justDate },
        { { Id::JustMedia, QStringLiteral("JustMediaReport"), ck::MediaKey, cf::Media, 5 }, justMedia },
        { { Id::JustLabel, QStringLiteral("JustLabelReport"), ck::LabelKey, cf::Label, 9 }, justLabel },
        { { Id::JustLocation, QStringLiteral("JustLocationReport"), ck::LocationKey, cf::Location, 4 }, justLocation },
        { { Id::JustLendDate, QStringLiteral("JustLendDateReport"), ck::LendDateKey, cf::LendDate, 16 }, justLendDate },
        { { Id::JustCustom1, QStringLiteral("JustCustom1Report"), ck::Custom1Key, cf::Custom1, 17 }, justCustom1 },
        { { Id::JustCustom2, QStringLiteral("JustCustom2Report"), ck::Custom2Key, cf::Custom2, 18 }, justCustom2 },
        { { Id::JustValue, QStringLiteral("JustValueReport"), ck::ValueKey, cf::Value, 8 }, justValue },
        { { Id::Title, QStringLiteral("TitleReport"), ck::TitleKeyKey, -1, 1 }, allFields },
        { { Id::TitleReview, QStringLiteral("TitleReviewReport"), ck::TitleKeyKey, -1, 1 }, titleReview },
    } };
    return entries;
}

// Does no range check: the id must be one of the enumerators that have a row in the table.
const Entry& entry(SortedReportId id)
{
    return table()[size_t(id)];
}

// Builds the conditions a record must meet to be printed. They are combined with "and": a report
// without a required field gets one condition, the others get two.
std::vector<Condition> filterOf(const SortedReportInfo& info)
{
    std::vector<Condition> filter { { cf::Deleted, Condition::Op::Equal, 0 } };
    if (info.requiredField < 0)
        return filter;
    // What counts as empty depends on the field type: blank for text, 0 for anything else. A
    // record with a Value of 0 is therefore left out of the value report, and its BuyPrice is
    // missing from the total there as well.
    if (catalogSchema().fields[size_t(info.requiredField)].type == FieldType::Text)
        filter.push_back({ info.requiredField, Condition::Op::NotBlank, {} });
    else
        filter.push_back({ info.requiredField, Condition::Op::NotEqual, 0 });
    return filter;
}

} // namespace

std::span<const SortedReportInfo> sortedReports()
{
    // Copied from the table once, on the first call. Being static, the vector outlives the call,
    // so the returned span stays valid.
    static const std::vector<SortedReportInfo> infos = [] {
        std::vector<SortedReportInfo> v;
        for (const Entry& e : table())
            v.push_back(e.info);
        return v;
    }();
    return infos;
}

// The reference points into the static table, not into the list behind sortedReports(), so compare
// ids and not addresses.
const SortedReportInfo& sortedReport(SortedReportId id)
{
    return entry(id).info;
}

// Builds a new definition on each call. The caption texts are copied into it, so a caption changed
// later shows only in a definition built after that.
ReportDef sortedReportLayout(SortedReportId id, const Captions& captions)
{
    const Entry& e = entry(id);
    return buildDef(e.layout(), e.info.sortSlot, captions);
}

// Gathers all that runReport needs. The window title keeps the default of ReportRun, and the
// lambdas capture nothing, so the run does not depend on the captions object once it is built.
ReportRun sortedReportRun(SortedReportId id, const Captions& captions)
{
    const SortedReportInfo& info = sortedReport(id);
    ReportRun run;
    run.layout = sortedReportLayout(id, captions);
    run.key = info.key;
    run.filter = filterOf(info);
    run.printRecord
        = [](Report& report, const CatalogRecord& record) { return report.printBand(0, recordValues(record)); };
    // Only a layout with totals has a second band; otherwise afterRecords stays an empty function.
    // The band gets no values, since its sums come from what the report has gathered over the
    // records and not from a single record.
    if (run.layout.details.size() > 1)
        run.afterRecords = [](Report& report) { return report.printBand(1, ReportValues {}); };
    return run;
}

// Takes the captions from the app at the moment of the run. The temporary ReportRun lives until
// runReport returns.
ReportRunResult runSortedReport(App& app, SortedReportId id)
{
    return runReport(app, sortedReportRun(id, app.captions));
}

// Like the procedures below it, drops the ReportRunResult; what remains for the caller is
// GlobalResponse, which runReport sets to 1 for a completed run and 2 otherwise.
void PrintTitleList(App& app)
{
    runSortedReport(app, SortedReportId::TitleList);
}
void JustTitleReport(App& app)
{
    runSortedReport(app, SortedReportId::JustTitle);
}
void JustArtistReport(App& app)
{
    runSortedReport(app, SortedReportId::JustArtist);
}
void JustCategoryReport(App& app)
{
    runSortedReport(app, SortedReportId::JustCategory);
}
void JustRatingReport(App& app)
{
    runSortedReport(app, SortedReportId::JustRating);
}
void JustDateReport(App& app)
{
    runSortedReport(app, SortedReportId::JustDate);
}
void JustMediaReport(App& app)
{
    runSortedReport(app, SortedReportId::JustMedia);
}
void JustLabelReport(App& app)
{
    runSortedReport(app, SortedReportId::JustLabel);
}
void JustLocationReport(App& app)
{
    runSortedReport(app, SortedReportId::JustLocation);
}
void JustLendDateReport(App& app)
{
    runSortedReport(app, SortedReportId::JustLendDate);
}
void JustCustom1Report(App& app)
{
    runSortedReport(app, SortedReportId::JustCustom1);
}
void JustCustom2Report(App& app)
{
    runSortedReport(app, SortedReportId::JustCustom2);
}
void JustValueReport(App& app)
{
    runSortedReport(app, SortedReportId::JustValue);
}
// Id::Title leads to the allFields layout, not to the short title list, which belongs to
// Id::JustTitle.
void TitleReport(App& app)
{
    runSortedReport(app, SortedReportId::Title);
}
void TitleReviewReport(App& app)
{
    runSortedReport(app, SortedReportId::TitleReview);
}

} // namespace panelry
