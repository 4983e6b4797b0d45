# Plays one game script headless in a fresh working folder, with stored settings written
# before the start, a fixed wall clock and seed, and checks the outcome.
#   RUNNER SCRIPT ASSETS WORK
#   [SETTINGS t:key:value,...]  t is i (int), d (double), b (bool) or s (text)
#   [CLOCK seconds] [SEED n] [FRAME WxH] [ENTRY name]
#   [EXPECT_STATUS n] [EXPECT_MESSAGE text] [EXPECT_FILES a,b] (relative to WORK)
#   [EXPECT_TEXT file|text]  the file (relative to WORK) must hold the text
#   [CONFIG_SERVER folder [CONFIG_CA yes|no]]  the run talks to the HTTPS test server
#       (tests/fixtures/http/server.py) serving the folder, given to the runner as its
#       configuration server under "/morvane"; its test CA is trusted unless CONFIG_CA is no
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

set(wrapper)
set(server_flags)
if(DEFINED CONFIG_SERVER)
  set(server ${CMAKE_CURRENT_LIST_DIR}/../../fixtures/http/server.py)
  execute_process(COMMAND python3 ${server} --make-certs ${WORK}/tls RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "the test certificates could not be made")
  endif()
  set(wrapper python3 ${server} --cert ${WORK}/tls/server.crt --key ${WORK}/tls/server.key
      --root ${CONFIG_SERVER} --log ${WORK}/requests.log --run)
  set(server_flags --config-server https://127.0.0.1:@PORT@/morvane)
  if(NOT CONFIG_CA STREQUAL "no")
    list(APPEND server_flags --ca-file ${WORK}/tls/ca.crt)
  endif()
endif()

morvane_run_script(WRITER "the run"
  COMMAND ${wrapper} ${RUNNER} --entry ${ENTRY} --headless --frame ${FRAME} --seed ${SEED} --clock ${CLOCK}
          --script ${WORK}/${name} --data ${WORK}/data --assets ${ASSETS} ${server_flags})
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
