// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/replacetarget.h"

#include "exchange/targetname.h"
#include "files/outsidefilewrite.h"

#include <QFileInfo>

namespace panelry {

// Decides whether a new catalogue may take the place of whatever stands at the target path, with
// messages worded for the asking command. The checks run from the cheapest certainty to the
// question: same file as the source, nothing there at all, not a writable target, open in this
// process, locked elsewhere, and at last the user's Yes or No. Each refusal before the question
// shows its reason and returns false at once, so the caller need not explain.
bool mayReplaceCatalogue(App& app, const QString& source, const QString& target, const ReplaceWording& wording)
{
    const auto tell = [&](const QString& text) {
        app.desktop.message({ text, wording.caption, MessageIcon::Warning, button::Ok, button::Ok });
    };
    if (sameFile(source, target)) {
        tell(QStringLiteral("%1 cannot be %2: the new catalogue would be written over the "
                            "file itself. Give the file another extension and try again.")
                 .arg(source, wording.participle));
        return false;
    }
    // QFileInfo::exists follows links and is false for one whose destination is gone. The link
    // text is therefore tested as well, or such a link would pass for a free name and be replaced
    // without a question.
    const QString link = linkDescription(target);
    if (!QFileInfo::exists(target) && link.isEmpty())
        return true;
    if (const Status regular = checkWritableTarget(target); !regular) {
        tell(QStringLiteral("%1 cannot be replaced by the new catalogue: %2. Rename %3 or move it "
                            "to another folder, then %4 again.")
                 .arg(target, regular.osText.isEmpty() ? regular.describe() : regular.osText, wording.sourceKind,
                     wording.verb));
        return false;
    }
    // Compared by name first: probing the lock of a file this process has open
    // would drop the database's own locks on it.
    if (app.catalog.isOpen() && sameFile(app.catalog.name(), target)) {
        tell(QStringLiteral("%1 is the catalogue open in Panelry and cannot be replaced. Open "
                            "another catalogue first, then %2 again.")
                 .arg(target, wording.verb));
        return false;
    }
    CatalogFile probe;
    probe.setName(target);
    const Status lock = probe.open();
    probe.close();
    // Other failures of the probe do not refuse; they fall through to the question.
    if (lock.code == err::FileLocked) {
        tell(QStringLiteral("%1 is open in another program and cannot be replaced. Close it "
                            "there, then %2 again.")
                 .arg(target, wording.verb));
        return false;
    }
    const QString question = link.isEmpty()
        ? QStringLiteral("%1 already exists. Replace it with the entries of %2?").arg(target, source)
        : QStringLiteral("%1. Replace the link with a new catalogue of the entries of %2? What it points to is "
                         "left as it is.")
              .arg(link, source);
    const int answer = app.desktop.message(
        { question, wording.caption, MessageIcon::Question, button::Yes | button::No, button::No });
    return answer == button::Yes;
}

} // namespace panelry
