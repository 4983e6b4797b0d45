# Plays one game script headless in a fresh working folder, with stored settings written
# before the start, a fixed wall clock and seed, and checks the outcome.
#   RUNNER SCRIPT ASSETS WORK
#   [SETTINGS t:key:value,...]  t is i (int), d (double), b (bool) or s (text)
#   [CLOCK seconds] [SEED n] [FRAME WxH] [ENTRY name]
#   [EXPECT_STATUS n] [EXPECT_MESSAGE text] [EXPECT_FILES a,b] (relative to WORK)
#   [EXPECT_TEXT file|text]  the file (relative to WORK) must hold the text
# In the script, @DATA@ stands for the data folder (with a trailing slash), so a script can
# name the files the game writes there.
include(${CMAKE_CURRENT_LIST_DIR}/../RunScriptCommon.cmake)

if(NOT DEFINED CLOCK)
  set(CLOCK 1700000000)
endif()
if(NOT DEFINED SEED)
  set(SEED 7)
endif()
if(NOT DEFINED FRAME)
  set(FRAME 360x640)
endif()
if(NOT DEFINED ENTRY)
  set(ENTRY game)
endif()
if(NOT DEFINED EXPECT_STATUS)
  set(EXPECT_STATUS 0)
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(data ${WORK}/data/)

# The store's own format: a header, "type<TAB>key<TAB>value" lines in byte order of the keys,
# the entry count (a file as older builds wrote it, without the checksum, which still loads).
if(DEFINED SETTINGS AND NOT SETTINGS STREQUAL "")
  string(REPLACE "," ";" entries "${SETTINGS}")
  set(sorted "")
  foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^([ibds]):([^:]+):(.*)$")
      message(FATAL_ERROR "bad setting \"${entry}\": want t:key:value")
    endif()
    # Key first, then a tab (below every key byte), so sorting orders by key alone.
    list(APPEND sorted "${CMAKE_MATCH_2}\t${CMAKE_MATCH_1}\t${CMAKE_MATCH_3}")
  endforeach()
  list(SORT sorted)
  set(text "morvane-settings 1\n")
  set(count 0)
  foreach(entry IN LISTS sorted)
    string(REGEX MATCH "^([^\t]*)\t([ibds])\t(.*)$" matched "${entry}")
    string(APPEND text "${CMAKE_MATCH_2}\t${CMAKE_MATCH_1}\t${CMAKE_MATCH_3}\n")
    math(EXPR count "${count} + 1")
  endforeach()
  string(APPEND text "end\t${count}\n")
  file(WRITE ${data}settings.txt "${text}")
endif()

get_filename_component(name ${SCRIPT} NAME)
file(READ ${SCRIPT} script)
string(REPLACE "@DATA@" "${data}" script "${script}")
file(WRITE ${WORK}/${name} "${script}")

morvane_run_script(WRITER "the run"
  COMMAND ${RUNNER} --entry ${ENTRY} --headless --frame ${FRAME} --seed ${SEED} --clock ${CLOCK}
          --script ${WORK}/${name} --data ${WORK}/data --assets ${ASSETS})
if(DEFINED EXPECT_TEXT)
  if(NOT EXPECT_TEXT MATCHES "^([^|]+)[|](.*)$")
    message(FATAL_ERROR "EXPECT_TEXT wants file|text")
  endif()
  set(text_file ${WORK}/${CMAKE_MATCH_1})
  set(wanted "${CMAKE_MATCH_2}")
  if(NOT EXISTS ${text_file})
    message(FATAL_ERROR "the run did not write ${CMAKE_MATCH_1}")
  endif()
  file(READ ${text_file} content)
  string(FIND "${content}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${text_file} does not contain \"${wanted}\"")
  endif()
endif()
