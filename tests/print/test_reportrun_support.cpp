// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_reportrun_support.h"

#include "catalog/captions.h"
#include "catalog/lifecycle.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

namespace panelry::test {

namespace {

bool isProgressWindow(QWidget* w)
{
    return w && w->objectName() == QLatin1String("ProgressWindow");
}

// Both choices must be present, as either name alone might also occur in another window.
bool isRangeDialog(QWidget* w)
{
    return w && w->findChild<QWidget*>(QStringLiteral("AllPages")) && w->findChild<QWidget*>(QStringLiteral("Range"));
}

// The Exit control may be a button or an action, so both are looked for. The other two kinds of
// window are ruled out first, which keeps a step from taking one of them for the preview.
bool isPreview(QWidget* w)
{
    return w && !isRangeDialog(w) && !isProgressWindow(w)
        && (w->findChild<QAbstractButton*>(QStringLiteral("ExitButton"))
            || w->findChild<QAction*>(QStringLiteral("Exit")));
}

// Tries a button with a real mouse click first, then an action of the other name. Finding neither
// records a failure without stopping the script, so the window stays open until the watchdog
// closes it.
void press(QWidget* window, const QString& buttonName, const QString& actionName)
{
    if (auto* button = window->findChild<QAbstractButton*>(buttonName)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    if (auto* action = window->findChild<QAction*>(actionName)) {
        action->trigger();
        return;
    }
    ADD_FAILURE() << "no control " << buttonName.toStdString() << " in " << window->objectName().toStdString();
}

// Replaces the entry's text instead of adding to it: typing 2 over a selected 1 gives 2, not 12.
// The closing Tab moves the focus away, so the edit is finished as it would be by a user.
void typeInto(QWidget* window, const QString& name, int number)
{
    auto* edit = window->findChild<QLineEdit*>(name);
    if (!edit) {
        ADD_FAILURE() << "no entry " << name.toStdString();
        return;
    }
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(number));
    QTest::keyClick(edit, Qt::Key_Tab);
}

} // namespace

RunScript::RunScript(App& app)
    : m_app(app)
{
    // A filter on the application sees the events of all its widgets, so windows created later by
    // a run need no registration.
    qApp->installEventFilter(this);
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(UnansweredMs);
    connect(&m_watchdog, &QTimer::timeout, this, [this] { giveUp(); });
    m_watchdog.start();
}

RunScript::~RunScript()
{
    // Removed before the members go, since eventFilter uses the timer and the steps.
    qApp->removeEventFilter(this);
}

bool RunScript::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Hide counts as well as Show, because closing one window can uncover another that still waits
    // for its answer. The widget check makes the cast below valid, and isWindow() leaves out child
    // controls.
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow()) {
            if (type == QEvent::Show && isProgressWindow(window))
                watchProgress(window);
            m_watchdog.start();
            serveSoon();
        }
    }
    // The script only observes; returning true would keep the event from its window.
    return false;
}

void RunScript::serveSoon()
{
    // Never from inside the event that asked: a window being shown has not
    // entered its loop yet, and one closed before then would wait for ever.
    QMetaObject::invokeMethod(
        this, [this] { serve(); }, Qt::QueuedConnection);
}

// Offers the active modal window to the first step only, so the steps answer in the order they
// were queued. With printAllPages().exitPreview(), the range dialog uses up the first step, the
// progress window is refused by the second, and the preview is then accepted by it. A call with no
// visible modal window or no steps left does nothing; a later event calls again.
void RunScript::serve()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_steps.empty())
        return;
    // Focus only moves inside the active window, as it would under the user's hand.
    modal->activateWindow();
    QApplication::setActiveWindow(modal);
    // Taken off before it acts: an action may open the next window in a nested loop,
    // where the following steps must already be first in line.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    // A refused step goes back to the front to wait for the next event. The watchdog is not
    // restarted here, so a window that no step accepts still runs out of time.
    if (!step(modal)) {
        m_steps.push_front(std::move(step));
        return;
    }
    m_watchdog.start();
    serveSoon(); // the next step may be for a window that is already open
}

void RunScript::watchProgress(QWidget* window)
{
    progressTitle = window->windowTitle();
    notePercentText(window);
    if (m_watchedProgress == window)
        return;
    // Remembering the window keeps a second Show from connecting the bar twice. The QPointer
    // becomes null when the window is deleted, so a new window at the same address is still
    // connected.
    m_watchedProgress = window;
    if (auto* bar = window->findChild<QProgressBar*>(QStringLiteral("Progress:Thermometer"))) {
        connect(bar, &QProgressBar::valueChanged, this, [this, bar] {
            notePercentText(bar->window());
            // Progress counts as a sign of life: a long run does not time out while its bar keeps
            // moving.
            m_watchdog.start();
            serveSoon(); // a step may wait for the bar to reach a point
        });
    }
}

