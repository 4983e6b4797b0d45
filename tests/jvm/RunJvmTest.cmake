# Runs the JVM test and fails on a non-zero exit or on anything -Xcheck:jni or a sanitizer
# reported, since those are warnings that do not change the exit status.
#   JAVA CLASSES LIBRARY_DIR [MAIN_CLASS] [PRELOAD] [SANITIZER_ENV]
if(NOT MAIN_CLASS)
  set(MAIN_CLASS org.morvane.jvmtest.JvmBridgeTest)
endif()
# The JVM turns file names into bytes by the locale's charset; under none (POSIX) it cannot
# name a UTF-8 folder at all. The test sets a UTF-8 locale that every glibc has, whatever the
# caller's.
set(_env "LC_ALL=C.UTF-8")
if(PRELOAD)
  list(APPEND _env "LD_PRELOAD=${PRELOAD}")
endif()
if(SANITIZER_ENV)
  list(APPEND _env "${SANITIZER_ENV}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${_env}
    ${JAVA} -Xcheck:jni -Djava.library.path=${LIBRARY_DIR}
    -cp ${CLASSES} ${MAIN_CLASS}
  RESULT_VARIABLE _rc
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err)
message("${_out}")
message("${_err}")
set(_all "${_out}\n${_err}")
foreach(_bad "WARNING in native method" "FATAL ERROR in native method" "WARNING: JNI local refs"
        "runtime error:" "ERROR: AddressSanitizer" "WARNING: ThreadSanitizer")
  string(FIND "${_all}" "${_bad}" _at)
  if(NOT _at EQUAL -1)
    message(FATAL_ERROR "the JVM test output contains \"${_bad}\"")
  endif()
endforeach()
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the JVM test exited with ${_rc}")
endif()
