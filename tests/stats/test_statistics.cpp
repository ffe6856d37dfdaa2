// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window as the user works it: opened from the Reports menu on a
// small catalogue whose figures were worked out by hand, another grouping
// picked, a row and a bar clicked to list their entries in the main window,
// the figures printed through the preview, and the chart and table saved.
#include "print/test_reportrun_support.h"
#include "support/filebytes.h"
#include "support/screenchild.h"
#include "user/userdriver.h"

#include "exchange/conversion.h"
#include "stats/statswindow.h"
#include "values/daynumber.h"
#include "widgets/windowdef.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QAccessible>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <set>
#include <sqlite3.h>

using namespace panelry;
using namespace panelry::test;

namespace {

// The purchase date as the field stores it: the digits of its day number, which
// counts from 28 December 1800.
QString buyDate(int year, int month, int day)
{
    // Day 0 is 28 December 1800 itself, so 29 December gives "1" and 1 January 1801 gives "4".
    return QString::number(QDate(1800, 12, 28).daysTo(QDate(year, month, day)));
}

// One entry to write into a test catalogue. The texts are plain pointers that the struct does not
// own, so whatever they point to must live until the file has been written.
struct Comic {
    const char* title;
    const char* category;
    const char* publisher;
    const char* condition;
    QString bought; // stored buy date, blank for none
    // 12000 is $120.00. The gain the window shows is value minus buy price, so 4550 against 5000
    // gives -$4.50.
    qint64 value, buyPrice; // hundredths
    int deleted = 0;
};

// Five live entries, one deleted and one version superseded by a later save.
const std::vector<Comic>& fixtureComics()
{
    // The entries are chosen so that mistakes show. The deleted Ghost Rider, at $999.00, would
    // lead every list by value if it were counted; Élan has neither category nor publisher and
    // fills the "(none)" rows; Daredevil has no buy date.
    static const std::vector<Comic> comics = {
        { "Amazing Tales", "Horror", "Marvel", "Fine", buyDate(1998, 3, 14), 12000, 1500 },
        { "Batman Annual", "Superhero", "DC", "Mint", buyDate(2001, 7, 1), 4550, 5000 },
        { "Creepy", "Horror", "Warren", "Good", buyDate(1998, 11, 30), 825, 200 },
        { "Daredevil", "Superhero", "Marvel", "Fine", QString(), 3000, 0 },
        { "\u00c9lan", "", "", "Fine", buyDate(2001, 1, 5), 0, 350 },
        { "Ghost Rider", "Horror", "Marvel", "Mint", buyDate(1999, 2, 2), 99900, 100, 1 },
        { "Creepy", "Horror", "Warren", "Poor", buyDate(1998, 11, 30), 50000, 200, 1 },
    };
    return comics;
}

// Rows as the table shows them: label, entries, value, buy price, gain.
using Table = std::vector<QStringList>;

// Worked out by hand from fixtureComics(); the deleted entries count nowhere.
const Table ByCategory = {
    { "Horror", "2", "$128.25", "$17.00", "$111.25" },
    { "Superhero", "2", "$75.50", "$50.00", "$25.50" },
    { "(none)", "1", "$0.00", "$3.50", "-$3.50" },
};
// Marvel is Amazing Tales and Daredevil, $120.00 + $30.00 against $15.00 + $0.00. The deleted
// Ghost Rider is also Marvel and must not make it three.
const Table ByPublisher = {
    { "Marvel", "2", "$150.00", "$15.00", "$135.00" },
    { "DC", "1", "$45.50", "$50.00", "-$4.50" },
    { "Warren", "1", "$8.25", "$2.00", "$6.25" },
    { "(none)", "1", "$0.00", "$3.50", "-$3.50" },
};
// Good stands before Mint although $8.25 is less than $45.50, so value does not decide the order
// here.
const Table ByCondition = {
    { "Fine", "3", "$150.00", "$18.50", "$131.50" },
    { "Good", "1", "$8.25", "$2.00", "$6.25" },
    { "Mint", "1", "$45.50", "$50.00", "-$4.50" },
};
// 2001 holds Batman Annual and Élan: $45.50 + $0.00 against $50.00 + $3.50, a loss of $8.00.
const Table ByYear = {
    { "1998", "2", "$128.25", "$17.00", "$111.25" },
    { "2001", "2", "$45.50", "$53.50", "-$8.00" },
    { "(no date)", "1", "$30.00", "$0.00", "$30.00" },
};
// These rows have six columns, from title to gain, and go by falling value. Élan is worth nothing
// and is not listed, so five live entries give four rows.
const Table MostValuable = {
    { "Amazing Tales", "", "Marvel", "$120.00", "$15.00", "$105.00" },
    { "Batman Annual", "", "DC", "$45.50", "$50.00", "-$4.50" },
    { "Daredevil", "", "Marvel", "$30.00", "$0.00", "$30.00" },
    { "Creepy", "", "Warren", "$8.25", "$2.00", "$6.25" },
};

Table shownTable(QTableView* view)
{
    Table rows;
    // Reading goes through the view's own model, so rows come in the order the user sees, sorting
    // included, with the text as it is formatted for display.
    QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        rows.push_back(row);
    }
    return rows;
}

// Drives the statistics window through mouse and keyboard. A test calls startOn() first and then
// openStatistics(), and does its work inside the function it hands over, because the window exists
// only during that call.
class Statistics : public UserTest {
protected:
    static std::vector<Filler> fillersOf(const std::vector<Comic>& comics)
    {
        // Each filler holds its own copy of the Comic, so the vector may go away before the
        // fillers run. The texts behind the pointers may not.
        std::vector<Filler> fillers;
        for (const Comic& c : comics)
            fillers.push_back([c](CatalogRecord& r) {
                r.setText(cf::Title, QString::fromUtf8(c.title));
                r.setText(cf::Category, QString::fromUtf8(c.category));
                // The publisher is stored in the Artist field, and the buy date, two lines down,
                // in LendDate. The statistics read them from there.
                r.setText(cf::Artist, QString::fromUtf8(c.publisher));
                r.setText(cf::Condition, QString::fromUtf8(c.condition));
                r.setText(cf::LendDate, c.bought);
                r.setNumber(cf::Value, c.value);
                r.setNumber(cf::BuyPrice, c.buyPrice);
                r.setNumber(cf::Deleted, c.deleted);
            });
        return fillers;
    }

