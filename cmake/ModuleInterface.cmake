# The interface id of a module (widgets/module.h): the module's name, the program's version
# and a hash of the headers its interface is made of, written at build time into a header
# as a string macro, so the id follows every change of those headers.
#
#   quorbel_module_interface(OUTPUT header MACRO name MODULE name VERSION version HEADERS h...)
#
# The header is rewritten only when the id changes. Add it to the sources of the targets
# that include it.
if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" HEADERS "${HEADERS}")
  set(_hashes "")
  foreach(_header IN LISTS HEADERS)
    file(SHA256 "${_header}" _hash)
    string(APPEND _hashes "${_hash}\n")
  endforeach()
  string(SHA256 _hash "${_hashes}")
  string(SUBSTRING "${_hash}" 0 16 _hash)
  file(WRITE "${OUTPUT}.new"
       "// Generated at build time from the module's interface headers: do not edit.\n"
       "#pragma once\n\n"
       "#define ${MACRO} \"${MODULE} ${VERSION} ${_hash}\"\n")
  file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.new")
  return()
endif()

function(quorbel_module_interface)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "OUTPUT;MACRO;MODULE;VERSION" "HEADERS")
  list(JOIN ARG_HEADERS "|" _headers)
  set(_script ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ARG_OUTPUT} -DMACRO=${ARG_MACRO} -DMODULE=${ARG_MODULE}
            -DVERSION=${ARG_VERSION} -DHEADERS=${_headers} -P ${_script}
    DEPENDS ${ARG_HEADERS} ${_script}
    COMMENT "Interface id of the ${ARG_MODULE} module"
    VERBATIM)
endfunction()

# quorbel_add_module(Target FOLDER folder INTERFACE header OUTPUT_NAME name SOURCES s...
#                    LIBRARIES l...): a module loaded at run time, built into FOLDER as
# <name>.so with the interface id header INTERFACE (<include folder>/<dir>/<file>.h), its
# own symbols hidden, and linked so that everything it calls comes from its own libraries or
# from the table the program hands it.
function(quorbel_add_module Target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FOLDER;INTERFACE;OUTPUT_NAME" "SOURCES;LIBRARIES")
  add_library(${Target} MODULE ${ARG_SOURCES} ${ARG_INTERFACE})
  get_filename_component(_include ${ARG_INTERFACE} DIRECTORY)
  get_filename_component(_include ${_include} DIRECTORY)
  target_include_directories(${Target} BEFORE PRIVATE ${_include})
  target_link_libraries(${Target} PRIVATE ${ARG_LIBRARIES})
  target_link_options(${Target} PRIVATE -Wl,-z,defs)
  set_target_properties(${Target} PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_OUTPUT_NAME}
                                             LIBRARY_OUTPUT_DIRECTORY ${ARG_FOLDER} CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
endfunction()
