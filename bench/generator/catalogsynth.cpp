// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/generator/catalogsynth.h"

#include <QDir>
#include <QFileInfo>
#include <random>

namespace panelry::bench {

namespace {

// Makes repeatable catalogue entries from a seed and keeps finished catalogue files for reuse.
// Source turns one random sequence into numbers and list picks, fill spends them on a whole
// record, and RecordStream carries the sequence and entry number from call to call. Both the
// in-memory list and the file generator pull from such a stream, so equal seeds give equal
// entries. Every draw moves the shared sequence on: adding, dropping or reordering one in fill
// changes the values after it. standardCatalog knows a finished file by its record count, so files
// already on disk keep their old contents after such a change.
const char* const Words[] = {
    "Amazing", "Spider", "Tales", "Night", "Iron", "Star", "Dark", "Knight", "Shadow", "Legion", "Cosmic", "Quest",
    "Atomic", "Wonder", "Secret", "Wars", "Planet", "Doom", "Silver", "Hawk", "Raven", "Thunder", "Mystery", "Vault",
    "Crimson", "Tide", "Galaxy", "Rangers", "Phantom", "Zone", "Frontier", "Saga", "Eternal", "Flame", "Ghost", "Rider",
};
const char* const Syllables[] = {"Ac", "me", "Ze", "ni", "th", "Ko", "ra", "Vex", "lo", "Tor", "qua", "Bri",
                                 "ght", "Ma", "ple", "Os", "car", "Del", "ta", "Ru", "by", "Sol"};
const char* const Categories[] = {
    "Superhero", "Horror", "Science Fiction", "Western", "Romance", "Crime", "War", "Humor", "Fantasy", "Adventure",
    "Mystery", "Sports", "Teen", "Funny Animal", "Anthology", "Manga", "Graphic Novel", "Underground", "Jungle",
    "Pulp", "Spy", "Mecha", "Noir", "Historical", "Biography", "Educational", "Satire", "Kids", "Alternative", "Epic",
};
const char* const Conditions[] = {"Mint", "Near Mint", "Very Fine", "Fine", "Very Good", "Good", "Fair", "Poor"};
const char* const Lorem[] = {"the", "hero", "returns", "to", "a", "city", "under", "siege", "while", "old",
                             "friends", "turn", "against", "him", "and", "a", "new", "villain", "rises", "from",
                             "the", "ashes", "of", "the", "last", "war"};

class Source {
public:
    explicit Source(quint32 seed) : m_rng(seed) {}
    // n must be above zero. The remainder is taken unsigned, so the result lies in 0 to n - 1.
    int below(int n) { return int(m_rng() % quint32(n)); }
    // Both ends are included: between(1, 40) adds 1 to a draw of 0 to 39.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    template <size_t N> const char* pick(const char* const (&pool)[N]) { return pool[below(int(N))]; }

private:
    std::mt19937 m_rng;
};

// Joins words until the drawn length is reached, then cuts. The cut may leave a blank at the end;
// trimming it can make the text too short, hence the padding. With a target of 5, "Iron Star" is
// cut to "Iron ", trimmed to "Iron" and padded to "Ironx".
QString phrase(Source& src, int minChars, int maxChars)
{
    const int target = src.between(minChars, maxChars);
    QString s;
    while (s.size() < target)
        s += (s.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromLatin1(src.pick(Words));
    return s.left(target).trimmed().leftJustified(minChars, QLatin1Char('x'));
}

QString prose(Source& src, int maxChars)
{
    // Zero is a possible length, and then the text is empty and no word is drawn.
    const int target = src.between(0, maxChars);
    QString s;
    s.reserve(target + 16);
    while (s.size() < target)
        s += QString::fromLatin1(src.pick(Lorem)) + QLatin1Char(' ');
    return s.left(target);
}

QString publisher(int n)
{
    // 200 names from two syllables, fixed by the number alone.
    const int count = int(std::size(Syllables));
    // The number is read as two digits in base 22, the count of syllables, lowest first: 45 gives
    // 1 and 2, so "me" and "Ze", and as 45 divides by 3 the name is "meZe Comics".
    QString s = QString::fromLatin1(Syllables[n % count]) + QString::fromLatin1(Syllables[(n / count) % count]);
    return n % 3 == 0 ? s + QStringLiteral(" Comics") : s;
}

void fill(CatalogRecord& r, Source& src, int index)
{
    // The caller may pass the same record each time, so fields set only on some entries, such as
    // the picture path, must not survive from the one before.
    r.clear();
    r.setText(cf::Title, phrase(src, 5, 60));
    r.setText(cf::LendDate, QString::number(src.between(70000, 82000)));
    r.setNumber(cf::BuyPrice, src.between(0, 99999));
    r.setText(cf::Category, QString::fromLatin1(src.pick(Categories)));
    r.setText(cf::Artist, publisher(src.below(200)));
    r.setText(cf::LentTo, QStringLiteral("Box %1").arg(src.between(1, 40)));
    r.setText(cf::Location, phrase(src, 5, 30));
    r.setText(cf::Length, QString::number(src.between(1, 700)));
    r.setText(cf::Media, QStringLiteral("Group %1").arg(src.between(1, 25)));
    r.setNumber(cf::Value, src.between(0, 99999));
    r.setText(cf::Label, QStringLiteral("Artist %1").arg(src.between(1, 500)));
    r.setText(cf::CopyDate, QStringLiteral("%1/%2").arg(src.between(1, 12)).arg(src.between(1940, 2025)));
    r.setText(cf::Engineer, QStringLiteral("Writer %1").arg(src.between(1, 400)));
    r.setText(cf::Producer, QStringLiteral("Editor %1").arg(src.between(1, 100)));
    r.setText(cf::Condition, QString::fromLatin1(src.pick(Conditions)));
    // Depends on the entry number alone and draws nothing, so it leaves the random sequence where
    // it was.
    if (index % 10 == 0)
        r.setText(cf::GraphicFile, QStringLiteral("/home/collector/covers/cover%1.jpg").arg(index));
    const int day = src.between(80000, 82000), time = src.between(1, 8640000);
    r.setNumber(cf::CreatedDate, day);
    r.setNumber(cf::CreatedTime, time);
    r.setNumber(cf::ChangedDate, day);
    r.setNumber(cf::ChangedTime, time);
    r.setText(cf::Contents, prose(src, 3000));
    r.setText(cf::Rating, src.below(4) == 0 ? QStringLiteral("First Printing") : QString());
    r.setText(cf::Songs, prose(src, 3000));
    // Comes last, when the title and artist of this entry are in place.
    BuildKeys(r);
}

} // namespace

struct RecordStream::State {
    explicit State(quint32 seed) : src(seed) {}
    Source src;
    int index = 0;
};

RecordStream::RecordStream(quint32 seed) : m_state(std::make_unique<State>(seed)) {}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
RecordStream::~RecordStream() = default;

void RecordStream::next(CatalogRecord& r)
{
    fill(r, m_state->src, m_state->index++);
}

std::vector<CatalogRecord> generateRecords(int count, quint32 seed)
{
    RecordStream stream(seed);
    std::vector<CatalogRecord> out;
    // A negative count would turn into a huge size_t; clamped to 0, it reserves nothing and the
    // loop does not run.
    out.reserve(size_t(std::max(0, count)));
    CatalogRecord r(catalogSchema());
    for (int i = 0; i < count; ++i) {
        stream.next(r);
        out.push_back(r);
    }
    return out;
}

Status generateCatalog(CatalogFile& file, int count, quint32 seed)
{
    // Appended and keyed in bulk: the file is the same as one added to record by
    // record, made in a fraction of the time.
    RecordStream stream(seed);
    if (Status s = file.stream(); !s)
        return s;
    for (int i = 0; i < count; ++i) {
        // Fills the file's own record buffer, which append then takes without a copy in between.
        stream.next(file.buffer());
        if (Status s = file.append(); !s) {
            (void)file.rollback();
            return s;
        }
    }
    if (Status s = file.flush(); !s)
        return s;
    return file.buildKeys();
}

QString standardCatalog(int count)
{
    QString dir = qEnvironmentVariable("PANELRY_BENCH_DATA");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    const QString path = QDir(dir).absoluteFilePath(QStringLiteral("catalog-%1.pnl").arg(count));
    CatalogFile file;
    file.setName(path);
    if (file.open(Access::ReadOnly).ok() && file.records() == count) {
        if (file.hasListIndex(ListLinesIndex))
            return path;
        // Opened for writing once, as the program opens it: a file generated
        // before the list index existed gets it now.
        file.close();
        (void)file.open();
        // Returned whether or not that second open succeeded, since the entries were already found
        // readable and complete in number.
        return path;
    }
    // A file with the wrong number of records may still be open for reading here; it is closed
    // before being created anew.
    file.close();
    // Each step runs only if the one before it succeeded, and a failure in any of them gives the
    // empty path that callers test for.
    if (!file.create().ok() || !file.open().ok() || !generateCatalog(file, count, StandardSeed).ok())
        return QString();
    return path;
}

} // namespace panelry::bench
