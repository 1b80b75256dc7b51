# Debian's JUCE stays the dependency; one fault in its VST3 wrapper is mended
# where it lives. At configure time the plug-in client module is copied into the
# build tree, the patch in cmake/patches is applied to the copy, and the VST3
# wrapper target compiles the copy instead of the installed file. The installed
# JUCE is never touched.
#
# The fault: JuceVST3Component::setStateInformation takes the size of JUCE's
# private-data section, stored at the end of a host chunk, on trust. A chunk
# whose last bytes are damaged makes it read outside the chunk (a crash in
# ValueTree::readFromData) and hand the plug-in a wrong size. Patched, a section
# that does not fit the chunk is ignored and the whole chunk goes to the plug-in.

set(qv_juce_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-private-data-size.patch")
set(qv_patched_client_parent "${CMAKE_BINARY_DIR}/juce-patched")
set(qv_patched_client "${qv_patched_client_parent}/juce_audio_plugin_client")
set(qv_patch_stamp "${qv_patched_client_parent}/applied")

file(SHA256 "${qv_juce_patch}" qv_patch_hash)
set(qv_patch_key "${JUCE_MODULES_DIR} ${qv_patch_hash}")

if(EXISTS "${qv_patch_stamp}")
    file(READ "${qv_patch_stamp}" qv_applied_key)
else()
    set(qv_applied_key "")
endif()

# Copied and patched again only when the patch or the JUCE it applies to changed.
if(NOT qv_applied_key STREQUAL qv_patch_key)
    file(REMOVE_RECURSE "${qv_patched_client_parent}")
    file(COPY "${JUCE_MODULES_DIR}/juce_audio_plugin_client" DESTINATION "${qv_patched_client_parent}")

    find_program(QV_PATCH_PROGRAM patch REQUIRED)
    execute_process(COMMAND "${QV_PATCH_PROGRAM}" --batch --forward -p1 -i "${qv_juce_patch}"
                    WORKING_DIRECTORY "${qv_patched_client}"
                    RESULT_VARIABLE qv_patch_result
                    OUTPUT_VARIABLE qv_patch_output
                    ERROR_VARIABLE qv_patch_output)

    if(NOT qv_patch_result EQUAL 0)
        message(FATAL_ERROR "The JUCE VST3 wrapper patch does not apply to ${JUCE_MODULES_DIR}:\n${qv_patch_output}")
    endif()

    file(WRITE "${qv_patch_stamp}" "${qv_patch_key}")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${qv_juce_patch}")

get_target_property(qv_wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM qv_wrapper_sources REPLACE "^${JUCE_MODULES_DIR}/juce_audio_plugin_client/" "${qv_patched_client}/")
set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${qv_wrapper_sources}")
