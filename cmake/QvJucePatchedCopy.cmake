# qv_juce_patched_copy(MODULES_DIR <dir> VERSION <version> DESTINATION <dir>
#                      COPIES <module or file>... PATCHES <patch>... [SOURCES_VAR <var>])
#
# Copies JUCE modules (whole folders) and single files of them, named by their
# paths below MODULES_DIR, into DESTINATION, keeping those paths, and applies
# the patches there (-p1 from DESTINATION). The copy is made again only when
# the framework's version, the content of a file it copies or a patch changed,
# so a reused build folder follows a framework updated in place. Patches apply
# with no fuzz: one whose context the framework no longer has exactly stops
# configuration instead of landing on the wrong lines. SOURCES_VAR receives the
# framework files the copy depends on.
#
# Kept apart from the build so that it also runs in script mode (its test).
function(qv_juce_patched_copy)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "MODULES_DIR;VERSION;DESTINATION;SOURCES_VAR" "COPIES;PATCHES")

    set(qv_copied_files "")

    foreach(qv_copy IN LISTS arg_COPIES)
        if(IS_DIRECTORY "${arg_MODULES_DIR}/${qv_copy}")
            file(GLOB_RECURSE qv_module_files LIST_DIRECTORIES false RELATIVE "${arg_MODULES_DIR}"
                 "${arg_MODULES_DIR}/${qv_copy}/*")
            list(SORT qv_module_files)
            list(APPEND qv_copied_files ${qv_module_files})
        elseif(EXISTS "${arg_MODULES_DIR}/${qv_copy}")
            list(APPEND qv_copied_files "${qv_copy}")
        else()
            message(FATAL_ERROR "JUCE ${arg_VERSION} in ${arg_MODULES_DIR} has no ${qv_copy}, which the patches need")
        endif()
    endforeach()

    set(qv_key "JUCE ${arg_VERSION} in ${arg_MODULES_DIR}\n")
    set(qv_sources "")

    foreach(qv_file IN LISTS qv_copied_files)
        file(SHA256 "${arg_MODULES_DIR}/${qv_file}" qv_hash)
        string(APPEND qv_key "${qv_hash} ${qv_file}\n")
        list(APPEND qv_sources "${arg_MODULES_DIR}/${qv_file}")
    endforeach()

    foreach(qv_patch IN LISTS arg_PATCHES)
        file(SHA256 "${qv_patch}" qv_hash)
        get_filename_component(qv_patch_name "${qv_patch}" NAME)
        string(APPEND qv_key "${qv_hash} ${qv_patch_name}\n")
    endforeach()

    if(arg_SOURCES_VAR)
        set(${arg_SOURCES_VAR} "${qv_sources}" PARENT_SCOPE)
    endif()

    set(qv_stamp "${arg_DESTINATION}/applied")

    if(EXISTS "${qv_stamp}")
        file(READ "${qv_stamp}" qv_applied_key)

        if(qv_applied_key STREQUAL qv_key)
            return()
        endif()
    endif()

    file(REMOVE_RECURSE "${arg_DESTINATION}")

    foreach(qv_file IN LISTS qv_copied_files)
        get_filename_component(qv_folder "${arg_DESTINATION}/${qv_file}" DIRECTORY)
        file(COPY "${arg_MODULES_DIR}/${qv_file}" DESTINATION "${qv_folder}")
    endforeach()

    find_program(QV_PATCH_PROGRAM patch REQUIRED)

    foreach(qv_patch IN LISTS arg_PATCHES)
        execute_process(COMMAND "${QV_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch -p1 -i "${qv_patch}"
                        WORKING_DIRECTORY "${arg_DESTINATION}"
                        RESULT_VARIABLE qv_result
                        OUTPUT_VARIABLE qv_output
                        ERROR_VARIABLE qv_output)

        if(NOT qv_result EQUAL 0)
            # No half-patched copy is left for a later configure to take as done.
            file(REMOVE_RECURSE "${arg_DESTINATION}")
            message(FATAL_ERROR "${qv_patch} does not apply exactly to JUCE ${arg_VERSION} in ${arg_MODULES_DIR}: "
                                "the framework's files differ from those the patch was made for. "
                                "Check the mended fault against this JUCE and make the patch again.\n${qv_output}")
        endif()
    endforeach()

    file(WRITE "${qv_stamp}" "${qv_key}")
endfunction()
