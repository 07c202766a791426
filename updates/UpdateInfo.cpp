#include "updates/UpdateInfo.h"

#include "updates/ServicePlatform.h"

namespace vorovi::updates
{
namespace
{
// Text and numbers are taken as written; an object, array, flag or null is not an answer (its
// text form would be a pointer value or "1", which would pass for a version).
juce::String rawText (const juce::var& value)
{
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
        return value.toString();
    return {};
}

juce::String textOf (const juce::var& value)
{
    return rawText (value).trim();
}

// Addresses from the reply are later opened in the browser: only web addresses are kept.
juce::String webAddressOf (const juce::var& value)
{
    auto text = textOf (value);
    if (text.startsWithIgnoreCase ("https://") || text.startsWithIgnoreCase ("http://"))
        return text;
    return {};
}
} // namespace

UpdateInfo UpdateInfo::fromJson (const juce::String& body, const juce::String& product, const juce::String& currentVersion)
{
    UpdateInfo result;
    result.product = product;
    result.currentVersion = currentVersion;

    const auto root = juce::JSON::parse (body);
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return result;

    // A whitespace-only text counts as given: it is chosen, then trims to nothing.

    auto latest = rawText (object->getProperty ("latest"));
    if (latest.isEmpty())
        latest = rawText (object->getProperty (servicePlatform.versionMember));
    if (latest.isEmpty())
        latest = rawText (object->getProperty ("version"));
    result.latest = latest.trim();

    result.page = webAddressOf (object->getProperty ("page"));

    if (auto* downloads = object->getProperty ("download").getDynamicObject())
        result.download = webAddressOf (downloads->getProperty (servicePlatform.downloadKey));

    return result;
}
} // namespace vorovi::updates
