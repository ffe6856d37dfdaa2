// SPDX-License-Identifier: GPL-3.0-or-later
#include "walkmodel.h"

#include <algorithm>
#include <array>

namespace panelry::test::walk {

// Predicts what the list, the fields and the file should hold after each user action. leave()
// settles the shown entry through discardPending() or saveShown(), so a caller runs it before
// moving on, then showAfterDisplay() to load the next entry into onScreen. Saving, adding and
// deleting push steps that undoLast() takes back in reverse order. Pending and live entries draw
// uids from one counter, so shown, kept, findResults and the undo steps can name an entry across
// changes to the live vector.
bool lineLess(const QString& a, const QString& b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Padding makes "Ab" and "Ab " equal, with neither less than the other, while "Ab" comes
        // before "Abc".
        const QChar ca = i < a.size() ? a[i] : QLatin1Char(' ');
        const QChar cb = i < b.size() ? b[i] : QLatin1Char(' ');
        if (ca != cb)
            return ca < cb;
    }
    return false;
}

QString titleLine(const Values& v)
{
    return v.title + QStringLiteral(" (") + v.publisher + QLatin1Char(')');
}

// Without a publisher the whole line is empty, title included, and lineLess() then sorts it as
// blanks, ahead of the lettered lines.
QString publisherLine(const Values& v)
{
    return v.publisher.isEmpty() ? QString() : v.publisher + QStringLiteral(" (") + v.title + QLatin1Char(')');
}

// 'b' is raised to 'B', code 66, and gives 2. An empty line counts as a blank, 32 - 64 = -32,
// outside the letter range.
int letterOf(const QString& line)
{
    return (line.isEmpty() ? QLatin1Char(' ') : line[0].toUpper()).unicode() - 64;
}

// Looks among live entries only, so a pending uid gives null. The pointer goes stale once live
// grows or shrinks.
Entry* Model::find(int uid)
{
    for (Entry& e : live)
        if (e.uid == uid)
            return &e;
    return nullptr;
}

const Entry* Model::find(int uid) const
{
    return const_cast<Model*>(this)->find(uid);
}

Values Model::savedValuesOfShown() const
{
    if (!shown)
        return {};
    // A pending entry is not in live, so it has to be tried before find().
    if (isPending(*shown))
        return pending->values;
    const Entry* e = find(*shown);
    return e ? e->values : Values {};
}

QString Model::lineOf(const Values& v) const
{
    if (findShown())
        return titleLine(v);
    return byPublisher ? publisherLine(v) : titleLine(v);
}

// Words may match in different fields: "du crime" passes title "Dune" with category "Crime". An
// empty filter has no words and passes everything.
bool Model::passesFilter(const Values& v) const
{
    const QStringList words = filter.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::array<const QString*, 4> fields { &v.title, &v.publisher, &v.category, &v.condition };
    return std::all_of(words.begin(), words.end(), [&fields](const QString& word) {
        return std::any_of(fields.begin(), fields.end(),
            [&word](const QString* field) { return field->toLower().contains(word); });
    });
}

QStringList Model::expectedRows(bool filtered) const
{
    const auto through = [this, filtered](const Entry& e) {
        return !filtered || !filterTyped() || kept == e.uid || passesFilter(e.values);
    };
    QStringList lines;
    if (findShown()) {
        // A uid found earlier may have been deleted since; find() then gives null and the row is
        // skipped.
        for (int uid : findResults)
            if (const Entry* e = find(uid); e && through(*e))
                lines << titleLine(e->values);
    } else {
        for (const Entry& e : live)
            if ((tab == AllTab || e.values.category == tab) && through(e))
                lines << lineOf(e.values);
    }
    // Sorting has to come before the pending row is added, since a blank line would sort to the
    // front.
    std::stable_sort(lines.begin(), lines.end(), lineLess);
    // A new entry's row is blank, at the end; the filter knows nothing of it,
    // so it is listed while it is the entry last brought in.
    if (pending && (!filtered || !filterTyped() || kept == pending->uid))
        lines << QString();
    return lines;
}

bool Model::listed(int uid) const
{
    // A pending entry is listed under whichever tab is shown, and its values are not tested
    // against the filter.
    if (isPending(uid))
        return !filterTyped() || kept == uid;
    const Entry* e = find(uid);
    if (!e)
        return false;
    const bool inTab = findShown() ? std::count(findResults.begin(), findResults.end(), uid) > 0
                                   : (tab == AllTab || e->values.category == tab);
    return inTab && (!filterTyped() || kept == uid || passesFilter(e->values));
}

QStringList Model::categories() const
{
    QStringList out;
    for (const Entry& e : live)
        if (!e.values.category.isEmpty() && !out.contains(e.values.category))
            out << e.values.category;
    std::sort(out.begin(), out.end(), lineLess);
    return out;
}

int Model::add(const Values& v)
{
    live.push_back({ m_nextUid, v });
    return m_nextUid++;
}

