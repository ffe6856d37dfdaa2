// SPDX-License-Identifier: GPL-3.0-or-later
// Moving in through the real window, with the files Tellico wrote: a Tellico file
// is known by what it holds whatever its name, and the new catalogue is opened
// at once when the user says Yes, or is where File > Open starts when they say No.
#include "importfixture.h"
#include "support/filebytes.h"
#include "user/userdriver.h"

#include <QDir>
#include <QLabel>

namespace panelry::test {
namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(PANELRY_TEST_DATA "/tellico/") + name;
}

class ImportAndOpen : public UserTest {
protected:
    void SetUp() override { user.writeCatalog({ { "Already Here", "Pub", "" } }); }
    // The fixture `name` copied into the user's folder as `as`.
    QString copyFixture(const QString& name, const QString& as)
    {
        const QString path = user.path(as);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixture(name), path)) << name.toStdString();
        return path;
    }
    // File > Import From Another Program, the file chosen, and `answer` given to
    // the question at the end.
    void importFile(const QString& path, int answer)
    {
        user.desktop().fileAnswers.push_back(path);
        user.desktop().messageAnswers.push_back(answer);
        user.chooseMenu(QStringLiteral("ImportForeign"));
    }
    QStringList sortedRows() const
    {
        QStringList rows = user.rows();
        rows.sort();
        return rows;
    }
    // The colour near the top of the cover the form shows, clear of any lettering.
    QColor shownCoverTop()
    {
        auto* image = user.window().findChild<QLabel*>(QStringLiteral("Image"));
        const QImage shown = image ? image->pixmap().toImage() : QImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 8);
    }
};

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12
        && std::abs(a.blue() - b.blue()) < 12;
}

TEST_F(ImportAndOpen, ATellicoZipIsImportedWithItsCoversAndOpenedAtOnce)
{
    const QString source = copyFixture(QStringLiteral("bd-zoe.tc"), QStringLiteral("bd-zoe.tc"));
    const QString target = user.path(QStringLiteral("bd-zoe.pnl"));
    user.start();
    importFile(source, button::Yes);

    const MessageRequest* asked = user.lastMessage();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->buttons, button::Yes | button::No);
    EXPECT_EQ(asked->defaultButton, button::Yes);
    EXPECT_TRUE(asked->text.startsWith(QStringLiteral("4 entries of bd-zoe.tc are now in the new catalogue ") + target
        + QStringLiteral(". 2 cover pictures were copied into ") + user.path(QStringLiteral("bd-zoe covers"))))
        << asked->text.toStdString();
    EXPECT_TRUE(asked->text.endsWith(QStringLiteral("Open it now?"))) << asked->text.toStdString();

    // Yes: the window shows the new catalogue, its covers with its entries.
    EXPECT_TRUE(user.window().windowTitle().contains(QStringLiteral("bd-zoe.pnl")))
        << user.window().windowTitle().toStdString();
    EXPECT_EQ(sortedRows(),
        QStringList({ QString::fromUtf8("Astérix chez les Bretons (Dargaud)"), QStringLiteral("Watchmen (DC Comics)"),
            QString::fromUtf8("Мастер и Маргарита (Бумкнига)"), QString::fromUtf8("ドラゴンボール 第1巻 (集英社)") }));
    const QImage png(fixture(QStringLiteral("bd-zoe-local_files/7981da5c17cc805b9d72849c0ec20d16.png")));
    const QColor pngTop = png.pixelColor(png.width() / 2, png.height() / 8);
    const int dragonBall = int(user.rows().indexOf(QString::fromUtf8("ドラゴンボール 第1巻 (集英社)")));
    user.clickRow(dragonBall);
    EXPECT_EQ(user.field(QStringLiteral("Title")), QString::fromUtf8("ドラゴンボール 第1巻"));
    EXPECT_EQ(user.field(QStringLiteral("BuyPrice")), QStringLiteral("$420.00"));
    EXPECT_TRUE(near(shownCoverTop(), pngTop)) << shownCoverTop().name().toStdString();
    user.clickRow(int(user.rows().indexOf(QStringLiteral("Watchmen (DC Comics)"))));
    EXPECT_FALSE(near(shownCoverTop(), pngTop)) << "an entry without a cover shows the stand-in";
}

