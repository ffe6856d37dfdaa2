// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/coverfolder.h"

#include "files/outsidefile.h"
#include "files/outsidefilewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace panelry {

namespace {

// GraphicFile holds 120 characters: folder, slash and file name fit in it.
constexpr int FolderNameLength = 60;
// Together with the slash the two lengths come to 60 + 1 + 50 = 111, within the 120. Raising
// either one uses up that margin.
constexpr int FileNameLength = 50;

} // namespace

// When neither separator occurs both searches give -1, and mid(0) takes the whole name.
// "C:\pics\Bat man.jpg" becomes "Bat_man.jpg"; characters outside ASCII are dropped rather than
// replaced.
QString safeFileName(const QString& name, int maxLength)
{
    // Both separators: a name from a Windows program may use either.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString out;
    for (const QChar c : name.mid(slash + 1)) {
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' || c == u'.')
            out += c;
        else if (c.isSpace())
            out += u'_';
    }
    // Leading dots go before the cut to length, so names such as ".." end up empty. The result can
    // therefore be empty, and callers have to supply a name of their own.
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out.left(maxLength);
}

// Nothing is created on disk here; makeFolder() runs when the first picture has passed its checks.
CoverFolder::CoverFolder(const QString& catalogPath, const PictureLimits& limits)
    : m_catalogFolder(QFileInfo(catalogPath).absolutePath())
    , m_baseName(QFileInfo(catalogPath).completeBaseName())
    , m_limits(limits)
{
}

// Only the descriptor is released. Copies stay on disk in the temporary folder unless discard() or
// place() was called.
CoverFolder::~CoverFolder()
{
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

std::optional<QString> CoverFolder::addFile(const QString& path, QString& why)
{
    // The absolute path is the key, so a relative and an absolute spelling of one file share a
    // copy.
    const QString key = QFileInfo(path).absoluteFilePath();
    if (const auto known = m_bySource.constFind(key); known != m_bySource.constEnd())
        return *known;
    QByteArray bytes;
    if (Status read = readOutsideFile(path, m_limits.maxFileBytes, bytes); !read) {
        why = read.code == err::FileNotFound || read.code == err::PathNotFound ? QStringLiteral("it was not found")
            : !read.osText.isEmpty()                                           ? read.osText
                                                                               : read.describe();
        return std::nullopt;
    }
    return store(bytes, path, key, why);
}

std::optional<QString> CoverFolder::addData(const QByteArray& bytes, const QString& name, QString& why)
{
    // The control character in front keeps these keys apart from the absolute paths addFile()
    // uses. The bytes are not compared: a second picture under a known name gets the first one's
    // copy.
    const QString key = QStringLiteral("\x01") + name;
    if (const auto known = m_bySource.constFind(key); known != m_bySource.constEnd())
        return *known;
    return store(bytes, name, key, why);
}

std::optional<QString> CoverFolder::store(
    const QByteArray& bytes, const QString& name, const QString& sourceKey, QString& why)
{
    // addFile() already limits what it reads, but addData() gets its bytes from the caller, so the
    // cap is tested here for both. Shifting by 20 turns bytes into megabytes, rounded down:
    // 20971520 gives 20.
    if (bytes.size() > m_limits.maxFileBytes) {
        why = QStringLiteral("it is larger than %1 MB").arg(m_limits.maxFileBytes >> 20);
        return std::nullopt;
    }
    // The suffix comes from the content, not from the name, so a PNG named "a.jpg" is not stored
    // under the wrong ending.
    const QString suffix = pictureSuffix(bytes);
    if (suffix.isEmpty() || decodePicture(bytes, name, m_limits).isNull()) {
        why = QStringLiteral("it is not a picture Panelry can read, or it is too large");
        return std::nullopt;
    }
    // The folder is made only after the picture has decoded, so an import without usable covers
    // leaves no empty folder.
    if (m_folder.isEmpty() && !makeFolder(why))
        return std::nullopt;

    // Eight characters are held back for the number and suffix, for example "-12.jpeg"; the stem
    // has at most 42.
    QString stem = QFileInfo(safeFileName(name, FileNameLength - 8)).completeBaseName();
    if (stem.isEmpty())
        stem = QStringLiteral("cover");
    const QDir folder(m_folder);
    // Tries "batman.jpg", then "batman-2.jpg" and so on. Names are compared in lower case, so two
    // copies never differ by case alone, which would clash on a file system that ignores case.
    for (int n = 1;; ++n) {
        const QString fileName = (n == 1 ? stem : QStringLiteral("%1-%2").arg(stem).arg(n)) + QLatin1Char('.') + suffix;
        if (m_names.contains(fileName.toLower()))
            continue;
        QFile out(folder.filePath(fileName));
        // NewOnly: never over a file, nor through a link, that is already there.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing file only means the name is taken, so the next number is tried; any
            // other failure to open ends the attempt.
            if (out.exists())
                continue;
            why = QStringLiteral("it could not be written to %1: %2").arg(m_final, out.errorString());
            return std::nullopt;
        }
        m_names.insert(fileName.toLower());
        // A partly written copy is removed and does not reach m_made or m_bySource, so it is not
        // counted and the same source may be tried again.
        if (out.write(bytes) != bytes.size() || !out.flush()) {
            why = QStringLiteral("it could not be written to %1: %2").arg(m_final, out.errorString());
            out.remove();
            return std::nullopt;
        }
        m_made << out.fileName();
        // The stored value uses the folder's final name while the file still lies in the temporary
        // one, so it becomes a valid path only once place() has renamed the folder.
        const QString stored = m_folderName + QLatin1Char('/') + fileName;
        m_bySource.insert(sourceKey, stored);
        return stored;
    }
}

