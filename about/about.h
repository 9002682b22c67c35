#pragma once

#include "about/aboutform.h"
#include "app/formslot.h"

#include <QObject>

namespace zunpo {

class Sounds;

// The ABOUT button and the window it opens.
class About : public QObject {
    Q_OBJECT
public:
    explicit About(Sounds& sounds, QObject* parent = nullptr);

    AboutForm& aboutform() { return m_form.get(); }
    bool isLoaded() const { return m_form.isLoaded(); }
    void setpos() { aboutform().setpos(); }

    void aboutClicked();

private:
    AboutForm* load();

    Sounds& m_sounds;
    FormSlot<AboutForm> m_form;
};

} // namespace zunpo
