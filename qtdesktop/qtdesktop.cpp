// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtdesktop/qtdesktop.h"

#include "desktop/helpfiles.h"
#include "files/nativepath.h"
#include "files/outsidefilewrite.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <array>
#include <cstdlib>
#include <utility>

namespace panelry {

namespace {

// Shows the program's messages, file dialogs, popup menus, manual pages and printer choice through
// Qt. Requests arrive with the program's own button values and "description|pattern" filter
// strings; the free functions translate them to Qt's types and back, and the QtDesktop methods run
// the resulting dialog and return plain values. message(), openFile(), saveFile() and popupMenu()
// take their parent from parentWindow(), so code that needs another parent must swap it and put it
// back. Without an installed printer, choosePrinter() turns to a PDF file and reuses the save
// dialog and the message box for that.
constexpr std::array<std::pair<int, QMessageBox::StandardButton>, 8> ButtonMap { {
    { button::Ok, QMessageBox::Ok },
    { button::Yes, QMessageBox::Yes },
    { button::No, QMessageBox::No },
    { button::Abort, QMessageBox::Abort },
    { button::Retry, QMessageBox::Retry },
    { button::Ignore, QMessageBox::Ignore },
    { button::Cancel, QMessageBox::Cancel },
    { button::Help, QMessageBox::Help },
} };

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    // Reached only by a value outside the enumerators; the box then has no icon.
    return QMessageBox::NoIcon;
}

// Compares only what follows the last dot, in either case: "list.PDF" stays as it is, while
// "list.v2" becomes "list.v2.pdf".
QString withPdfSuffix(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
        ? path
        : path + QStringLiteral(".pdf");
}

// Qt's save dialog asks "already exists" of every name that is taken. Where the
// program asks its own question (a link: where it points, and that it stays) or
// refuses the name (a pipe, a device), Qt's would come first, so the user would
// be asked twice, or asked about a file that is then not written.
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    // Qt asks its overwrite question inside QFileDialog::accept(), so the option has to be set
    // before that call. It is worked out afresh on each attempt, because the dialog can stay open
    // and the user may pick another name.
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        // The isEmpty() test comes first because constFirst() needs an element.
        setOption(DontConfirmOverwrite, !chosen.isEmpty() && programAsksOf(recoveredPath(chosen.constFirst())));
        QFileDialog::accept();
    }

private:
    static bool programAsksOf(const QString& path)
    {
        // An ordinary file that can be written gives false and so keeps Qt's own question.
        return !linkDescription(path).isEmpty() || !checkWritableTarget(path).ok();
    }
};

} // namespace

