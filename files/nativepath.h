// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the system gives them, whatever their bytes. Qt decodes a name
// that is not UTF-8 lossily (each stray byte becomes U+FFFD), so such a name
// could never be opened again. Here a byte that is not part of valid UTF-8 is
// kept as the lone surrogate U+DC80 + (byte - 0x80) (no valid text holds one)
// and given back as that byte; valid names come and go exactly as Qt's do.
// Qt's own file classes cannot open an escaped name: code that touches such a
// file goes through nativePath().
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace panelry {

QString pathFromNative(QByteArrayView bytes);
QByteArray nativePath(const QString& path);

// `path` made absolute against the working folder, by text alone: QFileInfo
// would pass an escaped name through the system's encoding.
QString absoluteName(const QString& path);

// A name a file dialog gave back after Qt's lossy decoding: each component
// holding U+FFFD that names nothing is matched against its folder's entries, and
// the one entry that decodes to it is taken with its own bytes. Unchanged when
// nothing needs or allows recovering.
QString recoveredPath(const QString& path);

} // namespace panelry
