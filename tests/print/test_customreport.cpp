// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/customreport.h"

#include "test_reportrun_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace panelry::test {
namespace {

// Runs the custom report against a small catalogue and checks what lands on the drawn pages. Each
// test adds entries, sets the sort caption, range and ticks in app.custom, and then calls run(),
// which plays a scripted preview and hands back the captured pages for fieldTexts() and
// separators() to read. That state has to be complete before run(), because the report takes its
// choices from app.custom. The later fixture builds on this one and fills the same state by
// working the options dialog's widgets, with its steps scripted before the dialog opens.
class CustomReportTest : public ReportTest {
protected:
    std::vector<PageImage> run()
    {
        // The script must exist before the report starts: runCustomReport returns only when the
        // preview is over, and the pages are read from the script straight afterwards.
        RunScript script(app);
        script.printAllPages().exitPreview();
        runCustomReport(app);
        EXPECT_EQ(script.progressTitle, QStringLiteral("Report"));
        return script.pages;
    }

    // The slot indexes printFlags directly and counts from 1, the same number that
    // findCustomSortField reports: 1 is the title, 8 the value.
    void tick(int slot) { app.custom.printFlags[size_t(slot)] = true; }

    // The texts printed in the field column (x 1500 of the band), in printing order.
    static QStringList fieldTexts(const std::vector<PageImage>& pages)
    {
        QStringList texts;
        for (const PageImage& page : pages) {
            for (const DrawOp* op : page.texts()) {
                // The band starts at x 1000 on the page, so the match is exact at 2500; captions
                // at 1100 and story text at 1400 are passed over.
                if (op->rect.x() == 1000 + 1500)
                    texts << op->text;
            }
        }
        return texts;
    }

    // A separator is recognised by its exact width of 5792, so a line of another width is not
    // counted. A change to the separator's width in the report must be made here too.
    static int separators(const std::vector<PageImage>& pages)
    {
        int lines = 0;
        for (const PageImage& page : pages) {
            for (const DrawOp& op : page.ops)
                lines += op.kind == DrawOpKind::Line && op.rect.width() == 5792;
        }
        return lines;
    }
};

TEST_F(CustomReportTest, WithNoBoxTickedEachEntryPrintsOnlyItsSeparator)
{
    add({ QStringLiteral("Alpha"), QStringLiteral("Horror"), QStringLiteral("Acme") });
    add({ QStringLiteral("Beta"), QStringLiteral("Horror"), QStringLiteral("Acme") });
    // A sort field brings in the default range, which drops the blank placeholder record. That is
    // why two separators are expected below, while the test without a sort field expects three.
    app.custom.customKey = QStringLiteral("Comic");

    const std::vector<PageImage> pages = run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(separators(pages), 2);
    QStringList texts = allTexts(pages);
    // Sorted so that the check does not depend on the order in which the page's fixed texts are
    // drawn.
    texts.sort();
    EXPECT_EQ(texts, (QStringList { "1", "Page #", "Panelry - Custom Report" })) << texts.join('|').toStdString();
}

// Without a sort field the view has neither order nor filter: deleted entries
// and the file's blank first record print too.
TEST_F(CustomReportTest, WithoutASortFieldNothingIsLeftOut)
{
    add({ QStringLiteral("Live") });
    // The last value, 1, marks the entry as deleted.
    add({ QStringLiteral("Dead"), {}, {}, {}, 1 });
    tick(1);

    const std::vector<PageImage> pages = run();
    // The placeholder has no title, so it adds nothing to this list and shows up only as the third
    // separator.
    EXPECT_EQ(fieldTexts(pages), (QStringList { "Live", "Dead" }));
    EXPECT_EQ(separators(pages), 3) << "the placeholder record included";
}

// Both bounds start empty. Blank, # and $ sort before 0, and an opening brace sorts after z, so
// those titles fall outside, as does the empty one. Twelve capital Zs equal the upper bound once
// case is ignored, and the bounds themselves are included.
TEST_F(CustomReportTest, DefaultRangeLeavesOutValuesBeforeZeroAndAfterTwelveZeds)
{
    for (const char* title : { "#1 Special", "$ Money", " Indented", "Alpha", "zebra", "{Brace}", "ZZZZZZZZZZZZ" })
        add({ QString::fromLatin1(title) });
    add({ {}, QStringLiteral("Horror") }); // blank title, still in the title key through its category
    app.custom.customKey = QStringLiteral("Comic");
    tick(1);

    const std::vector<PageImage> pages = run();
    EXPECT_EQ(fieldTexts(pages), (QStringList { "Alpha", "zebra", "ZZZZZZZZZZZZ" }));
    // The run writes the defaults it used back into app.custom, so they are still there after the
    // report.
    EXPECT_EQ(app.custom.rangeLow, QStringLiteral("0"));
    EXPECT_EQ(app.custom.rangeHigh, QStringLiteral("zzzzzzzzzzzz"));
}

TEST_F(CustomReportTest, AmountsCompareAsText)
{
    // Amounts are held in hundredths and compared in their printed form: 1200 becomes 12.00.
    for (qint64 hundredths : { 500, 600, 1200, 6000 })
        add({ QStringLiteral("Item %1").arg(hundredths), {}, {}, { { cf::Value, hundredths } } });
    app.custom.customKey = QStringLiteral("Value");
    app.custom.rangeLow = QStringLiteral("10");
    app.custom.rangeHigh = QStringLiteral("50");
    tick(8);

    // "12.00" and "5.00" lie between "10" and "50" as text; "6.00" and "60.00" do not.
    EXPECT_EQ(fieldTexts(run()), (QStringList { "$5.00", "$12.00" })) << "in the order of the value key";
}

// Horror Classics begins with the bound but is longer, so it sorts after it and stays out; equal
// bounds do not act as a prefix search.
TEST_F(CustomReportTest, TheSameValueInBothBoxesPrintsOnlyThatValueIgnoringCase)
{
    add({ QStringLiteral("One"), QStringLiteral("Horror") });
    add({ QStringLiteral("Two"), QStringLiteral("HORROR") });
    add({ QStringLiteral("Three"), QStringLiteral("Horror Classics") });
    add({ QStringLiteral("Four"), QStringLiteral("Humor") });
    app.custom.customKey = QStringLiteral("Category");
    app.custom.rangeLow = app.custom.rangeHigh = QStringLiteral("horror");
    tick(1);

    const QStringList titles = fieldTexts(run());
    // Only the count and membership are checked, because the two titles tie under a key that
    // ignores case.
    EXPECT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles.contains(QStringLiteral("One")) && titles.contains(QStringLiteral("Two")));
}

