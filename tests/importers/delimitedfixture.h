// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers of the delimited-import tests: a file of given bytes in a folder
// of the test's own.
#pragma once

#include "support/filebytes.h"
#include "tests/importers/importfixture.h" // defaultCaptions

#include <QTemporaryDir>

namespace panelry::test {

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
