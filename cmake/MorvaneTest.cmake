# morvane_test(NAME SOURCES a.cpp b.cpp LIBS x y [TIMEOUT s] [LABELS thread ...])
# Label "thread" marks executables that ./test also runs under ThreadSanitizer.
# One GoogleTest executable per module, registered with CTest with a time limit.
function(morvane_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main morvane_warnings)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# Adds every immediate subdirectory of DIR that has a CMakeLists.txt, so modules can be
# added by dropping in a folder.
macro(morvane_add_subdirs dir)
  file(GLOB _children RELATIVE ${dir} ${dir}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${dir}/${_child} AND EXISTS ${dir}/${_child}/CMakeLists.txt)
      add_subdirectory(${dir}/${_child})
    endif()
  endforeach()
endmacro()
