// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/customreport.h"

#include "catalog/captions.h"
#include "values/picture.h"
#include "values/textorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

namespace panelry {

namespace {

// Lets the user choose fields, a sort field and a range, then prints the catalogue accordingly.
// CustomOptions opens OptionsDialog, whose handlers write into App::custom; print() then has
// customReportRun turn that state into a layout, a key, a filter and a list of bands. The tables
// here tie the parts together by caption slot: a slot picks the caption, the print flag and the
// band, and in this first table also the field and key to sort on. A band's position in its table
// is its number in the report, so table and layout must keep one order.
constexpr std::array<CustomSortField, 16> SortFields { {
    { 1, cf::Title, ck::TitleKeyKey },
    { 3, cf::Artist, ck::ArtistKeyKey },
    { 4, cf::Location, ck::LocationKey },
    { 5, cf::Media, ck::MediaKey },
    { 2, cf::Category, ck::CategoryKey },
    { 6, cf::Rating, ck::RatingKey },
    { 15, cf::LentTo, ck::LentToKey },
    { 9, cf::Label, ck::LabelKey },
    { 13, cf::Condition, ck::ConditionKey },
    { 12, cf::Producer, ck::ProducerKey },
    { 7, cf::Length, ck::LengthKey },
    { 8, cf::Value, ck::ValueKey },
    { 10, cf::CopyDate, ck::CopyDateKey },
    { 11, cf::Engineer, ck::EngineerKey },
    { 17, cf::Custom1, ck::Custom1Key },
    { 18, cf::Custom2, ck::Custom2Key },
} };

using K = CustomBand::Kind;
// The bands in printing order. customReportLayout adds one detail per row and customReportRun
// prints by row number, so both must walk the table from its first row. Story and History carry
// slot 0 because they have flags and fixed labels of their own.
const std::array<CustomBand, 18> Bands { {
    { K::Field, 1, cf::Title, QStringLiteral("s100"), true },
    { K::Field, 3, cf::Artist, QStringLiteral("s100") },
    { K::Field, 4, cf::Location, QStringLiteral("s80") },
    { K::Field, 5, cf::Media, QStringLiteral("s80") },
    { K::Field, 2, cf::Category, QStringLiteral("s80") },
    { K::Field, 13, cf::Condition, QStringLiteral("s80") },
    { K::Field, 12, cf::Producer, QStringLiteral("s50") },
    { K::Field, 15, cf::LentTo, QStringLiteral("s50") },
    { K::Field, 6, cf::Rating, QStringLiteral("s50") },
    { K::Field, 11, cf::Engineer, QStringLiteral("s50") },
    { K::Field, 8, cf::Value, QStringLiteral("N$9.2B") },
    { K::Field, 7, cf::Length, QStringLiteral("s50") },
    { K::Field, 9, cf::Label, QStringLiteral("s50") },
    { K::Field, 10, cf::CopyDate, QStringLiteral("s50") },
    { K::Field, 17, cf::Custom1, QStringLiteral("s50") },
    { K::Field, 18, cf::Custom2, QStringLiteral("s50") },
    { K::Story, 0, cf::Songs },
    { K::History, 0, cf::Contents },
} };

// The field check boxes of the options dialog: the caption slot each asks for.
struct FieldBox {
    const char* name;
    // Index into both the captions and printFlags, which therefore need entries up to 18.
    int slot;
    int x, y;
};
// The slot, not the name, decides what a box prints: PrintReview has slot 6, the band of
// cf::Rating, and PrintRating has slot 15, the band of cf::LentTo.
constexpr std::array<FieldBox, 16> FieldBoxes { {
    { "PrintTitle", 1, 15, 50 },
    { "PrintStar1", 3, 15, 65 },
    { "PrintStar2", 4, 15, 80 },
    { "PrintStar3", 5, 15, 95 },
    { "PrintCategory", 2, 15, 110 },
    { "PrintReview", 6, 15, 125 },
    { "PrintRating", 15, 15, 140 },
    { "PrintLocation", 9, 15, 155 },
    { "PrintDirector", 13, 15, 170 },
    { "PrintProducer", 12, 15, 185 },
    { "PrintLength", 7, 80, 50 },
    { "PrintValue", 8, 80, 65 },
    { "PrintDate", 10, 80, 80 },
    { "PrintCondition", 11, 80, 95 },
    { "PrintCustom1", 17, 80, 110 },
    { "PrintCustom2", 18, 80, 125 },
} };

// These stand in for a range end left blank, so that a report with a sort field has both of its
// limits.
const QString DefaultRangeLow = QStringLiteral("0");
const QString DefaultRangeHigh = QStringLiteral("zzzzzzzzzzzz");

// Captions print at their own width (captionWidth).
QString captionText(const Captions& captions, int slot)
{
    return firstCharacters(rtrimmed(captions.field[size_t(slot)]), captionWidth(slot));
}

// The same text form the record view compares an amount in: "-3.50", "5.00".
QString amountText(qint64 hundredths)
{
    // The sign is kept apart, as the whole part alone would lose it: -5 has magnitude 5 and gives
    // "-0.05". Subtracting in unsigned arithmetic also holds for the lowest qint64, which has no
    // positive counterpart.
    const bool negative = hundredths < 0;
    const quint64 magnitude = negative ? 0 - quint64(hundredths) : quint64(hundredths);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.')
        + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

// A prompt in a font of its own.
ControlDef styledText(const QString& name, const QString& text, int x, int y, const FontDef& font)
{
    ControlDef c = control(ControlKind::Text, name, text, x, y);
    c.font = font;
    return c;
}

// The dialog's events: every change goes straight into App::custom, as the
// choices outlive the dialog.
class OptionsDialog : public QDialog {
public:
    explicit OptionsDialog(App& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildRangeLists();
    void print();
    void cancel();

    App& m_app;
    BuiltWindow m_built;
    QComboBox* m_sortBox = nullptr;
    QComboBox* m_low = nullptr;
    QComboBox* m_high = nullptr;
};

OptionsDialog::OptionsDialog(App& app)
    : m_app(app)
{
    CustomReportState& custom = m_app.custom;
    m_built = buildWindow(*this, customOptionsWindowDef(m_app.captions), [this] { m_app.desktop.beep(); });

    for (const FieldBox& box : FieldBoxes) {
        auto* check = m_built.get<QCheckBox>(QString::fromLatin1(box.name));
        if (!check)
            continue;
        // Set before the handler is connected, so showing the stored choice does not count as a
        // change.
        check->setChecked(custom.printFlags[size_t(box.slot)]);
        check->setAccessibleName(captionText(m_app.captions, box.slot)); // the box has no text of its own
        const int slot = box.slot;
        connect(
            check, &QCheckBox::toggled, this, [this, slot](bool on) { m_app.custom.printFlags[size_t(slot)] = on; });
    }
    if (auto* history = m_built.get<QCheckBox>(QStringLiteral("PrintBigReview"))) {
        history->setChecked(custom.printHistory);
        connect(history, &QCheckBox::toggled, this, [this](bool on) { m_app.custom.printHistory = on; });
    }
    if (auto* story = m_built.get<QCheckBox>(QStringLiteral("PrintCast"))) {
        story->setChecked(custom.printStory);
        connect(story, &QCheckBox::toggled, this, [this](bool on) { m_app.custom.printStory = on; });
    }

    m_sortBox = m_built.get<QComboBox>(QStringLiteral("CustomKey"));
    m_low = m_built.get<QComboBox>(QStringLiteral("RangeLow"));
    m_high = m_built.get<QComboBox>(QStringLiteral("RangeHigh"));
    // The lengths match the s40 and s80 pictures in the window definition, and NoInsert keeps
    // typed text out of the lists.
    for (auto [box, width] : { std::pair { m_sortBox, 40 }, std::pair { m_low, 80 }, std::pair { m_high, 80 } }) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(width);
    }
    QStringList captions = m_app.captions.fieldQueue;
    // Without a queue the captions are offered by slot number. Slots 14 and 16 have no row in
    // SortFields, so a caption found only there yields no sort field.
    if (captions.isEmpty()) {
        for (int slot = 1; slot <= 18; ++slot)
            captions << m_app.captions.field[size_t(slot)];
    }
    m_sortBox->addItems(captions);
    // After the items, because filling an empty combo selects its first item and would show that
    // text instead.
    m_sortBox->setEditText(custom.customKey);
    m_low->setEditText(custom.rangeLow);
    m_high->setEditText(custom.rangeHigh);

    // Rebuilding reads a whole column, so it waits for a finished choice: an item picked, or Enter
    // or leaving the field after typing.
    connect(m_sortBox, &QComboBox::textActivated, this, [this] { rebuildRangeLists(); });
    connect(m_sortBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { rebuildRangeLists(); });
    m_sortBox->installEventFilter(this);
    m_sortBox->lineEdit()->installEventFilter(this);
    connect(m_low, &QComboBox::editTextChanged, this, [this](const QString& t) { m_app.custom.rangeLow = t; });
    connect(m_high, &QComboBox::editTextChanged, this, [this](const QString& t) { m_app.custom.rangeHigh = t; });

    if (auto* button = m_built.get<QPushButton>(QStringLiteral("Print2"))) {
        button->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
        connect(button, &QPushButton::clicked, this, [this] { print(); });
    }
    if (auto* button = m_built.get<QPushButton>(QStringLiteral("Cancel"))) {
        button->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
        connect(button, &QPushButton::clicked, this, [this] { cancel(); });
    }
    // A sort field kept from the last opening gets its lists at once rather than
    // only after the user touches the box again.
    if (!rtrimmed(custom.customKey).isEmpty())
        rebuildRangeLists();
}

// Entering the sort box reads the values afresh. The event is passed on, so the box still handles
// its focus as usual.
bool OptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_sortBox || watched == m_sortBox->lineEdit()))
        rebuildRangeLists();
    return QDialog::eventFilter(watched, event);
}

