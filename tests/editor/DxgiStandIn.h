#pragma once

// A stand-in for the system's DXGI, where the window code finds the display outputs that give
// windows their vertical blanks. The Windows test program is linked so that the window code's call
// of CreateDXGIFactory lands in the stand-in; until a test says what the system lacks, it hands the
// call on to the system.
namespace dxgistandin
{
enum class Lack
{
    nothing,        // the system's own DXGI
    factory,        // no factory can be made
    adapters,       // a factory with no adapter
    adapterList,    // the factory fails to list its adapters
    outputs,        // one adapter, with no output
    outputList,     // one adapter, which fails to list its outputs
    verticalBlanks, // one adapter with one output on the main monitor, whose wait for a blank fails
};

void setLack (Lack lack);

// What the window code asked of the stand-in, counted from the start of the program (the waits for
// a blank come from the window code's own thread).
enum class Call
{
    makeFactory,
    listAdapter,
    listOutput,
    waitForBlank,
};

int timesCalled (Call call);
} // namespace dxgistandin
