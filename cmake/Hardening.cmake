# The hardening Debian builds its packages with (fortify, stack protector, relro,
# bind now), from dpkg-buildflags, for every program of an optimized build.
# Sanitizer and fuzz builds bring their own instrumentation and stay without it.
option(TOLVANE_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
if(TOLVANE_HARDENING AND DPKG_BUILDFLAGS AND NOT TOLVANE_SANITIZE AND NOT TOLVANE_FUZZ
   AND build_type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
  foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS}
                            --get ${kind} OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses optimization and debug information; paths stay as they are.
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*)$")
    if(kind STREQUAL "LDFLAGS")
      target_link_options(tolvane_options INTERFACE ${flags})
    else()
      target_compile_options(tolvane_options INTERFACE ${flags})
    endif()
  endforeach()
endif()