    void startOn(const std::vector<Comic>& comics)
    {
        // The catalogue has to be on disk before the program starts, as that is the file it works
        // on.
        writeFilled(user.catalogPath(), fillersOf(comics));
        user.start();
    }

    // Reports › "Collection Statistics...", by mouse; `act` works the window and closes it.
    void openStatistics(std::function<void(StatisticsWindow&)> act)
    {
        bool shown = false;
        // The handler is set up before the menu is chosen, because the dialog is worked while
        // chooseMenu() is still running. That is also why it may hold a reference to the local
        // flag.
        UserDriver::whenDialogOpens([&shown, act](QDialog& dialog) {
            auto* stats = qobject_cast<StatisticsWindow*>(&dialog);
            shown = stats != nullptr;
            if (!stats) {
                ADD_FAILURE() << "another dialog opened: " << dialog.windowTitle().toStdString();
                // A dialog of another kind is closed as well as reported, so that the menu call
                // can return instead of waiting for an answer.
                dialog.reject();
                return;
            }
            act(*stats);
            // A failed ASSERT inside `act` returns from it before its click on Close. The window
            // is closed here so the test can end.
            if (stats->isVisible()) {
                ADD_FAILURE() << "the statistics window was left open";
                stats->reject();
            }
        });
        user.chooseMenu(QStringLiteral("CollectionStatistics"));
        // Without this check a menu item that opens nothing would pass, since none of the checks
        // in `act` would ever have run.
        EXPECT_TRUE(shown);
    }

    static QTableView* table(StatisticsWindow& w) { return w.findChild<QTableView*>(QStringLiteral("Table")); }

    // Opens the "Show" list with a click, walks to the item with the arrow keys and presses Return.
    static void pickView(StatisticsWindow& w, const QString& text)
    {
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("Grouping"));
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(text);
        // findText() gives -1 for a text that is not in the list. Stopping here keeps the key loop
        // below from walking towards an item that does not exist.
        ASSERT_GE(index, 0) << text.toStdString();
        UserDriver::clickWidget(combo);
        ASSERT_TRUE(combo->view()->isVisible());
        const int from = combo->currentIndex();
        // The direction is fixed by the starting item. From item 0 to item 3 it presses Down three
        // times; if the item is already current it presses nothing and Return just closes the
        // list.
        for (int step = from; step != index; step += index > from ? 1 : -1)
            UserDriver::press(index > from ? Qt::Key_Down : Qt::Key_Up);
        UserDriver::press(Qt::Key_Return);
        ASSERT_EQ(combo->currentText(), text);
    }

    static void clickTableRow(StatisticsWindow& w, int row)
    {
        QTableView* view = table(w);
        // visualRect() is in the viewport's coordinates, so the click goes to the viewport; on the
        // view itself the header would shift it. The row is counted as shown, after sorting.
        UserDriver::clickWidget(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
    }

    // Clicks the middle of bar `index` (counted from the top) where the chart draws it.
    static void clickBar(StatisticsWindow& w, int index)
    {
        auto* view = qobject_cast<QChartView*>(w.chartView());
        ASSERT_NE(view, nullptr) << "the chart's module was not opened";
        QChart* chart = view->chart();
        auto* series = qobject_cast<QHorizontalBarSeries*>(chart->series().value(0));
        ASSERT_NE(series, nullptr);
        // With the three bars of the year view, bar 0 from the top has index 2 on the axis and bar
        // 1 has index 1.
        const int axisIndex = int(w.bars().size()) - 1 - index; // the axis counts from the bottom
        const double amount = series->barSets().value(0)->at(axisIndex);
        // Bars lie on their side, so the amount runs along x and the category along y. Half the
        // amount at the category's own index is the middle of the bar.
        const QPointF scene = chart->mapToPosition(QPointF(amount / 2, axisIndex), series);
        UserDriver::clickWidget(view->viewport(), view->mapFromScene(scene));
    }

    static void clickButton(StatisticsWindow& w, const char* name)
    {
        auto* button = w.findChild<QPushButton*>(QString::fromLatin1(name));
        // A missing button ends only this helper. The calling test goes on, and openStatistics()
        // closes a window that was left open because of it.
        ASSERT_NE(button, nullptr) << name;
        UserDriver::clickWidget(button);
    }

    static QString label(StatisticsWindow& w, const char* name)
    {
        auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives a text that equals no expected figure, so the comparison fails and
        // says why, without reading through a null pointer.
        return l ? l->text() : QStringLiteral("<missing>");
    }
};

} // namespace

