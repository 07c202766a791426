/*
 * Checks the preset configuration the processor builds for its preset manager. It also checks that
 * moving a configuration hands every field, callbacks included, to the target and leaves the
 * source empty.
 */
#include "plugin/CompressorAudioProcessor.h"

#include <gtest/gtest.h>

TEST (PresetConfig, ProcessorDescribesTheProduct)
{
    CompressorAudioProcessor processor;
    const auto config = processor.makePresetConfig();
    EXPECT_EQ (config.processor, &processor);
    EXPECT_EQ (config.pluginCode, "Do2v");
    EXPECT_EQ (config.productName, "Vaverar Ezovodidev");
    // Only the bypass ID is excluded; no folders and none of the five callbacks are set by
    // default.
    EXPECT_EQ (config.excludedParameterIds, std::vector<std::string> { "bypass" });
    EXPECT_TRUE (config.presetFolders.empty());
    EXPECT_FALSE (config.beforeLoad || config.afterLoad || config.shouldSkipParameter || config.addExtras
                  || config.applyExtras);
}

TEST (PresetConfig, MovingLeavesTheSourceEmpty)
{
    CompressorAudioProcessor processor;
    auto source = processor.makePresetConfig();
    int calls = 0;
    source.afterLoad = [&calls] { ++calls; };
    source.presetFolders = { "/a", "/b" };

    vorovi::PresetConfig moved (std::move (source));
    EXPECT_EQ (moved.pluginCode, "Do2v");
    EXPECT_EQ (moved.presetFolders.size(), 2u);
    ASSERT_TRUE (moved.afterLoad);
    moved.afterLoad();
    EXPECT_EQ (calls, 1);

    // The moved-from source must be fully emptied, with a null pointer and no callback, which a
    // defaulted move of strings and vectors alone would not promise.
    EXPECT_EQ (source.processor, nullptr);
    EXPECT_TRUE (source.pluginCode.empty());
    EXPECT_TRUE (source.productName.empty());
    EXPECT_TRUE (source.excludedParameterIds.empty());
    EXPECT_TRUE (source.presetFolders.empty());
    EXPECT_FALSE (source.afterLoad);

    vorovi::PresetConfig assigned;
    assigned = std::move (moved);
    EXPECT_EQ (assigned.productName, "Vaverar Ezovodidev");
    // Move assignment must empty its source the same way the move constructor does.
    EXPECT_TRUE (moved.productName.empty());
}