void Model::saveShown()
{
    if (!shown)
        return;
    kept = *shown;
    if (isPending(*shown)) {
        // Undoing this step puts the values from creation back into the entry, which stays live.
        // The uid carries over from pending to live, so shown remains valid.
        undo.push_back({ UndoOp::Save, pending->uid, pendingCreated });
        live.push_back({ pending->uid, onScreen });
        pending.reset();
        return;
    }
    if (Entry* e = find(*shown)) {
        undo.push_back({ UndoOp::Save, e->uid, e->values });
        e->values = onScreen;
    }
}

void Model::discardPending()
{
    if (!pending)
        return;
    // Checked while pending still exists, because isPending() compares against it.
    if (shown && isPending(*shown))
        shown.reset();
    pending.reset();
}

// An empty title makes the entry empty whatever else was typed. Otherwise it must equal its
// starting values and have no picture.
bool Model::isEmptyPending() const
{
    return pending && (onScreen.title.isEmpty() || (onScreen == pendingCreated && !pendingPictured));
}

bool Model::hasTyping() const
{
    if (findShown())
        return false;
    if (pending)
        return !isEmptyPending();
    // Text changed and then changed back equals the saved values and does not count as typing.
    return touched && shown && !(onScreen == savedValuesOfShown());
}

QString Model::questionTitle() const
{
    return onScreen.title.isEmpty() ? savedValuesOfShown().title : onScreen.title;
}

Model::Left Model::leave(const Leaving& how)
{
    Left left;
    if (findShown())
        return left;
    // Comes before the question, so an empty new entry is dropped without asking even when the
    // command purges.
    if (isEmptyPending()) {
        discardPending();
        touched = false;
        left.displayed = !how.keepsFields;
        return left;
    }
    if (!hasTyping())
        return left;
    if (how.purges) {
        left.asked = true;
        if (how.answer == Answer::Cancel) {
            // Typing, touched and pending all stay as they were, so the user can carry on editing.
            left.goAhead = false;
            return left;
        }
        if (how.answer == Answer::No) {
            if (pending)
                discardPending();
            else
                onScreen = savedValuesOfShown();
            touched = false;
            left.displayed = true;
            return left;
        }
    }
    saveShown();
    touched = false;
    dropEmptyTab(); // the entry saved may have left its tab empty
    left.displayed = true;
    return left;
}

void Model::startNew(bool copy)
{
    Values v;
    if (copy)
        v = onScreen;
    else if (tab != AllTab && !findShown())
        v.category = tab;
    pending = Entry { m_nextUid++, v };
    kept = pending->uid;
    // Keeping the starting values lets isEmptyPending() recognise a copy nobody changed.
    pendingCreated = v;
    pendingIsCopy = copy;
    pendingPictured = false;
    undo.push_back({ UndoOp::New, pending->uid, {} });
    shown = pending->uid;
    onScreen = v;
    touched = true;
}

void Model::deleteShown()
{
    // Discarding adds no undo step; the New step from startNew() stays on the stack and later
    // undoes nothing.
    if (pending) {
        discardPending();
        return;
    }
    if (!shown)
        return;
    const auto it = std::find_if(live.begin(), live.end(), [this](const Entry& e) { return e.uid == *shown; });
    if (it == live.end())
        return;
    // Recorded before the erase, which invalidates the iterator.
    undo.push_back({ UndoOp::Delete, it->uid, it->values });
    live.erase(it);
    shown.reset();
}

void Model::undoLast()
{
    if (undo.empty())
        return;
    const UndoOp op = undo.back();
    undo.pop_back();
    switch (op.kind) {
    case UndoOp::New:
        // Once the entry has been saved it is no longer pending, so this step is used up without
        // effect.
        if (isPending(op.uid))
            discardPending();
        break;
    case UndoOp::Save:
        if (Entry* e = find(op.uid))
            e->values = op.before;
        else
            live.push_back({ op.uid, op.before });
        kept = op.uid;
        break;
    case UndoOp::Delete:
        live.push_back({ op.uid, op.before });
        kept = op.uid;
        break;
    }
}

void Model::purge()
{
    std::erase_if(live, [](const Entry& e) { return e.values.title.isEmpty(); });
}

void Model::reopen()
{
    pending.reset();
    purge();
    tab = AllTab;
    byPublisher = false;
    findTab.reset();
    findResults.clear();
    undo.clear();
    shown.reset();
    touched = false;
    filter.clear(); // the lists are read afresh: the filter starts empty
    kept.reset();
}

void Model::showAfterDisplay(int uid)
{
    // Set first, because savedValuesOfShown() reads shown.
    shown = uid;
    onScreen = savedValuesOfShown();
}

void Model::dropEmptyTab()
{
    if (findShown() || tab == AllTab)
        return;
    if (std::none_of(live.begin(), live.end(), [this](const Entry& e) { return e.values.category == tab; }))
        tab = AllTab;
}

// Looks for the text as one piece, blanks included, unlike the filter's separate words. Uids come
// back in live order.
std::vector<int> Model::matches(const QString& text, bool ignoreCase) const
{
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::vector<int> out;
    for (const Entry& e : live) {
        const Values& v = e.values;
        if (v.title.contains(text, cs) || v.publisher.contains(text, cs) || v.category.contains(text, cs)
            || v.condition.contains(text, cs))
            out.push_back(e.uid);
    }
    return out;
}

} // namespace panelry::test::walk
