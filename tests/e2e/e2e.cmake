# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The game on a real (virtual) X display, driven from outside as a player
# would: Xvfb, real input through XTest (xdotool), screenshots and the pointer's
# image read back through xprobe, sound through a PulseAudio server of the
# test's own. Each test starts and ends what it needs; a failed one leaves its
# screenshots and logs in build/e2e-artifacts/<test>/.
#
# Also here: the installed tree, its desktop files and the Debian package.

find_package(Python3 COMPONENTS Interpreter)
pkg_check_modules(E2E_X11 IMPORTED_TARGET x11 xfixes)

set(ZUNPO_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZUNPO_E2E_ARTIFACTS ${CMAKE_BINARY_DIR}/e2e-artifacts)
set(ZUNPO_INSTALL_TEST_PREFIX ${CMAKE_BINARY_DIR}/e2e-install)

if(NOT Python3_Interpreter_FOUND OR NOT E2E_X11_FOUND)
    # Never skipped in silence: a machine without the test packages fails here.
    add_test(NAME e2e_prerequisites COMMAND ${CMAKE_COMMAND} -E echo
        "The end-to-end tests need python3 and the X11/XFixes headers: bash scripts/setup.sh --test")
    set_tests_properties(e2e_prerequisites PROPERTIES LABELS e2e WILL_FAIL TRUE)
    return()
endif()

add_executable(xprobe ${ZUNPO_E2E_DIR}/xprobe.cpp)
target_link_libraries(xprobe PRIVATE PkgConfig::E2E_X11)
set_target_properties(xprobe PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# zunpo_add_e2e(NAME SCENARIO [ARGS...]): one scenario of e2e.py as a CTest test.
function(zunpo_add_e2e name scenario)
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${ZUNPO_E2E_DIR}/e2e.py ${scenario}
        --program $<TARGET_FILE:zunpo>
        --xprobe $<TARGET_FILE:xprobe>
        --pictures ${CMAKE_SOURCE_DIR}/assets/pictures
        --sounds ${CMAKE_BINARY_DIR}
        --artifacts ${ZUNPO_E2E_ARTIFACTS}/${name}
        ${ARGN})
    # The driver's own limits end a hung game first; this only ends a hung driver.
    # Under LANG=C, as the lines on standard error are checked word for word.
    set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT 300 ENVIRONMENT "LANG=C;LC_ALL=;LANGUAGE=")
endfunction()

zunpo_add_e2e(e2e_window window)
zunpo_add_e2e(e2e_window_manager window-manager)
zunpo_add_e2e(e2e_game game)
zunpo_add_e2e(e2e_root_on_players_home root-on-players-home)
zunpo_add_e2e(e2e_sound sound)
zunpo_add_e2e(e2e_hidpi_2 hidpi --scale 2)
zunpo_add_e2e(e2e_hidpi_1.5 hidpi --scale 1.5)
zunpo_add_e2e(e2e_moved_windows moved-windows)
zunpo_add_e2e(e2e_minimised_modal minimised-modal)
zunpo_add_e2e(e2e_keyboard keyboard)
zunpo_add_e2e(e2e_small_screen small-screen)
zunpo_add_e2e(e2e_small_screen_3 small-screen --scale 3)
# Writes the software centre's picture, e2e-artifacts/e2e_store_screenshot/screenshot.png.
zunpo_add_e2e(e2e_store_screenshot store-screenshot)

# Assistive technology's view through AT-SPI, on X, natively on a headless
# weston and on its XWayland: read with Debian's own python3, which has pyatspi.
function(zunpo_add_a11y name scenario)
    add_test(NAME ${name} COMMAND /usr/bin/python3 ${ZUNPO_E2E_DIR}/a11y.py ${scenario}
        --program $<TARGET_FILE:zunpo> --artifacts ${ZUNPO_E2E_ARTIFACTS}/${name})
    set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT 300 ENVIRONMENT "LANG=C;LC_ALL=;LANGUAGE=")
endfunction()

zunpo_add_a11y(e2e_a11y tree)
zunpo_add_a11y(e2e_keys_play keys)
zunpo_add_a11y(e2e_orca orca)
zunpo_add_a11y(e2e_japanese japanese)
zunpo_add_a11y(e2e_wayland wayland)
zunpo_add_a11y(e2e_xwayland xwayland)

# The installed program: laid out once, then run and validated.
set(ZUNPO_PACKAGING_ENV
    "ZUNPO_CMAKE=${CMAKE_COMMAND}" "ZUNPO_CPACK=${CMAKE_CPACK_COMMAND}"
    "ZUNPO_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "ZUNPO_VERSION=${ZUNPO_VERSION}"
    "ZUNPO_RELEASE_DATE=${ZUNPO_RELEASE_DATE}" "ZUNPO_MAINTAINER=${ZUNPO_MAINTAINER}"
    "ZUNPO_HOMEPAGE=${ZUNPO_HOMEPAGE}" "ZUNPO_VCS_BROWSER=${ZUNPO_VCS_BROWSER}")
