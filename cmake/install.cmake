# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# Zunpo as a desktop application: `cmake --install` lays out an FHS tree and
# CPack makes a Debian package of the same tree. Zunpo is a game, so its
# program is run from games/, as Debian keeps its games:
#
#   lib/games/zunpo/zunpo, *.wav             the program with its sounds beside it
#   games/zunpo -> ../lib/games/zunpo/zunpo  what the desktop entry and a shell run
#   share/applications, share/metainfo       desktop entry and AppStream metadata
#   share/icons/hicolor/NxN/apps, scalable   the shrimp, by whole pixels
#   share/doc/zunpo                          copyright and changelog
#
# Every fact these files state about the game comes from cmake/identity.cmake.

# gzip, for the manual page and the Debian changelog.
find_program(ZUNPO_GZIP gzip REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)

# Folders the install makes are 0755 whatever the builder's umask: the
# package and an installed tree come out the same under umask 0002.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# A home install (~/.local) may want the link in bin/, which is on the PATH.
set(ZUNPO_INSTALL_GAMESDIR games CACHE STRING
    "Where the zunpo command goes, below the install prefix")
set(ZUNPO_INSTALL_PROGRAMDIR lib/games/zunpo)
set(ZUNPO_PROGRAM zunpo)

# share/man/man6/zunpo.6.gz: the manual page, made at build time from the
# identity; it names the program's folder as the package installs it.
include(data/manpage.cmake)
install(FILES ${ZUNPO_MANPAGE} DESTINATION share/man/man6)

# The game finds its sounds in its own folder (the real one, not the link's).
install(TARGETS zunpo RUNTIME DESTINATION ${ZUNPO_INSTALL_PROGRAMDIR})
install(FILES ${ZUNPO_SOUND_FILES} DESTINATION ${ZUNPO_INSTALL_PROGRAMDIR})

set(ZUNPO_STAGE ${CMAKE_BINARY_DIR}/install-stage)
file(MAKE_DIRECTORY ${ZUNPO_STAGE})
file(RELATIVE_PATH link_target /prefix/${ZUNPO_INSTALL_GAMESDIR}
    /prefix/${ZUNPO_INSTALL_PROGRAMDIR}/${ZUNPO_PROGRAM})
file(REMOVE ${ZUNPO_STAGE}/${ZUNPO_PROGRAM})
file(CREATE_LINK ${link_target} ${ZUNPO_STAGE}/${ZUNPO_PROGRAM} SYMBOLIC)
# A symbolic link is installed as the link itself.
install(FILES ${ZUNPO_STAGE}/${ZUNPO_PROGRAM} DESTINATION ${ZUNPO_INSTALL_GAMESDIR})

# -- the desktop entry and the metainfo, filled in from the identity ------------

