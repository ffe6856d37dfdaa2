// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/fieldmaps.h"

namespace panelry {

namespace {

// Holds two constant tables that say, for each field name of a Tellico or GCstar comic file,
// whether its value goes to a record field, the history text or the cover, or is left out. Two
// small helpers build the rows: one for values with a record field, the other for the remaining
// landings. Each table is made on the first call and handed out by reference, so a row's address
// stays good afterwards. A reader passes a table and a name to the lookup and must be ready for a
// null answer.
FieldMapping into(const char* name, const char* title, cf::Field field)
{
    return { QString::fromLatin1(name), QString::fromLatin1(title), Landing::Field, field };
}

FieldMapping landing(const char* name, const char* title, Landing where)
{
    // The row's field keeps its default, cf::Count, so callers may use it only after checking that
    // the landing is Field.
    return { QString::fromLatin1(name), QString::fromLatin1(title), where };
}

} // namespace

// No two rows share a record field, so two different Tellico fields never meet in one.
// "pur_price", for example, lands in cf::BuyPrice, and its title "Purchase Price" is there to
// label the value if it has to move into the history.
const std::vector<FieldMapping>& tellicoComicFields()
{
    // The record's field names differ from the captions: Artist holds the
    // publisher, Label the artist, Location the series, Length the issue number,
    // Engineer the writer, LendDate the purchase date, Rating the edition.
    // ID and the dates created and modified come with every kind of collection.
    static const std::vector<FieldMapping> table = {
        into("title", "Title", cf::Title),
        landing("subtitle", "Subtitle", Landing::History),
        into("writer", "Writer", cf::Engineer),
        into("artist", "Artist", cf::Label),
        into("series", "Series", cf::Location),
        into("issue", "Issues", cf::Length),
        into("publisher", "Publisher", cf::Artist),
        into("edition", "Edition", cf::Rating),
        into("pub_year", "Publication Year", cf::CopyDate),
        landing("pages", "Pages", Landing::History),
        landing("country", "Country", Landing::History),
        landing("language", "Language", Landing::History),
        into("genre", "Genre", cf::Category),
        landing("keyword", "Keywords", Landing::History),
        into("condition", "Condition", cf::Condition),
        into("pur_date", "Purchase Date", cf::LendDate),
        into("pur_price", "Purchase Price", cf::BuyPrice),
        landing("signed", "Signed", Landing::History),
        landing("gift", "Gift", Landing::History),
        landing("loaned", "Loaned", Landing::History),
        landing("cover", "Front Cover", Landing::Cover),
        into("plot", "Plot Summary", cf::Songs),
        into("comments", "Comments", cf::Contents),
        landing("id", "ID", Landing::Skipped),
        landing("cdate", "Date Created", Landing::History),
        landing("mdate", "Date Modified", Landing::History),
    };
    return table;
}

const std::vector<FieldMapping>& gcstarComicFields()
{
    // Captions as GCstar shows them in English. Borrower to Tags are the
    // fields it adds to every collection whose items can be lent and tagged.
    // Serie to Location are the names Tellico's export to GCstar writes; its
    // "title" is the entry's title, taken as such when there is no "name".
    static const std::vector<FieldMapping> table = {
        into("name", "Name", cf::Title),
        into("series", "Series", cf::Location),
        into("serie", "Series", cf::Location),
        into("volume", "Volume", cf::Length),
        landing("title", "Title", Landing::History),
        into("writer", "Writer", cf::Engineer),
        into("illustrator", "Illustrator", cf::Label),
        landing("colourist", "Colourist", Landing::History),
        into("publisher", "Publisher", cf::Artist),
        into("collection", "Collection", cf::Media),
        landing("isbn", "ISBN", Landing::History),
        into("publishdate", "Publish Date", cf::CopyDate),
        landing("printdate", "Printing Date", Landing::History),
        into("type", "Type", cf::Rating),
        into("category", "Category", cf::Category),
        landing("format", "Format", Landing::History),
        landing("numberboards", "Number of Boards", Landing::History),
        landing("signing", "Signing", Landing::History),
        into("cost", "Cost", cf::BuyPrice),
        landing("rating", "Rating", Landing::History),
        landing("image", "Image", Landing::Cover),
        landing("backpic", "Back", Landing::History),
        into("synopsis", "Synopsis", cf::Songs),
        into("comment", "Comments", cf::Contents),
        landing("file", "File", Landing::History),
        landing("added", "Add date", Landing::History),
        landing("webPage", "Web page", Landing::History),
        { QStringLiteral("borrower"), QStringLiteral("Borrower"), Landing::Loan, cf::GivenTo },
        { QStringLiteral("lendDate"), QStringLiteral("Out Since"), Landing::Loan, cf::DateGiven },
        landing("borrowings", "Lending History", Landing::History),
        landing("favourite", "Favourite", Landing::History),
        landing("tags", "Tags", Landing::History),
        landing("id", "Id", Landing::Skipped),
        into("artist", "Artist", cf::Label),
        into("publication", "Publication", cf::CopyDate),
        into("edition", "Edition", cf::Rating),
        into("genre", "Genre", cf::Category),
        into("purchaseprice", "Purchase Price", cf::BuyPrice),
        into("acquisition", "Acquisition Date", cf::LendDate),
        into("comments", "Comments", cf::Contents),
        into("location", "Location", cf::LentTo),
        landing("pages", "Pages", Landing::History),
        landing("language", "Language", Landing::History),
        landing("country", "Country", Landing::History),
        landing("gift", "Gift", Landing::History),
    };
    return table;
}

// The comparison is exact, including case: "webPage" is found in the GCstar table, "webpage" is
// not. The pointer returned points into the table itself, so it must not outlive a table that the
// caller built.
const FieldMapping* findMapping(const std::vector<FieldMapping>& table, const QString& name)
{
    for (const FieldMapping& row : table)
        if (row.name == name)
            return &row;
    // Null is an ordinary answer for a field the program's user added; the GCstar reader then
    // files the value in the history under the name itself.
    return nullptr;
}

} // namespace panelry
