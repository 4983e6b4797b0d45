# Finds the machine's JDK (JNI headers, javac, java) once; JAVA_HOME defaults to the JDK
# behind the javac on the PATH, so a second JDK elsewhere on the machine is not picked.
include_guard(GLOBAL)
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(MORVANE_JAVAC javac REQUIRED)
  file(REAL_PATH ${MORVANE_JAVAC} _morvane_javac_real)
  get_filename_component(_morvane_java_bin ${_morvane_javac_real} DIRECTORY)
  get_filename_component(JAVA_HOME ${_morvane_java_bin} DIRECTORY)
  set(JAVA_HOME ${JAVA_HOME} CACHE PATH "JDK used for JNI headers and the JVM tests")
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
find_package(Java REQUIRED COMPONENTS Development Runtime)