// Stores the sort field's caption and offers its values in both range lists. A caption that
// matches no sort field empties the lists but leaves the typed limits.
void OptionsDialog::rebuildRangeLists()
{
    m_app.custom.customKey = m_sortBox->currentText();
    const QStringList values
        = buildCustomQueue(m_app.catalog, findCustomSortField(m_app.captions, m_app.custom.customKey));
    for (QComboBox* box : { m_low, m_high }) {
        const QString typed = box->currentText(); // a list change must not lose what was typed
        // Clearing and refilling can change the edit text, and the handlers copy that into
        // App::custom; setting the typed text last puts both back.
        box->clear();
        box->addItems(values);
        box->setEditText(typed);
    }
}

// Takes the three texts once more, since the sort text may not have reached App::custom yet, and
// runs the report before the dialog closes.
void OptionsDialog::print()
{
    m_app.custom.customKey = m_sortBox->currentText();
    m_app.custom.rangeLow = m_low->currentText();
    m_app.custom.rangeHigh = m_high->currentText();
    CustomReport2(m_app);
    accept();
}

void OptionsDialog::cancel()
{
    m_app.custom.cancelPrint = true;
    reject();
}

} // namespace

std::span<const CustomSortField> customSortFields()
{
    return SortFields;
}

// Compares captions without their trailing blanks but with case. When two slots share a caption
// the earlier row wins. The result points into the static table, so it stays valid and is not the
// caller's to free; null means no match.
const CustomSortField* findCustomSortField(const Captions& captions, const QString& customKey)
{
    const QString wanted = rtrimmed(customKey);
    for (const CustomSortField& sort : SortFields) {
        if (rtrimmed(captions.field[size_t(sort.slot)]) == wanted)
            return &sort;
    }
    return nullptr;
}

