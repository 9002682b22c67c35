# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The thin layer over Qt and the game's look: image controls, windows and their
# single instance, the game timer, centring, the program's end, captions, what
# assistive technology reads, and the pictures and fonts the game is drawn
# with. None of the rules live here.
add_library(zunpo_kit STATIC
    kit/imagecontrol.h kit/imagecontrol.cpp
    kit/gametimer.h kit/gametimer.cpp
    kit/form.h kit/form.cpp
    kit/forminstance.h
    kit/setpos.h kit/setpos.cpp
    kit/programend.h kit/programend.cpp
    kit/pictures.h kit/pictures.cpp
    kit/fonts.h kit/fonts.cpp
    kit/captions.h kit/captions.cpp
    kit/commandbutton.h kit/commandbutton.cpp
    kit/accessibility.h kit/accessibility.cpp
    kit/windowgone.h kit/windowgone.cpp
)
target_link_libraries(zunpo_kit PUBLIC Qt6::Widgets PRIVATE PkgConfig::FONTCONFIG)
# Every layer names its headers from the top of the tree ("kit/form.h"); the
# layers above have it through the bottom ones they link.
target_include_directories(zunpo_kit PUBLIC ${PROJECT_SOURCE_DIR})

# The pictures, drawn as XPM in assets/pictures and built into the program as
# :/pictures/NAME.png: the build's own picture tool (data/makeicons.cpp, which
# also draws the desktop's icons) writes them as PNG, which Qt reads several
# times faster. The first format of Qt's resources keeps no file times: a
# clone's files carry the time of the clone, and two clones must make the same
# program.
add_executable(makeicons data/makeicons.cpp)
target_link_libraries(makeicons PRIVATE Qt6::Gui)
set_target_properties(makeicons PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
set(pictures cover hashi hole icon16 logo ori neta1 neta2 neta3 neta4 neta5 neta6 neta7 neta8 neta9)
set(picture_sources ${pictures})
list(TRANSFORM picture_sources PREPEND ${CMAKE_SOURCE_DIR}/assets/pictures/)
list(TRANSFORM picture_sources APPEND .xpm)
set(picture_specs ${picture_sources})
list(TRANSFORM picture_specs PREPEND png:)
set(picture_pngs ${pictures})
list(TRANSFORM picture_pngs PREPEND ${CMAKE_BINARY_DIR}/pictures/)
list(TRANSFORM picture_pngs APPEND .png)
add_custom_command(
    OUTPUT ${picture_pngs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/pictures
    COMMAND makeicons ${CMAKE_BINARY_DIR}/pictures ${picture_specs}
    DEPENDS makeicons ${picture_sources}
    COMMENT "Writing the pictures as PNG"
    VERBATIM
)
qt_add_resources(zunpo_kit pictures
    PREFIX /pictures
    BASE ${CMAKE_BINARY_DIR}/pictures
    FILES ${picture_pngs}
    OPTIONS --format-version 1)

# Who the game is, from cmake/identity.cmake: for --version and the About window.
configure_file(kit/identity.h.in ${CMAKE_BINARY_DIR}/generated/kit/identity.h @ONLY)
target_include_directories(zunpo_kit PUBLIC ${CMAKE_BINARY_DIR}/generated)