void RunScript::notePercentText(QWidget* window)
{
    if (auto* text = window->findChild<QLabel*>(QStringLiteral("Progress:PctText"))) {
        // Drops a text only when it equals the last one noted, so the list holds the changes in
        // order and its last element is the latest text shown.
        if (percentTexts.isEmpty() || percentTexts.back() != text->text())
            percentTexts << text->text();
    }
}

// Runs when the watchdog expires. With no modal window visible there is nothing to answer, and it
// just waits again. Otherwise it records the failure and closes the window so that the nested loop
// can return. The shorter restart at the end also becomes the timer's interval, so later restarts
// without an argument use 500 ms too.
void RunScript::giveUp()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        m_watchdog.start();
        return;
    }
    ADD_FAILURE() << "nothing answered the window " << modal->objectName().toStdString() << " (\""
                  << modal->windowTitle().toStdString() << "\") for " << m_watchdog.interval() << " ms; "
                  << m_steps.size() << " step(s) left";
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
    // Whatever stays open behind it is closed soon too: the test has failed already.
    m_watchdog.start(500);
}

// Has to run while the preview is open, before its button is pressed, because the run empties the
// queue when it ends. A second preview replaces the pages of the first. A page that fails to load
// is still added, which keeps the indexes in page order.
void RunScript::capturePages()
{
    pages.clear();
    for (const QString& file : m_app.print.printPreviewQueue) {
        PageImage page;
        EXPECT_TRUE(PageImage::load(file, page).ok()) << file.toStdString();
        pages.push_back(std::move(page));
    }
}

// Presses OK without touching the choices, so it relies on the dialog opening with all pages
// selected.
RunScript& RunScript::printAllPages()
{
    m_steps.push_back([this](QWidget* w) {
        if (!isRangeDialog(w))
            return false;
        ++rangeDialogsShown;
        press(w, QStringLiteral("OK"), QStringLiteral("OK"));
        return true;
    });
    return *this;
}

// Selects Range before typing the two page numbers, then confirms. The numbers are captured by
// value because the step runs long after this call has returned.
RunScript& RunScript::printRange(int from, int to)
{
    m_steps.push_back([this, from, to](QWidget* w) {
        if (!isRangeDialog(w))
            return false;
        ++rangeDialogsShown;
        if (auto* range = w->findChild<QAbstractButton*>(QStringLiteral("Range")))
            QTest::mouseClick(range, Qt::LeftButton);
        typeInto(w, QStringLiteral("FromPage"), from);
        typeInto(w, QStringLiteral("ToPage"), to);
        press(w, QStringLiteral("OK"), QStringLiteral("OK"));
        return true;
    });
    return *this;
}

RunScript& RunScript::cancelRange()
{
    m_steps.push_back([this](QWidget* w) {
        if (!isRangeDialog(w))
            return false;
        ++rangeDialogsShown;
        press(w, QStringLiteral("Cancel"), QStringLiteral("Cancel"));
        return true;
    });
    return *this;
}

// The bar shows percent of 500 records, so its value times 5 is the number read, in steps of five.
// For 25 the step refuses at 4 (20 records) and clicks at 5. The bar stops at 100, so a number
// above 500 is never reached.
RunScript& RunScript::cancelAfter(int records)
{
    m_steps.push_back([records](QWidget* w) {
        if (!isProgressWindow(w))
            return false;
        auto* bar = w->findChild<QProgressBar*>(QStringLiteral("Progress:Thermometer"));
        if (!bar || bar->value() * 5 < records)
            return false;
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Progress:Cancel")), Qt::LeftButton);
        return true;
    });
    return *this;
}

RunScript& RunScript::exitPreview()
{
    m_steps.push_back([this](QWidget* w) {
        if (!isPreview(w))
            return false;
        ++previewsShown;
        capturePages();
        press(w, QStringLiteral("ExitButton"), QStringLiteral("Exit"));
        return true;
    });
    return *this;
}

RunScript& RunScript::printFromPreview()
{
    m_steps.push_back([this](QWidget* w) {
        if (!isPreview(w))
            return false;
        ++previewsShown;
        capturePages();
        press(w, QStringLiteral("PrintButton"), QStringLiteral("Print"));
        return true;
    });
    return *this;
}

