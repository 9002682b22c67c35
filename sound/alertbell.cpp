// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/alertbell.h"

// Zunpo
#include "sound/soundlibs.h"

// system
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace zunpo {

struct CanberraBell::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
    bool closing = false;
};

namespace {

void ringOnce(const soundlibs::Canberra& ca, ca_context*& context)
{
    if (!context) {
        if (ca.ca_context_create(&context) != CA_SUCCESS) {
            context = nullptr;
            return;
        }
        ca.ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Zunpo",
                                   CA_PROP_APPLICATION_ID, "zunpo", nullptr);
    }
    const int result =
        ca.ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                           "A game sound could not be played", nullptr);
    // A server that went away leaves the context useless: start afresh next time.
    if (result != CA_SUCCESS) {
        ca.ca_context_destroy(context);
        context = nullptr;
    }
}

} // namespace

// The worker owns its libcanberra context from creation to the end.
void CanberraBell::run(std::shared_ptr<Shared> shared)
{
    // Opened here, on the worker: the GUI thread never waits for libcanberra.
    const soundlibs::Canberra* ca = soundlibs::canberra();
    ca_context* context = nullptr;
    for (;;) {
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->requested || shared->closing; });
            if (shared->closing)
                break;
            shared->requested = false;
        }
        if (ca)
            ringOnce(*ca, context);
    }
    if (context)
        ca->ca_context_destroy(context);
}

CanberraBell::CanberraBell() : m_shared(std::make_shared<Shared>()) {}

CanberraBell::~CanberraBell()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
    }
    m_shared->wake.notify_one();
}

void CanberraBell::ring()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->requested = true;
    }
    if (!m_started) {
        // The thread starts with the first ring: a game whose cues all play
        // never needs it.
        try {
            std::thread(&CanberraBell::run, m_shared).detach();
            m_started = true;
        } catch (const std::system_error&) {
            return; // no thread to be had: the bell stays silent this time
        }
    }
    m_shared->wake.notify_one();
}

} // namespace zunpo
