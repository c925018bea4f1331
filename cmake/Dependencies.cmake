# Outside libraries, each found once here and used by the layer that hides it.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo pangocairo pango fontconfig)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0)
# The web engine itself, for a browser context per course (wx's web view shares one); only the
# browser module links it.
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.0)
# The toolkit under wx, for what wx does not reach (the colours of a native progress bar).
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-audio-1.0 gstreamer-video-1.0)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
find_package(CURL REQUIRED)
# libcurl's headers only: the program opens libcurl itself on its first transfer, so that it and
# the many libraries it needs are not loaded at every start.
add_library(corvanta_curl_headers INTERFACE)
target_include_directories(corvanta_curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
target_link_libraries(corvanta_curl_headers INTERFACE ${CMAKE_DL_LIBS})
pkg_check_modules(XCRYPT REQUIRED IMPORTED_TARGET libxcrypt)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
find_package(GIF REQUIRED)
# wx's web view apart: it brings the web engine, which the program loads only with its browser
# module (gui tests of exported pages show them in a wx web view of their own).
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview core base)
add_library(corvanta_wx_webview INTERFACE)
target_link_libraries(corvanta_wx_webview INTERFACE ${wxWidgets_LIBRARIES})
find_package(wxWidgets 3.2 REQUIRED COMPONENTS aui propgrid core base)

# wx as an imported target, so that only the ui libraries and the executable see its flags.
add_library(corvanta_wx INTERFACE)
target_include_directories(corvanta_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
# Every text crosses to the toolkit by a conversion that names its encoding (platform/ui/WxText.h,
# WxDiskNames.h): the toolkit's implicit one reads bytes as UTF-8 or the locale and drops the
# Windows-1252 letters of course texts, so the compiler refuses it.
target_compile_definitions(corvanta_wx INTERFACE ${wxWidgets_DEFINITIONS} wxNO_IMPLICIT_WXSTRING_ENCODING)
target_compile_options(corvanta_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(corvanta_wx INTERFACE ${wxWidgets_LIBRARIES})
target_link_libraries(corvanta_wx_webview INTERFACE corvanta_wx)

if(CORVANTA_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(CORVANTA_BENCH)
  find_package(benchmark REQUIRED)
endif()
