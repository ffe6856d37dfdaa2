// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/thumbnails.h"

#include "files/imageload.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace panelry {

namespace {

// Finds, checks, makes and stores picture thumbnails on disk, and serves them to one thread
// through a small pool of workers. The free functions hold no state: a path becomes a URI, the
// URI's hash becomes the file name, and the text stored in the PNG is compared with the picture
// before it is used. ThumbnailLoader runs them off its own thread: want() fills the queue, work()
// empties it, and arrived() stores each result back on the loader's thread. The queue, busy set
// and worker count are shared under the mutex; images and failures are meant for the loader's
// thread.
constexpr int Workers = 2;
constexpr int ImagesKept = 600; // thumbnails held in memory: a few screens of covers
const QString FailureFolder = QStringLiteral("fail/panelry-1");

QString md5Name(const QString& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex())
        + QStringLiteral(".png");
}

QString folderOf(ThumbnailSize size)
{
    return size == ThumbnailSize::Large ? QStringLiteral("large") : QStringLiteral("normal");
}

// The modification time the cache records: whole seconds since the epoch.
QString mtimeOf(const QFileInfo& info)
{
    return QString::number(info.lastModified().toSecsSinceEpoch());
}

// Whether a thumbnail read from the cache stands for the picture as it is now.
bool describes(const QImage& thumb, const QString& uri, const QFileInfo& picture)
{
    return !thumb.isNull() && thumb.text(QStringLiteral("Thumb::URI")) == uri
        && thumb.text(QStringLiteral("Thumb::MTime")) == mtimeOf(picture);
}

// The cache's PNG at `path`; a null image when there is none or it is not one.
QImage readCachePng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setDecideFormatFromContent(false);
    // A thumbnail is small; anything far larger is not one of the cache's
    // (nor a file another program may have put there to make us decode it).
    if (QFileInfo(path).size() > qint64(4) * 1024 * 1024)
        return {};
    // The size comes from the header, so an oversized image is turned away before its pixels are
    // decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 1024 || size.height() > 1024)
        return {};
    return reader.read();
}

// Writes beside the target and renames, so a reader never meets half a file;
// the cache is private to the user.
bool storePng(const QString& target, const QImage& image)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Walks up from the file's folder and stops below the root, whose permissions stay as they
    // are: for a failure mark that is fail/panelry-1, then fail.
    for (QString dir = QFileInfo(target).absolutePath(); dir.startsWith(thumbnailRoot()) && dir != thumbnailRoot();
         dir = QFileInfo(dir).absolutePath())
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QImageWriter writer(&file, "png");
    if (!writer.write(image))
        return false;
    return file.commit();
}

bool isRegularFile(const QFileInfo& info)
{
    return info.exists() && info.isFile();
}

} // namespace

QString thumbnailRoot()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(cache + QStringLiteral("/thumbnails"));
}

QString thumbnailUri(const QString& absolutePath)
{
    // Cleaned first, so that /a/../b/c.png and /b/c.png share one URI and so one cache file.
    return QString::fromLatin1(QUrl::fromLocalFile(QDir::cleanPath(absolutePath)).toEncoded());
}

QString thumbnailPath(const QString& absolutePath, ThumbnailSize size)
{
    return thumbnailRoot() + u'/' + folderOf(size) + u'/' + md5Name(thumbnailUri(absolutePath));
}

QString thumbnailFailurePath(const QString& absolutePath)
{
    return thumbnailRoot() + u'/' + FailureFolder + u'/' + md5Name(thumbnailUri(absolutePath));
}

QImage readThumbnail(const QString& absolutePath, ThumbnailSize size)
{
    const QFileInfo picture(absolutePath);
    if (!isRegularFile(picture))
        return {};
    const QImage thumb = readCachePng(thumbnailPath(absolutePath, size));
    return describes(thumb, thumbnailUri(absolutePath), picture) ? thumb : QImage();
}

bool thumbnailFailed(const QString& absolutePath)
{
    const QFileInfo picture(absolutePath);
    return isRegularFile(picture)
        && describes(readCachePng(thumbnailFailurePath(absolutePath)), thumbnailUri(absolutePath), picture);
}

