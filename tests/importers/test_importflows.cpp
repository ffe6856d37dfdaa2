// SPDX-License-Identifier: GPL-3.0-or-later
// Moving in as a user does it, from the real window: replacing a catalogue of
// their own (No leaves it and its folder exactly as they were, Yes replaces it
// whole), then the new catalogue opened and looked at, every entry with its
// cover and its history text; and the whole flow worked from the keyboard,
// Escape stopping the import.
#include "importfixture.h"
#include "support/filebytes.h"
#include "tellicofiles.h"
#include "user/userdriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace panelry::test {
namespace {

// Follows a whole move into a new catalogue, from the menu command to the covers and history texts
// seen once it is opened. Tests write a source file, start the window and queue the answers, then
// run the command, which returns when the import is over. Where a catalogue must survive, its
// bytes are recorded beforehand and compared afterwards, in most such tests together with the
// folder's listing. The two long-running steps of the keyboard test overlap: a timer watches the
// import's window and presses Escape while the command is still running.
class ImportFlows : public UserTest {
protected:
    void SetUp() override
    {
        user.writeCatalog({ { "Already Here", "Pub", "" } });
        source = user.path(QStringLiteral("Moving In.tc"));
        target = user.path(QStringLiteral("Moving In.pnl"));
    }
    // Hidden entries are listed too, so a leftover temporary file with a dotted name would show.
    // The default sorting by name makes two listings comparable.
    QStringList folderNow() const
    {
        return QDir(user.path({})).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The history text of the entry shown, as its window shows it; closed by OK.
    QString historyShown()
    {
        QString shown;
        // Set up before the click, because the dialog is read and closed by this handler. It
        // writes to a local by reference, so it has to run before the function returns.
        UserDriver::whenDialogOpens([&](QDialog& dialog) {
            // If the box is missing the text stays empty and the caller's check fails, while OK is
            // still clicked so that the dialog does not stay open.
            if (auto* box = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Contents")))
                shown = box->toPlainText();
            UserDriver::clickButton(dialog, QStringLiteral("OK"));
        });
        user.click(QStringLiteral("Comment"));
        return shown;
    }

    QString source, target;
};

// The second price is deliberately not a number; a test below looks for it in the history text.
const QByteArray Entries = R"(
  <entry id="1"><title>Corto Maltese</title><publisher>Casterman</publisher><pages>128</pages>
   <keywords><keyword>mer</keyword><keyword>Venise</keyword></keywords><cover>corto.png</cover></entry>
  <entry id="2"><title>Valérian</title><publisher>Dargaud</publisher><pur_price>about ten</pur_price>
   <cover>valerian.png</cover></entry>
)";

TEST_F(ImportFlows, NoToReplacingACatalogueLeavesItAndItsFolderExactlyAsTheyWere)
{
    testfiles::writeBytes(source, tellicoFile(tellicoXml(Entries), { { "images/corto.png", pictureBytes("PNG") } }));
    writeOldCatalogue(target);
    const QByteArray before = testfiles::contents(target);
    const QStringList beside = folderNow();
    user.start();
    user.desktop().fileAnswers.push_back(source);
    user.desktop().messageAnswers.push_back(button::No);
    user.chooseMenu(QStringLiteral("ImportForeign"));
    ASSERT_EQ(user.desktop().messages.size(), 1u) << "the question only";
    EXPECT_EQ(user.desktop().messages[0].icon, MessageIcon::Question);
    // Comparing inside EXPECT_TRUE keeps the catalogue's raw bytes out of the failure output.
    EXPECT_TRUE(testfiles::contents(target) == before) << "the catalogue asked about was changed";
    // Catches a covers folder or any other file made before the answer was given.
    EXPECT_EQ(folderNow(), beside);
}

TEST_F(ImportFlows, YesReplacesTheCatalogueAndTheNewOneShowsEveryEntryWithItsCoverAndHistory)
{
    // The second picture is JPEG data under a .png name, so its cover appears only if the content,
    // not the name, decides how it is read.
    testfiles::writeBytes(source,
        tellicoFile(tellicoXml(Entries),
            { { "images/corto.png", pictureBytes("PNG", Qt::darkBlue, { 40, 60 }) },
                { "images/valerian.png", pictureBytes("JPEG", Qt::yellow, { 40, 60 }) } }));
    writeOldCatalogue(target);
    user.start();
    user.desktop().fileAnswers.push_back(source);
    // Answers are used in the order queued: first the question about replacing, then the one about
    // opening the new catalogue.
    user.desktop().messageAnswers.push_back(button::Yes); // replace it
    user.desktop().messageAnswers.push_back(button::No); // not opened at once
    user.chooseMenu(QStringLiteral("ImportForeign"));
    ASSERT_EQ(user.desktop().messages.size(), 2u);
    EXPECT_EQ(user.desktop().messages[1].icon, MessageIcon::Question) << user.desktop().messages[1].text.toStdString();
    EXPECT_EQ(user.rows(), QStringList { QStringLiteral("Already Here (Pub)") }) << "the open catalogue is not touched";

    user.desktop().fileAnswers.push_back(target);
    user.chooseMenu(QStringLiteral("FileOpen"));
    // An exact list, so entries merged from the old catalogue would fail it as surely as missing
    // ones.
    EXPECT_EQ(user.rows(),
        QStringList({ QStringLiteral("Corto Maltese (Casterman)"), QString::fromUtf8("Valérian (Dargaud)") }))
        << "the entry the old catalogue had is gone with it";
    EXPECT_EQ(user.total(), QStringLiteral("2"));

    user.clickRow(0);
    EXPECT_EQ(shownCoverCentre(user), QColor(Qt::darkBlue));
    const QString corto = historyShown();
    EXPECT_TRUE(corto.contains(QStringLiteral("Pages: 128"))) << corto.toStdString();
    // Several keywords are expected on one line, joined by a semicolon and a space.
    EXPECT_TRUE(corto.contains(QStringLiteral("Keywords: mer; Venise"))) << corto.toStdString();

    user.clickRow(1);
    const QColor yellow = shownCoverCentre(user);
    // JPEG does not keep colours exactly. Pure yellow is 255, 255, 0, so bounds of 200 and 80
    // allow for the loss and still rule out dark blue or a grey.
    EXPECT_GT(yellow.red(), 200);
    EXPECT_GT(yellow.green(), 200);
    EXPECT_LT(yellow.blue(), 80);
    const QString valerian = historyShown();
    EXPECT_TRUE(valerian.contains(QStringLiteral("about ten"))) << "a price that does not parse is kept: "
                                                                << valerian.toStdString();
}

TEST_F(ImportFlows, TheWholeFlowIsWorkedFromTheKeyboardAndEscapeStopsTheImport)
{
    QByteArray entries;
    // The import has to last until the timer sees 500 entries counted, far short of the 40000
    // here.
    for (int n = 1; n <= 40000; ++n)
        entries += "<entry id=\"" + QByteArray::number(n) + "\"><title>Comic " + QByteArray::number(n)
            + "</title><cover>c.png</cover></entry>\n";
    testfiles::writeBytes(source, tellicoFile(tellicoXml(entries), { { "images/c.png", pictureBytes("PNG") } }));
    writeOldCatalogue(target);
    const QByteArray before = testfiles::contents(target);
    const QStringList beside = folderNow();
    user.start();

    bool pressed = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A key press goes to the window that has the keyboard, so being visible is not enough:
        // the progress window must be the active one.
        QWidget* active = QApplication::activeWindow();
        if (pressed || !active || active->objectName() != QLatin1String("ImportProgress"))
            return;
        const auto* count = active->findChild<QLabel*>(QStringLiteral("Count"));
        if (!count || count->text().toInt() < 500)
            return;
        // Set first, since handling the key may let the timer fire again and press Escape twice.
        pressed = true;
        UserDriver::press(Qt::Key_Escape);
    });
    watch.start();
    user.desktop().fileAnswers.push_back(source);
    user.desktop().messageAnswers.push_back(button::Yes);
    user.chooseMenu(QStringLiteral("ImportForeign"), UserDriver::Via::Keys);
    watch.stop();
    // Tells a stopped import from one that was never interrupted, which the checks below could not
    // explain.
    ASSERT_TRUE(pressed) << "the import window never had the keyboard, or ended first";
    EXPECT_TRUE(testfiles::contents(target) == before);
    EXPECT_EQ(folderNow(), beside) << "nothing is left beside the catalogue";
    EXPECT_EQ(user.desktop().messages.size(), 1u) << "the question, and nothing after the stop";
}

