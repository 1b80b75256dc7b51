# The patched copy of parts of JUCE (a whole module, another module's single
# file and a second whole module, each with a patch of its own) against a small
# stand-in for the installed modules folder, configured again and again in one build folder the
# way a developer's build folder is: a framework updated in place under the same
# version reaches the copy, and a framework the patch no longer fits exactly
# stops configuration with a message saying so.
#
#   cmake -DWORK_DIR=<empty folder> -P JucePatchedCopyTests.cmake
#
# Each configure runs as a separate `cmake -P` of this file with STEP set, as a
# configure step would, so a failing one is seen from outside.

set(qv_copy_module "${CMAKE_CURRENT_LIST_DIR}/../../cmake/QvJucePatchedCopy.cmake")

if(DEFINED STEP)
    include("${qv_copy_module}")
    qv_juce_patched_copy(MODULES_DIR "${MODULES_DIR}" VERSION "${VERSION}" DESTINATION "${DESTINATION}"
                         COPIES ${COPIES} PATCHES ${PATCHES})
    return()
endif()

if(NOT WORK_DIR)
    message(FATAL_ERROR "WORK_DIR is not set")
endif()

set(modules "${WORK_DIR}/modules")
set(copy "${WORK_DIR}/juce-patched")
set(patch "${WORK_DIR}/wrapper.patch")
set(windowing_patch "${WORK_DIR}/windowing.patch")
set(wrapper "juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
set(header "juce_audio_plugin_client/juce_audio_plugin_client.h")
set(common "juce_audio_processors/format_types/juce_VST3Common.h")
set(processors "juce_audio_processors/juce_audio_processors.h")
set(windowing "juce_gui_basics/native/juce_linux_Windowing.cpp")
set(gui_header "juce_gui_basics/juce_gui_basics.h")

file(REMOVE_RECURSE "${WORK_DIR}")

# wrapper_text(<out> <line 2>): the wrapper, with a line the patch mends (4) and
# the lines around it that the patch takes as context.
function(wrapper_text out second)
    set(${out} "one\n${second}\nthree\nbroken\nfive\nsix\nseven\n" PARENT_SCOPE)
endfunction()

wrapper_text(text "two")
file(WRITE "${modules}/${wrapper}" "${text}")
file(WRITE "${modules}/${header}" "version one\n")
file(WRITE "${modules}/${common}" "common\n")
file(WRITE "${modules}/${processors}" "not copied\n")
file(WRITE "${modules}/${windowing}" "shared\nposition\nend\n")
file(WRITE "${modules}/${gui_header}" "gui\n")
file(WRITE "${patch}" [=[
--- a/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
+++ b/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
@@ -1,7 +1,7 @@
 one
 two
 three
-broken
+mended
 five
 six
 seven
]=])
file(WRITE "${windowing_patch}" [=[
--- a/juce_gui_basics/native/juce_linux_Windowing.cpp
+++ b/juce_gui_basics/native/juce_linux_Windowing.cpp
@@ -1,3 +1,3 @@
-shared
+own
 position
 end
]=])

# configure(<result var> <output var> <version>)
function(configure result output version)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSTEP=1 "-DMODULES_DIR=${modules}" "-DVERSION=${version}"
                            "-DDESTINATION=${copy}" "-DCOPIES=juce_audio_plugin_client;${common};juce_gui_basics"
                            "-DPATCHES=${patch};${windowing_patch}" -P "${CMAKE_CURRENT_LIST_FILE}"
                    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
    set(${result} "${code}" PARENT_SCOPE)
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

# expect_file(<case> <relative path> <expected content>)
function(expect_file case path expected)
    set(actual "(missing)")

    if(EXISTS "${copy}/${path}")
        file(READ "${copy}/${path}" actual)
    endif()

    if(NOT actual STREQUAL expected)
        message(SEND_ERROR "${case}: ${path} of the copy reads\n${actual}\ninstead of\n${expected}")
    endif()
endfunction()

# A first configure copies and mends.
configure(code output "7.0.5")
if(NOT code EQUAL 0)
    message(SEND_ERROR "first configure failed:\n${output}")
endif()
string(REPLACE "broken" "mended" mended "${text}")
expect_file("first configure" "${wrapper}" "${mended}")
expect_file("first configure" "${header}" "version one\n")
expect_file("first configure" "${common}" "common\n")
expect_file("first configure" "${windowing}" "own\nposition\nend\n")
expect_file("first configure" "${gui_header}" "gui\n")
if(EXISTS "${copy}/${processors}")
    message(SEND_ERROR "first configure: a file of a module that is not copied whole was copied")
endif()

# The framework is updated in place under the same version: a file the patch
# does not touch, the patched file away from the hunk's context, and a new file
# in a module copied whole.
file(WRITE "${modules}/${header}" "version two\n")
file(APPEND "${modules}/${wrapper}" "eight\nnine\nten\nadded\n")
file(WRITE "${modules}/juce_gui_basics/added.h" "added\n")
configure(code output "7.0.5")
if(NOT code EQUAL 0)
    message(SEND_ERROR "configure after an update in place failed:\n${output}")
endif()
expect_file("update in place" "${header}" "version two\n")
expect_file("update in place" "${wrapper}" "${mended}eight\nnine\nten\nadded\n")
expect_file("update in place" "juce_gui_basics/added.h" "added\n")
expect_file("update in place" "${windowing}" "own\nposition\nend\n")

# A new version with the same files configures as before.
configure(code output "7.0.6")
if(NOT code EQUAL 0)
    message(SEND_ERROR "configure for a new version failed:\n${output}")
endif()
expect_file("new version" "${wrapper}" "${mended}eight\nnine\nten\nadded\n")

# The framework changed a line of the patch's context: patch's default fuzz
# would still place the hunk; the copy must refuse it.
wrapper_text(text "two, changed")
file(WRITE "${modules}/${wrapper}" "${text}")
configure(code output "7.0.6")
# CMake wraps long messages at spaces.
string(REGEX REPLACE "[ \n]+" " " flat "${output}")
if(code EQUAL 0)
    message(SEND_ERROR "a patch whose context changed was applied:\n${output}")
elseif(NOT flat MATCHES "wrapper\\.patch does not apply exactly to JUCE 7\\.0\\.6")
    message(SEND_ERROR "the refused patch is not named in the message:\n${output}")
endif()
if(EXISTS "${copy}/applied")
    message(SEND_ERROR "a refused patch left a copy marked as done")
endif()

# The framework is mended back: the next configure takes it again.
wrapper_text(text "two")
file(WRITE "${modules}/${wrapper}" "${text}")
configure(code output "7.0.6")
if(NOT code EQUAL 0)
    message(SEND_ERROR "configure after the framework came back failed:\n${output}")
endif()
expect_file("framework back" "${wrapper}" "${mended}")

# The second module's patch no longer fits: it is the one named.
file(WRITE "${modules}/${windowing}" "shared\nposition, moved\nend\n")
configure(code output "7.0.6")
string(REGEX REPLACE "[ \n]+" " " flat "${output}")
if(code EQUAL 0)
    message(SEND_ERROR "a second patch whose context changed was applied:\n${output}")
elseif(NOT flat MATCHES "windowing\\.patch does not apply exactly to JUCE 7\\.0\\.6")
    message(SEND_ERROR "the refused second patch is not named in the message:\n${output}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
