/*
 * Checks that a default-constructed compressor processor exposes exactly 18 parameters.
 */
#include "engine/CompressorAudioProcessor.h"
#include <gtest/gtest.h>
TEST (Processor, Builds) { CompressorAudioProcessor p; EXPECT_EQ (p.getParameters().size(), 18); }
