# Faults and abuse: a storm of random events, a settings store abused and killed
# mid-write, and sound servers that vanish or freeze. Both presets run them; the
# sanitiser preset is where they matter most.
zunpo_add_test(tst_storm tests/abuse/tst_storm.cpp)
set_tests_properties(tst_storm PROPERTIES TIMEOUT 600)
