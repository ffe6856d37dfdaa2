// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the comma-delimited reader. Beyond "no crash, no sanitizer
// report" it checks what the reader promises: every field fits its width, numbers
// stay in range, no more records than lines, and a record written out and read
// back is the same record.
#include "catalog/catalogrecord.h"
#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace panelry;

namespace {

// Hands the reader its input a few bytes at a time, so that every way a line can
// straddle two reads gets tried.
class Trickle : public QIODevice {
public:
    Trickle(QByteArray data, qint64 step)
        : m_data(std::move(data))
        , m_step(step)
    {
        open(ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* to, qint64 max) override
    {
        const qint64 n = std::min({ max, m_step, qint64(m_data.size()) - m_pos });
        if (n <= 0)
            return 0;
        std::memcpy(to, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_step;
    qint64 m_pos = 0;
};

void fail(const char* what)
{
    std::fprintf(stderr, "csvreader_fuzz: %s\n", what);
    std::abort();
}

void checkRecord(const Record& r)
{
    const Schema& schema = catalogSchema();
    for (int i = 0; i < r.fieldCount(); ++i) {
        const FieldDef& field = schema.fields[size_t(i)];
        switch (field.type) {
        case FieldType::Text:
            if (r.text(i).toUcs4().size() > field.width)
                fail("text longer than its field");
            if (r.text(i).endsWith(QLatin1Char(' ')))
                fail("trailing blank kept");
            if (r.text(i).contains(QChar(0)))
                fail("NUL in text");
            break;
        case FieldType::Decimal:
            if (r.number(i) < -9999999 || r.number(i) > 9999999)
                fail("amount out of range");
            break;
        case FieldType::Byte:
            if (r.number(i) < 0 || r.number(i) > 255)
                fail("byte out of range");
            break;
        case FieldType::Long:
            if (r.number(i) < std::numeric_limits<qint32>::min() || r.number(i) > std::numeric_limits<qint32>::max())
                fail("long out of range");
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qint64 step = data[0] % 4 == 0 ? 65536 : 1 + data[0] % 13;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    Trickle device(input, step);
    CsvReader reader(catalogSchema());
    reader.setDevice(&device);
    const CsvWriter writer(catalogSchema());

    Record r(catalogSchema()), again(catalogSchema());
    qsizetype rows = 0;
    for (;;) {
        const Status status = reader.read(r);
        if (!status) {
            if (status.code != err::RecordNotAvailable)
                fail("read failed with something other than the end");
            break;
        }
        if (++rows > input.count('\n') + 1)
            fail("more records than lines");
        checkRecord(r);

        QBuffer line;
        line.setData(writer.line(r));
        line.open(QIODevice::ReadOnly);
        CsvReader back(catalogSchema());
        back.setDevice(&line);
        if (!back.read(again) || again != r)
            fail("a written record reads back different");
        if (back.read(again).code != err::RecordNotAvailable)
            fail("a written record reads back as more than one");
    }
    return 0;
}