bool CoverFolder::makeFolder(QString& why)
{
    // The base name is cut to 50 characters, and " covers" brings it to 57 before any number.
    const QString base = (m_baseName.isEmpty() ? QStringLiteral("Catalogue") : m_baseName).left(FolderNameLength - 10)
        + QStringLiteral(" covers");
    QDir parent(m_catalogFolder);
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(n);
        const QString temporary = temporaryNameFor(parent.filePath(name));
        // exists() is false for a link whose target is missing, so links are tested separately;
        // otherwise such a name would look free.
        if (QFileInfo::exists(parent.filePath(name)) || QFileInfo(parent.filePath(name)).isSymLink()
            || QFileInfo::exists(temporary))
            continue;
        if (parent.mkdir(QFileInfo(temporary).fileName())) {
            m_folderName = name;
            m_folder = temporary;
            m_final = parent.filePath(name);
            // A failed open does not stop the import: the folder is then used without its mark,
            // and place() skips the sync.
            m_folderFd = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (m_folderFd >= 0)
                (void)markAsBuilding(m_folderFd);
            return true;
        }
    }
    why = QStringLiteral("no folder for the covers could be made in %1").arg(m_catalogFolder);
    return false;
}

void CoverFolder::discard()
{
    // The files go first because rmdir() removes only an empty folder; if anything else was put
    // there, the folder stays. This also works after place(), which updates the recorded paths.
    for (const QString& file : std::as_const(m_made))
        QFile::remove(file);
    m_made.clear();
    if (!m_folder.isEmpty())
        QDir(m_catalogFolder).rmdir(QFileInfo(m_folder).fileName());
    if (m_folderFd >= 0)
        ::close(m_folderFd);
    // Resetting to -1 keeps the destructor from closing the descriptor again, and the empty
    // m_folder makes a later picture start a new folder.
    m_folderFd = -1;
    m_folder.clear();
    m_final.clear();
    m_bySource.clear();
    m_names.clear();
}

Status CoverFolder::place()
{
    // The second test makes a repeated call do nothing.
    if (m_folder.isEmpty() || m_folder == m_final)
        return Status::success();
    // One sync of the disk for every copy at once, before the name makes them count.
    if (m_folderFd >= 0 && ::syncfs(m_folderFd) != 0)
        return Status::fromErrno(errno);
    // If the rename fails, m_folder and m_made still hold the temporary paths, so discard() can
    // remove the copies.
    if (::rename(QFile::encodeName(m_folder).constData(), QFile::encodeName(m_final).constData()) != 0)
        return Status::fromErrno(errno);
    // The old folder prefix is swapped for the new one, keeping the "/batman.jpg" part. It has to
    // happen before m_folder changes, since its old length marks where that part begins.
    for (QString& made : m_made)
        made = m_final + made.mid(m_folder.size());
    m_folder = m_final;
    // Syncing the parent folder makes the rename itself last through a crash. The result is
    // ignored because the folder already has its name.
    if (const int parent = ::open(QFile::encodeName(m_catalogFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        parent >= 0) {
        (void)::fsync(parent);
        ::close(parent);
    }
    if (m_folderFd >= 0)
        ::close(m_folderFd);
    m_folderFd = -1;
    return Status::success();
}

} // namespace panelry
