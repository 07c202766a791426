// Writes the engine's reference renders (see GoldenRenders.h and GoldenFile.h), rendered by the
// reference engine (ReferenceEngine.h), into the folder given as the only argument. Run it only when
// the sound is meant to change; the golden test holds it otherwise.

#include "../GoldenFile.h"
#include "../GoldenRenders.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: engine_golden_writer <folder>\n";
        return 2;
    }

    // The plug-in's floating-point state: subnormal numbers flushed to zero.
    const juce::ScopedNoDenormals noDenormals;
    for (const auto& c : golden::cases())
    {
        const std::string path = std::string (argv[1]) + "/" + c.name + ".egld";
        if (! golden::write (path, golden::keep (golden::input (c), golden::renderReference (c))))
        {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
        std::cout << path << "\n";
    }
    return 0;
}