TEST_F(ImportFlows, TheOpenCatalogueReachedThroughALinkedFolderIsNeverReplaced)
{
    // The same folder under a second name: the target's path differs from the
    // open catalogue's, the file is the same.
    const QString linked = user.path(QStringLiteral("linked"));
    // The link sits inside the folder it points to, so linked/name.pnl and name.pnl are one file.
    ASSERT_TRUE(QFile::link(user.path({}), linked));
    const QString base = QFileInfo(user.catalogPath()).completeBaseName();
    // Choosing the source through the link makes the derived target path go through it too.
    // Comparing path strings would miss the match; only comparing the files themselves finds it.
    source = linked + QStringLiteral("/") + base + QStringLiteral(".tc");
    testfiles::writeBytes(source, tellicoFile(tellicoXml("<entry id=\"1\"><title>New</title></entry>")));
    const QByteArray before = testfiles::contents(user.catalogPath());
    user.start();
    user.desktop().fileAnswers.push_back(source);
    user.desktop().messageAnswers.push_back(button::Yes); // should it ask, the user would say Yes
    user.chooseMenu(QStringLiteral("ImportForeign"));
    // One message, the refusal: the Yes queued above was never asked for.
    ASSERT_EQ(user.desktop().messages.size(), 1u);
    EXPECT_TRUE(user.desktop().messages[0].text.contains(QStringLiteral("is the catalogue open in Panelry")))
        << user.desktop().messages[0].text.toStdString();
    EXPECT_EQ(user.liveTitles(), QStringList { QStringLiteral("Already Here") });
    EXPECT_TRUE(testfiles::contents(user.catalogPath()) == before);
}

} // namespace
} // namespace panelry::test
