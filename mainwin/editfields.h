// SPDX-License-Identifier: GPL-3.0-or-later
// The entry grid bound to the shared record buffer: a redisplay shows the buffer,
// a completed field writes the buffer, and a field taking the focus marks the
// shown entry as touched (or, in an empty catalogue, tells how to add one).
#pragma once

#include <QObject>
#include <functional>

class QComboBox;
class QStringListModel;

namespace panelry {

class MainWindow;
struct EditFieldDef;

class EditFields : public QObject {
    Q_OBJECT
public:
    explicit EditFields(MainWindow& window);

    void redisplay();
    // The drop-downs' choices from CategoryQueue and ArtistQueue.
    void setChoices();
    QWidget* widgetOf(int field) const;
    // Takes what the focused field shows into the buffer, as leaving it would.
    // False when the field refused it (the user heard why); the command that
    // asked should not go on with the old value.
    bool commitFocused();

    // What a field taking the focus does; also for the field that had it already.
    void fieldTookFocus();

    // Shown when a field takes the focus while the catalogue has no entries.
    std::function<void()> pressAdd;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void store(const EditFieldDef& def);
    void fieldEdited();
    // An entry is there to save to (see BrowseController::showNoEntry).
    bool showsEntry() const;

    MainWindow& m_window;
    QStringListModel* m_categoryChoices = nullptr;
    QStringListModel* m_artistChoices = nullptr;
};

} // namespace panelry