TEST_F(Statistics, FiguresOfEveryGroupingMatchTheHandWorkedTable)
{
    startOn(fixtureComics());
    openStatistics([&](StatisticsWindow& w) {
        // Every model the table shows is checked from the moment it is first
        // shown until the window closes: the sorting proxy, the groupings' and
        // the most valuable entries'.
        std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
        // Remembers which models already have a tester, so a model that is shown again for another
        // view does not get a second one.
        std::set<QAbstractItemModel*> tested;
        const auto testShownModels = [&] {
            QAbstractItemModel* shown = table(w)->model();
            auto* proxy = qobject_cast<QAbstractProxyModel*>(shown);
            // When the table shows a model without a proxy the second entry is null and is
            // skipped. A model is tested only if insert() reports it as new.
            for (QAbstractItemModel* model : { shown, proxy ? proxy->sourceModel() : nullptr })
                if (model && tested.insert(model).second)
                    testers.push_back(std::make_unique<QAbstractItemModelTester>(
                        model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        };
        // The first call comes before any view is picked, so the view the window opens with is
        // watched through the later changes too.
        testShownModels();
        EXPECT_EQ(w.windowTitle(), "Collection Statistics");
        EXPECT_EQ(label(w, "StatsEntries"), "5");
        // $120.00 + $45.50 + $8.25 + $30.00 + $0.00. The buy prices are $15.00 + $50.00 + $2.00 +
        // $0.00 + $3.50 = $70.50, which leaves a gain of $133.25.
        EXPECT_EQ(label(w, "StatsValue"), "$203.75");
        EXPECT_EQ(label(w, "StatsBuyPrice"), "$70.50");
        EXPECT_EQ(label(w, "StatsGain"), "$133.25");
        EXPECT_EQ(shownTable(table(w)), ByCategory);
        const struct {
            const char* view;
            const Table* rows;
        } views[] = {
            { "By Publisher", &ByPublisher },
            { "By Condition", &ByCondition },
            { "By Year of Buy Date", &ByYear },
            { "Most Valuable Entries", &MostValuable },
            { "By Category", &ByCategory },
        };
        // By Category comes last although the window opened with it, so the way back from the most
        // valuable entries to a grouping is covered as well.
        for (const auto& v : views) {
            pickView(w, QString::fromLatin1(v.view));
            testShownModels();
            EXPECT_EQ(shownTable(table(w)), *v.rows) << v.view;
            // A bar for every row, in the table's order.
            ASSERT_EQ(w.bars().size(), v.rows->size()) << v.view;
            // The ASSERT above has made sure that both lists have the same length, so one index
            // serves for both.
            for (size_t i = 0; i < v.rows->size(); ++i)
                EXPECT_EQ(w.bars()[i].label, (*v.rows)[i][0]) << v.view;
        }
        // Five views need only three models, because the four groupings share one source model
        // behind the same proxy.
        EXPECT_EQ(tested.size(), 3u) << "the proxy and the two models";
        clickButton(w, "Close");
    });
}

TEST_F(Statistics, TheTotalsAreSpokenWithTheirFigures)
{
    startOn(fixtureComics());
    openStatistics([&](StatisticsWindow& w) {
        const std::pair<const char*, const char*> said[] = {
            { "StatsEntries", "Entries: 5" },
            { "StatsValue", "Total Value: $203.75" },
            { "StatsBuyPrice", "Total Buy Price: $70.50" },
            { "StatsGain", "Gain: $133.25" },
        };
        for (const auto& [name, words] : said) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w.findChild<QLabel*>(name));
            ASSERT_NE(spoken, nullptr) << name;
            // The label shows only the figure, "5", while its accessible name carries the caption
            // with it. A screen reader would otherwise read bare numbers.
            EXPECT_EQ(spoken->text(QAccessible::Name), words) << name;
        }
        clickButton(w, "Close");
    });
}

TEST_F(Statistics, ClickingARowOrABarListsThoseEntriesInTheMainWindow)
{
    startOn(fixtureComics());
    openStatistics([&](StatisticsWindow& w) {
        pickView(w, QStringLiteral("By Publisher"));
        clickTableRow(w, 0); // Marvel
        EXPECT_EQ(user.tabs().back(), "Publisher \"Marvel\"");
        EXPECT_EQ(user.rows(), (QStringList { "Amazing Tales (Marvel)", "Daredevil (Marvel)" }));
        // The first entry of the new list is highlighted, and its fields are shown in the main
        // window while the statistics window is still open.
        EXPECT_EQ(user.highlightedLine(), "Amazing Tales (Marvel)");
        EXPECT_EQ(user.field(QStringLiteral("Title")), "Amazing Tales");

        pickView(w, QStringLiteral("By Year of Buy Date"));
        clickBar(w, 1); // 2001
        // The year list has taken the place of the Publisher tab from the click before. The
        // catalogue's own tabs stay, and there is one tab for the statistics at most.
        EXPECT_EQ(user.tabs(), (QStringList { "ALL", "Horror", "Superhero", "Year of Buy Date \"2001\"" }));
        // Élan has no publisher, hence the empty brackets. Batman Annual is the other entry bought
        // in 2001.
        EXPECT_EQ(user.rows(), (QStringList { "Batman Annual (DC)", "\u00c9lan ()" }));

        // From the keyboard: the next row, then Return.
        pickView(w, QStringLiteral("By Category"));
        clickTableRow(w, 0);
        // The click has already listed row 0, Horror. The tab must therefore change to Superhero,
        // which proves that the keys did it.
        UserDriver::press(Qt::Key_Down);
        UserDriver::press(Qt::Key_Return);
        EXPECT_EQ(user.tabs().back(), "Category \"Superhero\"");
        EXPECT_EQ(user.rows(), (QStringList { "Batman Annual (DC)", "Daredevil (Marvel)" }));
        EXPECT_TRUE(w.isVisible());

        pickView(w, QStringLiteral("Most Valuable Entries"));
        clickTableRow(w, 2); // Daredevil: the list of them all, that one shown
        EXPECT_EQ(user.tabs().back(), "Most Valuable");
        // Unlike a click on a group, this lists all four valued entries and moves the highlight to
        // the one clicked.
        EXPECT_EQ(user.rows().size(), 4);
        EXPECT_EQ(user.highlightedLine(), "Daredevil (Marvel)");
        clickButton(w, "Close");
    });
    // The list stays a find-style tab: no saving while it is shown; "ALL" ends it.
    EXPECT_FALSE(user.isEnabled(QStringLiteral("EntrySave")));
    // Going back to the first tab takes the statistics list away, so three tabs are left and all
    // five live entries are listed.
    user.clickTab(0);
    EXPECT_EQ(user.tabs(), (QStringList { "ALL", "Horror", "Superhero" }));
    EXPECT_EQ(user.rows().size(), 5);
}

