// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/accessibility.h"

// Qt
#include <QAccessibleWidget>

namespace zunpo::accessibility {

namespace {

constexpr char DecorationProperty[] = "zunpoDecoration";
constexpr char SpanProperty[] = "zunpoSpan";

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
        return QAccessible::queryAccessibleInterface(children().value(index));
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
        QList<QWidget*> shown = widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        shown.removeIf([](QWidget* child) { return child->isWindow() || isDecoration(child); });
        return shown;
    }
};

// Decoration has an interface that no one can use, so that showing it or
// renaming it tells assistive technology nothing.
class Unread : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    bool isValid() const override { return false; }
};

// A label that reads for a whole row of its parent: its box is the row's.
class Spanning : public QAccessibleWidget {
public:
    explicit Spanning(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QRect rect() const override
    {
        const QRect span = widget()->property(SpanProperty).toRect();
        return QRect(widget()->parentWidget()->mapToGlobal(span.topLeft()), span.size());
    }
};

// An interface made before (setting a label's text makes one) would go on
// speaking for the control as it was: the next one asked for is made afresh.
void forget(QWidget* control)
{
    if (QAccessible::isActive())
        QAccessible::deleteAccessibleInterface(
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(control)));
}

QAccessibleInterface* interfaceFor(const QString& key, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (isDecoration(widget))
        return new Unread(widget);
    if (widget->property(SpanProperty).isValid())
        return new Spanning(widget);
    // Asked once for each class from the most derived up: the image control by
    // its own name, the dialogs and plain containers by the Qt class they are.
    if (key == QLatin1String("zunpo::accessibility::Notice"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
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

Notice::Notice(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notice"));
    setGeometry(0, 0, 1, 1); // paints nothing, and lets the pointer through
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Notice::say(const QString& message)
{
    hide();
    setAccessibleName(message);
    show();
}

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
    forget(control);
}

void setSpan(QWidget* label, QRect span)
{
    label->setProperty(SpanProperty, span);
    forget(label);
}

void setName(QWidget* control, const QString& name)
{
    if (control->accessibleName() != name)
        control->setAccessibleName(name);
}

} // namespace zunpo::accessibility
