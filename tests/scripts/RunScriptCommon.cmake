# The run-and-check step of the script tests: runs the runner once in WORK and checks its
# exit status, its error text and the files it had to write.
#   morvane_run_script(WRITER <who> COMMAND <runner> <args...>)
# reads EXPECT_STATUS, [EXPECT_MESSAGE] and [EXPECT_FILES a,b] (relative to WORK); WRITER
# names the writer in the message about a missing file.
function(morvane_run_script)
  cmake_parse_arguments(arg "" "WRITER" "COMMAND" ${ARGN})
  execute_process(
    COMMAND ${arg_COMMAND}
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
        message(FATAL_ERROR "${arg_WRITER} did not write ${f}")
      endif()
    endforeach()
  endif()
endfunction()
