# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The cues the game plays and the interface they are played through: all the
# rules and windows need, with none of the sound libraries behind it.
add_library(zunpo_sound_cues INTERFACE sound/sounds.h)
target_link_libraries(zunpo_sound_cues INTERFACE Qt6::Core)
target_include_directories(zunpo_sound_cues INTERFACE ${PROJECT_SOURCE_DIR})

# The desktop's sound: libpulse, libsndfile and libcanberra, used here only.
add_library(zunpo_sound STATIC
    sound/soundlibs.h sound/soundlibs.cpp
    sound/soundclip.h sound/soundclip.cpp
    sound/clipcache.h sound/clipcache.cpp
    sound/pcmsink.h
    sound/alertbell.h sound/alertbell.cpp
    sound/pulsesink.h sound/pulsesink.cpp
    sound/desktopsound.h sound/desktopsound.cpp
)
target_link_libraries(zunpo_sound PUBLIC zunpo_sound_cues)
# The stream names the desktop entry's icon, from the build's identity
# (kit/identity.h, made by kit.cmake; constants only, no kit code).
target_include_directories(zunpo_sound PRIVATE ${CMAKE_BINARY_DIR}/generated)
# The libraries are opened after the first frame, when the game readies its
# sounds (sound/soundlibs.h), so only their headers are taken here.
target_include_directories(zunpo_sound PRIVATE
    $<TARGET_PROPERTY:PkgConfig::PULSE,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:PkgConfig::SNDFILE,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:PkgConfig::CANBERRA,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(zunpo_sound PRIVATE ${CMAKE_DL_LIBS})

# The synthesiser runs on the build machine and needs nothing but the
# standard library; it keeps out of the program's folder.
add_executable(makesounds assets/sounds/makesounds.cpp)
set_target_properties(makesounds PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

set(ZUNPO_SOUND_FILES
    ${CMAKE_BINARY_DIR}/click.wav
    ${CMAKE_BINARY_DIR}/claps.wav
    ${CMAKE_BINARY_DIR}/start.wav
    ${CMAKE_BINARY_DIR}/get.wav
)
# The game looks for its sounds beside the program.
add_custom_command(
    OUTPUT ${ZUNPO_SOUND_FILES}
    COMMAND makesounds ${CMAKE_BINARY_DIR}
    DEPENDS makesounds
    COMMENT "Synthesising the game's sounds"
    VERBATIM
)
add_custom_target(zunpo_sounds ALL DEPENDS ${ZUNPO_SOUND_FILES})
