// SPDX-License-Identifier: GPL-3.0-or-later
// The main window made larger than its layout and the desktop's font made
// larger: the list and the edit panel take the room, whole titles and values
// show, and at the layout's own size every control is back where it stood. The
// focus ring on the controls the keyboard reaches, and the history window's
// title and text box.
#include "screenfixture.h"
#include "userdriver.h"

#include "mainwin/mainwindowdef.h"
#include "widgets/boundentry.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QToolButton>

using namespace panelry;
using namespace panelry::test;

namespace {

const QString LongTitle = QStringLiteral("The Copper Heron and the Clockwork Foundry of Millbrook: Silver Age Saga");
const QString IssueDate = QStringLiteral("September 1964");

// Room inside a one-line entry for its text, as the entry draws it.
int textRoom(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    constexpr int LineEditMargin = 2; // QLineEdit's own inner margin on each side
    return contents.width() - 2 * LineEditMargin;
}

class WindowGrowth : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        previousFont = QApplication::font();
        writeFilled(path(QStringLiteral("Example.pnl")),
            {
                [](CatalogRecord& r) {
                    r.setText(cf::Title, LongTitle);
                    r.setText(cf::CopyDate, IssueDate);
                },
                [](CatalogRecord& r) { r.setText(cf::Title, QStringLiteral("Kid Comet")); },
            });
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        QApplication::setFont(previousFont);
    }

    std::map<QString, QRect> geometries() const
    {
        std::map<QString, QRect> out;
        for (QWidget* w : window->built().inOrder())
            if (w && !w->property("panelryTab").toBool())
                out[w->objectName()] = w->geometry();
        return out;
    }

    // The user drags the window's frame to `size`.
    void resizeTo(QSize size)
    {
        window->resize(size);
        QApplication::processEvents();
    }

    QFont previousFont;
};

// The user works on with the keyboard: Tab (or Shift+Tab) until `reached` holds
// for the focused widget.
QWidget* tabUntil(const std::function<bool(QWidget*)>& reached, Qt::KeyboardModifiers modifiers)
{
    for (int presses = 0; presses < 80; ++presses) {
        if (QWidget* focus = QApplication::focusWidget(); focus && reached(focus))
            return focus;
        UserDriver::press(Qt::Key_Tab, modifiers);
    }
    return nullptr;
}

// The pixels of `image` in `colour`, along its four edges (two pixels deep).
int ringPixels(const QImage& image, const QColor& colour)
{
    int count = 0;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2;
            if (edge && (image.pixel(x, y) | 0xff000000u) == wanted)
                ++count;
        }
    return count;
}

} // namespace

TEST_F(WindowGrowth, ALargerWindowGivesTheListWholeTitlesAndTheFieldsTheirValues)
{
    struct Case {
        const char* layout;
        QSize opened, grown;
    } cases[] = {
        { "larger layout", QSize(900, 650), QSize(1400, 900) },
        { "design layout", QSize(560, 480), QSize(1200, 720) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        start(c.opened);
        clickRow(int(shownLines().indexOf(QRegularExpression(QStringLiteral("^The Copper Heron.*")))));
        const auto settled = geometries();
        const int listWidth = window->entryList()->width();

        resizeTo(c.grown);
        UniformListView* list = window->entryList();
        EXPECT_GT(list->width(), listWidth);
        const QFontMetrics lines(list->font());
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QString line = list->model()->index(row, 0).data().toString().trimmed();
            EXPECT_LE(list->visualRect(list->model()->index(row, 0)).left() + lines.horizontalAdvance(line) + 2,
                list->viewport()->width())
                << "not shown whole: " << line.toStdString();
        }
        auto* date = qobject_cast<QLineEdit*>(control("CopyDate"));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->text(), IssueDate);
        EXPECT_GE(textRoom(*date), date->fontMetrics().horizontalAdvance(IssueDate)) << "the issue date is cut";
        // The letters stay one row, evenly spaced, below the list.
        for (int letter = 2; letter <= 26; ++letter) {
            const QRect at = control(qPrintable(letterName(letter)))->geometry();
            const QRect a = control("A")->geometry();
            EXPECT_EQ(at.topLeft() - a.topLeft(),
                settled.at(letterName(letter)).topLeft() - settled.at(QStringLiteral("A")).topLeft())
                << letterName(letter).toStdString();
            EXPECT_GT(at.top(), list->geometry().bottom());
        }
        // The form fills the window, overlapping nothing and needing no scroll bar.
        EXPECT_EQ(scroll()->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(scroll()->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(layoutFaults().isEmpty()) << layoutFaults().join(QLatin1Char('\n')).toStdString();
        // The list in a second row is still the row clicked.
        clickOnWindowAt(control("KA"));
        EXPECT_TRUE(currentLine().startsWith(QStringLiteral("Kid Comet"))) << currentLine().toStdString();

        // Back at the size it opened with, every control is where the layout put it.
        resizeTo(c.opened);
        const auto back = geometries();
        for (const auto& [name, rect] : settled) {
            if (name == QLatin1String("Image") || name == QLatin1String("TotalEntries"))
                EXPECT_EQ(back.at(name).topLeft(), rect.topLeft()) << name.toStdString(); // sized by what they show
            else
                EXPECT_EQ(back.at(name), rect) << name.toStdString();
        }
        window->finish();
        window.reset();
    }
}

// The wall of covers takes the list's place at any size.
TEST_F(WindowGrowth, TheCoverWallGrowsWithTheList)
{
    start(QSize(900, 650));
    UserDriver::press(QKeySequence(QStringLiteral("Ctrl+T")));
    QWidget* wall = form()->findChild<QWidget*>(QStringLiteral("CoverWall"));
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(wall->isVisible());
    resizeTo(QSize(1400, 900));
    EXPECT_EQ(wall->geometry(), window->entryList()->geometry());
    EXPECT_GT(wall->width(), window->built().units.toPixelsX(286));
}

TEST_F(WindowGrowth, ASixteenPointDesktopFontMakesTheWholeWindowLarger)
{
    const DialogUnits design = DialogUnits::of(makeFont(FontDef {}));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 16));
    start(QSize(1400, 900));
    const DialogUnits& du = window->built().units;
    // The dialog font is as much larger as the desktop's is than its usual 9 points.
    EXPECT_NEAR(form()->font().pointSizeF(), 8.0 * 16 / 9, 0.01);
    EXPECT_GE(du.baseX, design.baseX * 1.6);
    EXPECT_GE(du.baseY, design.baseY * 1.6);
    EXPECT_NEAR(control("TotalLabel")->font().pointSizeF(), 12.0 * 16 / 9, 0.01);
    // The layout holds in dialog units, so every control is larger in pixels.
    ASSERT_TRUE(window->layoutMissing().isEmpty());
    const QWidget* sheet = control("Sheet");
    const bool larger = window->widthInUnits() > MainWindowWidth;
    EXPECT_NEAR(du.fromPixelsX(sheet->width()), larger ? 646 : 417, 0.5);
    EXPECT_GE(sheet->width(), design.toPixelsX(larger ? 646 : 417) * 16 / 10);
    EXPECT_TRUE(layoutFaults().isEmpty()) << layoutFaults().join(QLatin1Char('\n')).toStdString();
    // Still usable: a letter button clicked lists from its letter.
    scroll()->ensureWidgetVisible(control("KA"));
    clickOnWindowAt(control("KA"));
    EXPECT_TRUE(currentLine().startsWith(QStringLiteral("Kid Comet"))) << currentLine().toStdString();
}

