// SPDX-License-Identifier: GPL-3.0-or-later
// The custom report as the user sets it up: what is typed into the range boxes is
// the range printed, whatever the boxes' lists would complete it to.
#include "reportflow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>

using namespace panelry;
using namespace panelry::test;

namespace {

class CustomReportAsTyped : public UserTest {};

// Clicks the edit line of the dialog's box `name` and types `text`, then Tab.
void typeIntoBox(QWidget* dialog, const char* name, const QString& text)
{
    auto* box = dialog->findChild<QComboBox*>(QString::fromLatin1(name));
    if (!box) {
        ADD_FAILURE() << "no box " << name;
        return;
    }
    UserDriver::clickWidget(box->lineEdit());
    UserDriver::press(Qt::Key_Home);
    UserDriver::press(Qt::Key_End, Qt::ShiftModifier);
    UserDriver::type(text);
    UserDriver::press(Qt::Key_Tab);
}

QString boxText(QWidget* dialog, const char* name)
{
    auto* box = dialog->findChild<QComboBox*>(QString::fromLatin1(name));
    return box ? box->lineEdit()->text() : QString();
}

} // namespace

TEST_F(CustomReportAsTyped, ARangeTypedAndLeftWithTabIsTheRangePrinted)
{
    const std::pair<const char*, qint64> entries[] = { { "Five", 500 }, { "Six", 600 }, { "Ten", 1000 },
        { "Fifty", 5000 } };
    std::vector<Filler> fillers;
    for (const auto& [title, value] : entries)
        fillers.push_back([title, value](CatalogRecord& r) {
            r.setText(cf::Title, QString::fromLatin1(title));
            r.setNumber(cf::Value, value);
        });
    writeFilled(user.catalogPath(), fillers);
    const QString pdf = user.path(QStringLiteral("custom.pdf"));
    user.desktop().printToPdf = pdf;
    user.start();

    QString low, high;
    WindowAnswers answers;
    answers
        .then([](QWidget* w) { return isWindowNamed(w, "CustomOptions"); },
            [&low, &high](QWidget* dialog) {
                auto* title = dialog->findChild<QCheckBox*>(QStringLiteral("PrintTitle"));
                UserDriver::clickWidget(title, QPoint(8, title->height() / 2));
                typeIntoBox(dialog, "CustomKey", QStringLiteral("Value"));
                // The lists now hold 5.00, 6.00, 10.00 and 50.00.
                typeIntoBox(dialog, "RangeLow", QStringLiteral("10"));
                typeIntoBox(dialog, "RangeHigh", QStringLiteral("50"));
                low = boxText(dialog, "RangeLow");
                high = boxText(dialog, "RangeHigh");
                UserDriver::clickWidget(dialog->findChild<QWidget*>(QStringLiteral("Print2")));
            })
        .allPages()
        .printFromPreview();
    user.chooseMenu(QStringLiteral("CustomReport"));
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(low, "10");
    EXPECT_EQ(high, "50");

    // Amounts compare as text: "5.00" lies between "10" and "50", "50.00" after "50".
    QSet<QString> printed;
    for (const PdfWord& word : pdfWords(pdf))
        printed << word.text;
    for (const auto& [title, value] : entries) {
        SCOPED_TRACE(title);
        const bool inRange = value == 500 || value == 1000;
        EXPECT_EQ(printed.contains(QString::fromLatin1(title)), inRange);
    }
}