// Turns "Pictures|*.gif;*.bmp|All|*.*" into "Pictures (*.gif *.bmp)" and "All (*)".
QStringList nameFiltersFromPairs(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over whole pairs, so a last description without patterns is dropped. An empty string
    // splits into one empty part and gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            // "*.*" stands for every file. Qt would show only names with a dot,
            // and a save dialog would turn "Big.pnl" into "Big.*" on choosing it.
            patterns << (pattern.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : pattern.trimmed());
        // Both texts go in through one arg() call; a "%2" inside a description is therefore not
        // replaced.
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

// Tests bits, so `buttons` may combine several button values; bits that match no row are ignored.
QMessageBox::StandardButtons standardButtons(int buttons)
{
    QMessageBox::StandardButtons out;
    for (const auto& [value, qt] : ButtonMap)
        if (buttons & value)
            out |= qt;
    // A request that names no known button still gets Ok.
    return out ? out : QMessageBox::StandardButtons(QMessageBox::Ok);
}

// Compares for equality, unlike standardButtons(). NoButton tells makeMessageBox() that there is
// no default to set.
QMessageBox::StandardButton standardButton(int value)
{
    for (const auto& [ours, qt] : ButtonMap)
        if (ours == value)
            return qt;
    return QMessageBox::NoButton;
}

// 0 means a button outside the table; message() then falls back on the default.
int buttonValue(QMessageBox::StandardButton qtButton)
{
    for (const auto& [ours, qt] : ButtonMap)
        if (qt == qtButton)
            return ours;
    return 0;
}

// Builds the box without showing it. The unique_ptr owns the box although it also has a Qt parent,
// so it must be released before that parent is destroyed, or both would delete it.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(
        qtIcon(request.icon), request.caption, request.text, standardButtons(request.buttons), parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    // Messages quote names from files of elsewhere; as guessed rich text they
    // could carry a link to click or a picture to load.
    box->setTextFormat(Qt::PlainText);
    // button() gives null for a button the box does not have, so a default of Yes on a box with
    // only Ok is left unset.
    if (const auto def = standardButton(request.defaultButton); def != QMessageBox::NoButton && box->button(def))
        box->setDefaultButton(def);
    return box;
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, FileDialogMode mode, QWidget* parent)
{
    std::unique_ptr<QFileDialog> dialog;
    // Only saving can overwrite a file, so only this mode needs the class that steers Qt's
    // question.
    if (mode == FileDialogMode::Save)
        dialog = std::make_unique<SaveFileDialog>(parent, request.title);
    else
        dialog = std::make_unique<QFileDialog>(parent, request.title);
    dialog->setObjectName(QStringLiteral("FileDialog"));
    // Qt's own dialog everywhere: a native one may match "*.GIF" only against
    // upper-case names, and catalogues hold picture names in either case.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // Clears this one flag and keeps the others, so that name filters match in either case.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    if (mode == FileDialogMode::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse.
        dialog->setFileMode(QFileDialog::AnyFile);
    }

    if (const QStringList filters = nameFiltersFromPairs(request.filter); !filters.isEmpty())
        dialog->setNameFilters(filters);

    if (!request.startPath.isEmpty()) {
        // A folder is opened with no name filled in. Anything else counts as a file path, whether
        // or not it exists: "/tmp/Big.pnl" opens /tmp with Big.pnl filled in.
        const QFileInfo start(request.startPath);
        if (start.isDir())
            dialog->setDirectory(start.absoluteFilePath());
        else {
            dialog->setDirectory(start.absolutePath());
            dialog->selectFile(start.fileName());
        }
    }
    return dialog;
}

int QtDesktop::message(const MessageRequest& request)
{
    auto box = makeMessageBox(request, parentWindow());
    const int pressed = box->exec();
    // exec() returns the pressed standard button as an int, which goes back through the table the
    // buttons came from.
    const int value = buttonValue(QMessageBox::StandardButton(pressed));
    if (value != 0)
        return value;
    // Closed without a button (Escape on a box with no escape button): the default.
    return request.defaultButton;
}

std::optional<QString> QtDesktop::openFile(const FileDialogRequest& request)
{
    auto dialog = makeFileDialog(request, FileDialogMode::Open, parentWindow());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return recoveredPath(dialog->selectedFiles().constFirst()); // Qt decoded stray bytes lossily
}

// For a link, or a target that fails checkWritableTarget(), the dialog has not asked about
// overwriting; that question or refusal is left to the caller.
std::optional<QString> QtDesktop::saveFile(const FileDialogRequest& request)
{
    auto dialog = makeFileDialog(request, FileDialogMode::Save, parentWindow());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return recoveredPath(dialog->selectedFiles().constFirst()); // Qt decoded stray bytes lossily
}

