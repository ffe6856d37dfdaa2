// SPDX-License-Identifier: GPL-3.0-or-later
// The application context: the program-wide state that the procedures share,
// created once by main() (or by a test) and passed by reference. No globals.
#pragma once

#include "catalog/catalogrecord.h"
#include "desktop/desktop.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace panelry {

// Durations the program waits for; tests shorten them.
struct Durations {
    int splashMs = 5000;
    int reportTickMs = 10; // one hundredth of a second
    // Work that looks like lasting longer than this shows its progress and Cancel.
    int longWorkMs = 1000;
};

// The eighteen caption slots: defaults, captions in force, prompts.
struct Captions {
    std::array<QString, 19> def; // 1..18 used
    std::array<QString, 19> field; // 1..18 used
    std::array<QString, 19> fc; // 1..18 used
    QStringList fieldQueue; // FieldQueue: the captions in slot order
};

// Program-wide values through which reports and their dialogs talk.
struct PrintState {
    int globalRequest = 0;
    int globalResponse = 0; // 1 completed or print, 2 cancelled
    bool printOK = false; // PrintOK
    int printPropFrom = 0; // PrintPropFrom
    int printPropTo = 0; // PrintPropTo
    QStringList printPreviewQueue; // page image files of the last report
    int catalogUsed = 0; // CatalogFile::Used
};

// The custom report's choices; they live for the whole run.
struct CustomReportState {
    bool cancelPrint = false; // CancelPrint
    QString customKey; // CustomKey: the caption chosen as sort field
    QString rangeLow, rangeHigh;
    std::array<bool, 19> printFlags {}; // per caption slot
    bool printHistory = false, printStory = false;
};

struct App {
    explicit App(DesktopServices& desktopServices)
        : desktop(desktopServices)
    {
    }

    DesktopServices& desktop;
    QString settingsPath; // absolute path of Panelry.ini
    QString installedExample; // folder of the example installed with the program; empty when none
    Durations durations;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    Captions captions;
    CatalogFile catalog; // its buffer is the shared record buffer
    PrintState print;
    CustomReportState custom;
    QString csvSourceName; // SourceName, shared by both CSV conversions
};

} // namespace panelry
