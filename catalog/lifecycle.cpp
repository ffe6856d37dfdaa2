// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/lifecycle.h"

#include "catalog/firststart.h"
#include "catalog/settings.h"
#include "runtime/daynumber.h"
#include "runtime/faultadvice.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace panelry {

namespace {

constexpr int CaptionTitleWidth = 40;

} // namespace

QString catalogCaption(const QString& path)
{
    return QStringLiteral("'Panelry'").leftJustified(CaptionTitleWidth, u' ') + QStringLiteral(" (") + rtrimmed(path)
        + QStringLiteral(")");
}

namespace {

bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void tellExampleNotCopied(App& app, const QString& target, const Status& status)
{
    app.desktop.message({ QStringLiteral("The example collection could not be copied to %1: %2.\n\n"
                                         "Panelry starts with a new, empty catalogue instead.")
                              .arg(QDir::toNativeSeparators(target), status.osText.isEmpty() ? status.describe()
                                                                                              : status.osText),
        QStringLiteral("Example Collection"), MessageIcon::Warning, button::Ok, button::Ok });
}

} // namespace

StartUpChoice chooseStartUpCatalog(App& app, const StepReport& report)
{
    StartUpChoice choice { storedCatalogPath(app) };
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
    if (pathTaken(NewFileName))
        return choice;
    if (!app.installedExample.isEmpty()) {
        const QString target = userDataFolder();
        const bool made = !pathTaken(QDir(target).filePath(ExampleFileName));
        const ExampleCopy copy = copyInstalledExample(app.installedExample, target);
        if (copy.status) {
            choice.catalogPath = copy.catalogPath;
            choice.notice = made ? StartUpNotice::ExampleCopy : StartUpNotice::None;
            return choice;
        }
        tellExampleNotCopied(app, target, copy.status);
    }
    createCatalogFile(app, choice.catalogPath, report);
    choice.notice = StartUpNotice::NewFile;
    return choice;
}

QString exampleCopyNotice(const QString& path)
{
    return QStringLiteral("Welcome to Panelry.\n\n"
                          "Panelry has opened a copy of its example collection, with its cover pictures, made for "
                          "you in\n%1\n\n"
                          "Change it as you like, or use File > New Panelry File to start a catalogue of your own. "
                          "Each time Panelry starts, it opens the last catalogue you used.")
        .arg(QDir::toNativeSeparators(path));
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
    if (!result.open)
        return result;
    (void)storeCatalogPath(app, path); // tells the user itself when it fails
    static_cast<PurgeResult&>(result) = purgeDeadRecords(file, report);
    return result;
}

QString cannotOpenMessage(const QString& path, const Status& status, const QString& whatNow)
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
        reason = status.sysErrno == EROFS ? QStringLiteral("it lies on a disk that can only be read")
                                          : QStringLiteral("you are not allowed to open it for writing");
        break;
    case err::InvalidRecordDeclaration:
        // A FIFO, device or folder says what it is.
        reason = status.isForeignObjects()
            ? QStringLiteral("it holds objects Panelry does not make (such as triggers, views or other tables), "
                             "which could change or delete entries; the file was left as it is")
            : status.osText.isEmpty() ? QStringLiteral("it is not a Panelry catalogue file")
                                      : status.osText;
        break;
    case err::KeysInvalid:
        reason = QStringLiteral("its keys are damaged");
        break;
    default:
        reason = QStringLiteral("the file could not be read");
        break;
    }
    const QString remedy = faultRemedy(status);
    const QString advice = !whatNow.isEmpty()
        ? whatNow
        : QStringLiteral("The list stays empty until a file is open. Use File > Open Panelry File to choose "
                         "another file, or File > New Panelry File to start a new one.");
    return QStringLiteral("The catalogue file \"%1\" could not be opened: %2 (%3).\n\n%4%5")
        .arg(QFileInfo(rtrimmed(path)).absoluteFilePath(), reason, status.describe(),
            remedy.isEmpty() ? QString() : remedy + QStringLiteral("\n\n"), advice);
}

} // namespace panelry