TEST_F(Statistics, PublishersBeyondTheFifteenWithMostEntriesAreOneRow)
{
    // Publisher P01 has 1 entry, P02 two, ... P17 seventeen, each worth $1.00.
    std::vector<Comic> comics;
    static std::vector<QByteArray> names;
    // Comic only points to its texts, so these arrays must outlive the fillers. They are static
    // and therefore emptied first, in case the test runs more than once in one process.
    names.clear();
    for (int p = 1; p <= 17; ++p)
        for (int n = 0; n < p; ++n)
            names.push_back(QStringLiteral("P%1 issue %2").arg(p, 2, 10, QLatin1Char('0')).arg(n).toUtf8());
    static std::vector<QByteArray> publishers;
    publishers.clear();
    for (int p = 1; p <= 17; ++p)
        publishers.push_back(QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0')).toUtf8());
    // Walks through the names in the same order in which they were made, 1 + 2 + ... + 17 = 153 of
    // them. Both lists are complete by now, so the pointers taken from them stay good.
    size_t at = 0;
    for (int p = 1; p <= 17; ++p)
        for (int n = 0; n < p; ++n)
            comics.push_back({ names[at++].constData(), "", publishers[size_t(p - 1)].constData(), "", {}, 100, 0 });
    startOn(comics);

    openStatistics([&](StatisticsWindow& w) {
        pickView(w, QStringLiteral("By Publisher"));
        const Table rows = shownTable(table(w));
        // Fifteen publishers and one row for the rest.
        ASSERT_EQ(rows.size(), 16u);
        EXPECT_EQ(rows.front(), (QStringList { "P17", "17", "$17.00", "$0.00", "$17.00" }));
        // The fifteenth row is P03, since P17 down to P03 are fifteen publishers. P01 and P02 are
        // left over, with 1 + 2 = 3 entries.
        EXPECT_EQ(rows[14], (QStringList { "P03", "3", "$3.00", "$0.00", "$3.00" }));
        // Others also has 3 entries worth $3.00, the same as P03, yet it takes the last row.
        EXPECT_EQ(rows.back(), (QStringList { "Others", "3", "$3.00", "$0.00", "$3.00" }));
        // Row 15 is Others. A click on it must list the entries of each publisher it stands for,
        // not look for a publisher of that name.
        clickTableRow(w, 15);
        EXPECT_EQ(user.tabs().back(), "Publisher \"Others\"");
        EXPECT_EQ(user.rows(), (QStringList { "P01 issue 0 (P01)", "P02 issue 0 (P02)", "P02 issue 1 (P02)" }));
        clickButton(w, "Close");
    });
}

TEST_F(Statistics, OthersCarriesTheBuyPricesOfThePublishersItHolds)
{
    // Publisher P01 has 1 entry, P02 two, ... P17 seventeen, each worth $1.00;
    // publisher Pn's entries were bought at n times 10 cents, plus a cent per issue.
    static std::vector<QByteArray> names, publishers;
    names.clear();
    publishers.clear();
    for (int p = 1; p <= 17; ++p) {
        publishers.push_back(QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0')).toUtf8());
        for (int n = 0; n < p; ++n)
            names.push_back(QStringLiteral("P%1 issue %2").arg(p, 2, 10, QLatin1Char('0')).arg(n).toUtf8());
    }
    std::vector<Comic> comics;
    size_t at = 0;
    for (int p = 1; p <= 17; ++p)
        for (int n = 0; n < p; ++n)
            comics.push_back(
                { names[at++].constData(), "", publishers[size_t(p - 1)].constData(), "", {}, 100, 10 * p + n });
    startOn(comics);

    // Others: P01 issue 0 at 10 cents, P02 issues 0 and 1 at 20 and 21 cents.
    const QString csv = user.path(QStringLiteral("publishers.csv"));
    // The path the scripted file dialog answers with. It is set before the window opens, because
    // SaveTable is clicked while the window is up.
    user.desktop().fileAnswers = { csv };
    openStatistics([&](StatisticsWindow& w) {
        pickView(w, QStringLiteral("By Publisher"));
        const Table rows = shownTable(table(w));
        ASSERT_EQ(rows.size(), 16u);
        // P03 was bought at 30, 31 and 32 cents, together $0.93, which leaves $2.07 of $3.00.
        EXPECT_EQ(rows[14], (QStringList { "P03", "3", "$3.00", "$0.93", "$2.07" }));
        // 10 + 20 + 21 cents is $0.51. The buy prices differ from issue to issue, so leaving out
        // or doubling any one of them changes this sum.
        EXPECT_EQ(rows.back(), (QStringList { "Others", "3", "$3.00", "$0.51", "$2.49" }));
        clickButton(w, "SaveTable");
        clickButton(w, "Close");
    });
    const QList<QByteArray> lines = testfiles::contents(csv).split('\n');
    ASSERT_GE(lines.size(), 18);
    EXPECT_EQ(lines[16], "Others,3,3.00,0.51,2.49\r");
    // The total covers all 17 publishers, not just the named ones: ten cents times the sum of the
    // squares from 1 to 17 is $178.50, and the extra cents per issue add $8.16.
    EXPECT_EQ(lines[17], "Total,153,153.00,186.66,-33.66\r");
}

TEST_F(Statistics, MostValuableTableSavedAsCsvKeepsEveryGainWithItsSign)
{
    startOn(fixtureComics());
    const QString csv = user.path(QStringLiteral("valuable.csv"));
    user.desktop().fileAnswers = { csv };
    openStatistics([&](StatisticsWindow& w) {
        pickView(w, QStringLiteral("Most Valuable Entries"));
        clickButton(w, "SaveTable");
        clickButton(w, "Close");
    });
    const QList<QByteArray> lines = testfiles::contents(csv).split('\n');
    // Value, buy price and gain of each hand-worked row: a loss keeps its minus.
    const QList<QByteArray> expected {
        "Amazing Tales,,Marvel,120.00,15.00,105.00\r",
        "Batman Annual,,DC,45.50,50.00,-4.50\r",
        "Daredevil,,Marvel,30.00,0.00,30.00\r",
        "Creepy,,Warren,8.25,2.00,6.25\r",
        "",
    };
    // The heading, four entries and the empty piece after the last line feed. This table is saved
    // without a total line, and the amounts carry no dollar sign.
    ASSERT_EQ(lines.size(), expected.size() + 1) << testfiles::contents(csv).toStdString();
    EXPECT_TRUE(lines[0].endsWith(",Gain\r")) << lines[0].toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i + 1], expected[i]) << "line " << i + 2;
}

