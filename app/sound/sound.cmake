target_sources(zunpo_core PRIVATE
    app/sound/sound.h app/sound/sound.cpp
    app/sound/soundclip.h app/sound/soundclip.cpp
    app/sound/clipcache.h app/sound/clipcache.cpp
    app/sound/pcmsink.h
    app/sound/alertbell.h app/sound/alertbell.cpp
    app/sound/pulsesink.h app/sound/pulsesink.cpp
    app/sound/clipplayer.h app/sound/clipplayer.cpp
    app/sound/desktopsound.h app/sound/desktopsound.cpp
)
# The headers keep the libraries' own headers to the .cpp files.
target_link_libraries(zunpo_core PRIVATE PkgConfig::PULSE PkgConfig::SNDFILE PkgConfig::CANBERRA)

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