// As plain text, O'Brien Tales lies between the bounds because B comes before C, and Other lies
// above them because t sorts after the apostrophe. Pasted into the statement, the high bound would
// end its own literal and OR 1=1 would let Other in.
TEST_F(CustomReportTest, RangeTextWithQuotesIsComparedNotExecuted)
{
    add({ QStringLiteral("O'Brien Tales") });
    add({ QStringLiteral("Other") });
    app.custom.customKey = QStringLiteral("Comic");
    app.custom.rangeLow = QStringLiteral("O'");
    app.custom.rangeHigh = QStringLiteral("O'C') OR 1=1 --");
    tick(1);

    EXPECT_EQ(fieldTexts(run()), (QStringList { "O'Brien Tales" }));
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(CustomReportTest, FirstCaptionInTheTableDecidesWhenTwoAreEqual)
{
    app.captions.field[3] = QStringLiteral("Comic"); // publisher's caption now equals the title's
    app.captions.field[5] = QStringLiteral("Series"); // group's caption equals the series'
    struct Case {
        const char* key;
        int slot; // 0 = none
    };
    // Comic also matches slot 3 and Series slot 5, yet the lower slot wins. Trailing blanks in the
    // key are ignored, and a key that finds no sort field gives null, shown here as 0.
    for (const Case& c : { Case { "Comic", 1 }, Case { "Series", 4 }, Case { "Category  ", 2 }, Case { "Value", 8 },
             Case { "Buy Price", 0 }, Case { "", 0 } }) {
        const CustomSortField* sort = findCustomSortField(app.captions, QString::fromLatin1(c.key));
        EXPECT_EQ(sort ? sort->slot : 0, c.slot) << c.key;
    }

    // The list must hold the title, Alpha; Acme would mean that the publisher's slot had been
    // taken.
    add({ QStringLiteral("Alpha"), {}, QStringLiteral("Acme") });
    EXPECT_EQ(buildCustomQueue(app.catalog, findCustomSortField(app.captions, QStringLiteral("Comic"))),
        QStringList { "Alpha" });
}

TEST_F(CustomReportTest, RangeListHoldsEachValueOnceFromEveryRecord)
{
    add({ QStringLiteral("A"), QStringLiteral("Western") });
    add({ QStringLiteral("B"), QStringLiteral("Horror") });
    add({ QStringLiteral("C"), QStringLiteral("Horror") });
    add({ QStringLiteral("D"), QStringLiteral("Crime"), {}, {}, 1 }); // deleted, still counted
    add({ QStringLiteral("E"), QStringLiteral("   ") });
    add({ QStringLiteral("F"), {}, {}, { { cf::Value, 1250 } } });
    // Text set in the shared buffer but not saved. Building a list reads through the records, and
    // this edit has to survive it.
    app.catalog.buffer().setText(cf::Title, QStringLiteral("Shown entry"));

    const QStringList categories
        = buildCustomQueue(app.catalog, findCustomSortField(app.captions, QStringLiteral("Category")));
    // Horror appears once although two entries have it, and the blank categories of E and F are
    // left out.
    EXPECT_EQ(categories, (QStringList { "Crime", "Horror", "Western" }));
    EXPECT_EQ(app.catalog.buffer().text(cf::Title), QStringLiteral("Shown entry")) << "the shared buffer is kept";
    // Zero is a value like the others here: the entries without an amount share a single 0.00, and
    // 1250 gives 12.50.
    EXPECT_EQ(buildCustomQueue(app.catalog, findCustomSortField(app.captions, QStringLiteral("Value"))),
        (QStringList { "0.00", "12.50" }));
}

TEST_F(CustomReportTest, BandsPrintInTheirOrderWithStoryAndHistoryLast)
{
    Entry entry { QStringLiteral("Alpha"), QStringLiteral("Horror"), QStringLiteral("Acme") };
    // The story band prints cf::Songs and the history band prints cf::Contents, whatever those
    // field names suggest.
    entry.more = { { cf::Songs, QStringLiteral("The hero rises.") }, { cf::Contents, QStringLiteral("From a fair.") } };
    add(entry);
    app.custom.customKey = QStringLiteral("Comic");
    for (int slot = 1; slot <= 18; ++slot)
        tick(slot);
    app.custom.printStory = app.custom.printHistory = true;

    const std::vector<PageImage> pages = run();
    ASSERT_EQ(pages.size(), 1u);
    QStringList captions;
    for (const DrawOp* op : pages[0].texts()) {
        if (op->rect.x() == 1000 + 100)
            captions << op->text;
    }
    // Printing order is not slot order: Category is slot 2 but prints fifth, after Group, which is
    // slot 5.
    EXPECT_EQ(captions,
        (QStringList { "Comic", "Publisher", "Series", "Group", "Category", "Condition", "Editor", "Location",
            "Edition", "Writer", "Value", "Issue #", "Artist", "Issue Date", "Custom1", "Custom2",
            "Story and Characters:", "History:" }));
    const DrawOp* storyLabel = pages[0].findText(QStringLiteral("Story and Characters:"));
    const DrawOp* story = pages[0].findText(QStringLiteral("The hero rises."));
    const DrawOp* historyLabel = pages[0].findText(QStringLiteral("History:"));
    const DrawOp* history = pages[0].findText(QStringLiteral("From a fair."));
    ASSERT_TRUE(story && history);
    EXPECT_GT(story->rect.y(), storyLabel->rect.y());
    // The text is indented to 400 within the band, while its label stands at 100 with the other
    // captions.
    EXPECT_EQ(story->rect.x(), 1000 + 400);
    EXPECT_GT(historyLabel->rect.y(), story->rect.y());
    EXPECT_GT(history->rect.y(), historyLabel->rect.y());
    EXPECT_TRUE(story->font.italic);
    EXPECT_EQ(story->font.points, 7);
}

// ---- The options dialog, driven as a user would ------------------------------

class CustomOptionsTest : public CustomReportTest {
protected:
    // A missing child is recorded as a failure under its name, but null is still returned, since a
    // fatal ASSERT cannot be used in a function that returns a value. Callers that go on to use
    // the pointer depend on the name being right.
    template <class W> static W* find(QWidget* w, const char* name)
    {
        W* child = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Selecting everything first makes the typed caption replace the previous one, which matters
    // when a test chooses twice. Tab then moves the focus away, and the tests expect the range
    // lists to be rebuilt by the time this returns.
    static void chooseSortField(QWidget* dialog, const QString& caption)
    {
        auto* box = find<QComboBox>(dialog, "CustomKey");
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), caption);
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    }
};

