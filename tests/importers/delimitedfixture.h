// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers of the delimited-import tests: the captions a fresh start has,
// and a file of given bytes in a folder of the test's own.
#pragma once

#include "catalog/app.h"
#include "catalog/captions.h"
#include "support/filebytes.h"
#include "user/userdriver.h" // failures print texts as texts

#include <QTemporaryDir>

namespace panelry::test {

inline Captions defaultCaptions()
{
    Captions captions;
    for (int slot = 1; slot <= CaptionSlots; ++slot) {
        captions.def[size_t(slot)] = defaultCaption(slot);
        captions.field[size_t(slot)] = defaultCaption(slot);
    }
    return captions;
}

class DelimitedFiles {
public:
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_folder.filePath(name);
        testfiles::writeBytes(path, bytes);
        return path;
    }
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

} // namespace panelry::test
