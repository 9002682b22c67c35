# The thin layer over Qt: image controls, windows and their single instance,
# the game timer, centring, the program's end, captions, fonts and pictures.
# It knows nothing of the game.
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
    assets/pictures/pictures.qrc
)
target_include_directories(zunpo_kit PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zunpo_kit PUBLIC Qt6::Widgets)
# Who the game is, from cmake/identity.cmake: for --version and the About window.
configure_file(kit/identity.h.in ${CMAKE_BINARY_DIR}/generated/kit/identity.h @ONLY)
target_include_directories(zunpo_kit PUBLIC ${CMAKE_BINARY_DIR}/generated)
