# Zunpo as a desktop application: `cmake --install` lays out an FHS tree and
# CPack makes a Debian package of the same tree.
#
#   lib/zunpo/zunpo, lib/zunpo/*.wav      the program with its sounds beside it
#   bin/zunpo -> ../lib/zunpo/zunpo       what the desktop entry and a shell run
#   share/applications, share/metainfo    desktop entry and AppStream metadata
#   share/icons/hicolor/NxN/apps          the shrimp, scaled by whole pixels

# share/man/man6/zunpo.6.gz: the manual page, made at build time from the identity.
include(data/manpage.cmake)
install(FILES ${ZUNPO_MANPAGE} DESTINATION share/man/man6)

set(ZUNPO_ICON_SIZES 16 22 24 32 48 64 128)

# The game finds its sounds in its own folder (the real one, not the link's).
install(TARGETS zunpo RUNTIME DESTINATION lib/zunpo)
install(FILES ${ZUNPO_SOUND_FILES} DESTINATION lib/zunpo)

set(ZUNPO_STAGE ${CMAKE_BINARY_DIR}/install-stage)
file(MAKE_DIRECTORY ${ZUNPO_STAGE})
file(CREATE_LINK ../lib/zunpo/zunpo ${ZUNPO_STAGE}/zunpo SYMBOLIC)
# A symbolic link is installed as the link itself.
install(FILES ${ZUNPO_STAGE}/zunpo DESTINATION bin)

install(FILES data/${ZUNPO_APP_ID}.desktop DESTINATION share/applications)
install(FILES data/${ZUNPO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The icons are made at build time from the game's own shrimp.
add_executable(makeicons data/makeicons.cpp)
target_link_libraries(makeicons PRIVATE Qt6::Gui)
set_target_properties(makeicons PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
set(ZUNPO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ZUNPO_ICONS)
foreach(size IN LISTS ZUNPO_ICON_SIZES)
    list(APPEND ZUNPO_ICONS ${ZUNPO_ICON_DIR}/${size}.png)
    install(FILES ${ZUNPO_ICON_DIR}/${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps
        RENAME ${ZUNPO_APP_ID}.png)
endforeach()
add_custom_command(
    OUTPUT ${ZUNPO_ICONS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZUNPO_ICON_DIR}
    COMMAND makeicons ${CMAKE_SOURCE_DIR}/assets/pictures/neta9.xpm ${ZUNPO_ICON_DIR}
            ${ZUNPO_ICON_SIZES}
    DEPENDS makeicons ${CMAKE_SOURCE_DIR}/assets/pictures/neta9.xpm
    COMMENT "Scaling the shrimp into the desktop's icons"
    VERBATIM
)
add_custom_target(zunpo_icons ALL DEPENDS ${ZUNPO_ICONS})

# The Debian package: the same tree under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zunpo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sushi-catching arcade game")
set(CPACK_PACKAGE_DESCRIPTION "Nine pieces of sushi rise and sink in a field of holes: click the ones\n\
that match the target before the minute runs out. The three best results\n\
are kept in a table.")
set(CPACK_PACKAGE_CONTACT "Zunpo developers <zunpo@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps; Qt's X platform
# plugin is loaded at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Without the fonts the Japanese captions are boxes; without a sound server the
# game is silent, and the alert for a missing sound needs libcanberra's PulseAudio part.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-ipafont-gothic, fonts-motoya-l-maruberi, libcanberra-pulse, sound-theme-freedesktop, pulseaudio | pipewire-pulse")
include(CPack)
