// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/importcommand.h"

#include "desktop/startfolder.h"
#include "exchange/csvconvert.h"
#include "exchange/replacetarget.h"
#include "exchange/targetname.h"
#include "files/outsidefile.h"
#include "importers/delimitedimport.h"
#include "importers/foreignimport.h"
#include "importers/gcstarreader.h"
#include "importers/tellicoreader.h"
#include "importers/zipreader.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <unistd.h>

namespace panelry {

namespace {

const QString Caption = QStringLiteral("Import From Another Program");
const QString TellicoFormat = QStringLiteral("Tellico collection");
const QString GcstarFormat = QStringLiteral("GCstar collection");
constexpr qsizetype QuotedLength = 100;
constexpr qsizetype MessageLineLength = 400; // a warning's line, a reason
// Built from Caption, so it must stay below it: the constants of one source file are initialized
// in the order they are written.
const ReplaceWording Wording { Caption, QStringLiteral("import"), QStringLiteral("imported"),
    QStringLiteral("the file") };
constexpr int WarningsShown = 10;

void tell(App& app, const QString& text, MessageIcon icon = MessageIcon::Warning)
{
    app.desktop.message({ text, Caption, icon, button::Ok, button::Ok });
}

QString dialogFilter()
{
    // The filter is one flat string of names and patterns in turn, split by "|": "Collection
    // files|*.tc;*.xml;*.gcs;...|Tellico collection|*.tc;*.xml|...|ALL|*.*". Each name must be
    // followed by its patterns, or the pairs after it shift.
    QStringList all, pairs;
    for (const ForeignFormat& format : foreignFormats()) {
        QStringList patterns;
        for (const QString& suffix : format.suffixes)
            patterns << QStringLiteral("*.") + suffix;
        all << patterns;
        pairs << format.name << patterns.join(u';');
    }
    return (QStringList { QStringLiteral("Collection files"), all.join(u';') } + pairs
        + QStringList { QStringLiteral("ALL"), QStringLiteral("*.*") })
        .join(u'|');
}

constexpr qsizetype SniffedBytes = 64 << 10; // enough for the XML declaration, a DTD and the root

const ForeignFormat* formatNamed(const QString& name)
{
    // The name is the key, so the table in foreignFormats() must use the same constants. A name it
    // lacks gives null, and formatOf then goes by the suffix.
    for (const ForeignFormat& format : foreignFormats())
        if (format.name == name)
            return &format;
    return nullptr;
}

// What the file's beginning says it is: Tellico's zip or XML (or that of
// Bookcase, as Tellico was first called), or GCstar's XML; nothing otherwise.
const ForeignFormat* formatByContent(const QString& path)
{
    QByteArray head(SniffedBytes, '\0');
    {
        OutsideFile file;
        if (!file.open(path))
            return nullptr;
        const ssize_t n = ::pread(file.fd(), head.data(), size_t(head.size()), 0);
        // Cut to what was really read, so that the zeros of the buffer are not parsed. A failed
        // read returns -1 and leaves the head empty.
        head.resize(std::max<ssize_t>(n, 0));
    }
    if (ZipArchive::looksLikeZip(head)) {
        ZipArchive zip;
        if (!zip.open(path))
            return nullptr;
        const bool tellico = zip.find(QStringLiteral("tellico.xml")) || zip.find(QStringLiteral("bookcase.xml"));
        // Another zip is not refused here: null lets formatOf try the suffix, so one named
        // "comics.tc" still goes to the Tellico reader.
        return tellico ? formatNamed(TellicoFormat) : nullptr;
    }
    // The head may stop in the middle of the document. That does no harm as long as the root's
    // start tag is inside it; otherwise the reader reports an error and the content decides
    // nothing.
    QXmlStreamReader xml(head);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid)
            return nullptr;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"tellico" || xml.name() == u"bookcase")
            return formatNamed(TellicoFormat);
        // Any GCstar kind matches, not just GCcomics: a file of type "GCbooks" then reaches
        // GcstarReader, whose refusal names the kind, instead of being called an unknown file.
        if (xml.name() == u"collection" && xml.attributes().value(QLatin1String("type")).startsWith(u"GC"))
            return formatNamed(GcstarFormat);
        // The first element is the root, so nothing further in can change the answer.
        return nullptr;
    }
    return nullptr;
}

} // namespace

