// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue written as a Tellico collection (.tc): a zip holding tellico.xml,
// a comic book collection (type 6), and the covers in its images/ folder. Each
// value goes into the comic collection's own field where Tellico has one; the
// rest become user fields titled with the captions in force. Element names are
// ones Tellico's DTD declares, so the XML validates against it; loans go into
// <borrowers>, as Tellico keeps them.
#pragma once

#include "catalog/app.h"
#include "exporters/exportentries.h"

#include <vector>

namespace panelry {

// One field of the written collection.
struct TellicoFieldOut {
    QString name; // the element: "writer" (held in "writers" when a list)
    QString title; // Tellico's own title; empty for a user field, which takes the caption of `slot`
    int type = 1; // Tellico's: 1 line, 2 paragraph, 3 choice, 4 yes/no, 6 number, 10 picture, 12 date, 14 rating
    int format = 4; // 0 plain, 1 title, 2 name, 3 date, 4 none
    int flags = 0; // 1 list, 2 grouped, 4 completion, 8 no delete, 16 no edit, 32 derived
    QString category;
    cf::Field field = cf::Count; // the catalogue field it holds; cf::Count: none
    int slot = 0; // caption slot of a user field
    bool user() const { return slot != 0; }
    bool list() const { return flags & 1; }
};

// Tellico's comic collection fields in its own order, then the user fields.
const std::vector<TellicoFieldOut>& tellicoFieldsOut();

// Writes the live entries of the catalogue at `catalogPath` to `target` (built
// beside it and renamed into place; callers ask before replacing a file).
// A cover that cannot be read is left out with a warning.
Status exportTellico(const QString& catalogPath, const QString& target, const Captions& captions,
    ConversionObserver& observer, ExportSummary& summary);

} // namespace panelry
