# cmake -DWINE=<wine> -DPROGRAMS=<a.exe;b.exe> -P WineUnmanagedWindows.cmake
# Tells Wine to keep the named programs' windows to itself instead of handing them to a window manager.
foreach(program IN LISTS PROGRAMS)
    execute_process(COMMAND "${WINE}" reg add "HKCU\\Software\\Wine\\AppDefaults\\${program}\\X11 Driver"
                            /v Managed /d N /f
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Wine did not take the window setting for ${program} (${result})")
    endif()
endforeach()
