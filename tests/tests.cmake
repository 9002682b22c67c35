# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# Support code shared by the tests. The rules' tests get the sound and random
# doubles and nothing above the rules; the others a fixture that builds the game.
add_library(zunpo_rules_testsupport INTERFACE
    tests/support/recordingsound.h
    tests/support/scriptedrandom.h
)
target_link_libraries(zunpo_rules_testsupport INTERFACE zunpo_rules Qt6::Test)
target_include_directories(zunpo_rules_testsupport INTERFACE ${CMAKE_SOURCE_DIR}/tests)

add_library(zunpo_testsupport STATIC
    tests/support/builtsounds.h
    tests/support/scorefiles.h
    tests/support/gamefixture.h tests/support/gamefixture.cpp
)
target_link_libraries(zunpo_testsupport PUBLIC zunpo_app zunpo_rules_testsupport)

# Qt wants a private runtime folder; the tests get one of their own.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/test-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# A Qt Test program, run headless on a 1024 x 768 screen without window frames,
# with its own empty configuration folder so no test touches the player's scores.
function(zunpo_add_test name)
    zunpo_add_test_linking(${name} zunpo_testsupport ${ARGN})
endfunction()

# The same for a test of the rules alone, which links nothing above them.
function(zunpo_add_rules_test name)
    zunpo_add_test_linking(${name} zunpo_rules_testsupport ${ARGN})
endfunction()

function(zunpo_add_test_linking name support)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ${support})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS unit
        TIMEOUT 120
        ENVIRONMENT "LANG=C;LC_ALL=;LANGUAGE=;QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/offscreen.json;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name};XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime;PULSE_SERVER=unix:/nonexistent/zunpo-test;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/zunpo-test-bus")
endfunction()

zunpo_add_rules_test(tst_lanes tests/tst_lanes.cpp)
zunpo_add_rules_test(tst_platerow tests/tst_platerow.cpp)
zunpo_add_test(tst_mainform tests/tst_mainform.cpp)
zunpo_add_test(tst_catching tests/tst_catching.cpp)
zunpo_add_test(tst_scores tests/tst_scores.cpp)
zunpo_add_test(tst_windows tests/tst_windows.cpp)
zunpo_add_test(tst_pictures tests/tst_pictures.cpp)
target_compile_definitions(tst_pictures PRIVATE ZUNPO_PICTURE_DIR="${CMAKE_SOURCE_DIR}/assets/pictures")
zunpo_add_test(tst_sound tests/tst_sound.cpp)
target_compile_definitions(tst_sound PRIVATE ZUNPO_SOUND_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_sound zunpo_sounds)
# The command line needs no window at all.
zunpo_add_test(tst_commandline tests/tst_commandline.cpp)
zunpo_add_test(tst_soundfiles tests/tst_soundfiles.cpp)
target_compile_definitions(tst_soundfiles PRIVATE ZUNPO_SOUND_DIR="${CMAKE_BINARY_DIR}" ZUNPO_MAKESOUNDS="$<TARGET_FILE:makesounds>")
add_dependencies(tst_soundfiles zunpo_sounds)

# The code's shape: layers include only the layers below them, every C++ file is
# as clang-format writes it, and the pictures pass their drawing's own check.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(ZUNPO_CLANG_FORMAT NAMES clang-format-14 clang-format REQUIRED)
add_test(NAME layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/style/style.py
    layers ${CMAKE_SOURCE_DIR})
add_test(NAME format COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/style/style.py
    format ${CMAKE_SOURCE_DIR} ${ZUNPO_CLANG_FORMAT})
add_test(NAME pictures_drawn COMMAND ${Python3_EXECUTABLE}
    ${CMAKE_SOURCE_DIR}/assets/pictures/draw.py --check)
# Every file's licence and copyright, as REUSE reads them and as the package's
# debian/copyright states them.
find_program(ZUNPO_REUSE reuse)
if(ZUNPO_REUSE)
    add_test(NAME licences COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/style/style.py
        licences ${CMAKE_SOURCE_DIR} ${ZUNPO_REUSE} ${CMAKE_BINARY_DIR}/debian/copyright)
else()
    # Never skipped in silence: a machine without reuse fails here.
    add_test(NAME licences COMMAND ${CMAKE_COMMAND} -E echo
        "The licence check needs reuse: bash scripts/setup.sh --test")
    set_tests_properties(licences PROPERTIES WILL_FAIL TRUE)
endif()
set_tests_properties(layers format pictures_drawn licences PROPERTIES LABELS style TIMEOUT 120)

# Suites of their own: the game on a real X display, and faults and abuse.
include(tests/e2e/e2e.cmake)
include(tests/abuse/abuse.cmake)

# Every test's temporary files go where a game run as root (as the tests are on
# a build machine) may save: no other user can change a folder on the way, which
# a shared /tmp is not. The suites' player (nobody) must still get through to
# them: the build tree, unless a folder above it shuts others out (a checkout in
# root's own 0700 home), and then a folder of root's under /run.
set(zunpo_test_tmp ${CMAKE_BINARY_DIR}/tmp)
execute_process(
    COMMAND sh -c [=[d=$1; while [ "$d" != / ]; do [ -n "$(find "$d" -maxdepth 0 -perm -o=x)" ] || exit 1; d=$(dirname "$d"); done]=] sh ${CMAKE_BINARY_DIR}
    RESULT_VARIABLE zunpo_build_tree_shut)
execute_process(COMMAND id -u OUTPUT_VARIABLE zunpo_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(zunpo_build_tree_shut AND zunpo_uid STREQUAL "0")
    # Short: the sound server's and the speech server's sockets go below it,
    # and a socket's path has at most 107 bytes.
    string(MD5 zunpo_build_hash ${CMAKE_BINARY_DIR})
    string(SUBSTRING ${zunpo_build_hash} 0 8 zunpo_build_hash)
    set(zunpo_test_tmp /run/zunpo-tests-${zunpo_build_hash})
endif()
# Its mode given, whatever the builder's umask: a folder others may write in would
# be refused to root too.
execute_process(COMMAND install -d -m 0755 ${zunpo_test_tmp})
get_property(zunpo_tests DIRECTORY PROPERTY TESTS)
set_property(TEST ${zunpo_tests} APPEND PROPERTY ENVIRONMENT "TMPDIR=${zunpo_test_tmp}")
