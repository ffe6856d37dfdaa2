// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered warnings that report a failed file operation. Each row of the
// table fixes the box (caption, icon, buttons, text) and what happens after it:
// the answer is returned, or the program stops with a last "Halt" message.
#pragma once

#include "desktop/desktop.h"
#include "values/status.h"

#include <QString>
#include <span>

namespace panelry {

namespace warning {
inline constexpr int InvalidFile = 1;
inline constexpr int InvalidKey = 2;
inline constexpr int KeyRebuildError = 3;
inline constexpr int FileCreationError = 4;
inline constexpr int CreatedFileOpenError = 5;
inline constexpr int FileAccessError = 30;
inline constexpr int RecordRetrievalError = 35;
inline constexpr int ViewOpenError = 36;
} // namespace warning

enum class WarningOutcome {
    ReturnAnswer, // the pressed button is the result
    Halt, // the program stops with the halt text, whatever was pressed
    HaltUnlessYes, // Yes is returned; any other answer stops the program
};

struct WarningDef {
    int id = 0;
    QString caption;
    MessageIcon icon = MessageIcon::Warning;
    int buttons = button::Ok;
    int defaultButton = button::Ok;
    // The text, with "{file}" and "{error}" standing for the file name and the
    // error description; both are put in by one pass, never re-read.
    QString text;
    WarningOutcome outcome = WarningOutcome::ReturnAnswer;
    QString haltText;
};

std::span<const WarningDef> warningTable();
const WarningDef* findWarning(int id); // null for an id not in the table

// The error as the warnings show it: the text without trailing blanks, " (",
// the code, ")"; for a file-system error the operating system's text and code.
// At most 150 characters.
QString warningErrorText(const Status& status);

// The text of warning `def` for `file` and `status`.
QString warningMessage(const WarningDef& def, const QString& file, const Status& status);

// Shows warning `id` about `status` (the failed operation) and `file`; returns the
// pressed button where the table says so. A row that stops the program does not
// return. An id outside the table shows nothing and returns 0.
int StandardWarning(DesktopServices& desktop, int id, const Status& status, const QString& file = {});

} // namespace panelry