TEST_F(CustomOptionsTest, EachCheckBoxHasItsCaptionBesideIt)
{
    // Changed before the dialog is built, so the Field10 check proves that labels come from
    // app.captions and not from fixed text.
    app.captions.field[10] = QStringLiteral("Cover Date Used");
    RunScript script(app);
    script.onWindow(QStringLiteral("CustomOptions"), [this](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Custom Report Options"));
        struct Case {
            const char* box;
            const char* caption;
            int slot;
        };
        for (const Case& c : { Case { "PrintTitle", "Field1", 1 }, Case { "PrintRating", "Field15", 15 },
                 Case { "PrintDate", "Field10", 10 }, Case { "PrintCustom2", "Field18", 18 } }) {
            auto* box = find<QCheckBox>(dialog, c.box);
            auto* label = find<QLabel>(dialog, c.caption);
            ASSERT_TRUE(box && label);
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_EQ(label->text(), rtrimmed(app.captions.field[size_t(c.slot)]));
            EXPECT_EQ(box->accessibleName(), label->text()) << "a screen reader names the box by its caption";
            EXPECT_GT(label->x(), box->x());
            EXPECT_EQ(label->y(), box->y());
        }
        EXPECT_EQ(find<QCheckBox>(dialog, "PrintBigReview")->text(), QStringLiteral("History"));
        EXPECT_EQ(find<QCheckBox>(dialog, "PrintCast")->text(), QStringLiteral("Story"));
        dialog->close();
    });

    CustomOptions(app);
    // Without this, a dialog that did not open would leave the checks inside the handler unrun and
    // the test would still pass.
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(app.custom.cancelPrint) << "the close box is not Cancel";
}

