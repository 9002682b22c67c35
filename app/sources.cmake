target_sources(zunpo_core PRIVATE
    app/gamestate.h
    app/random.h app/random.cpp
    app/imagecontrol.h app/imagecontrol.cpp
    app/gametimer.h app/gametimer.cpp
    app/form.h app/form.cpp
    app/formslot.h
    app/setpos.h app/setpos.cpp
    app/programend.h app/programend.cpp
    app/pictures.h app/pictures.cpp
    app/fonts.h app/fonts.cpp
    app/captions.h app/captions.cpp
    app/commandbutton.h app/commandbutton.cpp
    app/gamecontrol.h app/gamecontrol.cpp
    app/mainform.h app/mainform.cpp
    app/zunpo.h app/zunpo.cpp
)
