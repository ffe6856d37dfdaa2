// SPDX-License-Identifier: GPL-3.0-or-later
// The wall of covers as the user works it: View > Cover Wall (or Ctrl+T) shows
// the list's entries as covers in list order; clicking a cover or moving with
// the arrow keys shows that entry in the form, through the same selection as
// the list. The thumbnails are checked against the desktop's thumbnail
// convention: a PNG named by the MD5 of the picture's URI, with Thumb::URI and
// Thumb::MTime, in $XDG_CACHE_HOME/thumbnails/normal.
#include "userdriver.h"

#include "mainwin/coverwall.h"
#include "mainwin/filterbox.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QUrl>

using namespace panelry;
using namespace panelry::test;

namespace {

// The thumbnail convention, worked out here on its own: MD5 of the file URI.
QString conventionPath(const QString& cache, const QString& picture)
{
    const QByteArray uri = QUrl::fromLocalFile(picture).toEncoded();
    return cache + QStringLiteral("/thumbnails/normal/")
        + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
}

void writeColour(const QString& path, QSize size, QColor colour, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

// Covers stand on the bottom of their box: a wide one fills its lower part only.
QColor mid(const QImage& image, const QRect& rect)
{
    return image.pixelColor(rect.center().x(), rect.bottom() - 8);
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

class CoverWallTest : public UserTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        previousCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        QDir(user.path(QString())).mkpath(QStringLiteral("covers"));
        red = user.path(QStringLiteral("covers/red cover.png")); // a blank, encoded in the URI
        green = user.path(QStringLiteral("covers/green.jpg"));
        broken = user.path(QStringLiteral("covers/broken.jpg"));
        writeColour(red, { 300, 450 }, Qt::red, "png");
        writeColour(green, { 200, 100 }, Qt::green, "jpg");
        QFile bad(broken);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("\xff\xd8\xff this is no picture at all");
        bad.close();
        user.writeCatalog({ { "Alpha", "Pub", "Horror", 0, red }, { "Beta", "Pub", "", 0, QString() },
            { "Gamma", "Pub", "Horror", 0, broken }, { "Delta", "Pub", "", 0, QStringLiteral("covers/green.jpg") },
            { "Epsilon", "Pub", "", 0, user.path(QStringLiteral("covers/missing.png")) } });
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", previousCache); }

    CoverWallView* wall() { return user.window().coverWall().view(); }
    // Waits (the thumbnails come from other threads) until every cover in sight is drawn as it stays.
    void waitForCovers()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return wall()->settled(); }, 10000));
        UserDriver::settle();
    }
    QRect cellOf(int row) { return wall()->visualRect(wall()->model()->index(row, 0)); }
    QImage seen()
    {
        wall()->viewport()->repaint();
        return wall()->viewport()->grab().toImage();
    }
    QRect coverOf(int row) { return QRect(cellOf(row).topLeft() + QPoint(6, 6), QSize(96, 96)); }

    QTemporaryDir cache;
    QByteArray previousCache;
    QString red, green, broken;
};

} // namespace

TEST_F(CoverWallTest, MenuShowsCoversInListOrderAndCtrlTGoesBack)
{
    user.start();
    user.chooseMenu(QStringLiteral("ViewCovers"));
    ASSERT_TRUE(wall()->isVisible());
    EXPECT_FALSE(user.window().entryList()->isVisible());
    waitForCovers();
    // Alpha, Beta, Delta, Epsilon, Gamma: the list's order.
    const QImage image = seen();
    EXPECT_TRUE(near(mid(image, coverOf(0)), Qt::red)) << "Alpha's cover";
    EXPECT_TRUE(near(mid(image, coverOf(2)), Qt::green)) << "Delta's cover, by a path beside the catalogue";
    for (int row : { 1, 3, 4 }) // no picture, a missing one, a broken one: a card
        EXPECT_FALSE(near(mid(image, coverOf(row)), Qt::red) || near(mid(image, coverOf(row)), Qt::green)) << row;

    UserDriver::press(QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_FALSE(wall()->isVisible());
    EXPECT_TRUE(user.window().entryList()->isVisible());
}

TEST_F(CoverWallTest, ThumbnailsFollowTheDesktopConvention)
{
    user.start();
    user.chooseMenu(QStringLiteral("ViewCovers"));
    waitForCovers();
    for (const QString& picture : { red, green }) {
        const QString thumb = conventionPath(cache.path(), QFileInfo(picture).absoluteFilePath());
        EXPECT_EQ(QImageReader(thumb).format(), "png") << thumb.toStdString();
        const QImage image(thumb);
        ASSERT_FALSE(image.isNull()) << thumb.toStdString();
        EXPECT_EQ(image.text(QStringLiteral("Thumb::URI")), QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded));
        EXPECT_EQ(image.text(QStringLiteral("Thumb::MTime")),
            QString::number(QFileInfo(picture).lastModified().toSecsSinceEpoch()));
        EXPECT_LE(std::max(image.width(), image.height()), 128);
        EXPECT_EQ(QFileInfo(thumb).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions {})
            << "the cache is the user's own";
    }
    EXPECT_EQ(QImage(conventionPath(cache.path(), red)).size(), QSize(85, 128)); // 300 x 450 scaled, never stretched
    EXPECT_EQ(QImage(conventionPath(cache.path(), green)).size(), QSize(128, 64));
    EXPECT_FALSE(QFileInfo::exists(conventionPath(cache.path(), broken)));
    EXPECT_TRUE(QFileInfo::exists(
        cache.path() + QStringLiteral("/thumbnails/fail/panelry-1/") + QFileInfo(conventionPath(cache.path(), broken)).fileName()))
        << "a picture that cannot be read is marked, not tried again";
}

