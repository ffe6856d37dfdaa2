// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/accessiblecombo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <vector>

namespace panelry {

namespace {

// Gives marked combo boxes an accessible interface that speaks a set name, reports the current
// text as the value and offers the list view and the edit line as children. setComboSpokenName
// leaves a dynamic property on the box, and the factory answers only for boxes that carry it,
// returning null for the rest so that Qt goes on to its other factories. The interface keeps no
// state of its own: name, text and children are read from the box at each call.
constexpr const char* MarkProperty = "panelrySpokenName";

class NamedCombo : public QAccessibleWidget {
public:
    explicit NamedCombo(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* box = static_cast<const QComboBox*>(widget());
        if (t == QAccessible::Name && !box->accessibleName().isEmpty())
            return box->accessibleName();
        if (t == QAccessible::Value)
            return box->currentText();
        return QAccessibleWidget::text(t);
    }

    // The drop-down's list (its items, the current one selected), then the edit line:
    // without them a reader hears the box but none of its choices.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QObject*> all = children();
        return index >= 0 && index < int(all.size()) ? QAccessible::queryAccessibleInterface(all[size_t(index)])
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Matched by the QObject behind the interface, in the order children() gives: 0 for the
        // list, 1 for the edit line. A null child skips the loop and gives -1.
        const std::vector<QObject*> all = children();
        for (size_t i = 0; child && i < all.size(); ++i)
            if (all[i] == child->object())
                return int(i);
        return -1;
    }

    // Besides focus, the drop-down opens, as with Alt+Down.
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }
    void doAction(const QString& name) override
    {
        if (name == showMenuAction())
            static_cast<QComboBox*>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    std::vector<QObject*> children() const
    {
        auto* box = static_cast<QComboBox*>(widget());
        std::vector<QObject*> all { box->view() };
        // Null unless the box is editable, so there are one or two children.
        if (QLineEdit* line = box->lineEdit())
            all.push_back(line);
        return all;
    }
};

QAccessibleInterface* namedComboFactory(const QString& className, QObject* object)
{
    // Qt asks with the object's own class name and then with its base classes' names, so a
    // subclass of QComboBox can match here too. A property never set reads as false.
    if (className != QLatin1String("QComboBox") || !object || !object->property(MarkProperty).toBool())
        return nullptr;
    return new NamedCombo(static_cast<QComboBox*>(object));
}

} // namespace

void setComboSpokenName(QComboBox& box, const QString& name)
{
    box.setProperty(MarkProperty, true);
    box.setAccessibleName(name);
    if (QLineEdit* line = box.lineEdit())
        line->setAccessibleName(name);
    // The list tells its current item even while it is closed.
    QAbstractItemView* view = box.view();
    auto follow = [view, &box](int index) {
        // With nothing chosen the index is -1, which gives an invalid model index and leaves the
        // view without a current item.
        view->setCurrentIndex(box.model()->index(index, box.modelColumn(), box.rootModelIndex()));
    };
    QObject::connect(&box, &QComboBox::currentIndexChanged, view, follow);
    // The signal tells only of later changes, so the present item is set here.
    follow(box.currentIndex());
}

void installAccessibleCombos()
{
    static const bool installed = [] {
        QAccessible::installFactory(namedComboFactory);
        return true;
    }();
    (void)installed;
}

} // namespace panelry
