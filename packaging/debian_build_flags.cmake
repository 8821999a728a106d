# The compiler and linker flags that Debian builds its packages with, as dpkg-buildflags gives
# them with all hardening on: fortified functions, the stack protector, a read-only relocation
# table bound at start (relro, bindnow) and position-independent programs. The programs of the
# package are built with them; the sanitizer, fuzz and browser builds, which have instruments or
# a compiler of their own, are not.
set(debian_flags_apply OFF)
if(NOT (PIXMINT_SANITIZE OR PIXMINT_FUZZ OR EMSCRIPTEN))
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    set(debian_flags_apply ON)
  endif()
endif()
option(PIXMINT_DEBIAN_FLAGS "Build with the flags of dpkg-buildflags, as Debian builds packages"
       ${debian_flags_apply})

if(PIXMINT_DEBIAN_FLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}  # the folder that -ffile-prefix-map makes "."
      OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_C_FLAGS " ${debian_CPPFLAGS} ${debian_CFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${debian_LDFLAGS}")
endif()