RunScript& RunScript::onWindow(const QString& objectName, std::function<void(QWidget*)> act)
{
    m_steps.push_back([objectName, act](QWidget* w) {
        if (w->objectName() != objectName)
            return false;
        // May open windows with loops of their own; the script answers those
        // from their own turns while this one waits.
        act(w);
        return true;
    });
    return *this;
}

void ReportTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    app.settingsPath = dir.filePath(QStringLiteral("Panelry.ini"));
    // Slots count from 1, and the index is the slot number itself. Both arrays start equal; tests
    // that rename a caption change only `field`.
    for (int slot = 1; slot <= CaptionSlots; ++slot) {
        app.captions.def[size_t(slot)] = defaultCaption(slot);
        app.captions.field[size_t(slot)] = defaultCaption(slot);
    }
    BuildFieldQueue(app);
    // A short tick keeps the many runs quick; a test that must act in the middle of a run sets a
    // longer one.
    app.durations.reportTickMs = 2;

    catalogPath = dir.filePath(QStringLiteral("Test.pnl"));
    createCatalogFile(app, catalogPath, [](const Status& s, const QString& caption) {
        ADD_FAILURE() << caption.toStdString() << ": " << s.describe().toStdString();
    });
    app.catalog.setName(catalogPath);
    ASSERT_TRUE(app.catalog.open().ok());
}

void ReportTest::TearDown()
{
    app.catalog.close();
}

// The report runs its windows in nested loops, so the script has finished by the time `report`
// returns. A report that finds no entries opens no windows, leaves both steps queued and fails the
// check.
std::vector<PageImage> ReportTest::printedPages(const std::function<void(App&)>& report, const QString& what)
{
    RunScript script(app);
    script.printAllPages().exitPreview();
    report(app);
    EXPECT_TRUE(script.done()) << what.toStdString();
    return script.pages;
}

qint64 ReportTest::add(const Entry& entry)
{
    // A run that brings the use count to 0 closes the catalogue, so an entry added after it has to
    // open the file again.
    if (!app.catalog.isOpen()) {
        EXPECT_TRUE(app.catalog.open().ok());
    }
    CatalogRecord& r = app.catalog.buffer();
    // The buffer is shared by all adds; without clearing it, fields of the previous entry would
    // show up in this one.
    r.clear();
    r.setText(cf::Title, entry.title);
    r.setText(cf::Category, entry.category);
    r.setText(cf::Artist, entry.artist);
    for (const auto& [field, value] : entry.more) {
        // The schema decides how the value is stored, not the type held in the QVariant: a string
        // such as "63000" is converted if the field is numeric.
        if (catalogSchema().fields[size_t(field)].type == FieldType::Text)
            r.setText(field, value.toString());
        else
            r.setNumber(field, value.toLongLong());
    }
    r.setNumber(cf::Deleted, entry.deleted);
    // The keys are built from the record's fields, so this comes after the last field is set and
    // before the record is added.
    BuildKeys(r);
    EXPECT_TRUE(app.catalog.add().ok());
    return app.catalog.position();
}

void ReportTest::addMany(int count, const QString& prefix)
{
    // All entries go in under one transaction. A failed begin leaves only this helper, not the
    // calling test.
    ASSERT_TRUE(app.catalog.begin().ok());
    for (int i = 0; i < count; ++i)
        add({ QStringLiteral("%1 %2").arg(prefix).arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Horror"),
            QStringLiteral("Acme") });
    ASSERT_TRUE(app.catalog.commit().ok());
}

// Compares y exactly, so a text one unit higher or lower is not in the row. The pointers refer to
// the page's own operations, so the page must outlive the result.
std::vector<const DrawOp*> textsAtY(const PageImage& page, int y)
{
    std::vector<const DrawOp*> row;
    for (const DrawOp* op : page.texts()) {
        if (op->rect.y() == y)
            row.push_back(op);
    }
    std::sort(row.begin(), row.end(), [](const DrawOp* a, const DrawOp* b) { return a->rect.x() < b->rect.x(); });
    return row;
}

QStringList allTexts(const std::vector<PageImage>& pages)
{
    QStringList texts;
    for (const PageImage& page : pages) {
        for (const DrawOp* op : page.texts())
            texts << op->text;
    }
    return texts;
}

// A tool that cannot be started, takes over 20 seconds or exits with an error gives -1, which
// matches no expected count. From a line such as "Pages:   4" the digits are captured as 4.
int pdfPageCount(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    if (!info.waitForFinished(20000) || info.exitCode() != 0)
        return -1;
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAll()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace panelry::test
