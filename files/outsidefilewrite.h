// SPDX-License-Identifier: GPL-3.0-or-later
// Files the program writes for the user: exports, PDFs, pictures, new catalogues.
// Each is built beside its final name under a temporary name of ours, locked
// while it is built, synced, checked and renamed into place, and the folder is
// synced after. A failure leaves whatever stood under the final name.
#pragma once

#include "values/status.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace panelry {

// Whether `target` may be written over: a missing name, a regular file, or a
// symbolic link to one or to nothing (the rename replaces the link, never what
// it points to). A FIFO, device, socket or folder, or a link to one, gives 47
// with its kind in `osText`. Never opens it.
Status checkWritableTarget(const QString& target);

// For a target that is a symbolic link, dangling or not: "link.png is a link to
// victim.txt" (with ", which does not exist" for a dangling one); empty otherwise.
QString linkDescription(const QString& target);

// The question to ask before writing over a link: "link.png is a link to
// victim.txt. Replace the link with the new file? victim.txt is left as it is."
// Empty when `target` is no link, or one that checkWritableTarget() refuses.
QString replaceLinkQuestion(const QString& target);

// The temporary name this process builds `target` under: "<name>.panelry-tmp-<pid>".
QString temporaryNameFor(const QString& target);

// Marks the file or folder open as `fd` as one this process is building, for as
// long as the descriptor stays open.
bool markAsBuilding(int fd);

// Removes from `folder` the temporary files (and their journals and folders)
// that a Panelry made and that no running Panelry holds; nothing else. Names of
// this process are left alone: its own builds are never probed.
void removeStaleTemporaries(const QString& folder);

// One file being built for `target`.
class FileReplacement {
public:
    explicit FileReplacement(QString target);
    ~FileReplacement(); // discards the temporary file unless committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Checks the target, clears the folder's stale temporaries, and creates the
    // temporary file and marks it as ours in use. The system's reason on failure.
    Status begin();
    // The same for a file that another layer (SQLite) makes by name: the name is
    // cleared but nothing is created; adopt() opens and marks what was made.
    Status beginNamed();
    Status adopt();
    QString temporaryPath() const { return m_temp; }
    QString target() const { return m_target; }
    int fd() const { return m_fd; }

    // Appends to the temporary file; the system's reason on a short write.
    Status write(QByteArrayView bytes);

    // Syncs the temporary file, runs `check` on it (a file that is not what was
    // meant is never put in place), renames it over the target and syncs the folder.
    Status commit(const std::function<Status(const QString& built)>& check = {});
    // Removes the temporary file (and an SQLite journal beside it).
    void discard();

private:
    QString m_target;
    QString m_temp;
    int m_fd = -1;
    bool m_committed = false;
};

// Writes `bytes` as `target`, whole or not at all; an empty file is refused.
Status replaceFileWith(const QString& target, QByteArrayView bytes);

// What a failed write means for the user: the system's reason and what to do,
// e.g. "No space left on device. The disk is full: free some space on it, then
// try again."
QString writeFailureText(const Status& status);

} // namespace panelry