# zunpo_xml_text(OUT TEXT): TEXT safe between XML tags.
function(zunpo_xml_text out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# zunpo_xml_paragraphs(OUT INDENT LANG PARAGRAPH...): one <p> each, wrapped;
# LANG "" for the untranslated ones.
function(zunpo_xml_paragraphs out indent lang)
    set(result "")
    set(attribute "")
    if(NOT lang STREQUAL "")
        set(attribute " xml:lang=\"${lang}\"")
    endif()
    foreach(paragraph IN LISTS ARGN)
        string(REPLACE "${ZUNPO_SEMICOLON}" ";" paragraph "${paragraph}")
        zunpo_xml_text(paragraph "${paragraph}")
        zunpo_wrap(wrapped "${paragraph}" 88 "${indent}  " "${indent}  ")
        string(APPEND result "${indent}<p${attribute}>\n${wrapped}\n${indent}</p>\n")
    endforeach()
    string(REGEX REPLACE "\n$" "" result "${result}")
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

string(SUBSTRING "${ZUNPO_SUMMARY}" 0 1 first)
string(SUBSTRING "${ZUNPO_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(ZUNPO_SUMMARY_CAPITALISED "${first}${rest}")
string(REGEX REPLACE " *<.*>$" "" ZUNPO_DEVELOPER "${ZUNPO_MAINTAINER}")
zunpo_xml_paragraphs(english "    " "" ${ZUNPO_DESCRIPTION})
zunpo_xml_paragraphs(japanese "    " "ja" ${ZUNPO_DESCRIPTION_JA})
set(ZUNPO_DESCRIPTION_XML "${english}\n${japanese}")

# The release's notes are NEWS.md's, as for the Debian changelog.
set(news ${ZUNPO_NEWS})
list(POP_FRONT news lead)
zunpo_xml_paragraphs(ZUNPO_RELEASE_XML "        " "" "${lead}")
if(news)
    string(APPEND ZUNPO_RELEASE_XML "\n        <ul>")
    foreach(item IN LISTS news)
        string(REPLACE "${ZUNPO_SEMICOLON}" ";" item "${item}")
        zunpo_xml_text(item "${item}")
        string(APPEND ZUNPO_RELEASE_XML "\n          <li>${item}</li>")
    endforeach()
    string(APPEND ZUNPO_RELEASE_XML "\n        </ul>")
endif()

# The screenshot is hosted on the homepage; its size is read from the copy here.
set(ZUNPO_SCREENSHOT ${CMAKE_SOURCE_DIR}/data/screenshot.png)
set(ZUNPO_SCREENSHOT_URL "${ZUNPO_HOMEPAGE}screenshot.png")
file(READ ${ZUNPO_SCREENSHOT} png_size OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${png_size}" 0 8 width)
string(SUBSTRING "${png_size}" 8 8 height)
math(EXPR ZUNPO_SCREENSHOT_WIDTH "0x${width}")
math(EXPR ZUNPO_SCREENSHOT_HEIGHT "0x${height}")

set(ZUNPO_DATA_DIR ${CMAKE_BINARY_DIR}/data)
configure_file(data/${ZUNPO_APP_ID}.desktop.in ${ZUNPO_DATA_DIR}/${ZUNPO_APP_ID}.desktop @ONLY)
configure_file(data/${ZUNPO_APP_ID}.metainfo.xml.in ${ZUNPO_DATA_DIR}/${ZUNPO_APP_ID}.metainfo.xml
    @ONLY)
install(FILES ${ZUNPO_DATA_DIR}/${ZUNPO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${ZUNPO_DATA_DIR}/${ZUNPO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

install(FILES ${ZUNPO_DEBIAN_DIR}/copyright ${ZUNPO_DEBIAN_DIR}/changelog.gz
    DESTINATION share/doc/${ZUNPO_PACKAGE})

# -- the icons ----------------------------------------------------------------

# Made at build time from the game's own pixel art, by whole pixels only: the
# hand-drawn 16 px shrimp the window uses for the small sizes, the 32 px piece
# for the others. Where no whole factor fits (22, 24, 48) the picture sits
# unscaled in the middle of a clear square: tripled, the 16 px one looks
# crude at 48, and the 32 px one keeps its rice and its tail there.
set(ZUNPO_ICON16 ${CMAKE_SOURCE_DIR}/assets/pictures/icon16.xpm)
set(ZUNPO_ICON32 ${CMAKE_SOURCE_DIR}/assets/pictures/neta9.xpm)
set(ZUNPO_ICON_SIZES_FROM_16 16 22 24)
set(ZUNPO_ICON_SIZES_FROM_32 32 48 64 128 256)
# makeicons, the build's picture tool, is made with the kit (kit/kit.cmake).
set(ZUNPO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ZUNPO_ICONS ${ZUNPO_ICON_DIR}/scalable.svg)
set(icon_specs svg:${ZUNPO_ICON32})
foreach(size IN LISTS ZUNPO_ICON_SIZES_FROM_16 ZUNPO_ICON_SIZES_FROM_32)
    if(size IN_LIST ZUNPO_ICON_SIZES_FROM_16)
        list(APPEND icon_specs ${size}:${ZUNPO_ICON16})
    else()
        list(APPEND icon_specs ${size}:${ZUNPO_ICON32})
    endif()
    list(APPEND ZUNPO_ICONS ${ZUNPO_ICON_DIR}/${size}.png)
    install(FILES ${ZUNPO_ICON_DIR}/${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps
        RENAME ${ZUNPO_APP_ID}.png)
endforeach()
install(FILES ${ZUNPO_ICON_DIR}/scalable.svg
    DESTINATION share/icons/hicolor/scalable/apps
    RENAME ${ZUNPO_APP_ID}.svg)
add_custom_command(
    OUTPUT ${ZUNPO_ICONS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZUNPO_ICON_DIR}
    COMMAND makeicons ${ZUNPO_ICON_DIR} ${icon_specs}
    DEPENDS makeicons ${ZUNPO_ICON16} ${ZUNPO_ICON32}
    COMMENT "Drawing the desktop's icons from the shrimp"
    VERBATIM
)
add_custom_target(zunpo_icons ALL DEPENDS ${ZUNPO_ICONS})

# Everything the install lays down, built without the tests: a second build of
# the package (the reproducibility check) builds only this. Whatever else gets
# installed must be added to it.
add_custom_target(zunpo_package)
add_dependencies(zunpo_package zunpo zunpo_icons zunpo_changelog zunpo_manpage)

# -- the Debian package: the same tree under /usr -------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZUNPO_PACKAGE})
set(CPACK_PACKAGE_VERSION ${ZUNPO_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ZUNPO_SUMMARY}")
set(description "")
foreach(paragraph IN LISTS ZUNPO_DESCRIPTION)
    zunpo_wrap(wrapped "${paragraph}" 72 "" "")
    if(NOT description STREQUAL "")
        string(APPEND description "\n\n")
    endif()
    string(APPEND description "${wrapped}")
endforeach()
set(CPACK_PACKAGE_DESCRIPTION "${description}")
set(CPACK_PACKAGE_CONTACT "${ZUNPO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZUNPO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZUNPO_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The umask reaches neither the package's folders nor its control members.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Nor the archive's members, whose modes CPack takes from its temporary files.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debmodes.cmake)
# The libraries the program links come from dpkg-shlibdeps. Qt's X and
# offscreen platform plugins are in libqt6gui6, which it links. The sound
# libraries are opened at run time, so dpkg-shlibdeps cannot see them: each is
# named with the version that Debian's symbols files give for the newest of
# the functions the game looks up in it (sound/soundlibs.h).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are part of the game: without them every Japanese caption is a row
# of boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libpulse0 (>= 0.99.1), libsndfile1 (>= 1.0.20), libcanberra0 (>= 0.2), fonts-ipafont-gothic, fonts-motoya-l-maruberi")
# The alert for a missing sound needs libcanberra's PulseAudio part, which
# brings a sound server with it (libcanberra0 brings the sound theme).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse")
# To run natively on a Wayland desktop (QT_QPA_PLATFORM=wayland).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
# The same commit makes the same package, byte for byte: a plain tar in a
# fixed order, and every time in it (files, archive members, compressor) the
# SOURCE_DATE_EPOCH that cpack is given, or else midnight of the release date.
set(CPACK_DEBIAN_ARCHIVE_TYPE gnutar)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 1)
set(ZUNPO_CPACK_PROJECT_CONFIG ${CMAKE_BINARY_DIR}/ZunpoCPackOptions.cmake)
file(CONFIGURE OUTPUT ${ZUNPO_CPACK_PROJECT_CONFIG} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} @ZUNPO_RELEASE_EPOCH@)
endif()
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${ZUNPO_CPACK_PROJECT_CONFIG})
include(CPack)
