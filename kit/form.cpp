// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/form.h"

// Zunpo
#include "kit/accessibility.h"
#include "kit/commandbutton.h"
#include "kit/programend.h"
#include "kit/setpos.h"

// Qt
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>

namespace zunpo {

Form::Form(const QString& caption, QSize clientSize)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    accessibility::install();
    setWindowTitle(caption);
    setFixedSize(clientSize);
}

void Form::showModal()
{
    setpos();
    if (isVisible() || ProgramEnd::programEnding())
        return;
    exec();
}

void Form::setpos()
{
    m_marginsUsed = centreOnScreen(*this);
    m_centred = true;
}

QPushButton* Form::addOkButton(const QString& objectName, QRect geometry)
{
    auto* button = new CommandButton(QStringLiteral("OK"), this);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    connect(button, &QPushButton::clicked, this, &Form::okClicked);
    return button;
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // No button is the default or the cancel button: Enter and Escape do nothing here.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void Form::closeEvent(QCloseEvent* event)
{
    // Not Qt::WA_DeleteOnClose: a modal showing would then destroy the window
    // when it is merely hidden by its OK button.
    emit unloading();
    QDialog::closeEvent(event);
    deleteLater();
}

void Form::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // A window manager adds its frame only once the window is mapped: centre
    // again by the real outer size the first time it differs from the one used.
    // Right after a window shows again, before the window manager has framed it
    // anew, Qt may read no frame at all: centring by that would leave the window
    // half a title bar too high for good.
    if (!m_centred || !isVisible() || !windowHandle())
        return;
    const QMargins margins = windowHandle()->frameMargins();
    if (!margins.isNull() && margins != m_marginsUsed)
        setpos();
}

void Form::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !isVisible())
        return;
    // Brought back once this change has been delivered, not from inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isMinimized() || !isVisible())
                return;
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        },
        Qt::QueuedConnection);
}

} // namespace zunpo
