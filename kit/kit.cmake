# The thin layer over Qt and the game's look: image controls, windows and their
# single instance, the game timer, centring, the program's end, captions, what
# assistive technology reads, and the pictures and fonts the game is drawn
# with. None of the rules live here.
add_library(zunpo_kit STATIC
    kit/imagecontrol.h kit/imagecontrol.cpp
    kit/gametimer.h kit/gametimer.cpp
    kit/form.h kit/form.cpp
    kit/formslot.h
    kit/setpos.h kit/setpos.cpp
    kit/programend.h kit/programend.cpp
    kit/pictures.h kit/pictures.cpp
    kit/fonts.h kit/fonts.cpp
    kit/captions.h kit/captions.cpp
    kit/commandbutton.h kit/commandbutton.cpp
    kit/firstpaint.h kit/firstpaint.cpp
    kit/accessibility.h kit/accessibility.cpp
)
target_link_libraries(zunpo_kit PUBLIC Qt6::Widgets)

# The pictures, built into the program as :/pictures/NAME.xpm. The first format
# of Qt's resources keeps no file times: a clone's files carry the time of the
# clone, and two clones must make the same program.
set(pictures cover hashi hole icon16 logo ori neta1 neta2 neta3 neta4 neta5 neta6 neta7 neta8 neta9)
list(TRANSFORM pictures PREPEND assets/pictures/)
list(TRANSFORM pictures APPEND .xpm)
qt_add_resources(zunpo_kit pictures
    PREFIX /pictures
    BASE assets/pictures
    FILES ${pictures}
    OPTIONS --format-version 1)

# Who the game is, from cmake/identity.cmake: for --version and the About window.
configure_file(kit/identity.h.in ${CMAKE_BINARY_DIR}/generated/kit/identity.h @ONLY)
target_include_directories(zunpo_kit PUBLIC ${CMAKE_BINARY_DIR}/generated)
