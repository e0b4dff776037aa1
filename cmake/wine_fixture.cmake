# The ctest fixture "wine": the prefix made and one wineserver started before
# the tests that need it, not by the first of them while the others wait;
# every wine process of the prefix ended after them, whatever they did.
# Arguments: scripts/wine-run.sh and the prefix.
function(add_wine_fixture)
  add_test(NAME wine_start COMMAND ${ARGN} --start)
  add_test(NAME wine_stop COMMAND ${ARGN} --stop)
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120 LABELS wine)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine LABELS wine)
endfunction()