TEST_F(CustomOptionsTest, OpeningClearsTheRangeAndTheSortBoxRebuildsItsLists)
{
    add({ QStringLiteral("A"), QStringLiteral("Western"), QStringLiteral("Acme") });
    add({ QStringLiteral("B"), QStringLiteral("Horror"), QStringLiteral("Bolt") });
    add({ QStringLiteral("C"), QStringLiteral("Horror"), QStringLiteral("Acme") });
    // Leftovers from an earlier use, which opening the dialog must clear, or they would limit a
    // report on another field.
    app.custom.rangeLow = QStringLiteral("left over");
    app.custom.rangeHigh = QStringLiteral("from before");

    RunScript script(app);
    script.onWindow(QStringLiteral("CustomOptions"), [this](QWidget* dialog) {
        auto* low = find<QComboBox>(dialog, "RangeLow");
        auto* high = find<QComboBox>(dialog, "RangeHigh");
        EXPECT_TRUE(low->currentText().isEmpty());
        EXPECT_TRUE(high->currentText().isEmpty());

        chooseSortField(dialog, QStringLiteral("Category"));
        QStringList items;
        for (int i = 0; i < low->count(); ++i)
            items << low->itemText(i);
        EXPECT_EQ(items, (QStringList { "Horror", "Western" }));
        EXPECT_EQ(high->count(), 2);

        // A second choice must replace the category values, not add to them: Acme now stands
        // first.
        chooseSortField(dialog, QStringLiteral("Publisher"));
        EXPECT_EQ(low->itemText(0), QStringLiteral("Acme"));
        EXPECT_EQ(low->itemText(1), QStringLiteral("Bolt"));

        // This box belongs to slot 3, the publisher, which is the flag checked after the dialog
        // has closed.
        QTest::mouseClick(find<QCheckBox>(dialog, "PrintStar1"), Qt::LeftButton);
        QTest::mouseClick(find<QPushButton>(dialog, "Cancel"), Qt::LeftButton);
    });

    CustomOptions(app);
    EXPECT_TRUE(script.done());
    // Cancel only sets this flag; the sort caption and the ticks made before it are kept.
    EXPECT_TRUE(app.custom.cancelPrint);
    EXPECT_EQ(app.custom.customKey, QStringLiteral("Publisher"));
    EXPECT_TRUE(app.custom.printFlags[3]) << "the ticks outlive the dialog";
}

TEST_F(CustomOptionsTest, PrintRunsTheReportWithTheChosenRange)
{
    for (const char* title : { "Alpha", "Beta", "Gamma", "Delta" })
        add({ QString::fromLatin1(title), QStringLiteral("Horror") });

    RunScript script(app);
    script.onWindow(QStringLiteral("CustomOptions"), [this](QWidget* dialog) {
        QTest::mouseClick(find<QCheckBox>(dialog, "PrintTitle"), Qt::LeftButton);
        // Must come before the range is picked, because the entries looked up below exist only
        // once the sort field has filled the lists.
        chooseSortField(dialog, QStringLiteral("Comic"));
        auto* low = find<QComboBox>(dialog, "RangeLow");
        auto* high = find<QComboBox>(dialog, "RangeHigh");
        low->setCurrentIndex(low->findText(QStringLiteral("Beta")));
        high->setCurrentIndex(high->findText(QStringLiteral("Delta")));
        QTest::mouseClick(find<QPushButton>(dialog, "Print2"), Qt::LeftButton);
    });
    // Scripted ahead of the call, because Print2 runs the whole report, preview included, before
    // CustomOptions returns.
    script.printAllPages().exitPreview();

    CustomOptions(app);
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(app.custom.cancelPrint);
    // By title the order is Alpha, Beta, Delta, Gamma, so Beta to Delta holds two entries. Gamma
    // was added before Delta but sorts after it and is left out.
    EXPECT_EQ(fieldTexts(script.pages), (QStringList { "Beta", "Delta" }));
}

} // namespace
} // namespace panelry::test
