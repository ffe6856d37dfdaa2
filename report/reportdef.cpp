// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reportdef.h"

#include "values/picture.h"

namespace panelry {

// Builds the controls of a report definition and turns values into the text they show. Page
// numbers, totals and text blocks start as a reportField() and change only the kind, so a change
// there reaches them too. displayPictureFormat() is the formatter ReportLayout falls back on when
// it is given none.
ReportControl reportText(MilRect rect, const QString& text, const ReportFont& font, ReportAlign align)
{
    ReportControl c;
    c.kind = ReportControlKind::Text;
    c.rect = rect;
    c.text = text;
    c.font = font;
    c.align = align;
    return c;
}

ReportControl reportField(
    MilRect rect, const QString& value, const QString& picture, const ReportFont& font, ReportAlign align)
{
    ReportControl c;
    c.kind = ReportControlKind::Field;
    c.rect = rect;
    c.value = value;
    c.picture = picture;
    c.font = font;
    c.align = align;
    return c;
}

ReportControl reportPageNumber(MilRect rect, const QString& picture, const ReportFont& font, ReportAlign align)
{
    // The value name stays empty because the layout supplies the number itself.
    ReportControl c = reportField(rect, QString(), picture, font, align);
    c.kind = ReportControlKind::PageNumber;
    return c;
}

ReportControl reportTotal(
    MilRect rect, const QString& value, const QString& picture, const ReportFont& font, ReportAlign align)
{
    ReportControl c = reportField(rect, value, picture, font, align);
    c.kind = ReportControlKind::Total;
    return c;
}

ReportControl reportLine(int x, int y, int width, int height, QColor pen)
{
    ReportControl c;
    c.kind = ReportControlKind::Line;
    c.rect = { x, y, width, height };
    c.pen = pen;
    return c;
}

ReportControl reportBox(MilRect rect, QColor fill, QColor pen)
{
    ReportControl c;
    c.kind = ReportControlKind::Box;
    c.rect = rect;
    c.fill = fill;
    c.pen = pen;
    return c;
}

ReportControl reportTextBlock(MilRect rect, const QString& value, const ReportFont& font, ReportAlign align)
{
    ReportControl c = reportField(rect, value, QString(), font, align);
    c.kind = ReportControlKind::TextBlock;
    return c;
}

int ReportDef::pageWidth() const
{
    // Landscape swaps the sides: letter paper, 8500 x 11000, gives a page 11000 wide and 8500
    // high.
    return orientation == PageOrientation::Portrait ? paperWidth : paperHeight;
}

int ReportDef::pageHeight() const
{
    return orientation == PageOrientation::Portrait ? paperHeight : paperWidth;
}

QString displayPictureFormat(const QString& picture, const ReportValue& value)
{
    const QString asText = value.isNumber ? QString::number(value.number) : value.text;
    if (picture.isEmpty())
        return asText;
    const std::optional<Picture> pic = Picture::fromString(picture);
    if (!pic)
        return asText;
    // A text picture also takes numbers, through their decimal digits.
    if (!pic->isNumeric())
        return pic->format(asText);
    if (value.isNumber)
        return pic->format(value.number);
    bool ok = false;
    // Under a numeric picture " 42 " is read as 42 and formatted, while "n/a" or an empty text is
    // shown unchanged.
    const qint64 number = value.text.trimmed().toLongLong(&ok);
    return ok ? pic->format(number) : value.text;
}

} // namespace panelry
