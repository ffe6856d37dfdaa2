// SPDX-License-Identifier: GPL-3.0-or-later
// File dialogs open where the user's files are: the conversions and Save As in
// the open catalogue's folder, Add Graphic there too when it holds pictures (or
// at the entry's picture), otherwise in the desktop's Pictures folder, never in a
// hidden one, and on a filter of every kind of picture the program shows.
#include "userdriver.h"

#include "mainwin/entryediting.h"
#include "qtdesktop/qtdesktop.h"
#include "support/filedialogprobe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSignalSpy>

using namespace panelry;
using namespace panelry::test;

namespace {

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The desktop's own Pictures folder, as its user-dirs file names it.
class DesktopPictures {
public:
    DesktopPictures()
    {
        QDir(m_config.path()).mkpath(QStringLiteral("MyPictures"));
        QFile dirs(m_config.filePath(QStringLiteral("user-dirs.dirs")));
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"" + folder().toUtf8() + "\"\n");
        dirs.close();
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    ~DesktopPictures() { qputenv("XDG_CONFIG_HOME", m_previous); }
    QString folder() const { return m_config.filePath(QStringLiteral("MyPictures")); }

private:
    QTemporaryDir m_config;
    QByteArray m_previous;
};

} // namespace

TEST_F(UserTest, ConversionsAndSaveAsStartInTheCataloguesFolder)
{
    user.writeCatalog({ { "Alpha", "P", "" } });
    user.start();
    const QString home = folderOf(user.catalogPath());
    for (const char* command : { "ConvertToCSV", "ConvertFromCSV", "FileSaveAs" }) {
        const size_t asked = user.desktop().fileDialogs.size();
        user.chooseMenu(QString::fromLatin1(command)); // no answer queued: the user cancels
        ASSERT_EQ(user.desktop().fileDialogs.size(), asked + 1) << command;
        EXPECT_EQ(user.desktop().fileDialogs.back().startPath, home) << command;
    }

    // Saved as a copy elsewhere, then the first catalogue opened again: Save As
    // starts beside the catalogue that is open, not where the copy went.
    QDir(home).mkpath(QStringLiteral("elsewhere"));
    const QString copy = user.path(QStringLiteral("elsewhere/Copy.pnl"));
    user.desktop().fileAnswers.push_back(copy);
    user.chooseMenu(QStringLiteral("FileSaveAs"));
    ASSERT_TRUE(QFileInfo::exists(copy));
    user.desktop().fileAnswers.push_back(user.catalogPath());
    user.chooseMenu(QStringLiteral("FileOpen"));
    user.chooseMenu(QStringLiteral("FileSaveAs"));
    EXPECT_EQ(user.desktop().fileDialogs.back().startPath, home);
}

TEST_F(UserTest, AddGraphicOpensOnEveryPictureKindWhereTheCataloguesFilesAre)
{
    DesktopPictures pictures;
    user.writeCatalog({ { "Alpha", "P", "" }, { "Beta", "P", "", 0, "covers/beta.png" } });
    touch(user.path(QStringLiteral("Cover.JPG")));
    user.start();
    user.clickRow(0);
    user.click(QStringLiteral("AddButton"));
    ASSERT_FALSE(user.desktop().fileDialogs.empty());
    const FileDialogRequest asked = user.desktop().fileDialogs.back();
    EXPECT_EQ(asked.startPath, folderOf(user.catalogPath()));
    const QStringList filters = nameFiltersFromPairs(asked.filter);
    ASSERT_FALSE(filters.isEmpty());
    for (const char* kind : { "*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.pcx", "*.wmf" })
        EXPECT_TRUE(filters.front().contains(QString::fromLatin1(kind))) << filters.front().toStdString();
    for (const char* specified :
        { "Gif (*.GIF)", "JPEG (*.jpg)", "Bitmap (*.BMP)", "Paintbrush (*.PCX)", "Windows Metafile (*.WMF)",
            "Icon (*.ICO)", "ALL (*)" }) // "*.*" is shown as "*": every file, dotted or not
        EXPECT_TRUE(filters.contains(QString::fromLatin1(specified))) << specified;

    // An entry's picture kept relative to the catalogue: the dialog opens on it.
    user.clickRow(1);
    user.click(QStringLiteral("AddButton"));
    EXPECT_EQ(user.desktop().fileDialogs.back().startPath, user.path(QStringLiteral("covers/beta.png")));
}

TEST(AddGraphicStart, WithoutPicturesBesideTheCatalogueOrInAHiddenFolderItIsTheDesktopsPictures)
{
    const struct {
        const char* catalog; // inside the test's folder
        const char* besides; // a file next to it, or nothing
        bool inCatalogFolder;
    } cases[] = {
        { "shelf/comics.pnl", "shelf/notes.txt", false },
        { "shelf/comics.pnl", "shelf/sub/cover.png", false },
        { ".hidden/comics.pnl", ".hidden/cover.png", false },
        { "shelf/.kept/comics.pnl", "shelf/.kept/cover.gif", false },
        { "shelf/comics.pnl", "shelf/back.Gif", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalog);
        DesktopPictures pictures;
        UserDriver user;
        user.setCatalogPath(user.path(QString::fromLatin1(c.catalog)));
        QDir().mkpath(folderOf(user.catalogPath()));
        user.writeCatalog({ { "Alpha", "P", "" } });
        touch(user.path(QString::fromLatin1(c.besides)));
        user.start();
        user.clickRow(0);
        user.click(QStringLiteral("AddButton"));
        ASSERT_FALSE(user.desktop().fileDialogs.empty());
        EXPECT_EQ(user.desktop().fileDialogs.back().startPath,
            c.inCatalogFolder ? folderOf(user.catalogPath()) : pictures.folder());
    }
}

// The dialog itself opens on the first filter and lists every picture kind in
// either letter case, and nothing else.
TEST(GraphicDialog, OpensOnAllPictures)
{
    QTemporaryDir dir;
    for (const char* name : { "cover.png", "Back.JPG", "inside.jpeg", "old.PCX", "clip.wmf", "logo.Gif",
             "scan.bmp", "notes.txt", "catalogue.pnl" }) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto dialog = makeFileDialog({ PickGraphicTitle, GraphicFilter, dir.path() }, FileDialogMode::Open, nullptr);
    EXPECT_EQ(dialog->selectedNameFilter(), nameFiltersFromPairs(GraphicFilter).front());
    const QString expected = QStringLiteral("Back.JPG,clip.wmf,cover.png,inside.jpeg,logo.Gif,old.PCX,scan.bmp");
    EXPECT_EQ(offeredFileNames(*dialog, dir.path(), expected), expected);
}
