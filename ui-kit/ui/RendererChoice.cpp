/*
 * Picks a rendering engine for a component's native peer at most once per RendererChoice. applyTo
 * waits until the component has a peer, asks chooseEngine for an index into that peer's engine
 * list, and sets applied as soon as a peer exists, even when the index is -1.
 */
#include "ui-kit/ui/RendererChoice.h"

#include <cstdlib>

namespace rarozed::ui
{
long RendererChoice::readIntegerVariable (const char* name)
{
    const auto text = juce::SystemStats::getEnvironmentVariable (name, {});
    return std::atol (text.toRawUTF8());
}

int RendererChoice::chooseEngine (const juce::StringArray& engines)
{
    const bool force = readIntegerVariable ("RAROZED_FORCE_SOFTWARE_RENDERER") != 0;
    // Forcing software wins: with both variables non-zero, native is false and the software
    // renderer is chosen.
    const bool native = ! force && readIntegerVariable ("RAROZED_ENABLE_NATIVE_RENDERER") != 0;

    if (native)
    {
        auto index = engines.indexOf ("Direct2D");
        if (index < 0)
            index = engines.indexOf ("CoreGraphics Renderer");
        return index;
    }
    return engines.indexOf ("Software Renderer");
}

bool RendererChoice::applyTo (juce::Component& component)
{
    if (applied)
        return false;

    if (auto* peer = component.getPeer())
    {
        const auto index = chooseEngine (peer->getAvailableRenderingEngines());
        if (index >= 0)
            peer->setCurrentRenderingEngine (index);
    }

    // The peer is looked up again, so a peer that is still missing leaves applied false and a
    // later call tries again.
    if (component.getPeer() == nullptr)
        return false;

    applied = true;
    return true;
}
} // namespace rarozed::ui
