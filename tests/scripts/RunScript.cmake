# Runs the runner headless on one script in a fresh working folder and checks the outcome.
#   RUNNER SCRIPT ASSETS WORK EXPECT_STATUS [EXPECT_MESSAGE] [EXPECT_FILES a,b] [ENTRY name]
#   [DATA dir]  the data folder relative to WORK, passed as given (default: WORK/data)
#   [RELATIVE_ASSETS ON]  pass the package folder relative to WORK
#   [LOCALE name]  run under LC_ALL=name with LANG and LANGUAGE unset
include(${CMAKE_CURRENT_LIST_DIR}/RunScriptCommon.cmake)
if(NOT ENTRY)
  set(ENTRY demo)
endif()
set(data ${WORK}/data)
if(DEFINED DATA)
  set(data ${DATA})
endif()
set(assets ${ASSETS})
if(RELATIVE_ASSETS)
  file(RELATIVE_PATH assets ${WORK} ${ASSETS})
endif()
set(env)
if(DEFINED LOCALE)
  set(env ${CMAKE_COMMAND} -E env --unset=LANG --unset=LANGUAGE LC_ALL=${LOCALE})
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
morvane_run_script(WRITER "the script"
  COMMAND ${env} ${RUNNER} --entry ${ENTRY} --headless --frame 360x640 --seed 7 --script ${SCRIPT}
          --data ${data} --assets ${assets})
