# pelvarine_library(<name> SOURCES ... DEPS ...)
#   One static library per folder, named after the folder. The library of a
#   folder takes the folder's registration entry, <Name>Subsystem.cpp, when
#   there is one (pelvarine_subsystem_entry).
function(pelvarine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  pelvarine_folder_library("${folder}" folderLibrary)
  if(name STREQUAL folderLibrary)
    pelvarine_subsystem_entry("${folder}" entry)
    if(entry AND NOT entry IN_LIST ARG_SOURCES)
      list(APPEND ARG_SOURCES ${entry})
    endif()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# pelvarine_tests(<name> [CORE] SOURCES ... DEPS ...)
#   One GoogleTest executable per folder; every test is registered with CTest.
#   Tests run with the offscreen Qt platform so form tests need no display.
#   CORE: the runner without widgets, for libraries that link none.
function(pelvarine_tests name)
  if(NOT PELVARINE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "CORE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The shared runner starts a widget application on the offscreen platform.
  if(ARG_CORE)
    set(runner pelvarine_core_test_main)
  else()
    set(runner pelvarine_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${runner} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# pelvarine_check_widget_free(<target> ...)
#   Fails the configuration when a target reaches Qt Widgets or Qt Charts
#   through what it links, directly or through any library below it, naming
#   the chain. Called once every library is declared.
function(_pelvarine_widget_path target chain out)
  set(${out} "" PARENT_SCOPE)
  if(target MATCHES "^Qt6?::(Widgets|Charts)$")
    set(${out} "${chain}" PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${target})
    return()
  endif()
  get_property(seen GLOBAL PROPERTY _pelvarine_widget_free_seen)
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _pelvarine_widget_free_seen ${target})
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^\\$<" OR link STREQUAL "")
      continue()
    endif()
    if(link MATCHES "^Qt::(.*)$")
      set(link "Qt6::${CMAKE_MATCH_1}")
    endif()
    _pelvarine_widget_path(${link} "${chain} -> ${link}" found)
    if(found)
      set(${out} "${found}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(pelvarine_check_widget_free)
  foreach(target IN LISTS ARGN)
    set_property(GLOBAL PROPERTY _pelvarine_widget_free_seen "")
    _pelvarine_widget_path(${target} "${target}" found)
    if(found)
      message(FATAL_ERROR "${target} must link no widgets, but links them: ${found}")
    endif()
  endforeach()
endfunction()

# pelvarine_folders(<out>)
#   The folders of scripts/layers.txt, lowest first: the one list a new
#   subsystem joins. The root builds each that has a CMakeLists.txt; the
#   program links and registers them from it.
function(pelvarine_folders out)
  set(layers ${PROJECT_SOURCE_DIR}/scripts/layers.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${layers})
  file(STRINGS ${layers} lines)
  set(folders)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^!")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(APPEND folders ${words})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# pelvarine_folder_library(<folder> <out>): the library of a folder
# ("sampling/lot" builds sampling_lot).
function(pelvarine_folder_library folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# pelvarine_subsystem_name(<folder> <out>): the folder's name in a function
# name ("supplier_evaluation" gives SupplierEvaluation, "sampling/lot"
# SamplingLot).
function(pelvarine_subsystem_name folder out)
  string(REGEX REPLACE "[_/]" ";" words "${folder}")
  set(name "")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND name "${first}${rest}")
  endforeach()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# pelvarine_subsystem_entry(<folder> <out>)
#   The file of the folder's registration entry, <Name>Subsystem.cpp
#   ("reference/ReferenceSubsystem.cpp"), which defines
#   Subsystems::Register<Name>Subsystem(); "" when the folder has none. The
#   build looks again whether the file exists, so adding or removing one
#   needs no other change.
function(pelvarine_subsystem_entry folder out)
  pelvarine_subsystem_name("${folder}" name)
  file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/${name}Subsystem.cpp)
  if(found)
    set(${out} ${found} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# pelvarine_subsystem_registrations(<file> FOLDERS ...)
#   Writes App::RegisterEachSubsystem() (app/Subsystems.h): a call of every
#   folder's registration entry, in the folders' order. Calls, not global
#   constructors in the libraries: the linker leaves out an object file of a
#   static library that nothing refers to, and with it any registration it
#   would make by itself; linking whole archives instead would put every
#   object into every test program, and the order of global constructors
#   across files is not defined.
function(pelvarine_subsystem_registrations file)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  set(PELVARINE_DECLARATIONS "")
  set(PELVARINE_CALLS "")
  foreach(folder IN LISTS ARG_FOLDERS)
    pelvarine_subsystem_entry(${folder} entry)
    if(entry)
      pelvarine_subsystem_name(${folder} name)
      string(APPEND PELVARINE_DECLARATIONS "void Register${name}Subsystem();\n")
      string(APPEND PELVARINE_CALLS
        "    Registration::RunSubsystem(QStringLiteral(\"${folder}\"), &Subsystems::Register${name}Subsystem);\n")
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/EachSubsystem.cpp.in ${file} @ONLY)
endfunction()
