// SPDX-License-Identifier: GPL-3.0-or-later
#include "exporters/tellicowriter.h"

#include "catalog/loan.h"
#include "exporters/zipwriter.h"
#include "importers/fieldnames.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>
#include <map>

namespace panelry {

namespace {

// Builds a zip archive in two passes over the catalogue. The first, survey, notes what the field
// declarations depend on: conditions outside the stock list, issue dates that are not plain years,
// and which user fields hold a value. It has to run first because the declarations stand ahead of
// the entries in the XML. The second, writeArchive, puts the covers into the zip while TellicoXml
// writes the entries in memory and gathers images and loans to follow them. The table from
// tellicoFieldsOut steers the survey, the declarations and the entries, which keeps them in step.
constexpr int ComicBookCollection = 6;
// Used in two ways: split at ";" to tell which conditions are stock ones, and as the start of the
// "allowed" attribute. Both rely on ";" as the separator.
const QString DefaultConditions = QStringLiteral("Mint;Near Mint;Very Fine;Fine;Very Good;Good;Fair;Poor");

// The trailing 0 is the caption slot, which marks the field as not a user field. Without a
// catalogue field it stays at cf::Count: declared in the collection, but given no value by
// valuesOf.
TellicoFieldOut own(const char* name, const char* title, int type, int format, int flags, const char* category,
    cf::Field field = cf::Count)
{
    return { QString::fromLatin1(name), QString::fromLatin1(title), type, format, flags, QString::fromLatin1(category),
        field, 0 };
}

// The title stays empty because writeFields takes the caption instead. captionSlotOf must give a
// non-zero slot for the field, since user() tests just that.
TellicoFieldOut user(const char* name, int format, int flags, const char* category, cf::Field field)
{
    return { QString::fromLatin1(name), {}, 1, format, flags, QString::fromLatin1(category), field,
        captionSlotOf(field) };
}

// Tellico's Publication Year is a number; an issue date that is not a year
// alone ("March 1985") makes it a line of text in the written collection.
bool isYear(const QString& text)
{
    // One to four digits and nothing else: "1985" passes, while "March 1985" and "1985-03" do not.
    static const QRegularExpression year(QStringLiteral("^\\d{1,4}$"));
    return year.match(text).hasMatch();
}

QString imageFormat(const QString& suffix)
{
    // "jpg" becomes "JPEG" and "png" becomes "PNG".
    return suffix == u"jpg" ? QStringLiteral("JPEG") : suffix.toUpper();
}

// What has to be known about the whole catalogue before the first field is declared. survey fills
// it, and TellicoXml then reads it by reference.
struct Survey {
    quint32 entries = 0;
    QStringList extraConditions; // used, and not among Tellico's own
    bool conditionAsText = false; // a condition holding ";", which a choice list cannot
    bool issueDateAsText = false;
    QSet<QString> usedUserFields;
};

// Turns one catalogue field into the texts to write; an empty list means that no element is
// written. survey also calls this to decide whether a user field is used, so a change here alters
// the declarations as well as the entries.
QStringList valuesOf(const Record& record, const TellicoFieldOut& field)
{
    if (field.field == cf::Count)
        return {};
    const QString& text = record.text(field.field);
    switch (field.field) {
    case cf::BuyPrice:
    case cf::Value: {
        // Prices are taken from the record's number rather than its text, so the check for blank
        // text below does not apply to them.
        const QString amount = exportAmount(record.number(field.field));
        return amount.isEmpty() ? QStringList() : QStringList { amount };
    }
    case cf::LendDate:
        return text.isEmpty() ? QStringList() : QStringList { isoDateOf(text) };
    default:
        break;
    }
    if (text.trimmed().isEmpty())
        return {};
    return field.list() ? listValues(text) : QStringList { text };
}

// Reads every live entry once without writing anything, and leaves the findings in `found`. On a
// failure `found` may be partly filled and is not to be used.
Status survey(const QString& catalogPath, Survey& found)
{
    LiveEntries entries;
    if (Status status = entries.open(catalogPath); !status)
        return status;
    const QStringList known = DefaultConditions.split(u';');
    for (;;) {
        Status status = entries.next();
        // This code is how the end of the entries shows itself, so it must be tested before the
        // general failure check, which would otherwise turn every complete pass into an error.
        if (status.code == err::RecordNotAvailable)
            return Status::success();
        if (!status)
            return status;
        ++found.entries;
        const Record& record = entries.buffer();
        const QString condition = record.text(cf::Condition).trimmed();
        // The comparison is exact, so "mint" counts as an extra condition beside the stock "Mint".
        // Each extra is kept once, in the order first met.
        if (condition.contains(u';'))
            found.conditionAsText = true;
        else if (!condition.isEmpty() && !known.contains(condition) && !found.extraConditions.contains(condition))
            found.extraConditions << condition;
        if (!record.isBlank(cf::CopyDate) && !isYear(record.text(cf::CopyDate)))
            found.issueDateAsText = true;
        // A single entry with a value is enough to have a user field declared. Asking valuesOf,
        // not the raw text, means that a field is declared exactly when some entry would write an
        // element for it.
        for (const TellicoFieldOut& field : tellicoFieldsOut())
            if (field.user() && !found.usedUserFields.contains(field.name) && !valuesOf(record, field).isEmpty())
                found.usedUserFields.insert(field.name);
    }
}

// Writes the document strictly from front to back. The constructor opens the collection and
// declares the fields, writeEntry is then called per entry, and finish closes everything and
// returns the bytes. addImage may come at any point before finish, because images are only
// gathered until then.
class TellicoXml {
public:
    TellicoXml(const Captions& captions, const QString& collectionTitle, const Survey& survey)
        : m_captions(captions)
        , m_survey(survey)
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_xml.setDevice(&m_buffer);
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
        m_xml.writeStartDocument();
        m_xml.writeDTD(QStringLiteral("<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
                                      "'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>"));
        // Called before the root element is started, so the declaration lands on <tellico> and
        // covers all that is inside it.
        m_xml.writeDefaultNamespace(QStringLiteral("http://periapsis.org/tellico/"));
        m_xml.writeStartElement(QStringLiteral("tellico"));
        m_xml.writeAttribute(QStringLiteral("syntaxVersion"), QStringLiteral("11"));
        m_xml.writeStartElement(QStringLiteral("collection"));
        m_xml.writeAttribute(QStringLiteral("type"), QString::number(ComicBookCollection));
        m_xml.writeAttribute(QStringLiteral("title"), xmlText(collectionTitle));
        // <tellico> and <collection> are still open after this; finish ends them once the entries
        // and images are in.
        writeFields();
    }

