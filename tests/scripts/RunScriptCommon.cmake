# The run-and-check step of the script tests: runs the runner once in WORK and checks its
# exit status, its error text and the files it had to write.
#   morvane_run_script(WRITER <who> COMMAND <runner> <args...>)
# reads EXPECT_STATUS, [EXPECT_MESSAGE], [EXPECT_FILES a,b] and [EXPECT_PICTURES a,b]
# (relative to WORK; screenshots that PICTURE_CHECK must find showing a scene, at
# [PICTURE_SIZE WxH], and each different from the others); WRITER names the writer in the
# message about a missing file.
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
  if(DEFINED EXPECT_PICTURES)
    string(REPLACE "," ";" pictures "${EXPECT_PICTURES}")
    set(size)
    if(DEFINED PICTURE_SIZE)
      set(size --size ${PICTURE_SIZE})
    endif()
    execute_process(
      COMMAND ${PICTURE_CHECK} ${size} --distinct ${pictures}
      WORKING_DIRECTORY ${WORK}
      RESULT_VARIABLE check_status
      OUTPUT_VARIABLE check_out
      ERROR_VARIABLE check_err)
    message("${check_out}")
    if(NOT check_status EQUAL 0)
      message(FATAL_ERROR "the screenshots do not show a scene:\n${check_err}")
    endif()
  endif()
endfunction()
