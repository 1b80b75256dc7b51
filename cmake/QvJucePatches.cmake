# Debian's JUCE stays the dependency; faults in it are mended where they live.
# At configure time the plug-in client module (and the one header of
# juce_audio_processors that the VST3 wrapper's fault lies in) and the
# juce_gui_basics module are copied into the build tree, the patches in
# cmake/patches are applied to the copies, and the VST3 wrapper target and the
# juce_gui_basics module compile the copies instead of the installed files. The
# installed JUCE is never touched. The copy is made again whenever the
# framework's version or the content of a copied file changes, and a patch
# whose context the framework no longer has exactly stops configuration
# (QvJucePatchedCopy.cmake).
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
#
# juce-linux-embedded-window-position.patch: the X11 window system keeps one
# parent screen position for the whole process, that of the embedded window
# whose bounds it read last, and every embedded window took it for its own. Two
# plug-in windows in one host then believed they lay at the same place: the
# pointer and the wheel over one went to whichever was clicked last, as if it
# covered the other. Patched, each embedded window keeps its own parent
# position, and when the pointer enters one, every embedded window measures its
# parent again, since a host moves its windows without telling the windows
# inside them. Only the plug-in embeds its windows; the programs that host the
# bundle in tests compile the same copy, where it changes nothing.

set(qv_juce_patches
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-private-data-size.patch"
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-run-loop-registration.patch"
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-channel-map-copy.patch"
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-linux-embedded-window-position.patch")
set(qv_juce_patched_dir "${CMAKE_BINARY_DIR}/juce-patched")
set(qv_patched_client "${qv_juce_patched_dir}/juce_audio_plugin_client")

include("${CMAKE_CURRENT_LIST_DIR}/QvJucePatchedCopy.cmake")
qv_juce_patched_copy(MODULES_DIR "${JUCE_MODULES_DIR}"
                     VERSION "${JUCE_VERSION}"
                     DESTINATION "${qv_juce_patched_dir}"
                     COPIES juce_audio_plugin_client
                            juce_audio_processors/format_types/juce_VST3Common.h
                            juce_gui_basics
                     PATCHES ${qv_juce_patches}
                     SOURCES_VAR qv_patched_sources)

# A framework updated in place, or a changed patch, configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qv_juce_patches} ${qv_patched_sources})

get_target_property(qv_wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM qv_wrapper_sources REPLACE "^${JUCE_MODULES_DIR}/juce_audio_plugin_client/" "${qv_patched_client}/")
set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${qv_wrapper_sources}")

# Every target that compiles juce_gui_basics compiles the mended copy in its place.
get_target_property(qv_gui_basics_sources juce_gui_basics INTERFACE_SOURCES)
list(TRANSFORM qv_gui_basics_sources REPLACE "^${JUCE_MODULES_DIR}/juce_gui_basics/" "${qv_juce_patched_dir}/juce_gui_basics/")
set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${qv_gui_basics_sources}")