    // `coverId` names the entry's picture in images/; empty: none.
    void writeEntry(const Record& record, quint32 id, const QString& coverId)
    {
        m_xml.writeStartElement(QStringLiteral("entry"));
        m_xml.writeAttribute(QStringLiteral("id"), QString::number(id));
        for (const TellicoFieldOut& field : tellicoFieldsOut()) {
            // Must match the test in writeFields, or an entry would hold an element that was never
            // declared. Nothing is lost, since survey found no value for such a field in any
            // entry.
            if (field.user() && !m_survey.usedUserFields.contains(field.name))
                continue;
            QStringList values;
            // These three values do not come from the field's own text: the cover is the picture's
            // id in the archive, the id is the entry's number, and "loaned" follows from the loan.
            // They are told apart by name, so renaming them in the table breaks this.
            if (field.name == u"cover")
                values = coverId.isEmpty() ? QStringList() : QStringList { coverId };
            else if (field.name == u"id")
                values = { QString::number(id) };
            else if (field.name == u"loaned")
                values = loanOf(record).isLent() ? QStringList { QStringLiteral("true") } : QStringList();
            else
                values = valuesOf(record, field);
            writeValues(field, values);
        }
        m_xml.writeEndElement();
        // The loan is only remembered here, because <borrowers> stands after the collection. It
        // keeps the entry's number, which becomes the entryRef that ties the loan to this <entry>.
        const Loan loan = loanOf(record);
        if (loan.isLent())
            m_loans[loan.borrower].push_back({ id, loan.since, loan.due });
    }

