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

# The program's layers, bottom to top; app/<layer> is the library tv_<layer>.
set(TV_APP_LAYERS core model text link sheet transfer measure wave memwave record panel controller frame)

# The program libraries a test source needs: those of the app folders it includes, directly or
# through the shared test code under tests/support (whose compiled parts are the libraries
# tvtest_<name>). A test links no more of the program than that.
function(tv_app_links_for out)
  set(queue ${ARGN})
  set(seen "")
  set(libs "")
  while(queue)
    list(POP_FRONT queue file)
    if(file IN_LIST seen OR NOT EXISTS ${file})
      continue()
    endif()
    list(APPEND seen ${file})
    # A changed include changes what the test links: the build configures again.
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/([^\"]+)\".*" "\\1;\\2" parts "${line}")
      list(GET parts 0 top)
      list(GET parts 1 name)
      if(top IN_LIST TV_APP_LAYERS)
        list(APPEND libs tv_${top})
      elseif(top STREQUAL "support")
        get_filename_component(stem ${name} NAME_WE)
        foreach(dir ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/fuzz/support)
          list(APPEND queue ${dir}/${name} ${dir}/${stem}.cpp)
        endforeach()
        if(TARGET tvtest_${stem})
          list(APPEND libs tvtest_${stem})
        endif()
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES libs)
  set(${out} "${libs}" PARENT_SCOPE)
endfunction()
