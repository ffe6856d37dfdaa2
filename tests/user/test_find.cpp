// SPDX-License-Identifier: GPL-3.0-or-later
// Find as the user runs it, from the FIND button, the menu or Ctrl+F: it lists the
// entries in which the text stands where the user can see it (a field as it shows
// its value, the history and story texts), never the numbers the program keeps
// out of sight, and selects exactly the text found in the fields. A long find
// keeps the window answering and can be stopped.
#include "userdriver.h"

#include "exchange/conversion.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

using namespace panelry;
using namespace panelry::test;

namespace {

QString exampleCsv()
{
    return QDir::cleanPath(QStringLiteral(PANELRY_TEST_DATA "/../../resources/example.csv"));
}

// An amount in hundredths as the value and price fields show it: "$1,234.50",
// nothing for zero.
QString shownAmount(const QString& stored)
{
    const qint64 hundredths = stored.toLongLong();
    if (hundredths == 0)
        return {};
    const qint64 magnitude = hundredths < 0 ? -hundredths : hundredths;
    QString whole = QString::number(magnitude / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    return QStringLiteral("%1$%2.%3")
        .arg(hundredths < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// A day number (28 December 1800 is day 0) as the purchase date shows it.
QString shownDate(const QString& stored)
{
    const qint64 day = stored.toLongLong();
    return day == 0 ? QString() : QDate(1800, 12, 28).addDays(day).toString(QStringLiteral("MM/dd/yyyy"));
}

// Everything the user can see of an entry, worked out from the file alone.
QStringList visibleTexts(const FileRecord& r)
{
    QStringList texts;
    for (const char* column : { "Title", "Category", "Artist", "Location", "Length", "Media", "Label", "CopyDate",
             "Engineer", "Custom1", "Producer", "Custom2", "Condition", "LentTo", "Contents", "Songs" })
        texts << r.value(QString::fromLatin1(column));
    texts << r.value(QStringLiteral("Rating")).left(15); // the edition field shows 15 characters
    texts << shownAmount(r.value(QStringLiteral("Value"))) << shownAmount(r.value(QStringLiteral("BuyPrice")));
    texts << shownDate(r.value(QStringLiteral("LendDate")));
    return texts;
}

// The list lines of the live entries in which `text` can be seen, in list order.
QStringList linesShowing(const UserDriver& user, const QString& text)
{
    QStringList lines;
    for (const FileRecord& r : user.liveRecords()) {
        const QStringList texts = visibleTexts(r);
        if (std::any_of(texts.begin(), texts.end(), [&text](const QString& t) { return t.contains(text); }))
            lines << r.value(QStringLiteral("TitleKey"));
    }
    lines.sort(Qt::CaseInsensitive);
    return lines;
}

QStringList sortedIgnoringCase(QStringList lines)
{
    lines.sort(Qt::CaseInsensitive);
    return lines;
}

QString selectedIn(UserDriver& user, const QString& field)
{
    QWidget* widget = user.window().control(field);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->lineEdit()->selectedText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->selectedText();
    ADD_FAILURE() << "no field " << field.toStdString();
    return {};
}

class FindWhatIsSeen : public UserTest {};

} // namespace

TEST_F(FindWhatIsSeen, DigitsInTheExampleCollectionFindOnlyEntriesShowingThem)
{
    ConversionObserver quiet;
    ASSERT_TRUE(importFromCsv(exampleCsv(), user.catalogPath(), quiet).ok());
    user.start();
    // Every example entry shows a purchase date of this century, so all of them
    // show a 0; the hidden numbers would have found "42" in 14.
    const struct {
        const char* text;
        int entries; // counted from the example collection
    } cases[] = { { "0", 65 }, { "42", 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const QStringList expected = linesShowing(user, text);
        EXPECT_EQ(expected.size(), c.entries);
        user.answerFind(text);
        user.click(QStringLiteral("Find"));
        ASSERT_EQ(user.tabs().last(), QStringLiteral("Has \"%1\"").arg(text));
        EXPECT_EQ(sortedIgnoringCase(user.rows()), expected);
        EXPECT_EQ(user.total(), QString::number(user.liveRecords().size())) << "the total counts the whole collection";
        user.clickTab(QStringLiteral("ALL"));
    }
}

TEST_F(FindWhatIsSeen, AnAmountIsFoundAsShownAndSelectedInItsField)
{
    writeFilled(user.catalogPath(),
        {
            [](CatalogRecord& r) {
                r.setText(cf::Title, "Valued");
                r.setNumber(cf::Value, 2345);
            },
            [](CatalogRecord& r) {
                r.setText(cf::Title, "Bought");
                r.setNumber(cf::BuyPrice, 2345); // shown, but not a field Find selects in
            },
            [](CatalogRecord& r) {
                r.setText(cf::Title, "Hidden");
                r.setText(cf::GivenTo, "23.45"); // kept, but shown nowhere
                r.setNumber(cf::CreatedTime, 2345);
            },
            [](CatalogRecord& r) {
                r.setText(cf::Title, "Bought On");
                r.setText(cf::LendDate, "78944"); // a day number, shown as a date
            },
        });
    user.start();
    user.answerFind(QStringLiteral("23.45"));
    user.press(QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_EQ(user.rows(), (QStringList { "Bought ()", "Valued ()" }));
    user.clickRow(1);
    EXPECT_EQ(user.field(QStringLiteral("Value")), "$23.45");
    EXPECT_EQ(selectedIn(user, QStringLiteral("Value")), "23.45");
    EXPECT_EQ(user.focusedName(), "Value");

    const QString purchased = shownDate(QStringLiteral("78944"));
    // The Deleted flag, the times and the blank amounts hold zeros nobody sees.
    for (const QString& text : { QStringLiteral("78944"), purchased, QStringLiteral("0") }) {
        SCOPED_TRACE(text.toStdString());
        user.clickTab(QStringLiteral("ALL"));
        user.answerFind(text);
        user.chooseMenu(QStringLiteral("EntryFind"));
        if (text != QLatin1String("78944")) {
            EXPECT_EQ(user.rows(), QStringList { "Bought On ()" });
            EXPECT_EQ(user.field(QStringLiteral("LendDate")), purchased);
        } else {
            ASSERT_NE(user.lastMessage(), nullptr);
            EXPECT_EQ(user.lastMessage()->text, "No Matching Comics Were Found");
        }
    }
}

TEST_F(FindWhatIsSeen, IgnoringCaseSelectsExactlyTheTextFoundWhenUpperCaseIsLonger)
{
    writeFilled(user.catalogPath(),
        { [](CatalogRecord& r) {
            r.setText(cf::Title, "Bremen Tales");
            r.setText(cf::Artist, QString::fromUtf8("Großmann Verlag"));
            r.setText(cf::Custom1, QString::fromUtf8("Straße ﬁnal"));
        } });
    user.start();
    const struct {
        const char* typed;
        const char* field;
        const char* selected;
    } cases[] = {
        { "verlag", "Artist", "Verlag" },
        { "grossmann", "Artist", "Großmann" },
        { "MANN", "Artist", "mann" },
        { "e fin", "Custom1", "e ﬁn" }, // a ligature upper-cases to two letters
        { "nal", "Custom1", "nal" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        user.answerFind(QString::fromUtf8(c.typed), true);
        user.click(QStringLiteral("Find"));
        ASSERT_EQ(user.rows(), QStringList { "Bremen Tales (Großmann Verlag)" });
        EXPECT_EQ(selectedIn(user, QString::fromLatin1(c.field)), QString::fromUtf8(c.selected));
        EXPECT_EQ(user.focusedName(), c.field);
        user.clickTab(QStringLiteral("ALL"));
    }
}

namespace {

// Presses a key as a user does while the program is busy: the press waits in
// the queue until the program next looks at its events. Notes when the window it
// went to has it.
class KeyAnswerClock : public QObject {
public:
    // Presses `key` in the first window named `windowName` as soon as it shows.
    KeyAnswerClock(const QString& windowName, Qt::Key key)
        : m_windowName(windowName)
        , m_key(key)
    {
        qApp->installEventFilter(this);
    }
    ~KeyAnswerClock() override { qApp->removeEventFilter(this); }

    bool pressed() const { return m_pressed.isValid(); }
    // From the press to the window's handling of it; -1 when it never came.
    qint64 answeredAfterMs() const { return m_answeredAfterMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::Show && !m_pressed.isValid() && widget->objectName() == m_windowName) {
            m_window = widget;
            m_pressed.start();
            QWidget* focus = QApplication::focusWidget();
            QWidget* to = focus && focus->window() == widget ? focus : widget;
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, m_key, Qt::NoModifier));
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, m_key, Qt::NoModifier));
        } else if (event->type() == QEvent::KeyPress && m_answeredAfterMs < 0 && m_window
            && widget->window() == m_window && static_cast<QKeyEvent*>(event)->key() == m_key) {
            m_answeredAfterMs = m_pressed.elapsed();
        }
        return false;
    }

private:
    QString m_windowName;
    Qt::Key m_key;
    QPointer<QWidget> m_window;
    QElapsedTimer m_pressed;
    qint64 m_answeredAfterMs = -1;
};

// Enough entries for a find to take a while, every other one holding "Tide".
std::vector<EntrySpec> manyEntries(int count)
{
    std::vector<EntrySpec> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        entries.push_back({ QStringLiteral("%1 Issue %2").arg(i % 2 ? QStringLiteral("Crimson") : QStringLiteral("Tide"))
                                .arg(i),
            QStringLiteral("Publisher %1").arg(i % 7), QStringLiteral("Adventure") });
    return entries;
}

class LongFind : public UserTest {};

} // namespace

TEST_F(LongFind, AKeyPressedWhileItRunsIsAnsweredAtOnceAndEscapeStopsIt)
{
    constexpr int Entries = 40000;
    user.writeCatalog(manyEntries(Entries));
    user.start();
    // A find of any length shows its progress here, as one of over a second does.
    user.window().app().durations.longWorkMs = 0;
    const QStringList before = user.rows();
    const int messages = int(user.desktop().messages.size());

    KeyAnswerClock clock(QStringLiteral("FindProgress"), Qt::Key_Escape);
    user.answerFind(QStringLiteral("Tide"));
    user.click(QStringLiteral("Find"));
    ASSERT_TRUE(clock.pressed()) << "no progress window was shown";
    ASSERT_GE(clock.answeredAfterMs(), 0) << "the key press was never answered";
    // The window must answer within 0.2 s; the bound is wide for a loaded machine.
    EXPECT_LT(clock.answeredAfterMs(), 1000);
    // Stopped as though never asked: no find tab, the list as it was, nothing said.
    EXPECT_EQ(user.tabs().filter(QStringLiteral("Has")), QStringList());
    EXPECT_EQ(user.rows(), before);
    EXPECT_EQ(int(user.desktop().messages.size()), messages);
    EXPECT_TRUE(user.isEnabled(QStringLiteral("Find")));

    // Let run, the same find lists every entry holding the text.
    user.answerFind(QStringLiteral("Tide"));
    user.click(QStringLiteral("Find"));
    ASSERT_EQ(user.tabs().last(), QStringLiteral("Has \"Tide\""));
    EXPECT_EQ(user.rows().size(), Entries / 2);
    EXPECT_TRUE(user.rows().first().startsWith(QStringLiteral("Tide Issue")));
}