QImage makeThumbnail(const QString& absolutePath, ThumbnailSize size)
{
    const QFileInfo picture(absolutePath);
    const QString uri = thumbnailUri(absolutePath);
    // The cache's own files are never thumbnailed.
    if (!isRegularFile(picture) || absolutePath.startsWith(thumbnailRoot() + u'/'))
        return {};
    const QImage full = loadPicture(absolutePath);
    // The mark is a transparent pixel with the same URI and time texts as a thumbnail, so
    // describes() lets it lapse once the picture's modification time changes.
    if (full.isNull()) {
        QImage mark(1, 1, QImage::Format_ARGB32);
        mark.fill(Qt::transparent);
        mark.setText(QStringLiteral("Thumb::URI"), uri);
        mark.setText(QStringLiteral("Thumb::MTime"), mtimeOf(picture));
        mark.setText(QStringLiteral("Software"), QStringLiteral("Panelry"));
        (void)storePng(thumbnailFailurePath(absolutePath), mark);
        return {};
    }
    // The enum's value is the longest side: at Normal a 1000 x 500 picture becomes 128 x 64, while
    // one of 100 x 80 keeps its size.
    const int side = int(size);
    QImage thumb = full.width() > side || full.height() > side
        ? full.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : full;
    thumb = thumb.convertToFormat(thumb.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    thumb.setText(QStringLiteral("Thumb::URI"), uri);
    thumb.setText(QStringLiteral("Thumb::MTime"), mtimeOf(picture));
    thumb.setText(QStringLiteral("Thumb::Size"), QString::number(picture.size()));
    thumb.setText(QStringLiteral("Thumb::Image::Width"), QString::number(full.width()));
    thumb.setText(QStringLiteral("Thumb::Image::Height"), QString::number(full.height()));
    thumb.setText(QStringLiteral("Software"), QStringLiteral("Panelry"));
    (void)storePng(thumbnailPath(absolutePath, size), thumb); // a cache that cannot be written still shows
    return thumb;
}

// Each image is inserted at the default cost of 1, so the limit counts images; beyond 600 the
// cache deletes the least recently used, and want() may queue that path again.
ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent)
    , m_images(ImagesKept)
{
    m_pool.setMaxThreadCount(Workers);
}

// Emptying the queue first leaves each worker only the picture in hand, so the wait does not cover
// the whole list.
ThumbnailLoader::~ThumbnailLoader()
{
    {
        QMutexLocker lock(&m_mutex);
        m_queue.clear();
    }
    m_pool.waitForDone();
}

// Replaces the waiting list instead of adding to it. Paths in memory, failed, in a worker's hands
// or already listed are skipped, and the front is taken first.
void ThumbnailLoader::want(const QStringList& absolutePaths)
{
    {
        QMutexLocker lock(&m_mutex);
        m_queue.clear();
        for (const QString& path : absolutePaths)
            if (!path.isEmpty() && !m_images.contains(path) && !m_failed.contains(path) && !m_busy.contains(path)
                && std::find(m_queue.begin(), m_queue.end(), path) == m_queue.end())
                m_queue.push_back(path);
    }
    startWorkers();
}

bool ThumbnailLoader::isPending(const QString& absolutePath) const
{
    QMutexLocker lock(&m_mutex);
    return m_busy.contains(absolutePath) || std::find(m_queue.begin(), m_queue.end(), absolutePath) != m_queue.end();
}

QImage ThumbnailLoader::image(const QString& absolutePath) const
{
    const QImage* image = m_images.object(absolutePath);
    return image ? *image : QImage();
}

void ThumbnailLoader::startWorkers()
{
    // Workers are counted here, before they run, and each counts itself out under the same lock
    // that showed it an empty queue, so a path queued later is not left without a worker. From
    // idle, three waiting paths start two workers and one path starts one.
    QMutexLocker lock(&m_mutex);
    while (m_workers < Workers && m_workers < int(m_queue.size())) {
        ++m_workers;
        m_pool.start([this] { work(); });
    }
}

void ThumbnailLoader::work()
{
    // Runs on a worker: takes requests until none is left. The loader outlives
    // its workers (its destructor waits for them).
    for (;;) {
        QString path;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.empty()) {
                --m_workers;
                return;
            }
            path = m_queue.front();
            m_queue.pop_front();
            // Moved from queue to busy under one lock, so isPending() sees no gap between them.
            m_busy.insert(path);
        }
        // A cached file is tried first, then the failure mark, and only then is the picture itself
        // decoded.
        QImage image = readThumbnail(path);
        if (image.isNull() && !thumbnailFailed(path))
            image = makeThumbnail(path);
        QMetaObject::invokeMethod(
            this, [this, path, image] { arrived(path, image); }, Qt::QueuedConnection);
    }
}

void ThumbnailLoader::arrived(const QString& path, const QImage& image)
{
    {
        QMutexLocker lock(&m_mutex);
        m_busy.remove(path);
    }
    if (image.isNull())
        m_failed.insert(path);
    else
        m_images.insert(path, new QImage(image));
    // Sent last, so a slot can already call image() or failed().
    emit ready(path);
}

// Failures go too, so want() can queue those paths again; a mark on disk that still matches makes
// them fail without a decode.
void ThumbnailLoader::forget()
{
    m_images.clear();
    m_failed.clear();
}

// The workers drain the queue before this returns, but their results are queued calls: image() has
// them only after the event loop has run.
void ThumbnailLoader::waitForIdle()
{
    m_pool.waitForDone();
}

} // namespace panelry