TEST_F(CoverWallTest, AThumbnailOfAnotherProgramServesAndAStaleOneIsMadeAgain)
{
    // A file manager's thumbnail of Alpha's picture (blue, to tell it apart), and
    // a stale one of Delta's (made before the picture last changed).
    QDir().mkpath(cache.path() + QStringLiteral("/thumbnails/normal"));
    const auto store = [](const QString& path, const QString& picture, qint64 mtime) {
        QImage thumb(64, 96, QImage::Format_RGB32);
        thumb.fill(Qt::blue);
        thumb.setText(QStringLiteral("Thumb::URI"), QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded));
        thumb.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
        QImageWriter writer(path, "png");
        ASSERT_TRUE(writer.write(thumb));
    };
    store(conventionPath(cache.path(), red), red, QFileInfo(red).lastModified().toSecsSinceEpoch());
    store(conventionPath(cache.path(), green), green, QFileInfo(green).lastModified().toSecsSinceEpoch() - 100);
    user.start();
    UserDriver::press(QKeySequence(QStringLiteral("Ctrl+T")));
    waitForCovers();
    const QImage image = seen();
    EXPECT_TRUE(near(mid(image, coverOf(0)), Qt::blue)) << "the other program's thumbnail is used";
    EXPECT_TRUE(near(mid(image, coverOf(2)), Qt::green)) << "the stale one was made again";
    EXPECT_EQ(QImage(conventionPath(cache.path(), green)).text(QStringLiteral("Thumb::MTime")),
        QString::number(QFileInfo(green).lastModified().toSecsSinceEpoch()));
}

TEST_F(CoverWallTest, ClicksAndArrowKeysShowTheEntryAsTheListDoes)
{
    user.start();
    user.chooseMenu(QStringLiteral("ViewCovers"));
    waitForCovers();
    const int columns = wall()->columns();
    ASSERT_GE(columns, 2);
    UserDriver::clickWidget(wall()->viewport(), cellOf(1).center());
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Beta");
    EXPECT_EQ(user.highlightedLine(), "Beta (Pub)") << "one selection for list and wall";
    EXPECT_EQ(QApplication::focusWidget(), wall());
    UserDriver::press(Qt::Key_Right);
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Delta");
    UserDriver::press(Qt::Key_Left);
    UserDriver::press(Qt::Key_Left);
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Alpha");
    UserDriver::press(Qt::Key_Down);
    EXPECT_EQ(user.highlightedRow(), columns);
    UserDriver::press(Qt::Key_End);
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Gamma");

    // A changed entry is kept when another cover is chosen, as with a row.
    user.typeInto(QStringLiteral("Condition"), QStringLiteral("Fine"));
    UserDriver::clickWidget(wall()->viewport(), cellOf(0).center());
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Alpha");
    QString kept;
    for (const FileRecord& r : user.liveRecords())
        if (r.value(QStringLiteral("Title")) == "Gamma")
            kept = r.value(QStringLiteral("Condition"));
    EXPECT_EQ(kept, "Fine");
}

TEST_F(CoverWallTest, TabsAndFilterNarrowTheWallToo)
{
    user.start();
    user.chooseMenu(QStringLiteral("ViewCovers"));
    user.clickTab(QStringLiteral("Horror"));
    EXPECT_EQ(wall()->model()->rowCount(), 2);
    UserDriver::press(QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    UserDriver::type(QStringLiteral("gam"));
    ASSERT_EQ(wall()->model()->rowCount(), 1);
    waitForCovers();
    UserDriver::clickWidget(wall()->viewport(), cellOf(0).center());
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Gamma");
}