TEST_F(WindowGrowth, TheKeyboardFocusIsRingedOnTabsLettersAndToolButtons)
{
    start(QSize(900, 650));
    const QColor ring = window->palette().color(QPalette::Highlight);
    struct Stop {
        const char* what;
        std::function<bool(QWidget*)> reached;
        Qt::KeyboardModifiers modifiers;
    } stops[] = {
        { "a tool button", [](QWidget* w) { return w->objectName() == QLatin1String("Duplicate"); }, Qt::NoModifier },
        { "a letter button", [](QWidget* w) { return qobject_cast<QToolButton*>(w) && w->objectName().size() <= 2; },
            Qt::ShiftModifier },
        { "the tabs", [](QWidget* w) { return qobject_cast<QTabBar*>(w) != nullptr; }, Qt::ShiftModifier },
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.what);
        // How each control looks without the focus.
        std::map<QWidget*, QImage> unfocused;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (stop.reached(w) && !w->hasFocus())
                unfocused[w] = w->grab().toImage();
        QWidget* focused = tabUntil(stop.reached, stop.modifiers);
        ASSERT_NE(focused, nullptr) << "the keyboard never reached it";
        ASSERT_TRUE(unfocused.count(focused));
        const QImage with = focused->grab().toImage();
        const QImage without = unfocused[focused];
        EXPECT_NE(with, without) << "the focus does not show";
        EXPECT_GT(ringPixels(with, ring), 2 * (with.width() + with.height()) / 3) << "no ring in the highlight colour";
        EXPECT_LT(ringPixels(without, ring), ringPixels(with, ring) / 4);
    }
}

TEST_F(WindowGrowth, TheHistoryWindowShowsItsTitlesWholeAndGrowsItsTextBox)
{
    start(QSize(900, 650));
    const int row = int(shownLines().indexOf(QRegularExpression(QStringLiteral("^The Copper Heron.*"))));
    ASSERT_GE(row, 0);
    clickRow(row);
    bool seen = false;
    UserDriver::whenDialogOpens([&seen](QDialog& dialog) {
        seen = true;
        EXPECT_GE(dialog.width(), titleBarWidth(dialog.windowTitle())) << "the title bar elides its title";
        auto* title = dialog.findChild<QLabel*>(QStringLiteral("TitleKey"));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->text().startsWith(QStringLiteral("The Copper Heron"))) << title->text().toStdString();
        EXPECT_GE(title->width(), title->sizeHint().width());
        EXPECT_LE(title->geometry().right(), dialog.width() - title->x()) << "the entry's title is cut";
        auto* box = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Contents"));
        ASSERT_NE(box, nullptr);
        const QSize before = box->size();
        dialog.resize(dialog.size() + QSize(200, 150));
        QApplication::processEvents();
        EXPECT_EQ(box->size(), before + QSize(200, 150));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        EXPECT_LE(ok->geometry().bottom(), dialog.height());
        EXPECT_GT(ok->y(), box->geometry().bottom());
        UserDriver::clickWidget(ok);
    });
    UserDriver::clickWidget(control("Comment"));
    EXPECT_TRUE(seen);
}
