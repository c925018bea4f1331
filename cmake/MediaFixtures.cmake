# Media files for the tests, the benchmarks and the sample course, made at build time by
# GStreamer's command-line tool and our own MIDI writer, into ${CORVANTA_MEDIA_FIXTURES}:
#   clip.avi     320 x 240 motion-JPEG test pattern, 25 frames a second, 1 s, no sound
#   clip640.avi  640 x 480 test pattern with a tone, 25 frames a second, 10 s
#   tone.wav     22,050 Hz mono 16-bit PCM, 1 s
#   tone.mp3     the same tone as MP3, 1 s
#   tune.mid     two notes, 1 s
#   picture.png  160 x 120 test pattern
set(CORVANTA_MEDIA_FIXTURES ${PROJECT_BINARY_DIR}/fixtures/media)
find_program(GST_LAUNCH gst-launch-1.0 REQUIRED)

add_executable(makemidi ${CMAKE_CURRENT_LIST_DIR}/fixtures/MakeMidi.cpp)

function(_corvanta_media_fixture name)
  set(out ${CORVANTA_MEDIA_FIXTURES}/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANTA_MEDIA_FIXTURES}
    COMMAND ${GST_LAUNCH} -q ${ARGN} ! filesink location=${out}
    VERBATIM)
  list(APPEND CORVANTA_MEDIA_FIXTURE_FILES ${out})
  set(CORVANTA_MEDIA_FIXTURE_FILES ${CORVANTA_MEDIA_FIXTURE_FILES} PARENT_SCOPE)
endfunction()

_corvanta_media_fixture(clip.avi
  videotestsrc num-buffers=25 ! video/x-raw,width=320,height=240,framerate=25/1 ! jpegenc ! avimux)
_corvanta_media_fixture(clip640.avi
  avimux name=mux videotestsrc num-buffers=250 ! video/x-raw,width=640,height=480,framerate=25/1
  ! jpegenc quality=60 ! mux. audiotestsrc num-buffers=100 samplesperbuffer=2205
  ! audio/x-raw,format=S16LE,rate=22050,channels=1 ! mux. mux.)
_corvanta_media_fixture(tone.wav
  audiotestsrc num-buffers=10 samplesperbuffer=2205 ! audio/x-raw,format=S16LE,rate=22050,channels=1 ! wavenc)
_corvanta_media_fixture(picture.png
  videotestsrc num-buffers=1 ! video/x-raw,width=160,height=120 ! videoconvert ! pngenc)
_corvanta_media_fixture(tone.mp3
  audiotestsrc num-buffers=10 samplesperbuffer=2205 ! audio/x-raw,format=S16LE,rate=22050,channels=1
  ! audioconvert ! lamemp3enc)

set(midi ${CORVANTA_MEDIA_FIXTURES}/tune.mid)
add_custom_command(OUTPUT ${midi}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANTA_MEDIA_FIXTURES}
  COMMAND makemidi ${midi}
  DEPENDS makemidi VERBATIM)
list(APPEND CORVANTA_MEDIA_FIXTURE_FILES ${midi})

add_custom_target(media_fixtures ALL DEPENDS ${CORVANTA_MEDIA_FIXTURE_FILES})

# Lets a target read the fixtures (CORVANTA_MEDIA_FIXTURES names their folder).
function(corvanta_use_media_fixtures target)
  if(TARGET ${target})
    add_dependencies(${target} media_fixtures)
    target_compile_definitions(${target} PRIVATE CORVANTA_MEDIA_FIXTURES="${CORVANTA_MEDIA_FIXTURES}")
  endif()
endfunction()
