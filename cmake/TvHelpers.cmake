# Shared build helpers.
#
# Targets that tests, benchmarks and fuzz targets may link register themselves with
#   tv_register_test_link(<target>...)
# so that a new test file needs no CMake edit: every test links all of them.
function(tv_register_test_link)
  set_property(GLOBAL APPEND PROPERTY TV_TEST_LINK ${ARGN})
endfunction()

# Labels of a test source: the subsystem folder it sits in (tests/app/text/x_test.cpp -> text,
# tests/libs/zoom/... -> libs, tests/usb/... -> usb, tests/tools/emulator/... -> emulator), plus any
# labels named on a line "// ctest-labels: a b" inside the file.
function(tv_labels_for src out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  set(labels "")
  if(n GREATER 2)
    list(GET parts 0 top)     # tests, fuzz, bench
    list(GET parts 1 area)    # app, libs, usb, tools
    if(area STREQUAL "app" OR area STREQUAL "tools")
      list(GET parts 2 sub)
      list(APPEND labels ${sub})
    else()
      list(APPEND labels ${area})
    endif()
  endif()
  file(STRINGS ${src} extra REGEX "^// ctest-labels:")
  foreach(line ${extra})
    string(REGEX REPLACE "^// ctest-labels:[ ]*" "" line "${line}")
    separate_arguments(more UNIX_COMMAND "${line}")
    list(APPEND labels ${more})
  endforeach()
  list(REMOVE_DUPLICATES labels)
  set(${out} "${labels}" PARENT_SCOPE)
endfunction()

# A target name from a source path: tests/app/text/LeadingNumber_test.cpp -> text_LeadingNumber_test
function(tv_name_for src prefix out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  get_filename_component(stem ${src} NAME_WE)
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  math(EXPR last "${n} - 2")
  list(GET parts ${last} dir)
  set(${out} "${prefix}${dir}_${stem}" PARENT_SCOPE)
endfunction()
