// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/captions.h"

#include "catalog/app.h"
#include "catalog/settings.h"
#include "values/picture.h"

#include <array>

namespace panelry {

namespace {

// Slot 0 is an empty filler, so a slot number indexes the array directly; the order here is
// therefore the slot order.
const std::array<const char*, CaptionSlots + 1> Defaults = {
    "",
    "Comic",
    "Category",
    "Publisher",
    "Series",
    "Group",
    "Edition",
    "Issue #",
    "Value",
    "Artist",
    "Issue Date",
    "Writer",
    "Editor",
    "Condition",
    "Buy Price",
    "Location",
    "Buy Date",
    "Custom1",
    "Custom2",
};

// Reports menu items and the caption slot each text is made from.
struct MenuText {
    const char* item;
    int slot;
    const char* before;
    const char* after;
};

// FieldPrintMenu indexes the captions with these slots unchecked, so each must lie in 1..18. With
// the default captions, "JustArtistReport" (slot 3) reads "Print Sorted by Publisher - Short
// Report".
const MenuText MenuTexts[] = {
    { "PrintTitleList", 1, "Print ", " List" },
    { "JustTitleReport", 1, "Print Sorted by ", " - Short Report" },
    { "JustArtistReport", 3, "Print Sorted by ", " - Short Report" },
    { "JustCategoryReport", 2, "Print Sorted by ", " - Short Report" },
    { "JustRatingReport", 6, "Print Sorted by ", " - Short Report" },
    { "JustDateReport", 10, "Print Sorted by ", " - Short Report" },
    { "JustMediaReport", 5, "Print Sorted by ", " - Short Report" },
    { "JustLabelReport", 9, "Print Sorted by ", " - Short Report" },
    { "JustLocationReport", 4, "Print Sorted by ", " - Short Report" },
    { "JustLentDateReport", 16, "Print Sorted by ", " - Short Report" },
    { "JustCustom1Report", 17, "Print Sorted by ", " - Short Report" },
    { "JustCustom2Report", 18, "Print Sorted by ", " - Short Report" },
    { "JustValueReport", 8, "Print Sorted by ", " - Short Report" },
    { "TitleReport", 1, "Print Sorted by ", " - All Fields Included" },
    { "TitleReviewReport", 1, "Print Sorted by ", " - Story Included" },
};

// Removes spaces only, and only at the end; leading blanks and trailing tabs stay.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

bool validSlot(int slot)
{
    return slot >= 1 && slot <= CaptionSlots;
}

} // namespace

int captionWidth(int slot)
{
    // The default of slot 10, "Issue Date", has ten characters and would not fit in the 9 that the
    // other slots get.
    return slot == 10 ? 15 : 9;
}

QString defaultCaption(int slot)
{
    // The check keeps slot 0 and anything past 18 away from the array; they give a null string.
    return validSlot(slot) ? QString::fromLatin1(Defaults[size_t(slot)]) : QString();
}

QString captionSection(int slot)
{
    return QStringLiteral("field%1").arg(slot);
}

QString captionKey(int slot)
{
    return QStringLiteral("f%1").arg(slot);
}

// Run this before FieldComma, FieldPrintMenu, BuildFieldQueue and StoreFieldCaptions: they all
// read `field`, and none of their results follows a later change by itself.
void LoadFieldCaptions(App& app)
{
    Captions& c = app.captions;
    const Profile stored = loadSettingsFile(app);
    for (int n = 1; n <= CaptionSlots; ++n) {
        c.def[size_t(n)] = defaultCaption(n);
        QString value = stored.value(captionSection(n), captionKey(n), QString());
        // A caption ends at a NUL, as it would for any reader of C strings; what
        // follows it never reaches a prompt or the file again.
        if (const qsizetype nul = value.indexOf(QChar(0)); nul >= 0)
            value.truncate(nul);
        // Blanks go after the cut, because the cut can expose one: "Purchase date" in 9 characters
        // is "Purchase ", kept as "Purchase".
        const QString cut = withoutTrailingBlanks(firstCharacters(value, captionWidth(n)));
        // Trimming serves only the test for a blank caption; a caption that is kept retains its
        // leading blanks.
        c.field[size_t(n)] = cut.trimmed().isEmpty() ? c.def[size_t(n)] : cut;
    }
}

void FieldComma(App& app)
{
    for (int n = 1; n <= CaptionSlots; ++n)
        app.captions.fc[size_t(n)] = withoutTrailingBlanks(app.captions.field[size_t(n)]) + QLatin1Char(':');
}

QMap<QString, QString> FieldPrintMenu(const App& app)
{
    QMap<QString, QString> texts;
    for (const MenuText& m : MenuTexts)
        texts.insert(QString::fromLatin1(m.item),
            QString::fromLatin1(m.before) + withoutTrailingBlanks(app.captions.field[size_t(m.slot)])
                + QString::fromLatin1(m.after));
    return texts;
}

void BuildFieldQueue(App& app)
{
    // Emptied first so that a repeated call replaces the queue instead of doubling it. Slot n ends
    // up at index n - 1.
    app.captions.fieldQueue.clear();
    for (int n = 1; n <= CaptionSlots; ++n)
        app.captions.fieldQueue.append(app.captions.field[size_t(n)]);
}

Status StoreFieldCaptions(App& app)
{
    std::vector<ProfileEntry> entries;
    // Captions equal to their default are written too, so each slot has an entry in the file
    // afterwards.
    for (int n = 1; n <= CaptionSlots; ++n)
        entries.push_back({ captionSection(n), captionKey(n), withoutTrailingBlanks(app.captions.field[size_t(n)]) });
    return writeSettings(app.settingsPath, entries);
}

} // namespace panelry
