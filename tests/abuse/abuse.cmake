# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# Faults and abuse: a storm of random events, a score file abused in its bytes,
# killed mid-save and put in odd places, and sound servers that vanish or freeze.
# Both presets run them; the sanitiser preset is where they matter most.
zunpo_add_test(tst_storm tests/abuse/tst_storm.cpp)
set_tests_properties(tst_storm PROPERTIES TIMEOUT 600)
zunpo_add_test(tst_storeread tests/abuse/tst_storeread.cpp)
set_tests_properties(tst_storeread PROPERTIES TIMEOUT 600)
zunpo_add_test(tst_storesave tests/abuse/tst_storesave.cpp)
set_tests_properties(tst_storesave PROPERTIES TIMEOUT 600)
zunpo_add_test(tst_storeplaces tests/abuse/tst_storeplaces.cpp)
set_tests_properties(tst_storeplaces PROPERTIES TIMEOUT 600)
zunpo_add_test(tst_storerefused tests/abuse/tst_storerefused.cpp)
pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
zunpo_add_test(tst_soundfaults tests/abuse/tst_soundfaults.cpp)
target_link_libraries(tst_soundfaults PRIVATE PkgConfig::PULSE_SIMPLE)
target_compile_definitions(tst_soundfaults PRIVATE ZUNPO_SOUND_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_soundfaults zunpo_sounds)
set_tests_properties(tst_soundfaults PROPERTIES TIMEOUT 600)
zunpo_add_test(tst_gametimer tests/abuse/tst_gametimer.cpp)
