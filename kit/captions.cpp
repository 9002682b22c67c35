#include "kit/captions.h"

namespace zunpo {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                  const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(geometry);
    label->setFont(font);
    return label;
}

QLabel* makeFilledLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                        const QFont& font, const QColor& background)
{
    QLabel* label = makeLabel(parent, name, text, geometry, font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace zunpo
