// SPDX-License-Identifier: GPL-3.0-or-later
// Cover thumbnails in the desktop's shared thumbnail cache
// ($XDG_CACHE_HOME/thumbnails/normal and large): a PNG named by the MD5 of the
// picture's file URI, carrying Thumb::URI and Thumb::MTime, so thumbnails a file
// manager made serve the wall and ours serve the file manager. A thumbnail whose
// URI or modification time does not match its picture is made again; a picture
// that cannot be read leaves a failure mark under fail/, so it is not tried on
// every scroll.
#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <deque>

namespace panelry {

enum class ThumbnailSize { Normal = 128, Large = 256 };

// The cache's folder: $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails.
QString thumbnailRoot();
// "file:///..." of an absolute path, percent-encoded.
QString thumbnailUri(const QString& absolutePath);
// Where the thumbnail of `absolutePath` is kept.
QString thumbnailPath(const QString& absolutePath, ThumbnailSize size = ThumbnailSize::Normal);
QString thumbnailFailurePath(const QString& absolutePath);

// The cached thumbnail of the picture, or a null image when there is none that
// matches the picture as it is now.
QImage readThumbnail(const QString& absolutePath, ThumbnailSize size = ThumbnailSize::Normal);
// Whether a failure mark says the picture, as it is now, cannot be read.
bool thumbnailFailed(const QString& absolutePath);
// Reads the picture, scales it to fit the size (never up) and stores it in the
// cache; a null image, and a failure mark, when the picture cannot be read.
QImage makeThumbnail(const QString& absolutePath, ThumbnailSize size = ThumbnailSize::Normal);

// Thumbnails read or made on worker threads, newest request first, and kept in
// memory for the window's thread. `ready` tells the window's thread that one has come.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // The pictures the window wants now, in the order it wants them; requests
    // no longer wanted and not started are dropped.
    void want(const QStringList& absolutePaths);
    // The thumbnail when it has come; null before (or when the picture fails).
    QImage image(const QString& absolutePath) const;
    bool failed(const QString& absolutePath) const { return m_failed.contains(absolutePath); }
    bool isPending(const QString& absolutePath) const;
    // Waits until no worker is busy (tests, benchmarks, the end).
    void waitForIdle();
    // Lets go of the thumbnails held in memory (those on disk stay).
    void forget();

signals:
    void ready(const QString& absolutePath);

private:
    void startWorkers();
    void work();
    void arrived(const QString& path, const QImage& image);

    QThreadPool m_pool;
    mutable QMutex m_mutex; // guards m_queue and m_busy
    std::deque<QString> m_queue;
    QSet<QString> m_busy;
    int m_workers = 0;
    QCache<QString, QImage> m_images;
    QSet<QString> m_failed;
};

} // namespace panelry