TEST_F(Statistics, TiesForMostValuableComeInTheOrderTheEntriesWereAddedAlsoAtTheCutOff)
{
    // Twenty-four entries, added in this order, in four ties of six: $40, $30,
    // $20 and $10. The list holds twenty, so two of the $10 entries are left out:
    // the two added last.
    static std::vector<QByteArray> titles;
    titles.clear();
    const char letters[] = "QWERTYUIOPASDFGHJKLZXCVB"; // added in an order that is no title order
    for (int i = 0; i < 24; ++i)
        titles.push_back(QByteArray("Tie ") + letters[i]);
    std::vector<Comic> comics;
    for (int i = 0; i < 24; ++i) {
        // 7 and 24 share no factor, so i * 7 % 24 takes each number from 0 to 23 once and every
        // value gets six entries. The first five come out as $40, $30, $20, $10 and $40.
        const qint64 value = qint64(4 - (i * 7 % 24) / 6) * 1000; // the ties interleaved in the file
        comics.push_back({ titles[size_t(i)].constData(), "", "Pub", "", {}, value, 0 });
    }
    std::vector<QString> expected; // by value, then in the order added
    // Going through the values from the top and through the comics in file order within each value
    // gives the order wanted, without a sort that might treat ties in its own way.
    for (qint64 value = 4000; value >= 1000; value -= 1000)
        for (const Comic& c : comics)
            if (c.value == value)
                expected.push_back(QString::fromLatin1(c.title));
    // The eighteen entries at $40, $30 and $20 all fit, so two places are left for the $10 ones.
    // They go to the two added first, Tie R and Tie U.
    expected.resize(20);
    startOn(comics);

    const QString csv = user.path(QStringLiteral("ties.csv"));
    user.desktop().fileAnswers = { csv };
    openStatistics([&](StatisticsWindow& w) {
        pickView(w, QStringLiteral("Most Valuable Entries"));
        const Table rows = shownTable(table(w));
        ASSERT_EQ(rows.size(), 20u);
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i][0], expected[i]) << "row " << i;
        clickButton(w, "SaveTable");
        clickButton(w, "Close");
    });
    const QList<QByteArray> lines = testfiles::contents(csv).split('\n');
    // The heading, twenty rows and the empty piece after the last line feed.
    ASSERT_EQ(lines.size(), 22);
    // The comma after the title makes sure that the whole first column matches and not just its
    // beginning.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(lines[qsizetype(i) + 1].startsWith(expected[i].toUtf8() + ','))
            << lines[qsizetype(i) + 1].toStdString();
}

TEST_F(Statistics, EveryAltKeyOfTheWindowReachesOneControl)
{
    startOn(fixtureComics());
    openStatistics([&](StatisticsWindow& w) {
        QMap<QChar, QStringList> owners;
        const auto note = [&owners](const QString& text, const QString& who) {
            // The loop stops one short of the end, so an ampersand in last place is never taken
            // for a key and the next character can always be read.
            for (qsizetype i = 0; i + 1 < text.size(); ++i)
                if (text[i] == u'&' && text[i + 1] != u'&') {
                    // Alt+S and Alt+s are the same key, so letters are compared in lower case.
                    // Only the first marked letter of a text counts.
                    owners[text[i + 1].toLower()] << who;
                    break;
                }
        };
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            note(b->text(), b->objectName());
        for (QLabel* l : w.findChildren<QLabel*>())
            note(l->text(), l->text());
        // Two controls with the same letter would make Alt and that letter move between them
        // instead of working one. The message names all the owners.
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            EXPECT_EQ(it->size(), 1) << "Alt+" << QString(it.key()).toStdString() << ": "
                                     << it->join(u',').toStdString();
        // Alt+S goes to the "Show" list and saves nothing.
        UserDriver::press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.findChild<QComboBox*>(QStringLiteral("Grouping")));
        clickButton(w, "Close");
    });
    // No file dialog was opened, so Alt+S did not set off one of the save buttons.
    EXPECT_TRUE(user.desktop().fileDialogs.empty());
}

TEST_F(Statistics, PrintsEveryTableThroughThePreviewToPaper)
{
    startOn(fixtureComics());
    ScriptedDesktop& desktop = user.desktop();
    desktop.printToPdf = user.path(QStringLiteral("statistics.pdf"));
    // The page-range dialog and the preview answered as in every report's run.
    RunScript script(user.window().app());
    // The answers are prepared before Print is clicked, because the page range dialog and the
    // preview come up while that click is still being handled.
    script.printAllPages().printFromPreview();
    openStatistics([&](StatisticsWindow& w) {
        clickButton(w, "Print");
        clickButton(w, "Close");
    });
    // Both dialogs must really have come up and been answered; otherwise there are no pages worth
    // checking.
    ASSERT_TRUE(script.done());
    ASSERT_FALSE(script.pages.empty());
    // Each hand-worked row stands on one line of a page, in its columns' order.
    const auto printedLine = [&](const QStringList& row) {
        for (const PageImage& page : script.pages)
            for (const DrawOp* op : page.texts()) {
                // The first column leads to the line. The same word can also stand elsewhere, as
                // Marvel can beside a title; such a line does not match the row and the search
                // goes on.
                if (op->text != row[0])
                    continue;
                QStringList line;
                for (const DrawOp* t : textsAtY(page, op->rect.y()))
                    line << t->text;
                // Compares five texts from the label on, the number of columns in a grouping, so
                // other text on the same height before or after them does no harm.
                if (line.mid(line.indexOf(row[0]), 5) == row)
                    return true;
            }
        return false;
    };
    // The most valuable entries are not in this list, as their rows have six columns. Their
    // heading and a title are looked for below.
    for (const Table* rows : { &ByCategory, &ByPublisher, &ByCondition, &ByYear })
        for (const QStringList& row : *rows)
            EXPECT_TRUE(printedLine(row)) << row.join(" | ").toStdString();
    const QStringList texts = allTexts(script.pages);
    EXPECT_TRUE(texts.contains("Most Valuable Entries"));
    EXPECT_TRUE(texts.contains("All entries"));
    EXPECT_TRUE(texts.contains("Amazing Tales"));

    // The paper: what the printer was sent, read back from the PDF.
    ASSERT_EQ(pdfPageCount(desktop.printToPdf), int(script.pages.size()));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), desktop.printToPdf, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Collection Statistics")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("By Year of Buy Date")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("$203.75")));
}

