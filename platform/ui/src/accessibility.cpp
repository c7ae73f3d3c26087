// SPDX-License-Identifier: MIT
#include <ui/accessibility.h>

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QListWidget>

#include <memory>

namespace ui {

namespace {

constexpr char kNamedProperty[] = "ui_namedByAccessibleName";

class NamedComboBox final : public QAccessibleWidget
{
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("activated(int)"));
    }

    QComboBox* comboBox() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return comboBox()->accessibleName();
        case QAccessible::Value:
            return comboBox()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The popup list, as Qt's own combo box has it.
    int childCount() const override { return comboBox()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        if (index != 0 || !comboBox()->view())
            return nullptr;
        return QAccessible::queryAccessibleInterface(comboBox()->view());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && comboBox()->view() && child->object() == comboBox()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (comboBox()->view() && comboBox()->view()->isVisible())
                comboBox()->hidePopup();
            else
                comboBox()->showPopup();
        }
    }
};

QAccessibleInterface* namedComboBox(const QString& key, QObject* object)
{
    if (key != QLatin1String("QComboBox") || !object->property(kNamedProperty).toBool())
        return nullptr;
    auto* box = qobject_cast<QComboBox*>(object);
    return box && !box->isEditable() ? new NamedComboBox(box) : nullptr;
}

} // namespace

void announceCheckStates(QListWidget* list)
{
    // The states last seen, by row; forgotten when the rows change.
    auto* known = new QObject(list);
    auto states = std::make_shared<QHash<int, Qt::CheckState>>();
    QAbstractItemModel* model = list->model();
    auto forget = [states] { states->clear(); };
    QObject::connect(model, &QAbstractItemModel::modelReset, known, forget);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, known, forget);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, known, forget);
    QObject::connect(list, &QListWidget::itemChanged, known, [list, states](QListWidgetItem* item) {
        if (!(item->flags() & Qt::ItemIsUserCheckable))
            return;
        const int row = list->row(item);
        const Qt::CheckState state = item->checkState();
        const auto it = states->constFind(row);
        const bool changed = it == states->cend() ? state != Qt::Unchecked : *it != state;
        states->insert(row, state);
        if (!changed || !QAccessible::isActive())
            return;
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(list, checked);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    });
}

void nameDropDownLists(QWidget* window)
{
    static const bool installed = [] {
        QAccessible::installFactory(namedComboBox);
        return true;
    }();
    Q_UNUSED(installed);
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (box->accessibleName().isEmpty() || box->property(kNamedProperty).toBool())
            continue;
        box->setProperty(kNamedProperty, true);
        // Setting the accessible name may already have made Qt's own interface, which the
        // cache would keep answering; the next query makes the named one.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        if (iface && !dynamic_cast<NamedComboBox*>(iface))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

} // namespace ui
