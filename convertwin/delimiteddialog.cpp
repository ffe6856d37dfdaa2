// SPDX-License-Identifier: GPL-3.0-or-later
#include "convertwin/delimiteddialog.h"

#include "catalog/app.h"
#include "values/picture.h"
#include "widgets/accessiblecombo.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTextDocument> // Qt::convertFromPlainText
#include <QVBoxLayout>

namespace panelry {

namespace {

// Item data of the choices that are not a field.
constexpr int HistoryCode = -1;
// A field's item data is its own cf::Field number, so these two codes must differ from every
// number mappableFields() yields. targetAt tests for them before it casts what is left to a field.
constexpr int LeftOutCode = -2;

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // They quote the file's column names, which are no markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

constexpr int TipLength = 500;

// A header as its label shows it: its ampersands as such, a long one cut.
QString shownHeader(const QString& header)
{
    constexpr int Shown = 60;
    // The cut comes before the doubling, so a pair of ampersands is never split and the added ones
    // do not count towards the 60. In a label with a buddy a single & would mark a shortcut key
    // and vanish from the name.
    QString text = characterCount(header) > Shown ? firstCharacters(header, Shown) + QChar(0x2026) : header;
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

// The reader has already settled on a format, which the boxes take as their first choice. The
// widgets are made from top to bottom and stay for the dialog's life, except the column labels and
// boxes, which rebuildColumns makes and replaces.
DelimitedDialog::DelimitedDialog(const Captions& captions, DelimitedReader& reader, QWidget* parent)
    : QDialog(parent)
    , m_captions(captions)
    , m_reader(reader)
{
    setObjectName(QStringLiteral("DelimitedImport"));
    setWindowTitle(QStringLiteral("Import Delimited Text"));
    setModal(true);
    installAccessibleCombos();
    auto* layout = new QVBoxLayout(this);

    // One arg call with all three values fills the places in a single pass, so a file name that
    // itself contains "%2" is shown as it is. Chained calls would replace it.
    auto* intro
        = wrappedLabel(QStringLiteral("Choose where each column of %1 goes. \"%2\" keeps a value in the entry's "
                                      "history text under its column's name; \"%3\" drops it.")
                           .arg(QFileInfo(reader.path()).fileName(), HistoryTextChoice, LeftOutChoice),
            this);
    intro->setObjectName(QStringLiteral("Intro"));
    layout->addWidget(intro);

    auto* formatLine = new QHBoxLayout;
    auto* separatorLabel = new QLabel(QStringLiteral("&Separator:"), this);
    m_separator = new QComboBox(this);
    m_separator->setObjectName(QStringLiteral("Separator"));
    // The separator's character code is the item data: findData looks it up below, and
    // formatChosen casts it back to a char.
    for (char separator : Separators)
        m_separator->addItem(separatorName(separator), int(separator));
    separatorLabel->setBuddy(m_separator);
    auto* encodingLabel = new QLabel(QStringLiteral("&Encoding:"), this);
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("Encoding"));
    m_encoding->addItem(encodingName(TextEncoding::Utf8), int(TextEncoding::Utf8));
    m_encoding->addItem(encodingName(TextEncoding::Windows1252), int(TextEncoding::Windows1252));
    encodingLabel->setBuddy(m_encoding);
    setComboSpokenName(*m_separator, QStringLiteral("Separator"));
    setComboSpokenName(*m_encoding, QStringLiteral("Encoding"));
    m_found = new QLabel(this);
    m_found->setObjectName(QStringLiteral("Found"));
    const DelimitedFormat found = reader.format();
    m_found->setText(
        QStringLiteral("Found in the file: %1, %2")
            .arg(separatorName(found.separator).toLower(), encodingName(found.encoding, found.byteOrderMark)));
    m_separator->setCurrentIndex(m_separator->findData(int(found.separator)));
    m_encoding->setCurrentIndex(m_encoding->findData(int(found.encoding)));
    formatLine->addWidget(separatorLabel);
    formatLine->addWidget(m_separator);
    formatLine->addSpacing(12);
    formatLine->addWidget(encodingLabel);
    formatLine->addWidget(m_encoding);
    formatLine->addSpacing(12);
    formatLine->addWidget(m_found, 1);
    layout->addLayout(formatLine);

    m_problem = wrappedLabel(QString(), this);
    m_problem->setObjectName(QStringLiteral("Problem"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    layout->addWidget(m_problem);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Columns"));
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(QStringLiteral("Columns of the file"));
    // The panel and its grid outlive a change of format; only what stands in the grid is taken out
    // and made anew.
    m_columnsPanel = new QWidget(scroll);
    m_columnsGrid = new QGridLayout(m_columnsPanel);
    scroll->setWidget(m_columnsPanel);
    scroll->setMinimumHeight(160);
    layout->addWidget(scroll, 1);

    m_note = wrappedLabel(QString(), this);
    m_note->setObjectName(QStringLiteral("MappingNote"));
    layout->addWidget(m_note);

    auto* previewLabel = new QLabel(QStringLiteral("&Preview of the first lines as they will be stored:"), this);
    m_preview = new DelimitedPreviewModel(captions, this);
    m_previewView = new QTableView(this);
    m_previewView->setObjectName(QStringLiteral("Preview"));
    m_previewView->setAccessibleName(QStringLiteral("Preview"));
    m_previewView->setModel(m_preview);
    m_previewView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_previewView->setWordWrap(false);
    m_previewView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    previewLabel->setBuddy(m_previewView);
    layout->addWidget(previewLabel);
    layout->addWidget(m_previewView, 1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);

    // Connected only now, because filling a box and setting its index change the index too.
    // formatChosen would then run before the grid, the preview and the buttons exist.
    connect(m_separator, &QComboBox::currentIndexChanged, this, &DelimitedDialog::formatChosen);
    connect(m_encoding, &QComboBox::currentIndexChanged, this, &DelimitedDialog::formatChosen);

    rebuildColumns();
    resize(760, 620);
}

// Null for a column outside the file. The test for a negative number must come before the cast,
// which would turn -1 into a huge index. A box returned here is deleted by the next
// rebuildColumns.
QComboBox* DelimitedDialog::columnBox(int column) const
{
    return column >= 0 && size_t(column) < m_boxes.size() ? m_boxes[size_t(column)] : nullptr;
}

// Gives the reader the format now shown, then takes one of two ways. With the same separator and
// the same number of columns, the user's targets are put back by position; otherwise they no
// longer fit the columns, and rebuildColumns guesses afresh.
void DelimitedDialog::formatChosen()
{
    // Starting from the reader's own format keeps the parts that neither box sets.
    DelimitedFormat format = m_reader.format();
    const QStringList before = m_reader.headers();
    const char separatorBefore = format.separator;
    format.separator = char(m_separator->currentData().toInt());
    format.encoding = TextEncoding(m_encoding->currentData().toInt());
    // Copied before setFormat, as the headers above are, so that the old choices are still at hand
    // once the reader has changed.
    const ColumnMapping chosen = m_reader.mapping();
    m_reader.setFormat(format);
    // Another encoding reads the same columns: the user's choices stay.
    if (format.separator == separatorBefore && m_reader.headers().size() == before.size()) {
        // Only the names are taken from the new reading, since another encoding can spell the same
        // header differently. The targets stay as the user set them.
        ColumnMapping kept = chosen;
        kept.headers = m_reader.headers();
        m_reader.setMapping(kept);
        // The values have to be read again as well: the rows held so far were decoded with the
        // former encoding.
        m_rows = m_reader.firstRows(PreviewRows);
        for (size_t column = 0; column < m_headerLabels.size(); ++column)
            m_headerLabels[column]->setText(shownHeader(kept.nameOf(qsizetype(column))));
        refresh();
        return;
    }
    rebuildColumns();
}

// Runs once from the constructor and again when a new format changes the separator or the number
// of columns. Targets chosen before are dropped for a new guess from the headers.
void DelimitedDialog::rebuildColumns()
{
    // Only the format line rebuilds the columns, so no box deleted here is in a signal.
    m_boxes.clear();
    m_headerLabels.clear();
    // takeAt hands over the layout item but not the widget it holds, so each needs its own delete.
    // The two vectors are emptied first and so never point at deleted widgets.
    while (QLayoutItem* item = m_columnsGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList headers = m_reader.headers();
    m_reader.setMapping(ColumnMapping::guess(headers, m_captions));
    // Read once per format: a choice of column only places them anew.
    m_rows = m_reader.firstRows(PreviewRows);
    const ColumnMapping& mapping = m_reader.mapping();
    // Up to 8 columns stand in one list; more are split, with the odd one on the left. Nine
    // columns give 5 rows: columns 0 to 4 on the left, 5 to 8 on the right. The least value of 1
    // keeps the count positive for a file without headers.
    const qsizetype rows = headers.size() > 8 ? (headers.size() + 1) / 2 : std::max<qsizetype>(1, headers.size());
    for (qsizetype column = 0; column < headers.size(); ++column) {
        const QString name = mapping.nameOf(column);
        auto* header = new QLabel(shownHeader(name), m_columnsPanel);
        // The whole name, as far as a tip can show it, and as written.
        header->setToolTip(Qt::convertFromPlainText(
            characterCount(name) > TipLength ? firstCharacters(name, TipLength) + QChar(0x2026) : name));
        header->setObjectName(QStringLiteral("Header%1").arg(column + 1));
        header->setTextFormat(Qt::PlainText);
        auto* box = new QComboBox(m_columnsPanel);
        box->setObjectName(QStringLiteral("Column%1").arg(column + 1));
        setComboSpokenName(*box, QStringLiteral("%1 goes to").arg(name));
        for (cf::Field field : mappableFields())
            box->addItem(fieldLabel(m_captions, field), int(field));
        box->addItem(HistoryTextChoice, HistoryCode);
        box->addItem(LeftOutChoice, LeftOutCode);
        box->setMaxVisibleItems(box->count());
        showTarget(*box, mapping.targets[size_t(column)]);
        header->setBuddy(box);
        // Connected after the box is filled and set, since the first item added already changes
        // the index. columnChosen would otherwise run while m_boxes is still incomplete.
        connect(box, &QComboBox::currentIndexChanged, this, &DelimitedDialog::columnChosen);
        // Many columns stand in two lists side by side, read down then across.
        const int row = int(column % rows), side = int(column / rows) * 2;
        // With 9 columns and 5 rows, column 6 has row 1 and side 2: its label goes into grid
        // column 2 and its box into grid column 3.
        m_columnsGrid->addWidget(header, row, side);
        m_columnsGrid->addWidget(box, row, side + 1);
        m_boxes.push_back(box);
        m_headerLabels.push_back(header);
    }
    for (int side = 0; side < 4; ++side)
        m_columnsGrid->setColumnStretch(side, 1);
    m_columnsGrid->setRowStretch(int(rows), 1);
    // The focus order follows the columns, between the format line and the preview.
    QWidget* previous = m_encoding;
    for (QComboBox* box : m_boxes) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, m_previewView);
    refresh();
}

// The inverse of showTarget: whatever one writes as a code, the other must read back as the same
// target.
ColumnTarget DelimitedDialog::targetAt(const QComboBox& box) const
{
    const int code = box.currentData().toInt();
    if (code == HistoryCode)
        return ColumnTarget::history();
    if (code == LeftOutCode)
        return ColumnTarget::leftOut();
    return ColumnTarget::toField(cf::Field(code));
}

void DelimitedDialog::showTarget(QComboBox& box, ColumnTarget target)
{
    const int code = target.kind == ColumnTarget::Kind::History ? HistoryCode
        : target.kind == ColumnTarget::Kind::LeftOut            ? LeftOutCode
                                                                : int(target.field);
    // Setting the index would otherwise emit currentIndexChanged and so call columnChosen for a
    // change the user did not make.
    const QSignalBlocker block(box);
    box.setCurrentIndex(box.findData(code));
}

// Reads every box again rather than working out which one changed. Box and target are matched by
// position, which holds because rebuildColumns makes one box for each header it guessed from. The
// rows already read are kept.
void DelimitedDialog::columnChosen()
{
    ColumnMapping mapping = m_reader.mapping();
    for (size_t column = 0; column < m_boxes.size(); ++column)
        mapping.targets[column] = targetAt(*m_boxes[column]);
    m_reader.setMapping(mapping);
    refresh();
}

// Brings the messages, the preview and the OK button in line with the reader's mapping. It reads
// no rows itself, so m_rows must already match the format.
void DelimitedDialog::refresh()
{
    const QString problem = m_reader.problem();
    m_problem->setText(
        problem.isEmpty() ? QString() : QStringLiteral("This file cannot be imported so: %1.").arg(problem));
    m_problem->setVisible(!problem.isEmpty());

    const ColumnMapping& mapping = m_reader.mapping();
    QStringList notes;
    for (size_t column = 0; column < mapping.targets.size(); ++column)
        if (mapping.isSecondFor(int(column))) {
            const cf::Field field = mapping.targets[column].field;
            notes.append(QStringLiteral("Two columns go to %1: the later one, \"%2\", goes into the history "
                                        "text under its name.")
                             .arg(fieldLabel(m_captions, field), mapping.nameOf(qsizetype(column))));
        }
    // Left out while there is a problem, because the file cannot be imported then anyway. The
    // notes only inform: a missing title does not disable OK.
    const bool noTitle = problem.isEmpty() && mapping.columnOf(cf::Title) < 0;
    if (noTitle)
        notes.append(QStringLiteral("No column goes to %1: each entry is then named by its %2 and %3, "
                                    "or \"(no title)\".")
                         .arg(fieldLabel(m_captions, cf::Title), fieldLabel(m_captions, cf::Location),
                             fieldLabel(m_captions, cf::Length)));
    m_note->setText(notes.join(QLatin1Char('\n')));
    m_note->setVisible(!notes.isEmpty());

    m_preview->show(mapping, m_rows, QFileInfo(m_reader.path()).absolutePath());
    // Fitted first and capped after: a column that needs 900 pixels gets 320, one that needs 80
    // keeps 80. Widths the user dragged are lost at each refresh.
    m_previewView->resizeColumnsToContents();
    // A long history or story would push every other column out of sight.
    for (int column = 0; column < m_preview->columnCount(); ++column)
        m_previewView->setColumnWidth(column, std::min(m_previewView->columnWidth(column), 320));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

// The dialog writes each choice to the reader at once, not on OK. After Cancel the reader
// therefore still holds the last format and mapping tried, and the caller must go by the result.
bool chooseDelimitedColumns(const Captions& captions, DelimitedReader& reader, QWidget* parent)
{
    DelimitedDialog dialog(captions, reader, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace panelry