TEST_F(Statistics, SavesTheChartAsPngAndTheTableAsCsv)
{
    startOn(fixtureComics());
    const QString png = user.path(QStringLiteral("chart")); // no extension typed: one is added
    const QString csv = user.path(QStringLiteral("conditions.csv"));
    ScriptedDesktop& desktop = user.desktop();
    // The answers are used in order, so the chart has to be saved before the table, as it is
    // below.
    desktop.fileAnswers = { png, csv };
    openStatistics([&](StatisticsWindow& w) {
        pickView(w, QStringLiteral("By Condition"));
        clickButton(w, "SaveChart");
        clickButton(w, "SaveTable");
        clickButton(w, "Close");
    });
    ASSERT_EQ(desktop.fileDialogs.size(), 2u);
    EXPECT_TRUE(desktop.fileDialogs[0].filter.contains("*.png"));
    EXPECT_TRUE(desktop.fileDialogs[1].filter.contains("*.csv"));

    QImage chart;
    ASSERT_TRUE(chart.load(png + QStringLiteral(".png"), "PNG"));
    EXPECT_GT(chart.width(), 300);
    EXPECT_GT(chart.height(), 200);
    // Bars are drawn: the picture is not one flat colour.
    QSet<QRgb> colours;
    // Every seventh pixel each way is enough to find the colours of bars and text, and saves going
    // through the whole picture.
    for (int y = 0; y < chart.height(); y += 7)
        for (int x = 0; x < chart.width(); x += 7)
            colours.insert(chart.pixel(x, y));
    EXPECT_GT(colours.size(), 3);

    EXPECT_EQ(testfiles::contents(csv),
        QByteArray("Condition,Entries,Total Value,Total Buy Price,Gain\r\n"
                   "Fine,3,150.00,18.50,131.50\r\n"
                   "Good,1,8.25,2.00,6.25\r\n"
                   "Mint,1,45.50,50.00,-4.50\r\n"
                   "Total,5,203.75,70.50,133.25\r\n"));
    // Written whole under its name: nothing half-made left beside it.
    EXPECT_EQ(QDir(user.path(QString())).entryList({ QStringLiteral("*conditions*") }, QDir::Files),
        QStringList { "conditions.csv" });
}

TEST_F(Statistics, ASaveThatCannotBeWrittenSaysSoAndLeavesNothing)
{
    startOn(fixtureComics());
    // Neither of the two folders exists, so the file cannot be created and the save has to fail.
    const QString target = user.path(QStringLiteral("missing/folder/table.csv"));
    user.desktop().fileAnswers = { target };
    openStatistics([&](StatisticsWindow& w) {
        clickButton(w, "SaveTable");
        clickButton(w, "Close");
    });
    // Stops here if there was no message at all, since the next line reads through the pointer.
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_TRUE(user.lastMessage()->text.contains(QStringLiteral("could not be saved")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(StatisticsFigures, OnlyLiveEntriesCountNotDeletedOnesNorSupersededVersions)
{
    // Read straight from the file, before any open removes the dead records.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("dead.pnl"));
    std::vector<Comic> comics = fixtureComics();
    comics.push_back({ "", "Horror", "Marvel", "Fine", {}, 7000, 0 }); // no title: never listed
    comics.push_back({ "Foreign Date", "", "", "", QStringLiteral(" 72500x"), 100, 0 }); // not a day number
    // Built here rather than with fillersOf(), as only the fields that these figures need are set.
    // Publisher and condition stay blank.
    std::vector<Filler> fillers;
    for (const Comic& c : comics)
        fillers.push_back([c](CatalogRecord& r) {
            r.setText(cf::Title, QString::fromUtf8(c.title));
            r.setText(cf::Category, QString::fromUtf8(c.category));
            r.setText(cf::LendDate, c.bought);
            r.setNumber(cf::Value, c.value);
            r.setNumber(cf::BuyPrice, c.buyPrice);
            r.setNumber(cf::Deleted, c.deleted);
        });
    writeFilled(file, fillers);
    CatalogFile catalog;
    catalog.setName(file);
    ASSERT_TRUE(catalog.open().ok());
    CollectionFigures figures;
    ASSERT_TRUE(gatherFigures(catalog, figures).ok());
    catalog.close();
    // The five live entries of the fixture are worth 20375 and Foreign Date adds 100, which makes
    // six entries and 20475. The 7000 of the entry without a title must not appear.
    EXPECT_EQ(figures.totals, (Figures { 6, 20475, 7050 }));
    EXPECT_EQ(figures.entries.size(), 6u);
    ASSERT_FALSE(figures.mostValuable.empty());
    // Ghost Rider at 99900 and the old version of Creepy at 50000 are worth more, but both are
    // marked deleted.
    EXPECT_EQ(figures.mostValuable.front().title, "Amazing Tales");
    QStringList years;
    for (const Group& g : figures.groupsOf(Grouping::BuyYear))
        years << QStringLiteral("%1:%2").arg(g.text).arg(g.figures.entries);
    // Sorted so that the check does not depend on the order of the groups. The group without a
    // year comes last, because a colon sorts after the digits; it holds Daredevil and Foreign
    // Date.
    years.sort();
    EXPECT_EQ(years, (QStringList { "1998:2", "2001:2", ":2" }));
}

TEST(StatisticsFigures, EveryStoredDayNumberFilesUnderItsYear)
{
    // Days from the earliest to the largest six-digit one, in no order, and
    // other texts that hold a day: each entry under the year of its buy date.
    const struct {
        const char* stored;
        const char* year; // empty: no valid date
    } days[] = {
        { "72500", "1999" },
        { "1", "1800" },
        { "999999", "4538" },
        { "0072500", "1999" }, // seven digits, the same day
        { "4", "1801" },
        { "0", "" },
        { "82000", "2025" },
        { "1000000", "4538" },
        { "abc", "" },
    };
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("days.pnl"));
    std::vector<Filler> fillers;
    QStringList expected;
    for (const auto& d : days) {
        // The filler keeps a reference into `days`, which stays in place until writeFilled() has
        // run them all.
        fillers.push_back([&d](CatalogRecord& r) {
            r.setText(cf::Title, QStringLiteral("Dated"));
            r.setText(cf::LendDate, QString::fromLatin1(d.stored));
        });
        const QDate date = dateOfDay(QByteArray(d.stored).toLongLong());
        // Checks the table itself against dateOfDay() first, so a wrong year in it is not blamed
        // on the grouping. "abc" converts to 0, and 0 counts as no date here.
        ASSERT_EQ(date.isValid() && QByteArray(d.stored).toLongLong() > 0 ? QString::number(date.year()) : QString(),
            QString::fromLatin1(d.year))
            << d.stored;
    }
    writeFilled(file, fillers);
    CatalogFile catalog;
    catalog.setName(file);
    ASSERT_TRUE(catalog.open().ok());
    CollectionFigures figures;
    ASSERT_TRUE(gatherFigures(catalog, figures).ok());
    catalog.close();
    ASSERT_EQ(figures.entries.size(), std::size(days));
    const std::vector<Group>& years = figures.groupsOf(Grouping::BuyYear);
    // Entries come back in the order they were written, so entry i belongs to days[i]. Each entry
    // holds the index of its group for every grouping, and that index leads to the year's text.
    for (size_t i = 0; i < std::size(days); ++i)
        EXPECT_EQ(years[size_t(figures.entries[i].group[size_t(Grouping::BuyYear)])].text, days[i].year)
            << days[i].stored;
    QStringList counts;
    for (const Group& g : years)
        counts << QStringLiteral("%1:%2").arg(g.text).arg(g.figures.entries);
    // In order of first appearance, one group a year.
    EXPECT_EQ(counts, (QStringList { "1999:2", "1800:1", "4538:2", "1801:1", ":2", "2025:1" }));
}

namespace {

// SQL run as another program that knows no collation of ours; its error, or empty.
QString runWithoutOurCollation(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QString error;
    // Opened without the flag that creates files, so a wrong path gives an error instead of an
    // empty database. The SQL runs only if opening worked.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    // SQLite usually hands out a connection even when opening fails, so it is closed either way,
    // and only after the error text has been copied from it.
    sqlite3_close(db);
    return error;
}

Figures totalsOf(CatalogFile& catalog)
{
    CollectionFigures figures;
    // EXPECT and not ASSERT, because a function that returns a value cannot use the latter. After
    // a failure the caller compares whatever was gathered.
    EXPECT_TRUE(gatherFigures(catalog, figures).ok());
    return figures.totals;
}

} // namespace

TEST(StatisticsFigures, AFileFromBeforeTheFigureIndexCountsTheSameAndGetsItOnOpening)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("older.pnl"));
    std::vector<Filler> fillers;
    for (const Comic& c : fixtureComics())
        fillers.push_back([c](CatalogRecord& r) {
            r.setText(cf::Title, QString::fromUtf8(c.title));
            r.setNumber(cf::Value, c.value);
            r.setNumber(cf::BuyPrice, c.buyPrice);
            r.setNumber(cf::Deleted, c.deleted);
        });
    writeFilled(file, fillers);
    // Another program deletes "Creepy" (Good) without our collation, then the
    // file loses the index, as one written before it had none.
    ASSERT_EQ(
        runWithoutOurCollation(file, "UPDATE Catalog SET Deleted = 1 WHERE Title = 'Creepy' AND Value = 825"), "");
    ASSERT_EQ(runWithoutOurCollation(file, "DROP INDEX FigureLines"), "");
    // Amazing Tales, Batman Annual, Daredevil and Élan are left. Élan adds nothing to the value
    // and Daredevil nothing to the buy price, so each sum has three terms.
    const Figures expected { 4, 12000 + 4550 + 3000, 1500 + 5000 + 350 };

    CatalogFile catalog;
    catalog.setName(file);
    // A read-only open must not change the file, so the index is still missing and the figures
    // have to come out right without it.
    ASSERT_TRUE(catalog.open(Access::ReadOnly).ok());
    EXPECT_FALSE(catalog.hasListIndex(FigureLinesIndex));
    EXPECT_EQ(totalsOf(catalog), expected);
    catalog.close();

    // Opening for writing adds the index. The same totals as before show that counting with it and
    // without it agree.
    ASSERT_TRUE(catalog.open().ok());
    EXPECT_TRUE(catalog.hasListIndex(FigureLinesIndex));
    EXPECT_EQ(totalsOf(catalog), expected);
}

