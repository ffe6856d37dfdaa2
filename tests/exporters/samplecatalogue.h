// SPDX-License-Identifier: GPL-3.0-or-later
// A small catalogue that uses every field a user fills: lists of writers and
// artists, text in several scripts, both amounts, the purchase date, a loan
// with and without a due date, an issue date that is a year and one that is
// not, a condition of the user's own, a cover shared by two entries and one
// that only Panelry shows (an icon, written out as PNG), and a superseded
// version that must not travel.
#pragma once

#include "exportfixture.h"

#include <QBuffer>
#include <QImage>

namespace panelry::test {

inline void writePicture(const QString& path, const char* format, QColor colour, QSize size = { 30, 40 })
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < size.width(); ++x)
        image.setPixelColor(x, 0, Qt::black); // not one flat colour: a wrong decoding shows
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

inline Record sampleEntry(std::initializer_list<std::pair<cf::Field, QString>> texts,
    std::initializer_list<std::pair<cf::Field, qint64>> numbers = {})
{
    Record record(catalogSchema());
    record.clear();
    for (const auto& [field, text] : texts)
        record.setText(field, text);
    for (const auto& [field, number] : numbers)
        record.setNumber(field, number);
    record.setNumber(cf::CreatedDate, *dayNumber(QDate(2020, 1, 2)));
    record.setNumber(cf::CreatedTime, 100);
    record.setNumber(cf::ChangedDate, *dayNumber(QDate(2020, 1, 3)));
    record.setNumber(cf::ChangedTime, 200);
    return record;
}

// Writes the sample into `folder`/Zoë.pnl with its pictures beside it; returns the path.
inline QString writeSampleCatalogue(const QDir& folder)
{
    writePicture(folder.filePath(QStringLiteral("asterix.png")), "PNG", Qt::darkGreen);
    writePicture(folder.filePath(QStringLiteral("dragon.jpg")), "JPEG", Qt::white, { 16, 16 });
    writePicture(folder.filePath(QStringLiteral("icon.ico")), "ICO", Qt::blue, { 16, 16 });
    const QString path = folder.filePath(QString::fromUtf8("Zoë.pnl"));
    Record superseded = sampleEntry({ { cf::Title, QStringLiteral("Astérix (old version)") } });
    superseded.setNumber(cf::Deleted, 1);
    writeCatalogue(path,
        {
            sampleEntry(
                {
                    { cf::Title, QString::fromUtf8("Astérix chez les Bretons") },
                    { cf::LendDate, dayDigits(2023, 5, 14) },
                    { cf::GivenTo, QString::fromUtf8("Zoë Müller") },
                    { cf::DateGiven, loanDates(*dayNumber(QDate(2024, 3, 1)), *dayNumber(QDate(2024, 4, 15))) },
                    { cf::Category, QStringLiteral("Humour; Aventure") },
                    { cf::Artist, QStringLiteral("Dargaud") },
                    { cf::LentTo, QString::fromUtf8("Étagère B, rangée 2") },
                    { cf::Location, QString::fromUtf8("Astérix") },
                    { cf::Length, QStringLiteral("8") },
                    { cf::Media, QStringLiteral("Albums") },
                    { cf::Label, QStringLiteral("Albert Uderzo; Marcel Uderzo") },
                    { cf::CopyDate, QStringLiteral("1966") },
                    { cf::Engineer, QString::fromUtf8("René Goscinny; Albert Uderzo") },
                    { cf::Custom1, QString::fromUtf8("signé") },
                    { cf::Producer, QStringLiteral("Georges Dargaud") },
                    { cf::Custom2, QString::fromUtf8("ドラゴン 🐉") },
                    { cf::Condition, QStringLiteral("Near Mint") },
                    { cf::GraphicFile, QStringLiteral("asterix.png") },
                    { cf::Contents, QString::fromUtf8("Acheté à Angoulême.\nDeuxième ligne — « guillemets » & <ß>") },
                    { cf::Rating, QString::fromUtf8("Édition originale") },
                    { cf::Songs, QString::fromUtf8("Jolitorax, cousin d’Astérix.\n\nAprès une ligne vide.") },
                },
                { { cf::BuyPrice, 1250 }, { cf::Value, 4500 } }),
            superseded,
            sampleEntry(
                {
                    { cf::Title, QString::fromUtf8("Дракон: книга 1") },
                    { cf::GivenTo, QStringLiteral("Lucas") },
                    { cf::DateGiven, loanDates(*dayNumber(QDate(2011, 2, 3)), 0) },
                    { cf::Artist, QString::fromUtf8("集英社") },
                    { cf::CopyDate, QStringLiteral("March 1985") },
                    { cf::Condition, QStringLiteral("VF 8.0") },
                    { cf::GraphicFile, folder.filePath(QStringLiteral("dragon.jpg")) },
                },
                { { cf::BuyPrice, 9999999 }, { cf::Value, -300 } }),
            sampleEntry({
                { cf::Title, QStringLiteral("Same cover, other entry") },
                { cf::GraphicFile, QStringLiteral("asterix.png") },
                { cf::Length, QStringLiteral("12a") },
            }),
            sampleEntry({ { cf::Title, QStringLiteral("Title alone") } }),
            sampleEntry({ { cf::Title, QStringLiteral("An icon for a cover") }, { cf::GraphicFile, QStringLiteral("icon.ico") } }),
        });
    return path;
}

} // namespace panelry::test
