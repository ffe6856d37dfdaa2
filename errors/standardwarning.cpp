// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/standardwarning.h"

#include "store/record.h"

#include <array>

namespace panelry {

namespace {

// Starts with the full stop that closes the sentence it is added to.
const QString EndApplication = QStringLiteral(".  Press OK to end this application.");

// The rows are built on the first call and stay in place until the program ends, so the span and
// pointers handed out below remain usable.
const std::array<WarningDef, 8>& table()
{
    using enum WarningOutcome;
    // Ids have gaps (5 is followed by 30), so a row's position is not its id and rows are found by
    // searching. A new row also needs the array size raised in both places. Rows that can stop the
    // program carry a halt text; the others leave it empty.
    static const std::array<WarningDef, 8> rows { {
        { warning::InvalidFile, QStringLiteral("Invalid File"), MessageIcon::Warning, button::Ok, button::Ok,
            QStringLiteral("Error: ({error}) accessing {file}") + EndApplication, Halt,
            QStringLiteral("Invalid File!") },
        { warning::InvalidKey, QStringLiteral("Invalid Key"), MessageIcon::Question, button::Yes | button::No,
            button::Yes, QStringLiteral("{file} key file is invalid.  Do you want to rebuild the key?"), HaltUnlessYes,
            QStringLiteral("Invalid Key!") },
        { warning::KeyRebuildError, QStringLiteral("Key Rebuild Error"), MessageIcon::Warning, button::Ok, button::Ok,
            QStringLiteral("Error: ({error}) repairing key for {file}") + EndApplication, Halt,
            QStringLiteral("Error Rebuilding Key!") },
        { warning::FileCreationError, QStringLiteral("File Creation Error"), MessageIcon::Warning, button::Ok,
            button::Ok, QStringLiteral("Error: ({error}) creating {file}") + EndApplication, Halt,
            QStringLiteral("File Creation Error!") },
        { warning::CreatedFileOpenError, QStringLiteral("File Creation Error"), MessageIcon::Warning, button::Ok,
            button::Ok, QStringLiteral("Error: ({error}) opening created file:{file}") + EndApplication, Halt,
            QStringLiteral("File Creation Error!") },
        { warning::FileAccessError, QStringLiteral("File Access Error"), MessageIcon::Warning, button::Ok, button::Ok,
            QStringLiteral("File ({file}) could not be opened.  Error: {error}."), ReturnAnswer, {} },
        { warning::RecordRetrievalError, QStringLiteral("Record Retrieval Error"), MessageIcon::Warning, button::Ok,
            button::Ok,
            QStringLiteral("Error: ({error}) attempting to access a record from the {file} file.  "
                           "Returning to previous window."),
            ReturnAnswer, {} },
        { warning::ViewOpenError, QStringLiteral("View Open Error"), MessageIcon::Warning, button::Ok, button::Ok,
            QStringLiteral("Error: ({error}) attempting to open the current VIEW. Filter and Range Limits ignored."),
            ReturnAnswer, {} },
    } };
    return rows;
}

// One pass over the text: a file name that itself contains "{error}" stays as it is.
QString expand(const QString& text, const QString& file, const QString& error)
{
    static const QString FileMark = QStringLiteral("{file}");
    static const QString ErrorMark = QStringLiteral("{error}");
    QString out;
    out.reserve(text.size() + file.size() + error.size());
    // The index moves through the template only, never through inserted text. In "File ({file})
    // could" the mark begins at 6, so the index jumps to 12, the closing bracket, however long the
    // file name is.
    for (qsizetype i = 0; i < text.size();) {
        // Near the end mid() returns fewer characters, which cannot equal the mark, so no length
        // check is needed.
        if (text.mid(i, FileMark.size()) == FileMark) {
            out += file;
            i += FileMark.size();
        } else if (text.mid(i, ErrorMark.size()) == ErrorMark) {
            out += error;
            i += ErrorMark.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

std::span<const WarningDef> warningTable()
{
    return table();
}

const WarningDef* findWarning(int id)
{
    for (const WarningDef& def : table())
        if (def.id == id)
            return &def;
    return nullptr;
}

QString warningErrorText(const Status& status)
{
    constexpr int ErrorTextWidth = 150;
    QString text;
    // The system's text and number are used together or not at all. A file-system error without
    // system text falls through to the program's own text and code.
    if (status.code == err::FileSystemError && !status.osText.isEmpty())
        text = rtrimmed(status.osText) + QStringLiteral(" (") + QString::number(status.osCode) + QLatin1Char(')');
    else {
        const QString own = status.text.isEmpty() ? runtimeErrorText(status.code) : status.text;
        text = rtrimmed(own) + QStringLiteral(" (") + QString::number(status.code) + QLatin1Char(')');
    }
    // The limit covers text and code together. With 149 characters of text, the 150th is the blank
    // before the bracket, and the second trim removes it.
    return rtrimmed(text.left(ErrorTextWidth));
}

QString warningMessage(const WarningDef& def, const QString& file, const Status& status)
{
    return expand(def.text, rtrimmed(file), warningErrorText(status));
}

int StandardWarning(DesktopServices& desktop, int id, const Status& status, const QString& file)
{
    const WarningDef* def = findWarning(id);
    // Button values start at 1, so 0 cannot be mistaken for an answer.
    if (!def)
        return 0;
    const int answer = desktop.message(
        { warningMessage(*def, file, status), def->caption, def->icon, def->buttons, def->defaultButton });
    switch (def->outcome) {
    case WarningOutcome::ReturnAnswer:
        return answer;
    // Compared with Yes rather than No, so that any other result of the box also stops the
    // program.
    case WarningOutcome::HaltUnlessYes:
        if (answer == button::Yes)
            return answer;
        break;
    case WarningOutcome::Halt:
        break;
    }
    // Both stopping outcomes end here, after the user has seen the warning itself. The scripted
    // desktop leaves by throwing ProgramHalted, so nothing after this line runs there either.
    desktop.halt(def->haltText);
    return 0; // not reached: halt ends the program
}

} // namespace panelry