namespace {

// Set in the process that runs one screen's case.
constexpr const char* StatsScreenChild = "PANELRY_STATS_SCREEN_CHILD";

// 2,000 comics as a collector's catalogue holds them: some 200 publishers and 30
// categories with names up to 30 characters, titles up to 60.
std::vector<Filler> twoThousandComics()
{
    static const char* const words[] = { "Amazing", "Clockwork", "Midnight", "Ironbark", "Harbour", "Lantern", "Copper",
        "Northstar", "Pebblebrook", "Gullwing", "Meridian", "Kettle", "Foundry", "Phantom", "Éditions" };
    std::vector<Filler> out;
    for (int n = 0; n < 2000; ++n) {
        // Everything is worked out from n, so each run gets the same catalogue and a failure can
        // be repeated.
        out.push_back([n](CatalogRecord& r) {
            auto word = [](int k) { return QString::fromUtf8(words[size_t(k) % std::size(words)]); };
            QString title;
            // Adds words until the title is at least 5 to 60 characters long, depending on n. The
            // last word may go past 60, so the title is cut afterwards.
            for (int k = 0; title.size() < 5 + (n * 7) % 56; ++k)
                title += (k ? QStringLiteral(" ") : QString()) + word(n + k * 3);
            r.setText(cf::Title, title.left(60));
            // The number is added after the cut to 30 characters, so publishers whose shortened
            // names are alike still stay apart.
            r.setText(cf::Artist,
                QStringLiteral("%1 %2 Publishing House").arg(word(n % 200), word(n % 200 / 15)).left(30)
                    + QString::number(n % 200));
            r.setText(cf::Category, QStringLiteral("%1 and %2 Stories").arg(word(n % 30), word(n % 30 + 4)).left(30));
            r.setText(cf::Condition, word(n % 6));
            // Days stop at 28, so every combination with a month is a real date, February
            // included.
            r.setText(cf::LendDate, buyDate(1960 + n % 60, 1 + n % 12, 1 + n % 28));
            r.setNumber(cf::Value, 100 + (n * 7919) % 99900);
            r.setNumber(cf::BuyPrice, 50 + (n * 104729) % 49900);
        });
    }
    return out;
}

// What keeps a heading or a name from being read whole: a column narrower than
// its heading or its widest cell, a table wider than its view, a bar name
// without room beside the chart or without a line of its own.
QStringList clippedTexts(StatisticsWindow& w, const QString& view)
{
    // Collects every fault instead of stopping at the first, so one run shows all that has to be
    // changed. An empty list means that everything can be read whole.
    QStringList faults;
    auto* table = w.findChild<QTableView*>(QStringLiteral("Table"));
    QHeaderView* header = table->horizontalHeader();
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        // The wider of the heading and the widest cell. The cast is needed because QTableView
        // makes sizeHintForColumn() protected, while its base class has it public.
        const int needs
            = std::max(header->sectionSizeHint(c), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(c));
        if (header->sectionSize(c) < needs)
            faults << QStringLiteral("%1: column \"%2\" is %3 pixels, needs %4")
                          .arg(view, table->model()->headerData(c, Qt::Horizontal).toString())
                          .arg(header->sectionSize(c))
                          .arg(needs);
    }
    // A scroll bar that has somewhere to go means that the columns together are wider than the
    // view, even if each one fits its text.
    if (table->horizontalScrollBar()->maximum() > 0)
        faults << view + QStringLiteral(": the table is wider than its view");
    auto* chartView = qobject_cast<QChartView*>(w.chartView());
    if (!chartView)
        return faults << QStringLiteral("no chart");
    QChart* chart = chartView->chart();
    const QList<QAbstractAxis*> names = chart->axes(Qt::Vertical);
    // The bars lie on their side, so their names are on the vertical axis. Without that axis the
    // measurements below have nothing to work on, and the function returns what it has found so
    // far.
    auto* axis = names.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(names.first());
    if (!axis)
        return faults << view + QStringLiteral(": no bar names");
    const QFontMetrics metrics(axis->labelsFont());
    int widest = 0;
    for (const QString& name : axis->categories())
        widest = std::max(widest, metrics.horizontalAdvance(name));
    const QRectF plot = chart->plotArea();
    // The names are drawn to the left of the plot, so the plot's left edge is all the room they
    // have.
    if (plot.left() < widest)
        faults << QStringLiteral("%1: the bar names need %2 pixels, the chart of %4 pixels leaves %3")
                      .arg(view)
                      .arg(widest)
                      .arg(plot.left())
                      .arg(chart->size().width());
    // Each name needs a line of its own: 16 names in a font 15 pixels high need at least 240
    // pixels.
    if (plot.height() < axis->count() * metrics.height())
        faults << QStringLiteral("%1: %2 bar names in %3 pixels of height")
                      .arg(view)
                      .arg(axis->count())
                      .arg(plot.height());
    if (QFontMetrics(chart->titleFont()).horizontalAdvance(chart->title()) > chart->size().width())
        faults << view + QStringLiteral(": the chart's title is wider than the chart");
    return faults;
}

} // namespace

