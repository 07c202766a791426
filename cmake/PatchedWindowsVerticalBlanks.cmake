# JUCE 7.0.5's Windows window code (juce_gui_basics) with one edit to how it finds the display
# outputs that give windows their vertical blanks (cmake/JuceSourceEdits.cmake makes it). Every window
# looks for them as it opens, and JUCE used the DXGI factory, its adapters and their outputs without
# checking that it got any: where the system gives no factory (a session still starting, some remote
# or virtual desktops, Wine with no display) the program, or a host showing the plug-in's window,
# crashed as the first window opened; an adapter list that failed was read on for ever, an output list
# that failed handed on a null output. Now what cannot be had is not there: the window gets no
# vertical blanks and its frames come from the frame watchdog (ui-kit/ui/FrameWatchdog), as when
# vertical blanks stop. tests/editor/WindowWithoutDxgiTests proves it through a stand-in for DXGI.
vorovi_juce_edit_begin(juce_gui_basics native/juce_win32_Windowing.cpp
    fd8d0c82025f64715bb3d5d921c5b821a4978d510cfacc3588a0e54ce625029b)

vorovi_juce_edit(
"            while (adapter->EnumOutputs (i, output.resetAndGetPointerAddress()) != DXGI_ERROR_NOT_FOUND)"
"            // Vorovi: an output that cannot be listed is not there.
            while (SUCCEEDED (adapter->EnumOutputs (i, output.resetAndGetPointerAddress())) && output != nullptr)")

vorovi_juce_edit(
"        CreateDXGIFactory (__uuidof (IDXGIFactory), (void**)factory.resetAndGetPointerAddress());
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        UINT i = 0;
        ComSmartPtr<IDXGIAdapter> adapter;

        while (factory->EnumAdapters (i, adapter.resetAndGetPointerAddress()) != DXGI_ERROR_NOT_FOUND)"
"        const auto factoryMade = CreateDXGIFactory (__uuidof (IDXGIFactory), (void**)factory.resetAndGetPointerAddress());
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        UINT i = 0;
        ComSmartPtr<IDXGIAdapter> adapter;

        // Vorovi: with no factory, or an adapter that cannot be listed, there are no (more) adapters.
        while (SUCCEEDED (factoryMade) && factory != nullptr
               && SUCCEEDED (factory->EnumAdapters (i, adapter.resetAndGetPointerAddress())) && adapter != nullptr)")

vorovi_juce_edit_end(juce_gui_basics)
