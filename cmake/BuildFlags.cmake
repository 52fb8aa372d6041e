# Compiled and linked with the hardening flags Debian builds its packages with, as
# dpkg-buildflags gives them with hardening=+all: fortified string and memory functions,
# the stack protector, format checks, read-only relocations and immediate binding. The
# optimisation and debug flags stay the build type's, and file names stay as they are.
# A DEB_BUILD_MAINT_OPTIONS of the caller's own comes after ours and so wins.
find_program(QUORBEL_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
if(QUORBEL_DPKG_BUILDFLAGS_PROGRAM)
  set(_default ON)
else()
  set(_default OFF)
endif()
option(QUORBEL_DPKG_BUILDFLAGS "Compile and link with dpkg-buildflags' hardening flags" ${_default})

if(QUORBEL_DPKG_BUILDFLAGS)
  if(NOT QUORBEL_DPKG_BUILDFLAGS_PROGRAM)
    message(FATAL_ERROR "QUORBEL_DPKG_BUILDFLAGS needs dpkg-buildflags (package dpkg-dev)")
  endif()
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
              ${QUORBEL_DPKG_BUILDFLAGS_PROGRAM} --get ${_kind}
      OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    list(FILTER _flags EXCLUDE REGEX "^-(O|g)|prefix-map=")
    foreach(_flag IN LISTS _flags)
      if(_kind STREQUAL "LDFLAGS")
        add_link_options(${_flag})
      elseif(_flag MATCHES "^-D_FORTIFY_SOURCE")
        # Fortification needs the optimiser: a debug build would warn in every file.
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${_flag}>)
      else()
        add_compile_options(${_flag})
      endif()
    endforeach()
    list(JOIN _flags " " QUORBEL_DPKG_${_kind})
  endforeach()
  message(STATUS "dpkg-buildflags: ${QUORBEL_DPKG_CPPFLAGS} ${QUORBEL_DPKG_CXXFLAGS} ${QUORBEL_DPKG_LDFLAGS}")
endif()
