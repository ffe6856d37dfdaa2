// SPDX-License-Identifier: GPL-3.0-or-later
/*
 * Another program at a catalogue through the sqlite3 C API, as a test's second
 * process. No busy timeout: every attempt is answered at once.
 *
 *   outsidewriter FILE loop SQL    until standard input closes, writes SQL as fast
 *                                  as it can, by turns in a BEGIN IMMEDIATE
 *                                  transaction and on its own; prints "ready" after
 *                                  the first attempt, then at the end
 *                                  "attempts=N commits=N busy=N other=N"
 *   outsidewriter FILE begin       one BEGIN IMMEDIATE: "rc=N ms=N"
 *   outsidewriter FILE read SQL    the first column of the first row: "value=..."
 */
#include <poll.h>
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int inputClosed(void)
{
    struct pollfd p = { 0, POLLIN, 0 };
    if (poll(&p, 1, 0) <= 0)
        return 0;
    char buf[64];
    return read(0, buf, sizeof buf) <= 0;
}

static int writeLoop(sqlite3* db, const char* sql)
{
    long attempts = 0, commits = 0, busy = 0, other = 0;
    for (;;) {
        int rc;
        if (attempts % 2 == 0) {
            rc = sqlite3_exec(db, "BEGIN IMMEDIATE", NULL, NULL, NULL);
            if (rc == SQLITE_OK) {
                rc = sqlite3_exec(db, sql, NULL, NULL, NULL);
                if (rc == SQLITE_OK)
                    rc = sqlite3_exec(db, "COMMIT", NULL, NULL, NULL);
                if (rc != SQLITE_OK)
                    sqlite3_exec(db, "ROLLBACK", NULL, NULL, NULL);
            }
        } else {
            rc = sqlite3_exec(db, sql, NULL, NULL, NULL);
        }
        ++attempts;
        if (rc == SQLITE_OK)
            ++commits;
        else if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            ++busy;
        else
            ++other;
        if (attempts == 1) {
            printf("ready\n");
            fflush(stdout);
        }
        if (inputClosed())
            break;
    }
    printf("attempts=%ld commits=%ld busy=%ld other=%ld\n", attempts, commits, busy, other);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    sqlite3* db = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) {
        printf("open failed: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_extended_result_codes(db, 0);
    int result = 0;
    if (strcmp(argv[2], "loop") == 0 && argc > 3) {
        result = writeLoop(db, argv[3]);
    } else if (strcmp(argv[2], "begin") == 0) {
        const double start = nowMs();
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", NULL, NULL, NULL);
        printf("rc=%d ms=%.0f\n", rc, nowMs() - start);
        sqlite3_exec(db, "ROLLBACK", NULL, NULL, NULL);
    } else if (strcmp(argv[2], "read") == 0 && argc > 3) {
        sqlite3_stmt* st = NULL;
        int rc = sqlite3_prepare_v2(db, argv[3], -1, &st, NULL);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            printf("value=%s\n", (const char*)sqlite3_column_text(st, 0));
        else
            printf("rc=%d %s\n", rc, sqlite3_errmsg(db));
        sqlite3_finalize(st);
    } else {
        result = 2;
    }
    sqlite3_close(db);
    return result;
}
