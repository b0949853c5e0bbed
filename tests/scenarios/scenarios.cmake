# Every tests/scenarios/*.json runs through `hunt script`; a failed expectation fails the test.
file(GLOB scenario_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.json)
foreach(file ${scenario_files})
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME scenario.${name} COMMAND $<TARGET_FILE:hunt> script ${file})
  set_tests_properties(scenario.${name} PROPERTIES ENVIRONMENT "HUNT_ASSETS=${HUNT_ASSETS_DIR}" TIMEOUT 600)
endforeach()

# Scenarios that must fail, each with the message it must give (NAME.expect beside it).
file(GLOB failing_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/failing/*.json)
foreach(file ${failing_files})
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME scenario.failing.${name}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_failing.sh $<TARGET_FILE:hunt> ${file})
  set_tests_properties(scenario.failing.${name} PROPERTIES ENVIRONMENT "HUNT_ASSETS=${HUNT_ASSETS_DIR}" TIMEOUT 120)
endforeach()

# The player's place and facing on each level's spawn point, read from the report's "objects".
add_test(NAME scenario.spawn_facing COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/spawn_facing.sh $<TARGET_FILE:hunt>)
set_tests_properties(scenario.spawn_facing PROPERTIES ENVIRONMENT "HUNT_ASSETS=${HUNT_ASSETS_DIR}" TIMEOUT 120)
