# Gives the program's native windows their own names instead of JUCE's:
#   desktop windows  class "VERBALYNX_<number>", styles CS_OWNDC | CS_DROPSHADOW,
#                    title "VERBALYNX"
#   message window   class "VERBALYNXcs_<number>", title "VERBALYNXWindow"
# and makes repaints reach the screen where the display reports no vertical
# blank: JUCE hands a window's pending repaints to the system only on the
# display's vertical blank (DXGI's WaitForVBlank), and where that call fails
# (Wine's is a stub that fails at once) they waited for ever. After a failed
# wait the thread now waits one frame's time (15 ms) and hands them on.
# JUCE has no setting for these, so the build compiles a copy of the two
# modules whose files get the replacements below. Every replacement must
# match exactly once and holds no semicolon (CMake lists split there); a JUCE update that moves the code fails the configure
# step here instead of silently keeping JUCE's names.
#
#   verbalynx_patch_juce_window_names(<juce module folder> <output folder>)

set(_verbalynx_window_name_edits
    "juce_gui_basics/native/juce_win32_Windowing.cpp"
        "String windowClassName (\"JUCE_\")"
        "String windowClassName (\"VERBALYNX_\")"
    "juce_gui_basics/native/juce_win32_Windowing.cpp"
        "windowClassName << String::toHexString (Time::currentTimeMillis())"
        "windowClassName << String (Time::currentTimeMillis())"
    "juce_gui_basics/native/juce_win32_Windowing.cpp"
        "wcex.style          = CS_OWNDC"
        "wcex.style          = CS_OWNDC | CS_DROPSHADOW"
    "juce_gui_basics/native/juce_win32_Windowing.cpp"
        "L\"\", type, 0, 0, 0, 0, parentToAddTo, nullptr,"
        "L\"VERBALYNX\", type, 0, 0, 0, 0, parentToAddTo, nullptr,"
    "juce_gui_basics/native/juce_win32_Windowing.cpp"
        "SetWindowText (hwnd, title.toWideCharPointer())"
        "SetWindowText (hwnd, L\"VERBALYNX\")"
    "juce_gui_basics/native/juce_win32_Windowing.cpp"
        "if (output->WaitForVBlank() == S_OK)"
        "if (output->WaitForVBlank() == S_OK || (Thread::sleep (15), true))"
    "juce_events/native/juce_win32_HiddenMessageWindow.h"
        "String className (\"JUCE_\")"
        "String className (\"VERBALYNXcs_\")"
    "juce_events/native/juce_win32_HiddenMessageWindow.h"
        "className << String::toHexString (Time::getHighResolutionTicks())"
        "className << String (Time::getHighResolutionTicks())"
    "juce_events/native/juce_win32_Messaging.cpp"
        "_T(\"JUCEWindow\")"
        "_T(\"VERBALYNXWindow\")")

function(verbalynx_patch_juce_window_names source_dir output_dir)
    set(edits ${_verbalynx_window_name_edits})
    set(patched_files)
    list(LENGTH edits count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 3)
        list(GET edits ${i} file)
        list(APPEND patched_files ${file})
    endforeach()
    list(REMOVE_DUPLICATES patched_files)

    foreach(module juce_events juce_gui_basics)
        set(excludes)
        foreach(file IN LISTS patched_files)
            get_filename_component(name ${file} NAME)
            list(APPEND excludes PATTERN ${name} EXCLUDE)
        endforeach()
        file(COPY ${source_dir}/${module} DESTINATION ${output_dir} ${excludes})
    endforeach()

    foreach(file IN LISTS patched_files)
        file(READ ${source_dir}/${file} content)
        foreach(i RANGE 0 ${last} 3)
            list(GET edits ${i} edit_file)
            if(NOT edit_file STREQUAL file)
                continue()
            endif()
            math(EXPR from_index "${i} + 1")
            math(EXPR to_index "${i} + 2")
            list(GET edits ${from_index} from)
            list(GET edits ${to_index} to)
            string(FIND "${content}" "${from}" first)
            string(FIND "${content}" "${from}" again REVERSE)
            if(first EQUAL -1 OR NOT first EQUAL again)
                message(FATAL_ERROR "JUCE window-name patch: '${from}' must occur exactly once in ${file}")
            endif()
            string(REPLACE "${from}" "${to}" content "${content}")
        endforeach()
        file(WRITE ${output_dir}/${file}.new "${content}")
        configure_file(${output_dir}/${file}.new ${output_dir}/${file} COPYONLY)
        file(REMOVE ${output_dir}/${file}.new)
    endforeach()
endfunction()