const ForeignFormat* formatOf(const QString& path)
{
    // Content comes before the suffix, so a Tellico file renamed to "comics.txt" is still read as
    // Tellico's and not as delimited text.
    if (const ForeignFormat* format = formatByContent(path))
        return format;
    // The suffixes in the table are lower case, so "Comics.GCS" must be lowered to match.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const ForeignFormat& format : foreignFormats())
        if (format.suffixes.contains(suffix))
            return &format;
    return nullptr;
}

namespace {

QString knownFormats()
{
    QStringList names;
    for (const ForeignFormat& format : foreignFormats())
        names << QStringLiteral("%1 (.%2)").arg(format.name, format.suffixes.join(QStringLiteral(", .")));
    return names.join(QStringLiteral(", "));
}

// One message for every way an import fails: what failed, and what is kept.
void tellFailure(App& app, const QString& source, const Status& status, const QString& keptFile)
{
    // This pair, the code with a text, is what unreadableFile() makes. The same code without a
    // text has no reason to show and takes the general message below.
    if (status.code == err::InvalidRecordDeclaration && !status.osText.isEmpty()) {
        QString text = QStringLiteral("%1 cannot be imported: %2.")
                           .arg(QDir::toNativeSeparators(source), status.osText.left(MessageLineLength));
        // An empty name means there was no earlier file at the target, so there is nothing to call
        // unchanged.
        if (!keptFile.isEmpty())
            text += QStringLiteral("\n\n%1 is as it was before the import.").arg(keptFile);
        tell(app, text);
        return;
    }
    CheckConversionError(app.desktop, status, keptFile, Caption, QStringLiteral("import"));
}

// Says what was imported and what was not kept as it was; true when the user
// chose to open the new catalogue at once.
bool tellDone(App& app, const QString& source, const QString& target, const ImportSummary& summary)
{
    // The names go in through one arg() call with several strings, which fills its markers in a
    // single pass. Chained calls would also replace a "%5" that happens to stand in a file name.
    QString text
        = QStringLiteral("%1 %2 of %3 %4 now in the new catalogue %5.")
              .arg(summary.entries)
              .arg(summary.entries == 1 ? QStringLiteral("entry") : QStringLiteral("entries"),
                  QFileInfo(source).fileName(), summary.entries == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                  QDir::toNativeSeparators(target));
    if (summary.covers > 0)
        text += QStringLiteral(" %1 cover %2 copied into %3.")
                    .arg(summary.covers)
                    .arg(summary.covers == 1 ? QStringLiteral("picture was") : QStringLiteral("pictures were"),
                        QDir::toNativeSeparators(summary.coverFolder));
    const ImportWarnings& warnings = summary.warnings;
    if (warnings.total() > 0) {
        text += QStringLiteral("\n\nNot everything could be kept as it was:\n");
        const QStringList& shown = warnings.shown();
        for (int i = 0; i < std::min<int>(WarningsShown, int(shown.size())); ++i)
            text += QStringLiteral("- ") + shown[i].left(MessageLineLength) + u'\n';
        // The rest is counted from total(), not from the list: with 25 warnings the last line
        // reads "... and 15 more."
        if (warnings.total() > WarningsShown)
            text += QStringLiteral("... and %1 more.\n").arg(warnings.total() - WarningsShown);
    }
    // Trimming drops the line break after the last warning, so one blank line stands before the
    // question in either case.
    text = text.trimmed() + QStringLiteral("\n\nOpen it now?");
    const MessageIcon icon = warnings.total() > 0 ? MessageIcon::Warning : MessageIcon::Question;
    return app.desktop.message({ text, Caption, icon, button::Yes | button::No, button::Yes }) == button::Yes;
}

// A reader that asks nothing: it reads the file or says why it cannot.
template <class Reader>
Status openWith(App&, ImportWindows&, const QString& path, std::unique_ptr<ForeignReader>& reader)
{
    auto opened = std::make_unique<Reader>();
    Status status = opened->open(path);
    // The caller's pointer is filled only on success, so a reader that failed to open never gets
    // out.
    if (status)
        reader = std::move(opened);
    return status;
}

// Tellico's user fields are matched by their titles against the captions in force.
Status openTellico(App& app, ImportWindows&, const QString& path, std::unique_ptr<ForeignReader>& reader)
{
    auto opened = std::make_unique<TellicoReader>(app.captions);
    Status status = opened->open(path);
    if (status)
        reader = std::move(opened);
    return status;
}

} // namespace

