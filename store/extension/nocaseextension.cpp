// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's no-case collation for SQLite's own tools: loaded into the
// sqlite3 shell (".load panelry_nocase") or a browser, it lets them check a file's
// keys and write its keyed columns in the order the program keeps them.
#include "values/textorder.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {

int noCaseCollation(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    return panelry::compareNoCaseUtf8(static_cast<const char*>(a), aBytes, static_cast<const char*>(b), bBytes);
}

} // namespace

// The entry point SQLite derives from the file name panelry_nocase.so.
extern "C" __attribute__((visibility("default"))) int sqlite3_panelrynocase_init(
    sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation_v2(db, panelry::NoCaseCollation, SQLITE_UTF8, nullptr, noCaseCollation, nullptr);
}