// Text loses its trailing blanks; any other type is read as hundredths and takes the form the
// range lists show, so 1250 becomes "12.50".
QString customRangeText(const CatalogRecord& record, int field)
{
    if (record.schema().fields[size_t(field)].type == FieldType::Text)
        return rtrimmed(record.text(field));
    return amountText(record.number(field));
}

// Collects the distinct values of the sort field's column for the range lists. Failures to open,
// begin or read are not reported: the list then holds whatever was read, perhaps nothing. No sort
// field gives an empty list.
QStringList buildCustomQueue(CatalogFile& file, const CustomSortField* sort)
{
    if (!sort)
        return {};
    const FieldType type = file.buffer().schema().fields[size_t(sort->field)].type;
    (void)file.open(); // normally open already; the scan simply finds nothing otherwise
    (void)file.begin(); // a consistent snapshot if we get one; the lists are a convenience
    // Only the one column is read, and the shared buffer the main window shows is
    // never touched. The first record is the file's placeholder. An amount of 0
    // is "0.00", not blank, so only text leaves out its blanks.
    // Text comes in its key's order: nearly the order wanted, with equal values
    // together, so most repeats go before the sort and the sort is often skipped.
    const bool isText = type == FieldType::Text;
    std::vector<RecordFile::FieldValue> read;
    (void)file.readField(sort->field, { .skipFirst = true, .skipBlank = isText, .key = isText ? sort->key : -1 }, read);
    (void)file.commit();

    std::vector<QString> values;
    values.reserve(read.size());
    // The text is moved out, since the rows read are not used again. Neighbouring repeats are
    // dropped here: A, A, B, A leaves A, B, A, and the last step removes the rest.
    for (RecordFile::FieldValue& value : read) {
        QString text = isText ? std::move(value.text) : amountText(value.number);
        if (values.empty() || values.back() != text)
            values.push_back(std::move(text));
    }
    // Text in its key's order; values that differ only in case stay apart.
    if (isText) {
        // A tie but for case falls back to a plain comparison, so that identical strings end up
        // side by side, as std::unique needs: "ABC", then "abc", each once.
        const auto less = [](const QString& a, const QString& b) {
            const int order = compareNoCase(a, b);
            return order != 0 ? order < 0 : a < b;
        };
        if (!std::is_sorted(values.begin(), values.end(), less))
            std::sort(values.begin(), values.end(), less);
    } else {
        // Amounts are ordered as the texts they now are, so "10.00" comes before "9.00".
        std::sort(values.begin(), values.end());
    }
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return QStringList(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

std::span<const CustomBand> customBands()
{
    return Bands;
}

bool customBandWanted(const CustomReportState& state, const CustomBand& band)
{
    switch (band.kind) {
    case CustomBand::Kind::Field:
        return state.printFlags[size_t(band.slot)];
    case CustomBand::Kind::Story:
        return state.printStory;
    case CustomBand::Kind::History:
        return state.printHistory;
    }
    return false;
}

// The control names given here are the ones OptionsDialog looks up, so the two must change
// together.
WindowDef customOptionsWindowDef(const Captions& captions)
{
    const QColor navy(0, 0, 128);
    const FontDef bold { QStringLiteral("MS Sans Serif"), 8, true, {} };
    const FontDef boldNavy { QStringLiteral("MS Sans Serif"), 8, true, navy };
    WindowDef w;
    w.name = QStringLiteral("CustomOptions");
    w.title = QStringLiteral("Set Custom Report Options");
    w.width = 320;
    w.height = 215;
    w.icon = QStringLiteral(":/icons/panelrylite.png");
    auto& c = w.controls;
    c.push_back(styledText(QStringLiteral("OptionsTitle"), QStringLiteral("Select Options for Printing"), 80, 5,
        FontDef { QStringLiteral("MS Sans Serif"), 14, true, navy }));
    c.push_back(
        styledText(QStringLiteral("FieldsPrompt"), QStringLiteral("Select Fields to print:"), 15, 33, boldNavy));
    for (const FieldBox& box : FieldBoxes) {
        // The box has no text; its caption is a control of its own 17 units to the right:
        // PrintTitle at 15, 50 has Field1 at 32, 50.
        c.push_back(control(ControlKind::CheckBox, QString::fromLatin1(box.name), {}, box.x, box.y));
        ControlDef label = styledText(
            QStringLiteral("Field%1").arg(box.slot), captionText(captions, box.slot), box.x + 17, box.y, bold);
        label.picture = QStringLiteral("s%1").arg(captionWidth(box.slot));
        c.push_back(label);
    }
    c.push_back(control(ControlKind::CheckBox, QStringLiteral("PrintBigReview"), QStringLiteral("History"), 80, 170));
    c.push_back(control(ControlKind::CheckBox, QStringLiteral("PrintCast"), QStringLiteral("Story"), 80, 185));
    c.push_back(styledText(QStringLiteral("SortPrompt"), QStringLiteral("Sort By:"), 170, 33, bold));
    c.push_back(control(ControlKind::Combo, QStringLiteral("CustomKey"), {}, 170, 45, 130));
    // back() is the combo just added, so these settings must come before the next push_back.
    c.back().picture = QStringLiteral("s40");
    c.back().prompt = QStringLiteral("Sort By");
    c.push_back(styledText(QStringLiteral("RangePrompt"), QStringLiteral("Select printing Range"), 170, 70, boldNavy));
    c.push_back(styledText(QStringLiteral("FromPrompt"), QStringLiteral("Print from:"), 170, 88, bold));
    c.push_back(control(ControlKind::Combo, QStringLiteral("RangeLow"), {}, 170, 100, 130));
    c.back().picture = QStringLiteral("s80");
    c.back().prompt = QStringLiteral("Print from");
    c.push_back(styledText(QStringLiteral("ToPrompt"), QStringLiteral("To:"), 170, 118, bold));
    c.push_back(control(ControlKind::Combo, QStringLiteral("RangeHigh"), {}, 170, 130, 130));
    c.back().picture = QStringLiteral("s80");
    c.back().prompt = QStringLiteral("To");
    c.push_back(control(ControlKind::Button, QStringLiteral("Print2"), QStringLiteral("Print"), 180, 165, 40));
    c.push_back(control(ControlKind::Button, QStringLiteral("Cancel"), QStringLiteral("Cancel"), 250, 165, 40));
    return w;
}

// Lays out every band, wanted or not, so that a band's number stays equal to its row in the table;
// customReportRun makes the choice.
ReportDef customReportLayout(const Captions& captions)
{
    ReportDef def;
    def.body = { 1000, 1000, 6000, 8000 };
    def.hasHeader = true;
    def.header = { 1000, 300, 6000, 300,
        {
            reportText({ 73, 0, 6000, -1 }, QStringLiteral("Panelry - Custom Report"),
                arial(16, true, true, QColor(0, 0, 128)), ReportAlign::Center),
        } };
    def.hasFooter = true;
    def.footer = { 1000, 10005, 6000, 167,
        {
            reportText({ 5177, 21, -1, -1 }, QStringLiteral("Page #"), arial(8)),
            reportPageNumber({ 5552, 9, 375, 208 }, QStringLiteral("s5"), arial(8), ReportAlign::Right),
        } };

    const MilRect captionRect { 100, 63, 2656, 167 };
    const Schema& schema = catalogSchema();
    for (const CustomBand& band : Bands) {
        const QString name = schema.fields[size_t(band.field)].name;
        if (band.kind == CustomBand::Kind::Field) {
            def.details.push_back({ 0, 0, 0, 230,
                {
                    reportText(captionRect, captionText(captions, band.slot), arial(8, true)),
                    reportField({ 1500, 63, 2656, 167 }, name, band.picture, arial(8, false, band.italic)),
                } });
        } else {
            // These bands have no caption slot, hence the fixed labels, and are taller to hold a
            // text block under the label: 375 against 230.
            const QString label = band.kind == CustomBand::Kind::Story ? QStringLiteral("Story and Characters:")
                                                                       : QStringLiteral("History:");
            def.details.push_back({ 0, 0, 0, 375,
                {
                    reportText(captionRect, label, arial(8, true)),
                    reportTextBlock({ 400, 263, 5063, 112 }, name, arial(7, false, true)),
                } });
        }
    }
    def.details.push_back({ 0, 0, 0, 20, { reportLine(94, 9, 5792) } }); // the separator, always printed
    return def;
}

// Turns the choices into a run without printing anything. Blank limits are filled in App::custom
// itself, so the defaults stay there afterwards.
ReportRun customReportRun(App& app)
{
    CustomReportState& custom = app.custom;
    if (rtrimmed(custom.rangeLow).isEmpty())
        custom.rangeLow = DefaultRangeLow;
    if (rtrimmed(custom.rangeHigh).isEmpty())
        custom.rangeHigh = DefaultRangeHigh;

    ReportRun run;
    run.title = QStringLiteral("Report");
    run.layout = customReportLayout(app.captions);
    // Without a matching sort field neither key nor filter is set, and the range has no effect.
    if (const CustomSortField* sort = findCustomSortField(app.captions, custom.customKey)) {
        // The range values go to the view as bound parameters, upper-cased there.
        run.key = sort->key;
        run.filter = {
            { sort->field, Condition::Op::GreaterOrEqual, custom.rangeLow, true },
            { sort->field, Condition::Op::LessOrEqual, custom.rangeHigh, true },
        };
    }

    // With only Title, Artist and the story chosen this holds 0, 1 and 16.
    std::vector<int> bands;
    for (size_t i = 0; i < Bands.size(); ++i) {
        if (customBandWanted(custom, Bands[i]))
            bands.push_back(int(i));
    }
    // The layout's last detail, one past the table's rows: 18.
    const int separator = int(customBands().size());
    // Band numbers are captured by value, as the run is used after this function has returned. The
    // first band that fails ends the record with its status, and the separator is then not
    // printed.
    run.printRecord = [bands, separator](Report& report, const CatalogRecord& record) {
        const ReportValueSource values = recordValues(record);
        for (int band : bands) {
            if (Status s = report.printBand(band, values); !s.ok())
                return s;
        }
        return report.printBand(separator, values);
    };
    return run;
}

ReportRunResult runCustomReport(App& app)
{
    return runReport(app, customReportRun(app));
}

void CustomReport2(App& app)
{
    runCustomReport(app);
}

// Each opening starts with blank limits, while the sort field and the check boxes' flags stay from
// last time. The reset must come before the dialog is made, as its constructor reads this state.
void CustomOptions(App& app)
{
    app.custom.cancelPrint = false;
    app.custom.rangeLow.clear();
    app.custom.rangeHigh.clear();
    OptionsDialog dialog(app);
    dialog.exec();
}

} // namespace panelry