TEST_F(ImportAndOpen, YesKeepsTheEntryBeingTypedBeforeTheNewCatalogueIsShown)
{
    const QString source = copyFixture(QStringLiteral("bd-zoe-export.xml"), QStringLiteral("zoe.xml"));
    user.start();
    user.clickRow(0);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Already Here, typed"));
    importFile(source, button::Yes);
    EXPECT_EQ(user.rows().size(), 4);
    // The driver reads its own catalogue: the typed title was saved there.
    EXPECT_EQ(user.liveTitles(), QStringList { QStringLiteral("Already Here, typed") });
}

TEST_F(ImportAndOpen, NoLeavesTheCatalogueShownAndOpenStartsWhereTheImportWasWritten)
{
    const QString source = copyFixture(QStringLiteral("bd-zoe-saved.tc"), QStringLiteral("elsewhere/zoe.tc"));
    user.start();
    importFile(source, button::No);
    EXPECT_EQ(user.rows(), QStringList { QStringLiteral("Already Here (Pub)") });
    ASSERT_TRUE(QFileInfo::exists(user.path(QStringLiteral("elsewhere/zoe.pnl"))));

    user.chooseMenu(QStringLiteral("FileOpen")); // cancelled: no answer queued
    ASSERT_FALSE(user.desktop().fileDialogs.empty());
    EXPECT_EQ(user.desktop().fileDialogs.back().title, QStringLiteral("Open a Different Panelry File"));
    EXPECT_EQ(
        QFileInfo(user.desktop().fileDialogs.back().startPath).absolutePath(), user.path(QStringLiteral("elsewhere")));
    EXPECT_EQ(user.rows(), QStringList { QStringLiteral("Already Here (Pub)") });
}

TEST_F(ImportAndOpen, ATellicoFileIsKnownByWhatItHoldsWhateverItsName)
{
    const struct {
        const char* fixture;
        const char* as;
    } cases[] = {
        { "bd-zoe-export.xml", "export.xml" }, // Tellico's Export to XML
        { "bd-zoe.tc", "zipped.zip" }, { "bd-zoe-saved.tc", "saved" }, { "bd-zoe-saved.tc", "saved-as.gcs" },
        { "bd-zoe-export.gcs", "gcstar.xml" }, // and a GCstar file by what it holds too
    };
    user.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.as);
        const QString as = QString::fromLatin1(c.as);
        const size_t before = user.desktop().messages.size();
        importFile(copyFixture(QString::fromLatin1(c.fixture), QStringLiteral("kinds/") + as), button::No);
        ASSERT_EQ(user.desktop().messages.size(), before + 1);
        EXPECT_TRUE(
            user.lastMessage()->text.startsWith(QStringLiteral("4 entries of %1 are now in the new catalogue").arg(as)))
            << user.lastMessage()->text.toStdString();
    }
    // The dialog offers Tellico's XML among the collection files.
    const QString filter = user.desktop().fileDialogs.back().filter;
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Collection files|*.tc;*.xml;*.gcs;"))) << filter.toStdString();
    EXPECT_TRUE(filter.contains(QStringLiteral("|Tellico collection|*.tc;*.xml|"))) << filter.toStdString();
}

TEST_F(ImportAndOpen, AnXmlFileOfNeitherProgramIsRefusedWithWhatItIs)
{
    const QString source = user.path(QStringLiteral("page.xml"));
    testfiles::writeBytes(source, "<?xml version=\"1.0\"?>\n<html><body/></html>\n");
    user.start();
    importFile(source, button::Yes);
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_EQ(user.lastMessage()->text,
        source + QStringLiteral(" cannot be imported: it is no Tellico collection (its XML begins with <html>)."));
    EXPECT_EQ(user.rows(), QStringList { QStringLiteral("Already Here (Pub)") });
}

} // namespace
} // namespace panelry::test
