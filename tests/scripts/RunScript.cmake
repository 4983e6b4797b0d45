# Runs the runner headless on one script in a fresh working folder and checks the outcome.
#   RUNNER SCRIPT ASSETS WORK EXPECT_STATUS [EXPECT_MESSAGE] [EXPECT_FILES a,b] [ENTRY name]
include(${CMAKE_CURRENT_LIST_DIR}/RunScriptCommon.cmake)
if(NOT ENTRY)
  set(ENTRY demo)
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
morvane_run_script(WRITER "the script"
  COMMAND ${RUNNER} --entry ${ENTRY} --headless --frame 360x640 --seed 7 --script ${SCRIPT} --data ${WORK}/data --assets ${ASSETS})