// Returns the number of the chosen item counted from 1, or 0 when the menu is dismissed. With
// "Open", "-", "+Grid", Open is 1 and Grid is 2.
int QtDesktop::popupMenu(const QStringList& items, QPoint globalPos)
{
    QMenu menu(parentWindow());
    menu.setObjectName(QStringLiteral("PopupMenu"));
    std::vector<QAction*> numbered;
    for (const QString& item : items) {
        // "-" alone is a separator; a leading "+" or "-" marks a checked or
        // unchecked item. Separators take no number.
        if (item == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QString text = item;
        const bool checkable = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
        const bool checked = text.startsWith(QLatin1Char('+'));
        // Only the first mark is taken off: "--x" shows as an unchecked "-x".
        if (checkable)
            text.remove(0, 1);
        QAction* action = menu.addAction(text);
        action->setCheckable(checkable);
        action->setChecked(checked);
        numbered.push_back(action);
    }
    // exec() gives null when nothing is chosen; that matches no entry, so the loop falls through
    // to 0.
    QAction* chosen = menu.exec(globalPos);
    for (size_t i = 0; i < numbered.size(); ++i)
        if (numbered[i] == chosen)
            return int(i) + 1;
    return 0;
}

void QtDesktop::beep()
{
    QApplication::beep();
}

void QtDesktop::openUrl(const QUrl& url)
{
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        message({ QStringLiteral("The web browser could not be started for %1.  "
                                 "Open the address in your browser yourself.")
                      .arg(url.toString()),
            QStringLiteral("Web Browser"), MessageIcon::Warning, button::Ok, button::Ok });
}

void QtDesktop::showHelp(HelpTopic topic)
{
    const QString page = QString::fromLatin1(topic == HelpTopic::Search ? HelpSearchPage : HelpContentsPage);
    // With no folder set the path stays empty; joined to an empty folder name, the page would be
    // looked for in the working folder.
    const QString path = m_manualFolder.isEmpty() ? QString() : QDir(m_manualFolder).filePath(page);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        message({ QStringLiteral("The Panelry manual could not be found%1.  Reinstall Panelry to restore it.")
                      .arg(path.isEmpty() ? QString() : QStringLiteral(" at %1").arg(path)),
            QStringLiteral("Help"), MessageIcon::Warning, button::Ok, button::Ok });
        return;
    }
    // Without a browser the user can still read the page: name its file.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        message({ QStringLiteral("No web browser could be started to show the manual.  "
                                 "Open its page %1 in a web browser yourself.")
                      .arg(QDir::toNativeSeparators(path)),
            QStringLiteral("Help"), MessageIcon::Warning, button::Ok, button::Ok });
}

// Returns false when the user cancels. A null `parent` means the current parent window.
bool QtDesktop::choosePrinter(QPrinter& printer, int pageCount, QWidget* parent)
{
    if (!parent)
        parent = parentWindow();
    if (QPrinterInfo::availablePrinters().isEmpty())
        return choosePdfFile(printer, parent);

    const int from = printer.fromPage();
    const int to = printer.toPage();
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // A page count of 0 still gives the valid range 1 to 1.
    dialog.setMinMax(1, std::max(1, pageCount));
    // fromPage() is 0 when no range is set. A range of 2 to 9 for five pages is offered as 2 to 5.
    if (from > 0 && to >= from) {
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        dialog.setFromTo(from, std::min(to, std::max(1, pageCount)));
    }
    return dialog.exec() == QDialog::Accepted;
}

bool QtDesktop::choosePdfFile(QPrinter& printer, QWidget* parent)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A dialog opened on a folder that does not exist would start in the working folder.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // saveFile() and message() read parentWindow(), so the caller's window stands in for it here;
    // both ways out must restore the previous one.
    QWidget* previous = parentWindow();
    setParentWindow(parent);
    const auto chosen = saveFile({ QStringLiteral("No Printer Installed: Save the Pages as PDF"),
        QStringLiteral("PDF|*.pdf"), QDir(folder).filePath(QStringLiteral("Panelry.pdf")) });
    if (!chosen) {
        setParentWindow(previous);
        return false;
    }
    const QString path = withPdfSuffix(*chosen);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // No page is written yet: the printer has only been pointed at the file, and the result true
    // lets the caller go on.
    message({ QStringLiteral("No printer is installed, so the pages are written to the PDF file\n%1").arg(path),
        QStringLiteral("Print"), MessageIcon::Information, button::Ok, button::Ok });
    setParentWindow(previous);
    return true;
}

// Does not return. std::exit skips the destructors of objects on the stack, so whatever they would
// save or tidy up has to be done before the call.
void QtDesktop::halt(const QString& text)
{
    message({ text, QStringLiteral("Halt"), MessageIcon::Warning, button::Ok, button::Ok });
    std::exit(0);
}

} // namespace panelry
