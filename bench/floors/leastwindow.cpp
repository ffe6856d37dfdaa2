// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a start from process start: the least Qt Widgets program that
// shows a window as the program's (maximised, with a list in it), and, given a
// catalogue, reads what the first window shows of it: in one read transaction on
// a fresh memory-mapped connection, the list's columns of every record from the
// covering list index in its order, and the entry shown. Says "shown" on
// standard output once the window is painted, then ends at once, as the program
// does when timed (PANELRY_QUIT_WHEN_SHOWN).
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// Touches every column of every row, as any caller of the bare API must to use them.
long long drain(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    long long sum = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int64(st, 0);
        for (int c = 1; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            const int bytes = sqlite3_column_bytes(st, c);
            sum += bytes ? text[0] + bytes : 0;
        }
    }
    sqlite3_finalize(st);
    return sum;
}

// The collation the list index is ordered by must exist for SQLite to read it in
// its order; the order is the index's, so no comparison is ever made.
int sameOrder(void*, int an, const void* a, int bn, const void* b)
{
    return QString::compare(QString::fromUtf8(static_cast<const char*>(a), an),
        QString::fromUtf8(static_cast<const char*>(b), bn), Qt::CaseInsensitive);
}

long long readList(const char* path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_create_collation(db, "panelry_nocase", SQLITE_UTF8, nullptr, sameOrder);
    sqlite3_exec(db, "PRAGMA mmap_size=1099511627776", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const long long sum = drain(db,
                              "SELECT position, \"TitleKey\", \"ArtistKey\", \"Category\", \"Artist\", \"Title\" "
                              "FROM \"Catalog\" INDEXED BY \"ListLines\" "
                              "ORDER BY \"TitleKey\" COLLATE panelry_nocase, position")
        + drain(db, "SELECT * FROM \"Catalog\" WHERE position = 2");
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto* list = new QListWidget(&window);
    window.setCentralWidget(list);
    window.showMaximized();
    QApplication::processEvents();
    if (argc > 1) {
        const long long sum = readList(argv[1]);
        list->addItem(QString::number(sum));
    }
    // The list's paint is posted: it is done before the window counts as shown.
    QCoreApplication::sendPostedEvents();
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}
