// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/accessibility.h"

// Qt
#include <QAccessibleWidget>
#include <QWidget>

namespace zunpo::accessibility {

namespace {

constexpr char DecorationProperty[] = "zunpoDecoration";

bool isDecoration(const QWidget* control)
{
    return control->property(DecorationProperty).toBool();
}

// A window or a container whose decoration is left out: its children are the
// child widgets Qt would list, minus the ones marked as decoration.
class Container : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return children().size(); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = children();
        if (index < 0 || index >= shown.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(shown.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return children().indexOf(qobject_cast<QWidget*>(child->object()));
    }

private:
    QList<QWidget*> children() const
    {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && !isDecoration(child))
                shown.append(child);
        }
        return shown;
    }
};

QAccessibleInterface* interfaceFor(const QString& key, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Asked once for each class from the most derived up: the image control by
    // its own name, the dialogs and plain containers by the Qt class they are.
    if (key == QLatin1String("zunpo::ImageControl"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (key == QLatin1String("QDialog"))
        return new Container(widget, QAccessible::Dialog);
    if (key == QLatin1String("QWidget"))
        return new Container(widget,
                             widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    return nullptr;
}

} // namespace

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(interfaceFor);
}

void setDecoration(QWidget* control)
{
    control->setProperty(DecorationProperty, true);
}

void setName(QWidget* control, const QString& name)
{
    if (control->accessibleName() != name)
        control->setAccessibleName(name);
}

} // namespace zunpo::accessibility
