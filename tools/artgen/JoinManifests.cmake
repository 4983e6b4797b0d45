# Joins manifests into one: each file starts on a fresh line (a missing final newline must
# not glue two entries together) under a comment naming its source, so error line numbers
# can be traced back.
# Usage: cmake -DOUTPUT=FILE -DINPUTS="a|b|c" -P JoinManifests.cmake
string(REPLACE "|" ";" _inputs "${INPUTS}")
set(_joined "")
foreach(_input IN LISTS _inputs)
  file(READ "${_input}" _text)
  string(APPEND _joined "# --- ${_input}\n${_text}")
  if(NOT _text MATCHES "\n$")
    string(APPEND _joined "\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.tmp" "${_joined}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
