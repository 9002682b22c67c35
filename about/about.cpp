// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "about/about.h"

// Zunpo
#include "sound/sounds.h"

namespace zunpo {

About::About(Sounds& sounds) : m_sounds(sounds), m_form([this] { m_sounds.playsound(Cue::Click); })
{
}

void About::aboutClicked()
{
    m_sounds.playsound(Cue::Click);
    m_form.showModal();
}

} // namespace zunpo
