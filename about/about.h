// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "about/aboutform.h"
#include "kit/forminstance.h"

namespace zunpo {

class Sounds;

// The ABOUT button and the window it opens.
class About {
public:
    explicit About(Sounds& sounds);

    AboutForm& aboutform() { return m_form.get(); }
    bool isLoaded() const { return m_form.isLoaded(); }

    void aboutClicked();

private:
    Sounds& m_sounds;
    FormInstance<AboutForm> m_form;
};

} // namespace zunpo
