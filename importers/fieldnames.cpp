// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/fieldnames.h"

namespace panelry {

const std::array<cf::Field, CaptionSlots>& captionedFields()
{
    // Position carries meaning here: captionSlotOf turns it into the slot whose caption fieldLabel
    // shows, so moving a row gives fields each other's captions.
    static const std::array<cf::Field, CaptionSlots> fields = {
        cf::Title,
        cf::Category,
        cf::Artist,
        cf::Location,
        cf::Media,
        cf::Rating,
        cf::Length,
        cf::Value,
        cf::Label,
        cf::CopyDate,
        cf::Engineer,
        cf::Producer,
        cf::Condition,
        cf::BuyPrice,
        cf::LentTo,
        cf::LendDate,
        cf::Custom1,
        cf::Custom2,
    };
    return fields;
}

int captionSlotOf(cf::Field field)
{
    const auto& fields = captionedFields();
    // Slots count from 1, which leaves 0 free for "no caption": cf::Title gives 1, cf::Custom2
    // gives 18.
    for (int slot = 1; slot <= CaptionSlots; ++slot)
        if (fields[size_t(slot - 1)] == field)
            return slot;
    return 0;
}

QString fieldLabel(const Captions& captions, cf::Field field)
{
    if (const int slot = captionSlotOf(field)) {
        // Captions are indexed by the slot itself, not by slot - 1 as above. Trailing blanks go
        // first, so a caption of spaces alone counts as empty and the default is shown.
        const QString caption = rtrimmed(captions.field[size_t(slot)]);
        return caption.isEmpty() ? defaultCaption(slot) : caption;
    }
    switch (field) {
    case cf::Contents:
        return QStringLiteral("History");
    case cf::Songs:
        return QStringLiteral("Characters and Story");
    case cf::GraphicFile:
        return QStringLiteral("Cover Picture");
    case cf::GivenTo:
        return QStringLiteral("Given To");
    case cf::DateGiven:
        return QStringLiteral("Date Given");
    default:
        return catalogSchema().fields[size_t(field)].name;
    }
}

} // namespace panelry
