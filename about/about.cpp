#include "about.h"

#include "app/sound/sound.h"

namespace zunpo {

About::About(Sounds& sounds, QObject* parent)
    : QObject(parent), m_sounds(sounds), m_form([this] { return load(); })
{
}

AboutForm* About::load()
{
    auto* form = new AboutForm;
    connect(form, &AboutForm::okClicked, this, [this] {
        m_sounds.playsound(Cue::Click);
        aboutform().hide();
    });
    return form;
}

void About::aboutClicked()
{
    m_sounds.playsound(Cue::Click);
    setpos();
    aboutform().showModal();
}

} // namespace zunpo
