// SPDX-License-Identifier: GPL-3.0-or-later
// What the report tests share: a catalogue in a temporary folder with entries
// made from a few fields, and a script that answers the windows of a run (the
// page-range dialog, the progress window, the preview) as a user would,
// keeping the page images the preview was shown.
#pragma once

#include "catalog/app.h"
#include "report/reportpage.h"
#include "support/scripteddesktop.h"

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace panelry::test {

// One catalogue entry: the fields that matter to a test; the rest stay blank.
struct Entry {
    QString title, category, artist;
    std::vector<std::pair<int, QVariant>> more; // cf:: field and value (amounts in hundredths)
    int deleted = 0;
};

// Answers modal windows in order, each from its own turn of the event loop:
// a window is offered to the first step when it is shown, when the window above
// it closes, when a step has acted and when the progress bar moves. Nothing
// polls, so a step whose action opens windows with loops of their own (a
// dialog that runs a report) leaves the script free to answer those too. A
// modal window that nothing answers for a few seconds fails the test and is
// closed, so a broken run ends instead of hanging.
class RunScript : public QObject {
public:
    explicit RunScript(App& app);
    ~RunScript() override;

    RunScript& printAllPages();
    RunScript& printRange(int from, int to);
    RunScript& cancelRange();
    // Clicks Cancel in the progress window once `records` have been read.
    RunScript& cancelAfter(int records);
    RunScript& exitPreview();
    RunScript& printFromPreview();
    // Any other window: waits for the modal window named `objectName`, then acts on it.
    RunScript& onWindow(const QString& objectName, std::function<void(QWidget*)> act);

    // Page images as the preview had them, in page order.
    std::vector<PageImage> pages;
    // What the progress window showed each time its text changed.
    QStringList percentTexts;
    QString progressTitle;
    int previewsShown = 0;
    int rangeDialogsShown = 0;
    bool done() const { return m_steps.empty(); }

    // How long a modal window may wait for its answer before the test fails.
    static constexpr int UnansweredMs = 10000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Step = std::function<bool(QWidget* modal)>; // true once it has acted
    void serveSoon();
    void serve();
    void watchProgress(QWidget* window);
    void notePercentText(QWidget* window);
    void capturePages();
    void giveUp();

    App& m_app;
    std::deque<Step> m_steps;
    QTimer m_watchdog;
    QPointer<QWidget> m_watchedProgress;
};

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qint64 add(const Entry& entry);
    void addMany(int count, const QString& prefix = QStringLiteral("Comic"));
    // Runs `report` with every page chosen and the preview left with Print; the
    // pages it made. A script left with windows unanswered fails, naming `what`.
    std::vector<PageImage> printedPages(const std::function<void(App&)>& report, const QString& what);

    ScriptedDesktop desktop;
    App app { desktop };
    QTemporaryDir dir;
    QString catalogPath;
};

// The texts standing in the rectangle's top-left corner row (same y), left to right.
std::vector<const DrawOp*> textsAtY(const PageImage& page, int y);
// Every text of every page, page after page.
QStringList allTexts(const std::vector<PageImage>& pages);
// The number of pages pdfinfo reads from `pdf`; -1 when it cannot.
int pdfPageCount(const QString& pdf);

} // namespace panelry::test
