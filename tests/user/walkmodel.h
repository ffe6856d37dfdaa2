// SPDX-License-Identifier: GPL-3.0-or-later
// A small model of the collection as the user sees it, written from what the
// program promises and not from its code: the live entries with the four fields
// the walk types into, the tab and order shown, a new entry not yet saved, the
// unsaved edits in the fields, and what Undo brings back. The walk compares the
// window and the file with it after every step.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace panelry::test::walk {

struct Values {
    QString title, publisher, category, condition;
    friend bool operator==(const Values&, const Values&) = default;
};

struct Entry {
    int uid = 0;
    Values values;
};

struct UndoOp {
    enum Kind { New, Save, Delete } kind = New;
    int uid = 0;
    Values before; // Save: the version replaced; Delete: the entry deleted
};

inline const QString AllTab = QStringLiteral("ALL");

// Order of list lines: character by character, the shorter line padded with
// blanks. The walk's texts are capitalised ASCII words, whose order is the same
// whether or not letter case is folded.
bool lineLess(const QString& a, const QString& b);
QString titleLine(const Values& v);
QString publisherLine(const Values& v);
// Letter index of a line as the letter buttons count it: A = 1 .. Z = 26.
int letterOf(const QString& line);

class Model {
public:
    std::vector<Entry> live;
    std::optional<Entry> pending; // a new entry not yet saved
    Values pendingCreated; // the values it was created with
    bool pendingIsCopy = false; // COPY leaves the menu's New and Duplicate on
    bool pendingPictured = false; // a picture was chosen for it
    QString tab = AllTab; // "ALL", a category, or the find tab's text
    bool byPublisher = false;
    std::optional<QString> findTab; // the find tab's text while it is shown
    std::vector<int> findResults; // uids listed under the find tab
    std::vector<UndoOp> undo;
    std::optional<int> shown; // uid of the entry the fields show (live or pending)
    // The filter typed above the list, and the entry the program last brought
    // in (saved, restored or added), which stays listed until the filter is typed again.
    QString filter;
    std::optional<int> kept;
    bool wallShown = false; // the wall of covers stands in the list's place
    Values onScreen; // what the fields show, typed edits included
    bool touched = false; // a field took the focus since the entry was shown

    Entry* find(int uid);
    const Entry* find(int uid) const;
    bool isPending(int uid) const { return pending && pending->uid == uid; }
    Values savedValuesOfShown() const;
    bool findShown() const { return findTab.has_value(); }

    QString lineOf(const Values& v) const;
    // The lines the list should show, in order, the pending entry's blank row last.
    QStringList expectedRows(bool filtered = true) const;
    // Whether the filter lets an entry's saved values through: every typed word,
    // in any letter case, within one of its fields.
    bool passesFilter(const Values& v) const;
    bool filterTyped() const { return !filter.trimmed().isEmpty(); }
    // Whether the list shows entry `uid` (a live one, or the pending one).
    bool listed(int uid) const;
    // Categories of live entries, ascending, without duplicates.
    QStringList categories() const;
    int liveCount() const { return int(live.size()); }

    // Changes, as the program promises them.
    int add(const Values& v); // a new live entry; returns its uid
    void saveShown(); // the shown entry takes onScreen (a pending one becomes live)
    void discardPending();
    // What leaving the shown entry does (ShownEntry::leave): a new entry or
    // copy the user typed nothing into, or one without a title, is discarded;
    // typing is saved; before a command that purges the file the user is asked
    // and answers `answer`.
    enum class Answer { Yes, No, Cancel };
    struct Left {
        bool goAhead = true; // false: the user chose Cancel, nothing changed
        bool displayed = false; // the window showed an entry afresh
        bool asked = false; // the save question was asked
    };
    struct Leaving {
        bool purges = false;
        Answer answer = Answer::Yes;
        bool keepsFields = false; // a row click or COPY: no entry shown afresh on a discard
    };
    Left leave(const Leaving& how);
    // Leaving for another tab, letter or a find: saved or discarded, no question.
    bool keepTyped() { return leave({}).displayed; }
    bool isEmptyPending() const;
    bool hasTyping() const;
    // The title the save question names.
    QString questionTitle() const;
    void startNew(bool copy); // ADD, or COPY of what the fields show
    void deleteShown();
    void undoLast();
    void purge(); // removes entries without a title (on open and the order switch)
    void reopen();
    void showAfterDisplay(int uid); // the fields show entry `uid` as stored
    // A category tab left without entries gives way to "ALL".
    void dropEmptyTab();
    std::vector<int> matches(const QString& text, bool ignoreCase) const;

private:
    int m_nextUid = 1;
};

} // namespace panelry::test::walk
