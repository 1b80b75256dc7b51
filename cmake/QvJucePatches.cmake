# Debian's JUCE stays the dependency; faults in its VST3 wrapper are mended where
# they live. At configure time the plug-in client module (and the one header of
# juce_audio_processors that the wrapper's fault lies in) is copied into the
# build tree, the patches in cmake/patches are applied to the copies, and the
# VST3 wrapper target compiles the copies instead of the installed files. The
# installed JUCE is never touched.
#
# juce-vst3-private-data-size.patch: JuceVST3Component::setStateInformation
# takes the size of JUCE's private-data section, stored at the end of a host
# chunk, on trust. A chunk whose last bytes are damaged makes it read outside the
# chunk (a crash in ValueTree::readFromData) and hand the plug-in a wrong size.
# Patched, a section that does not fit the chunk is ignored and the whole chunk
# goes to the plug-in.
#
# juce-vst3-run-loop-registration.patch: every editor registers the host's run
# loop with the wrapper's event handler, and destroying one editor removed every
# registration of that run loop. Hosts that give all views one run loop then
# left the remaining windows without events (frozen) until another editor was
# made. Patched, one registration goes per editor.
#
# juce-vst3-channel-map-copy.patch: the wrapper copied each input bus's channel
# mapping for every processed block, one heap allocation and one free on the
# audio thread per block. Patched, the mapping is read where it is.

set(qv_juce_patches
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-private-data-size.patch"
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-run-loop-registration.patch"
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-channel-map-copy.patch")
set(qv_patched_client_parent "${CMAKE_BINARY_DIR}/juce-patched")
set(qv_patched_client "${qv_patched_client_parent}/juce_audio_plugin_client")
set(qv_patched_vst3_common_dir "${qv_patched_client_parent}/juce_audio_processors/format_types")
set(qv_patch_stamp "${qv_patched_client_parent}/applied")

set(qv_patch_key "${JUCE_MODULES_DIR}")

foreach(qv_juce_patch IN LISTS qv_juce_patches)
    file(SHA256 "${qv_juce_patch}" qv_patch_hash)
    string(APPEND qv_patch_key " ${qv_patch_hash}")
endforeach()

if(EXISTS "${qv_patch_stamp}")
    file(READ "${qv_patch_stamp}" qv_applied_key)
else()
    set(qv_applied_key "")
endif()

# Copied and patched again only when a patch or the JUCE they apply to changed.
if(NOT qv_applied_key STREQUAL qv_patch_key)
    file(REMOVE_RECURSE "${qv_patched_client_parent}")
    file(COPY "${JUCE_MODULES_DIR}/juce_audio_plugin_client" DESTINATION "${qv_patched_client_parent}")
    file(COPY "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h"
         DESTINATION "${qv_patched_vst3_common_dir}")

    find_program(QV_PATCH_PROGRAM patch REQUIRED)

    foreach(qv_juce_patch IN LISTS qv_juce_patches)
        execute_process(COMMAND "${QV_PATCH_PROGRAM}" --batch --forward -p1 -i "${qv_juce_patch}"
                        WORKING_DIRECTORY "${qv_patched_client_parent}"
                        RESULT_VARIABLE qv_patch_result
                        OUTPUT_VARIABLE qv_patch_output
                        ERROR_VARIABLE qv_patch_output)

        if(NOT qv_patch_result EQUAL 0)
            message(FATAL_ERROR "${qv_juce_patch} does not apply to ${JUCE_MODULES_DIR}:\n${qv_patch_output}")
        endif()
    endforeach()

    file(WRITE "${qv_patch_stamp}" "${qv_patch_key}")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qv_juce_patches})

get_target_property(qv_wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM qv_wrapper_sources REPLACE "^${JUCE_MODULES_DIR}/juce_audio_plugin_client/" "${qv_patched_client}/")
set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${qv_wrapper_sources}")