// Runs in a process of its own per screen; skipped when run on its own.
TEST_F(Statistics, OneScreenShowsEveryHeadingAndName)
{
    // The variable both marks the child process and names the collection to show. In an ordinary
    // run it is not set and the test is skipped.
    if (!qEnvironmentVariableIsSet(StatsScreenChild))
        GTEST_SKIP() << "run by EveryHeadingAndNameShowsWholeOnTheExampleAndOn2000Comics";
    const QByteArray collection = qgetenv(StatsScreenChild);
    if (collection == "example") {
        ConversionObserver quiet;
        ASSERT_TRUE(importFromCsv(QDir::cleanPath(QStringLiteral(PANELRY_TEST_DATA "/../../resources/example.csv")),
            user.catalogPath(), quiet)
                        .ok());
        user.start();
    } else {
        // Any value other than "example" gets the made-up catalogue, so "2000" is a label and not
        // a count that is read.
        writeFilled(user.catalogPath(), twoThousandComics());
        user.start();
    }
    openStatistics([&](StatisticsWindow& w) {
        const QRect screen = w.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(QRect(w.mapToGlobal(QPoint()), w.size()))) << "the window runs off the screen";
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("Grouping"));
        // Goes through whatever views the list offers, so a view added later is measured too.
        for (int i = 0; i < combo->count(); ++i) {
            const QString view = combo->itemText(i);
            pickView(w, view);
            // Lets the table and chart lay themselves out for the new view before they are
            // measured.
            QApplication::processEvents();
            const QStringList faults = clippedTexts(w, view);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        std::cout << collection.toStdString() << ": window " << w.width() << "x" << w.height() << '\n';
        clickButton(w, "Close");
    });
}

TEST(StatisticsScreens, EveryHeadingAndNameShowsWholeOnTheExampleAndOn2000Comics)
{
    struct Case {
        int width, height;
        const char* collection;
    } cases[] = {
        { 1920, 1080, "example" },
        { 1920, 1080, "2000" },
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        const ScreenChildRun run = runOnScreen(folder.path(), c.width, c.height,
            QStringLiteral("Statistics.OneScreenShowsEveryHeadingAndName"),
            { { QString::fromLatin1(StatsScreenChild), QString::fromLatin1(c.collection) } });
        // The exit code alone is not enough, because a child that skipped its test or found none
        // by that name also ends with 0. The line below asks for one test that really passed.
        EXPECT_EQ(run.exitCode, 0) << c.collection << " on " << c.width << "x" << c.height << ":\n"
                                   << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << run.output.toStdString();
    }
}

// The chart in the window's colours: dark under a dark palette, light under a
// light one, also when the theme changes while the window is open.
TEST_F(Statistics, TheChartFollowsADarkTheme)
{
    // The palette belongs to the whole application, so the old one is kept and put back at the end
    // for the tests that follow.
    const QPalette previous = QApplication::palette();
    startOn(fixtureComics());
    QPalette dark;
    const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Mid, QColor(90, 90, 96));
    // Mostly background: the colour that covers most of the chart.
    auto backdrop = [](QWidget* chart) {
        // Takes the colour from the picture as drawn, not from the chart's settings, so a
        // background painted over by something else would be noticed.
        const QImage shot = chart->grab().toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                ++counts[shot.pixel(x, y) | 0xff000000u];
        // Every counted colour has its alpha bits set, so 0 is never among them and counts as
        // zero. The first colour looked at therefore always replaces it.
        QRgb most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most))
                most = it.key();
        return QColor::fromRgb(most);
    };
    openStatistics([&](StatisticsWindow& w) {
        QApplication::processEvents();
        EXPECT_GT(backdrop(w.chartView()).lightness(), 160) << "light theme";
        QApplication::setPalette(dark);
        // The change of palette reaches the open window through events, so they are handled before
        // the second picture is taken.
        QApplication::processEvents();
        const QColor shown = backdrop(w.chartView());
        EXPECT_LT(shown.lightness(), 80) << "dark theme: " << shown.name().toStdString();
        auto* view = qobject_cast<QChartView*>(w.chartView());
        ASSERT_NE(view, nullptr);
        // The title and the axis labels are measured against the background really shown, since a
        // chart that darkens only its background would leave dark text on it.
        EXPECT_GE(contrastRatio(view->chart()->titleBrush().color(), shown), ReadableContrast);
        for (QAbstractAxis* axis : view->chart()->axes())
            EXPECT_GE(contrastRatio(axis->labelsBrush().color(), shown), ReadableContrast);
        clickButton(w, "Close");
    });
    QApplication::setPalette(previous);
}
