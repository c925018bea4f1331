# Run by the build (cmake -DSOURCE_DIR=... -DSTAMP=... -P CairoSurfaceRule.cmake): refuses any
# program source but platform/CairoSurfaces.cpp that makes a cairo surface, a context on one or a
# pattern of one with cairo's own functions. cairo hands back what it cannot make as an object in
# an error state, not as null: one unchecked surface of a picture too wide is a write through a
# null pointer, or a page whose drawing stops. platform/CairoSurfaces.h makes them checked.
# Tests, which read back the pictures they wrote, are left to themselves.

set(made "cairo_(image_surface_create[a-z_]*|surface_create[a-z_]*|surface_map_to_image|recording_surface_create|(pdf|ps|svg|script|xlib|xcb|gl|tee)_surface_create[a-z_]*|create|pattern_create_for_surface|set_source_surface|mask_surface|push_group[a-z_]*)")
set(call "(^|[^A-Za-z0-9_])${made}[ \t]*\\(")

file(GLOB_RECURSE sources LIST_DIRECTORIES false
     ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h
     ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/fuzz/*.h)
set(found "")
foreach(source ${sources})
  if(source MATCHES "Test\\.cpp$" OR source STREQUAL "${SOURCE_DIR}/src/platform/CairoSurfaces.cpp")
    continue()
  endif()
  file(STRINGS ${source} lines REGEX "${call}")
  foreach(line ${lines})
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    string(STRIP "${line}" line)
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "cairo surfaces, contexts and surface patterns are made through "
                      "platform/CairoSurfaces.h, which checks what cairo could not make:${found}")
endif()
file(TOUCH ${STAMP})
