// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the reader of other programs' delimited text. Beyond "no
// crash, no sanitizer report" it checks what the reader promises: the rows are the
// same however the bytes arrive, a row keeps at most MaxRowValues values and a value
// at most MaxValueBytes bytes' worth, no NUL reaches a value, and finding the
// format of any input gives a format or a reason.
#include "importers/delimitedrows.h"
#include "tests/support/trickledevice.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace panelry;
using panelry::test::Trickle;

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "delimitedrows_fuzz: %s\n", what);
    std::abort();
}

std::vector<DelimitedRow> readAll(QIODevice& device, DelimitedFormat format)
{
    DelimitedRows rows(device, format);
    std::vector<DelimitedRow> out;
    DelimitedRow row;
    Status status;
    while ((status = rows.next(row)).ok()) {
        if (row.values.size() > MaxRowValues)
            fail("more values kept than a row holds");
        for (const QString& value : std::as_const(row.values)) {
            if (value.size() > MaxValueBytes)
                fail("a value longer than its bound");
            if (value.contains(QChar(0)))
                fail("NUL in a value");
        }
        out.push_back(row);
    }
    if (status.code != err::RecordNotAvailable)
        fail("read failed with something other than the end");
    return out;
}

bool same(const std::vector<DelimitedRow>& a, const std::vector<DelimitedRow>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].values != b[i].values || a[i].valuesBeyond != b[i].valuesBeyond)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const DelimitedFormat format { Separators[data[0] % 3],
        data[0] & 4 ? TextEncoding::Windows1252 : TextEncoding::Utf8, bool(data[0] & 8) };
    const qint64 step = 1 + data[1] % 13;
    QByteArray input(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));

    QBuffer whole(&input);
    whole.open(QIODevice::ReadOnly);
    const FormatGuess guess = detectFormat(whole);
    if (!guess.format && guess.problem.isEmpty())
        fail("no format and no reason");
    if (whole.pos() != 0)
        fail("finding the format moved the device");

    const std::vector<DelimitedRow> atOnce = readAll(whole, format);
    Trickle trickle(input, step);
    if (!same(readAll(trickle, format), atOnce))
        fail("rows differ with the reads' size");
    return 0;
}
