// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/windowgone.h"

// Qt
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

// system
#include <cstring>

namespace zunpo {

namespace {

// A child of the window, gone with it; Qt then takes the filter off the application.
class DestroyWatch : public QObject, public QAbstractNativeEventFilter {
public:
    DestroyWatch(QWidget& window, std::function<void()> gone)
        : QObject(&window), m_window(window), m_gone(std::move(gone))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        // X's DestroyNotify, event 17 in the protocol, names the window gone
        // in the four bytes from byte 8.
        if (type != "xcb_generic_event_t" || !m_window.internalWinId())
            return false;
        const auto* bytes = static_cast<const unsigned char*>(message);
        quint32 destroyed = 0;
        std::memcpy(&destroyed, bytes + 8, sizeof destroyed);
        if ((bytes[0] & 0x7f) == 17 && destroyed == m_window.internalWinId())
            QMetaObject::invokeMethod(this, m_gone, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget& m_window;
    std::function<void()> m_gone;
};

} // namespace

void onDestroyedFromOutside(QWidget& window, std::function<void()> gone)
{
    new DestroyWatch(window, std::move(gone));
}

} // namespace zunpo
