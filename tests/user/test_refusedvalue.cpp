// SPDX-License-Identifier: GPL-3.0-or-later
// A value the field cannot hold is not thrown away: the field says why beside it,
// the typed text stays to be corrected, and nothing reaches the file until it is.
#include "userdriver.h"

#include <QAccessible>
#include <QToolTip>

using namespace panelry;
using namespace panelry::test;

namespace {

struct Refused {
    const char* field;
    const char* typed;
    const char* why; // the start of what the tip says
    const char* corrected;
    const char* shown; // the corrected value as the field shows it
};

const Refused Cases[] = {
    { "Value", "12.5.0", "\"12.5.0\" is not an amount", "12.50", "$12.50" },
    { "BuyPrice", "cheap", "\"cheap\" is not an amount", "3", "$3.00" },
    { "LendDate", "yesterday", "\"yesterday\" is not a date", "02/03/2004", "02/03/2004" },
};

class RefusedValue : public UserTest { };

} // namespace

TEST_F(RefusedValue, IsKeptAndSaidUntilCorrected)
{
    user.writeCatalog({ { "Alpha", "Pub", "" } });
    user.start();
    for (const Refused& c : Cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromLatin1(c.field);
        const QString before = user.liveRecords().at(0).value(field);
        user.typeInto(field, QString::fromLatin1(c.typed));
        user.click(QStringLiteral("Save"));
        UserDriver::settle();
        EXPECT_EQ(user.field(field), c.typed) << "the typed text stays";
        EXPECT_EQ(user.focusedName(), field);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(user.window().control(field));
        EXPECT_TRUE(spoken->text(QAccessible::Description).startsWith(c.why));
        EXPECT_EQ(user.liveRecords().at(0).value(field), before) << "nothing refused is saved";

        // Corrected, it is taken and saved; the tip is gone.
        user.typeInto(field, QString::fromLatin1(c.corrected));
        user.click(QStringLiteral("Save"));
        UserDriver::settle();
        EXPECT_EQ(user.field(field), c.shown);
        EXPECT_NE(user.liveRecords().at(0).value(field), before);
        EXPECT_EQ(spoken->text(QAccessible::Description), QString());
    }
}

TEST_F(RefusedValue, LeftAgainUnchangedTheStoredValueComesBack)
{
    user.writeCatalog({ { "Alpha", "Pub", "" } });
    user.start();
    user.typeInto(QStringLiteral("Value"), QStringLiteral("7"));
    user.click(QStringLiteral("Save"));
    UserDriver::settle();
    ASSERT_EQ(user.field(QStringLiteral("Value")), "$7.00");
    user.typeInto(QStringLiteral("Value"), QStringLiteral("seven"));
    user.click(QStringLiteral("Title"));
    UserDriver::settle();
    EXPECT_EQ(user.field(QStringLiteral("Value")), "seven");
    EXPECT_EQ(user.focusedName(), "Value");
    user.click(QStringLiteral("Title"));
    UserDriver::settle();
    EXPECT_EQ(user.field(QStringLiteral("Value")), "$7.00");
}
