// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// system
#include <memory>

namespace zunpo {

// The desktop's alert sound, rung when a cue can't be played so the player
// still hears that something happened. ring() returns at once.
class AlertBell {
public:
    virtual ~AlertBell() = default;
    virtual void ring() = 0;
};

// The theme's "bell" event through libcanberra. libcanberra's calls can
// block for as long as a frozen sound server stays frozen, so they all run
// on one worker thread of their own; rings asked for while one is still
// waiting to be played make a single ring.
class CanberraBell : public AlertBell {
public:
    CanberraBell();
    ~CanberraBell() override;
    CanberraBell(const CanberraBell&) = delete;
    CanberraBell& operator=(const CanberraBell&) = delete;

    void ring() override;

private:
    struct Shared;
    static void run(std::shared_ptr<Shared> shared);

    // Shared with the worker, which may outlive this object: the worker is
    // never joined, since it may be stuck in a call to a frozen server.
    std::shared_ptr<Shared> m_shared;
    bool m_started = false;
};

} // namespace zunpo