    // To be called once per stored picture, not once per entry using it: each call yields one
    // <image> element, and no duplicates are removed here.
    void addImage(const QString& id, const CoverPicture& picture)
    {
        m_images.push_back({ id, imageFormat(picture.suffix), picture.size });
    }

    // Call once, after the last entry. The images go inside the collection and the borrowers after
    // it, so the order of the closing calls matters.
    QByteArray finish()
    {
        if (!m_images.empty()) {
            m_xml.writeStartElement(QStringLiteral("images"));
            for (const Image& image : m_images) {
                m_xml.writeEmptyElement(QStringLiteral("image"));
                m_xml.writeAttribute(QStringLiteral("format"), image.format);
                m_xml.writeAttribute(QStringLiteral("id"), image.id);
                m_xml.writeAttribute(QStringLiteral("width"), QString::number(image.size.width()));
                m_xml.writeAttribute(QStringLiteral("height"), QString::number(image.size.height()));
            }
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement(); // collection
        writeBorrowers();
        m_xml.writeEndDocument();
        return m_buffer.data();
    }

private:
    // One lent entry under its borrower. A `due` of 0 or less stands for no due date.
    struct LoanOut {
        quint32 entry;
        qint64 since, due;
    };
    struct Image {
        QString id, format;
        QSize size;
    };

    void writeFields()
    {
        m_xml.writeStartElement(QStringLiteral("fields"));
        for (const TellicoFieldOut& field : tellicoFieldsOut()) {
            // User fields that no entry fills are not declared, so the collection does not show
            // empty extra fields.
            if (field.user() && !m_survey.usedUserFields.contains(field.name))
                continue;
            const bool condition = field.name == u"condition";
            const bool choice = condition && !m_survey.conditionAsText;
            const bool props = field.name == u"rating" || field.name == u"id";
            // Only these two fields have <prop> children and need an element that stays open; the
            // others are written as empty elements.
            if (props)
                m_xml.writeStartElement(QStringLiteral("field"));
            else
                m_xml.writeEmptyElement(QStringLiteral("field"));
            m_xml.writeAttribute(QStringLiteral("name"), field.name);
            m_xml.writeAttribute(
                QStringLiteral("title"), xmlText(field.user() ? fieldLabel(m_captions, field.field) : field.title));
            // Type 1 is a line of text. One condition holding ";" turns the whole condition field
            // into text, and one issue date such as "March 1985" does the same for pub_year, since
            // a type is declared for all entries at once.
            const bool asText = (condition && !choice) || (field.name == u"pub_year" && m_survey.issueDateAsText);
            m_xml.writeAttribute(QStringLiteral("type"), QString::number(asText ? 1 : field.type));
            m_xml.writeAttribute(QStringLiteral("format"), QString::number(field.format));
            m_xml.writeAttribute(QStringLiteral("flags"), QString::number(field.flags));
            m_xml.writeAttribute(QStringLiteral("category"), field.category);
            // With the extras "Good+" and "Worn" the attribute ends in ";Fair;Poor;Good+;Worn".
            // Attributes must all be written before writeProp adds the first child.
            if (choice)
                m_xml.writeAttribute(QStringLiteral("allowed"),
                    xmlText((QStringList { DefaultConditions } + m_survey.extraConditions).join(u';')));
            if (field.name == u"rating") {
                writeProp(QStringLiteral("maximum"), QStringLiteral("5"));
                writeProp(QStringLiteral("minimum"), QStringLiteral("1"));
            } else if (field.name == u"id") {
                writeProp(QStringLiteral("template"), QStringLiteral("%{@id}"));
            }
            if (props)
                m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void writeProp(const QString& name, const QString& value)
    {
        m_xml.writeStartElement(QStringLiteral("prop"));
        m_xml.writeAttribute(QStringLiteral("name"), name);
        m_xml.writeCharacters(value);
        m_xml.writeEndElement();
    }

    void writeValues(const TellicoFieldOut& field, const QStringList& values)
    {
        if (values.isEmpty())
            return;
        // A list is wrapped in an element named with an added "s": two genres become two <genre>
        // elements inside one <genres>. The empty case has returned already, so no empty wrapper
        // is written.
        if (field.list())
            m_xml.writeStartElement(field.name + u's');
        for (const QString& value : values)
            m_xml.writeTextElement(field.name, xmlText(value));
        if (field.list())
            m_xml.writeEndElement();
    }

    // Tellico keeps who has what beside the collection: one borrower with
    // every loan made to them.
    void writeBorrowers()
    {
        if (m_loans.empty())
            return;
        m_xml.writeStartElement(QStringLiteral("borrowers"));
        // Loan numbers run on across borrowers to keep each uid unique: if the first borrower has
        // two loans and the second one, they are loan-1, loan-2 and loan-3.
        int borrowerNumber = 0, loanNumber = 0;
        for (const auto& [name, loans] : m_loans) {
            m_xml.writeStartElement(QStringLiteral("borrower"));
            m_xml.writeAttribute(QStringLiteral("name"), xmlText(name));
            m_xml.writeAttribute(QStringLiteral("uid"), QStringLiteral("borrower-%1").arg(++borrowerNumber));
            for (const LoanOut& loan : loans) {
                m_xml.writeEmptyElement(QStringLiteral("loan"));
                m_xml.writeAttribute(QStringLiteral("uid"), QStringLiteral("loan-%1").arg(++loanNumber));
                m_xml.writeAttribute(QStringLiteral("entryRef"), QString::number(loan.entry));
                m_xml.writeAttribute(QStringLiteral("loanDate"), isoDate(loan.since));
                if (loan.due > 0)
                    m_xml.writeAttribute(QStringLiteral("dueDate"), isoDate(loan.due));
            }
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    // Held by reference, as is the survey: both must outlive this object.
    const Captions& m_captions;
    const Survey& m_survey;
    QBuffer m_buffer;
    QXmlStreamWriter m_xml;
    // Keyed by the borrower's exact name, so two spellings make two borrowers. The map sorts by
    // name, which gives a fixed order in the file; loans of one borrower keep the order of the
    // entries.
    std::map<QString, std::vector<LoanOut>> m_loans;
    std::vector<Image> m_images;
};

// Fills the file at `built`, which must not exist yet. Any failure returns at once and leaves an
// unfinished archive there.
Status writeArchive(const QString& catalogPath, const QString& built, const Captions& captions, const Survey& found,
    ConversionObserver& observer, ExportSummary& summary)
{
    ZipWriter zip;
    if (Status status = zip.create(built); !status)
        return status;
    TellicoXml xml(captions, QFileInfo(catalogPath).completeBaseName(), found);
    QSet<QString> stored; // image ids in the archive: one picture under several names is stored once
    int covers = 0;
    EntryOut out;
    out.cover = [&](const CoverPicture& picture, const QString&, std::optional<QString>& reference, QString&) {
        // The id is the MD5 of the picture's bytes plus a suffix, so equal pictures get equal ids
        // whatever their file names. It serves as the name in images/, the image id and the
        // entry's cover value, which must agree.
        const QString id = QString::fromLatin1(QCryptographicHash::hash(picture.bytes, QCryptographicHash::Md5).toHex())
            + u'.' + (picture.suffix == u"jpg" ? QStringLiteral("jpeg") : picture.suffix);
        if (!stored.contains(id)) {
            // JPEG, PNG and GIF are compressed already.
            if (Status added = zip.add(QStringLiteral("images/") + id, picture.bytes, picture.suffix == u"bmp"); !added)
                return added;
            // Noted only after the zip took the picture. Two entries sharing one picture give one
            // part and one <image>, and count as one cover.
            stored.insert(id);
            xml.addImage(id, picture);
            ++covers;
        }
        reference = id;
        return Status::success();
    };
    out.entry
        = [&xml](const Record& record, quint32 number, const QString& cover) { xml.writeEntry(record, number, cover); };
    quint32 count = 0;
    if (Status status = writeLiveEntries(catalogPath, found.entries, out, observer, summary, count); !status)
        return status;
    // The XML goes in last, because its list of images is complete only when every entry has been
    // handled.
    if (Status status = zip.add(QStringLiteral("tellico.xml"), xml.finish()); !status)
        return status;
    if (Status status = zip.finish(); !status)
        return status;
    // Set only once the archive is finished and synced, so a failed export does not report these
    // totals.
    summary.entries = count;
    summary.covers = covers;
    return Status::success();
}

} // namespace

const std::vector<TellicoFieldOut>& tellicoFieldsOut()
{
    // The comic collection's own fields as Tellico 3 declares them; Panelry's
    // record names differ from what they hold (Artist is the publisher, Label
    // the artist, Location the series, Length the issue, Engineer the writer,
    // Rating the edition, LendDate the purchase date, LentTo the storage place).
    static const std::vector<TellicoFieldOut> fields = {
        own("title", "Title", 1, 1, 8, "General", cf::Title),
        own("subtitle", "Subtitle", 1, 1, 0, "General"),
        own("writer", "Writer", 1, 2, 7, "General", cf::Engineer),
        own("artist", "Artist", 1, 2, 7, "General", cf::Label),
        own("series", "Series", 1, 1, 6, "General", cf::Location),
        own("issue", "Issue", 6, 4, 1, "General", cf::Length),
        own("publisher", "Publisher", 1, 0, 6, "Publishing", cf::Artist),
        own("edition", "Edition", 1, 0, 4, "Publishing", cf::Rating),
        own("pub_year", "Publication Year", 6, 4, 2, "Publishing", cf::CopyDate),
        own("pages", "Pages", 6, 4, 0, "Publishing"),
        own("country", "Country", 1, 0, 7, "Publishing"),
        own("language", "Language", 1, 0, 7, "Publishing"),
        own("genre", "Genre", 1, 0, 7, "Classification", cf::Category),
        own("keyword", "Keywords", 1, 4, 7, "Classification"),
        own("condition", "Condition", 3, 4, 0, "Classification", cf::Condition),
        own("pur_date", "Purchase Date", 1, 3, 0, "Personal", cf::LendDate),
        own("pur_price", "Purchase Price", 1, 4, 0, "Personal", cf::BuyPrice),
        own("signed", "Signed", 4, 4, 0, "Personal"),
        own("gift", "Gift", 4, 4, 0, "Personal"),
        own("loaned", "Loaned", 4, 4, 0, "Personal"),
        own("rating", "Rating", 14, 4, 2, "Personal"),
        own("cover", "Front Cover", 10, 4, 0, "Front Cover", cf::GraphicFile),
        own("plot", "Plot Summary", 2, 4, 0, "Plot Summary", cf::Songs),
        own("comments", "Comments", 2, 4, 0, "Comments", cf::Contents),
        own("id", "ID", 6, 4, 32, "Personal"),
        own("cdate", "Date Created", 12, 3, 16, "Personal"),
        own("mdate", "Date Modified", 12, 3, 16, "Personal"),
        // The comic collection has no field of these. Tellico's DTD lists the
        // element names an entry may hold, so each takes a declared one near
        // its meaning; the user sees only the title, the caption.
        user("editor", 2, 7, "General", cf::Producer),
        user("group", 0, 6, "General", cf::Media),
        user("denomination", 4, 0, "Personal", cf::Value),
        user("location", 4, 6, "Personal", cf::LentTo),
        user("note", 4, 0, "Personal", cf::Custom1),
        user("description", 4, 0, "Personal", cf::Custom2),
    };
    // Built on the first call and shared afterwards; the order here is the order of both the
    // declarations and the elements in an entry.
    return fields;
}

Status exportTellico(const QString& catalogPath, const QString& target, const Captions& captions,
    ConversionObserver& observer, ExportSummary& summary)
{
    Survey found;
    // A catalogue that cannot be read fails here, before anything is built beside the target.
    if (Status status = survey(catalogPath, found); !status)
        return status;
    return writeBesideAndRename(target,
        [&](const QString& built) { return writeArchive(catalogPath, built, captions, found, observer, summary); });
}

} // namespace panelry
