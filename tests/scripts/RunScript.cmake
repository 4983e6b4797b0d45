# Runs the runner headless on one script in a fresh working folder and checks the outcome.
#   RUNNER SCRIPT ASSETS WORK EXPECT_STATUS [EXPECT_MESSAGE] [EXPECT_FILES a,b]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${RUNNER} --entry demo --headless --frame 360x640 --seed 7 --script ${SCRIPT} --data ${WORK}/data --assets ${ASSETS}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(NOT status STREQUAL "${EXPECT_STATUS}")
  message(FATAL_ERROR "the runner exited with ${status}, expected ${EXPECT_STATUS}")
endif()
if(DEFINED EXPECT_MESSAGE)
  string(FIND "${err}" "${EXPECT_MESSAGE}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the runner's errors do not contain \"${EXPECT_MESSAGE}\"")
  endif()
endif()
if(DEFINED EXPECT_FILES)
  string(REPLACE "," ";" files "${EXPECT_FILES}")
  foreach(f IN LISTS files)
    if(NOT EXISTS ${WORK}/${f})
      message(FATAL_ERROR "the script did not write ${f}")
    endif()
  endforeach()
endif()