QString quoted(QStringView words)
{
    // Words of 250 characters become the first 100 and "... (250 characters)", so the result can
    // be somewhat longer than the limit.
    if (words.size() <= QuotedLength)
        return words.toString();
    return words.left(QuotedLength).toString() + QStringLiteral("... (%1 characters)").arg(words.size());
}

Status unreadableFile(const QString& why)
{
    Status status = Status::error(err::InvalidRecordDeclaration);
    // The reason is set into "... cannot be imported: %2.", so it should begin in lower case and
    // have no full stop of its own.
    status.osText = why;
    return status;
}

const std::vector<ForeignFormat>& foreignFormats()
{
    // Static, because formatNamed and formatOf hand out pointers into it. The order matters too:
    // for a suffix listed twice, formatOf would take the first format.
    static const std::vector<ForeignFormat> formats = {
        { TellicoFormat, { QStringLiteral("tc"), QStringLiteral("xml") }, openTellico },
        { GcstarFormat, { QStringLiteral("gcs") }, openWith<GcstarReader> },
        { QStringLiteral("Delimited text"), { QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("tsv") },
            openDelimited },
    };
    return formats;
}

namespace {

// The file last converted; else the catalogue's folder when it holds files to
// import, else the desktop's Documents folder.
QString importStartPath(const App& app)
{
    if (!app.csvSourceName.isEmpty())
        return app.csvSourceName;
    const QString catalog = app.catalog.name();
    return startFolder(catalog.isEmpty() ? QString() : QFileInfo(catalog).absolutePath(), firstPatterns(dialogFilter()),
        StartKind::Documents);
}

} // namespace

ImportOutcome importFromAnotherProgram(App& app, ImportWindows& windows)
{
    const auto chosen
        = app.desktop.openFile({ QStringLiteral("Select File to Import"), dialogFilter(), importStartPath(app) });
    if (!chosen)
        return {};
    const QString& source = *chosen;
    const ForeignFormat* format = formatOf(source);
    if (!format) {
        tell(app,
            QStringLiteral("%1 cannot be imported: Panelry does not know its kind of file. It reads %2.")
                .arg(QDir::toNativeSeparators(source), knownFormats()));
        return {};
    }
    const QString target = targetName(source, QStringLiteral("pnl"));
    // Asked before the file is opened by its reader, so a refusal comes before any long reading or
    // choosing of columns.
    if (!mayReplaceCatalogue(app, source, target, Wording))
        return {};
    // Noted before the import starts; empty when no file stood there, which keeps the failure
    // messages from speaking of one.
    const QString kept = QFileInfo::exists(target) ? QDir::toNativeSeparators(target) : QString();

    std::unique_ptr<ForeignReader> reader;
    if (Status opened = format->open(app, windows, source, reader); !opened) {
        tellFailure(app, source, opened, kept);
        return {};
    }
    // Opening succeeded without a reader: the user cancelled its dialog, so no message follows.
    if (!reader)
        return {};
    ImportSummary summary;
    const Status imported = importForeign(*reader, target, app.captions, app.now(), windows.progress(), summary);
    // Tested ahead of the failure check, so that a cancel ends quietly instead of being reported
    // as an error.
    if (isCancelled(imported))
        return {};
    if (!imported) {
        tellFailure(app, source, imported, kept);
        return {};
    }
    // The path is returned whether or not the user wants to open the catalogue; the answer travels
    // separately in openNow.
    return { target, tellDone(app, source, target, summary) };
}

} // namespace panelry