add_test(NAME install_tree COMMAND ${Python3_EXECUTABLE} ${ZUNPO_E2E_DIR}/packaging.py
    tree ${ZUNPO_INSTALL_TEST_PREFIX} ${CMAKE_BINARY_DIR})
set_tests_properties(install_tree PROPERTIES LABELS install TIMEOUT 120
    ENVIRONMENT "${ZUNPO_PACKAGING_ENV}"
    FIXTURES_SETUP zunpo_installed RESOURCE_LOCK zunpo_install)

zunpo_add_e2e(e2e_installed installed --prefix ${ZUNPO_INSTALL_TEST_PREFIX})
set_tests_properties(e2e_installed PROPERTIES LABELS "e2e;install"
    FIXTURES_REQUIRED zunpo_installed)

add_test(NAME desktop_files_valid COMMAND ${Python3_EXECUTABLE} ${ZUNPO_E2E_DIR}/packaging.py
    validate ${ZUNPO_INSTALL_TEST_PREFIX})
set_tests_properties(desktop_files_valid PROPERTIES LABELS install TIMEOUT 120
    FIXTURES_REQUIRED zunpo_installed)

add_test(NAME deb_package COMMAND ${Python3_EXECUTABLE} ${ZUNPO_E2E_DIR}/packaging.py
    deb ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/e2e-deb)
set_tests_properties(deb_package PROPERTIES LABELS install TIMEOUT 600
    ENVIRONMENT "${ZUNPO_PACKAGING_ENV}" RESOURCE_LOCK zunpo_install)

# The command line and the start without a display, run as a shell runs them;
# then the manual page as built and as installed.
add_test(NAME e2e_cmdline COMMAND ${Python3_EXECUTABLE} ${ZUNPO_E2E_DIR}/cmdline.py
    start $<TARGET_FILE:zunpo> ${PROJECT_VERSION} ${ZUNPO_E2E_ARTIFACTS}/cmdline)
set_tests_properties(e2e_cmdline PROPERTIES LABELS e2e TIMEOUT 120 ENVIRONMENT "LANG=C;LC_ALL=;LANGUAGE=")
add_test(NAME manpage COMMAND ${Python3_EXECUTABLE} ${ZUNPO_E2E_DIR}/cmdline.py
    manpage ${CMAKE_BINARY_DIR} ${ZUNPO_INSTALL_TEST_PREFIX} ${ZUNPO_E2E_ARTIFACTS}/manpage)
set_tests_properties(manpage PROPERTIES LABELS install TIMEOUT 120
    FIXTURES_REQUIRED zunpo_installed)

# Debian's own checks of the package: no error, no warning.
add_test(NAME deb_lintian COMMAND ${Python3_EXECUTABLE} ${ZUNPO_E2E_DIR}/packaging.py
    lintian ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/e2e-lintian)
set_tests_properties(deb_lintian PROPERTIES LABELS install TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "${ZUNPO_PACKAGING_ENV}" RESOURCE_LOCK zunpo_install)

# Two clones of the commit, in two folders and with their files at two times,
# make the same package: a promise of the release builds, whose paths are
# written relative to the trees and whose pictures carry no file times.
if(ZUNPO_HARDENED)
    add_test(NAME deb_reproducible COMMAND ${Python3_EXECUTABLE} ${ZUNPO_E2E_DIR}/packaging.py
        reproducible ${CMAKE_BINARY_DIR}/e2e-reproducible --
        -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
        "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}")
    set_tests_properties(deb_reproducible PROPERTIES LABELS install TIMEOUT 900
        ENVIRONMENT "${ZUNPO_PACKAGING_ENV}" RESOURCE_LOCK zunpo_install)
endif()

# The process attacked from outside: a closed standard error, odd screens, a slow
# or a silent display, the main window destroyed, a huge cue, Wayland without
# Qt's plugin.
foreach(check closed-stderr odd-screens slow-display window-destroyed large-cue
        no-wayland-plugin)
    add_test(NAME e2e_process_${check} COMMAND ${Python3_EXECUTABLE} ${ZUNPO_E2E_DIR}/process.py
        ${check} $<TARGET_FILE:zunpo> ${CMAKE_BINARY_DIR} ${ZUNPO_E2E_ARTIFACTS}/process-${check})
    set_tests_properties(e2e_process_${check} PROPERTIES LABELS e2e TIMEOUT 300)
endforeach()
