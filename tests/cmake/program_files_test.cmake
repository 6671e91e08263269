# The build's copy of the UI folder and its font links beside the programs, run again as a
# rebuild runs them while a program started from that folder is reading it. A rebuild that
# changes nothing writes nothing: an unchanged file or link keeps the time the test gave it
# (removed and made again, it would be missing or empty for a moment to that program). A
# changed file arrives whole, and a hard link to the one copied before, standing for a
# reader that opened it then, keeps the whole old text: nothing is written in place.
# cmake -DCOPY=<vask_copy_files.cmake> -DLINKS=<vask_font_links.cmake> -DWORK=<scratch folder> -P program_files_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/ui/icons ${WORK}/out)
file(WRITE ${WORK}/ui/icons/mark.svg "<svg viewBox=\"0 0 2 1\"><path fill=\"#D2693C\" d=\"M 0 0 L 2 0 L 2 1 Z\"/></svg>\n")
file(WRITE ${WORK}/ui/hub.rml "<rml><body/></rml>\n")
file(WRITE ${WORK}/face.ttf "a face\n")
file(WRITE ${WORK}/fonts.list "# name  file  package\nFace.ttf  ${WORK}/face.ttf  fonts-face\nGone.ttf  ${WORK}/none.ttf  fonts-none\n")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${out}${err}")
  endif()
endfunction()
# What a build's step does: the copy, then the links.
function(build)
  run(${CMAKE_COMMAND} -DFROM=${WORK}/ui -DTO=${WORK}/out/ui -P ${COPY})
  run(${CMAKE_COMMAND} -DLIST=${WORK}/fonts.list -DDEST=${WORK}/out/Fonts -DDEPS=${WORK} -P ${LINKS})
endfunction()
function(expect_text path want)
  file(READ ${path} got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${path} holds \"${got}\", not \"${want}\"")
  endif()
endfunction()
# The time of the file itself, not of what a link names.
function(own_time path out)
  execute_process(COMMAND stat -c %Y ${path} OUTPUT_VARIABLE t OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${t}" PARENT_SCOPE)
endfunction()

build()
file(READ ${WORK}/ui/icons/mark.svg mark)
expect_text(${WORK}/out/ui/icons/mark.svg "${mark}")
expect_text(${WORK}/out/ui/hub.rml "<rml><body/></rml>\n")
expect_text(${WORK}/out/Fonts/Face.ttf "a face\n")
if(EXISTS ${WORK}/out/Fonts/Gone.ttf)
  message(FATAL_ERROR "a font that is not installed got a link")
endif()

# A rebuild with nothing changed writes nothing; a changed file reaches the folder whole
# while a reader of the old one keeps the old one whole.
file(CREATE_LINK ${WORK}/out/ui/hub.rml ${WORK}/held-hub.rml)
file(CREATE_LINK ${WORK}/out/ui/icons/mark.svg ${WORK}/held-mark.svg)
set(long_ago 1000000000)
foreach(path ${WORK}/out/ui/hub.rml ${WORK}/out/ui/icons/mark.svg)
  run(touch -d @${long_ago} ${path})
endforeach()
run(touch -h -d @${long_ago} ${WORK}/out/Fonts/Face.ttf)
file(WRITE ${WORK}/ui/hub.rml "<rml><body id=\"changed\"/></rml>\n")
build()
expect_text(${WORK}/out/ui/hub.rml "<rml><body id=\"changed\"/></rml>\n")
expect_text(${WORK}/held-hub.rml "<rml><body/></rml>\n")
expect_text(${WORK}/held-mark.svg "${mark}")
foreach(path ${WORK}/out/ui/icons/mark.svg ${WORK}/out/Fonts/Face.ttf)
  own_time(${path} t)
  if(NOT t EQUAL long_ago)
    message(FATAL_ERROR "the rebuild wrote ${path} again though it had not changed")
  endif()
endforeach()
expect_text(${WORK}/out/Fonts/Face.ttf "a face\n")
file(GLOB left ${WORK}/out/ui/*.copying* ${WORK}/out/ui/icons/*.copying* ${WORK}/out/Fonts/*.linking*)
if(left)
  message(FATAL_ERROR "the copy left its scratch files: ${left}")
endif()
file(REMOVE_RECURSE ${WORK})
