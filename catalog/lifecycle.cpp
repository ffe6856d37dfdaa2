// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/lifecycle.h"

#include "catalog/settings.h"
#include "runtime/daynumber.h"

#include <QFileInfo>

namespace panelry {

namespace {

constexpr int CaptionTitleWidth = 40;

} // namespace

QString catalogCaption(const QString& path)
{
    return QStringLiteral("'Panelry'").leftJustified(CaptionTitleWidth, u' ') + QStringLiteral(" (") + rtrimmed(path)
        + QStringLiteral(")");
}

StartUpChoice chooseStartUpCatalog(App& app, const StepReport& report)
{
    StartUpChoice choice { storedCatalogPath(app), false };
    if (!choice.catalogPath.isEmpty())
        return choice;
    choice.catalogPath = ExampleFileName;
    app.catalog.close();
    app.catalog.setName(choice.catalogPath);
    if (app.catalog.open()) {
        app.catalog.close();
        return choice;
    }
    choice.catalogPath = NewFileName;
    createCatalogFile(app, choice.catalogPath, report);
    choice.createdNewFile = true;
    return choice;
}

void createCatalogFile(App& app, const QString& path, const StepReport& report)
{
    CatalogFile& file = app.catalog;
    file.close();
    file.setName(path);
    if (Status s = file.create(); !s)
        report(s, QStringLiteral("Can't Create File"));
    if (Status s = file.open(); !s)
        report(s, QStringLiteral("Can't Open New File"));
    CatalogRecord& record = file.buffer();
    record.clear();
    const QDateTime moment = app.now();
    record.setNumber(cf::CreatedDate, today(moment));
    record.setNumber(cf::CreatedTime, panelry::now(moment));
    record.setNumber(cf::ChangedDate, record.number(cf::CreatedDate));
    record.setNumber(cf::ChangedTime, record.number(cf::CreatedTime));
    if (Status s = file.add(); !s)
        report(s, QStringLiteral("Can't Add First Record"));
    file.close();
}

PurgeResult purgeDeadRecords(CatalogFile& file, const StepReport& report)
{
    const QString caption = QStringLiteral("Can't Purge Deleted Entries");
    PurgeResult result;
    const Status begun = file.begin();
    if (!begun)
        report(begun, caption);
    Status s = file.setToStart();
    if (s)
        s = file.next(); // the placeholder: never listed, never removed
    if (s)
        s = file.next();
    const CatalogRecord& record = file.buffer();
    while (s) {
        if (record.number(cf::Deleted) != 0 || record.isBlank(cf::Title)) {
            if (begun) {
                if (Status erased = file.erase(); erased)
                    ++result.purged;
                else
                    report(erased, caption);
            }
        } else {
            result.entries.push_back({ file.position(), record.text(cf::TitleKey), record.text(cf::ArtistKey),
                record.text(cf::Category), record.text(cf::Artist) });
        }
        s = file.next();
    }
    if (s.code != err::RecordNotAvailable)
        report(s, QStringLiteral("Can't Read Panelry File"));
    if (begun) {
        if (Status committed = file.commit(); !committed) {
            report(committed, caption);
            (void)file.rollback();
            result.purged = 0;
        }
    }
    return result;
}

OpenedCatalog openAndPurge(App& app, const QString& path, const StepReport& report)
{
    OpenedCatalog result;
    CatalogFile& file = app.catalog;
    file.close();
    file.setName(rtrimmed(path));
    result.open = file.open();
    (void)storeCatalogPath(app, path); // tells the user itself when it fails
    if (result.open)
        static_cast<PurgeResult&>(result) = purgeDeadRecords(file, report);
    return result;
}

QString cannotOpenMessage(const QString& path, const Status& status)
{
    QString reason;
    switch (status.code) {
    case err::FileNotFound:
    case err::PathNotFound:
        reason = QStringLiteral("the file does not exist");
        break;
    case err::FileLocked:
        reason = QStringLiteral("another program is using it");
        break;
    case err::AccessDenied:
        reason = QStringLiteral("you are not allowed to open it for writing");
        break;
    case err::InvalidRecordDeclaration:
        reason = status.isForeignObjects()
            ? QStringLiteral("it holds objects Panelry does not make (such as triggers, views or other tables), "
                             "which could change or delete entries; the file was left as it is")
            : QStringLiteral("it is not a Panelry catalogue file");
        break;
    case err::KeysInvalid:
        reason = QStringLiteral("its keys are damaged");
        break;
    default:
        reason = QStringLiteral("the file could not be read");
        break;
    }
    return QStringLiteral("The catalogue file \"%1\" could not be opened: %2 (%3).\n\n"
                          "The list stays empty until a file is open. Use File > Open Panelry File to choose "
                          "another file, or File > New Panelry File to start a new one.")
        .arg(QFileInfo(rtrimmed(path)).absoluteFilePath(), reason, status.describe());
}

} // namespace panelry
