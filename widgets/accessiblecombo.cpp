// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/accessiblecombo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace panelry {

namespace {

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

    // Besides focus, the drop-down opens, as with Alt+Down.
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    void doAction(const QString& name) override
    {
        if (name == showMenuAction())
            static_cast<QComboBox*>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* namedComboFactory(const QString& className, QObject* object)
{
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
