// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics > Remove Graphic as the user meets it: the shown comic loses its
// picture in a save of its own, which Undo takes back; the command is off for a
// comic without a picture; a new comic not yet saved keeps its removal until SAVE.
#include "userdriver.h"

#include "files/imageload.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

using namespace panelry;
using namespace panelry::test;

namespace {

class RemoveGraphic : public UserTest {
protected:
    void SetUp() override
    {
        cover = user.path(QStringLiteral("alpha.png"));
        QImage picture(40, 60, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(cover));
        user.writeCatalog({ { "Alpha", "Pub", "Horror", 0, cover }, { "Beta", "Pub", "Horror" } });
        user.start();
    }

    // Every version of `title` in the file, oldest first.
    std::vector<FileRecord> versions(const QString& title) const
    {
        std::vector<FileRecord> out;
        for (const FileRecord& r : user.fileRecords())
            if (r.value(QStringLiteral("Title")) == title)
                out.push_back(r);
        return out;
    }
    QString liveGraphic(const QString& title) const
    {
        for (const FileRecord& r : user.liveRecords())
            if (r.value(QStringLiteral("Title")) == title)
                return r.value(QStringLiteral("GraphicFile"));
        ADD_FAILURE() << "no live " << title.toStdString();
        return {};
    }
    QColor shownCentre()
    {
        auto* image = user.window().findChild<QLabel*>(QStringLiteral("Image"));
        const QImage shown = image ? image->pixmap().toImage() : QImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.rect().center());
    }

    QString cover;
};

} // namespace

TEST_F(RemoveGraphic, RemovingFromTheMenuSavesTheComicWithoutItsPictureAndUndoGivesItBack)
{
    user.clickRow(0); // Alpha
    ASSERT_EQ(shownCentre(), QColor(Qt::darkGreen));
    ASSERT_TRUE(user.isEnabled(QStringLiteral("GraphicRemove")));

    user.chooseMenu(QStringLiteral("GraphicRemove"));
    EXPECT_EQ(liveGraphic(QStringLiteral("Alpha")), "");
    // A save like any other: the version with the picture stays, flagged, for Undo.
    std::vector<FileRecord> alpha = versions(QStringLiteral("Alpha"));
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_FALSE(alpha[0].live());
    EXPECT_EQ(alpha[0].value(QStringLiteral("GraphicFile")), cover);
    EXPECT_TRUE(alpha[1].live());
    EXPECT_EQ(alpha[1].value(QStringLiteral("GraphicFile")), "");
    EXPECT_EQ(shownCentre(), noImagePicture().pixelColor(noImagePicture().rect().center()));
    EXPECT_FALSE(user.isEnabled(QStringLiteral("GraphicRemove"))) << "nothing is left to remove";
    EXPECT_TRUE(QFileInfo::exists(cover)) << "the picture file itself is the user's";

    user.click(QStringLiteral("Undo"));
    alpha = versions(QStringLiteral("Alpha"));
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_TRUE(alpha[0].live());
    EXPECT_EQ(alpha[0].value(QStringLiteral("GraphicFile")), cover);
    EXPECT_FALSE(alpha[1].live());
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Alpha");
    EXPECT_EQ(shownCentre(), QColor(Qt::darkGreen));
    EXPECT_TRUE(user.isEnabled(QStringLiteral("GraphicRemove")));
}

TEST_F(RemoveGraphic, IsOffForAComicWithoutAPictureAndChoosingItThenChangesNothing)
{
    user.clickRow(1); // Beta
    EXPECT_FALSE(user.isEnabled(QStringLiteral("GraphicRemove")));
    const size_t records = user.fileRecords().size();
    user.chooseMenu(QStringLiteral("GraphicRemove")); // a click on an item that is off
    // The menu stays open on such a click; the user closes it.
    if (QWidget* menu = QApplication::activePopupWidget())
        QTest::keyClick(menu, Qt::Key_Escape);
    UserDriver::settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(user.fileRecords().size(), records) << "no version was saved";
    EXPECT_EQ(user.desktop().messages.size(), 0u);

    user.clickRow(0); // back to Alpha, which has one
    EXPECT_TRUE(user.isEnabled(QStringLiteral("GraphicRemove")));
}

TEST_F(RemoveGraphic, WhatWasTypedIsSavedWithTheRemoval)
{
    user.clickRow(0);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Alpha Two"));
    user.chooseMenu(QStringLiteral("GraphicRemove"));
    EXPECT_EQ(liveGraphic(QStringLiteral("Alpha Two")), "");
    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha Two", "Beta" }));
    EXPECT_EQ(user.highlightedLine(), "Alpha Two (Pub)");
}

TEST_F(RemoveGraphic, ACopyNotYetSavedLosesItsPictureOnlyOnSaveAndTheOriginalKeepsIt)
{
    user.clickRow(0);
    user.click(QStringLiteral("Duplicate"));
    ASSERT_TRUE(user.isEnabled(QStringLiteral("GraphicRemove"))) << "the copy carries the picture";
    user.chooseMenu(QStringLiteral("GraphicRemove"));
    EXPECT_FALSE(user.isEnabled(QStringLiteral("GraphicRemove")));
    EXPECT_TRUE(user.isEnabled(QStringLiteral("Save"))) << "the copy is changed, not yet saved";
    EXPECT_EQ(user.liveRecords().size(), 2u) << "a new entry stays new until SAVE";

    user.click(QStringLiteral("Save"));
    std::vector<FileRecord> alpha;
    for (const FileRecord& r : user.liveRecords())
        if (r.value(QStringLiteral("Title")) == "Alpha")
            alpha.push_back(r);
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_EQ(alpha[0].value(QStringLiteral("GraphicFile")), cover) << "the original";
    EXPECT_EQ(alpha[1].value(QStringLiteral("GraphicFile")), "") << "the copy";
}
