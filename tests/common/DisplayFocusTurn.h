#pragma once

#include <memory>

// Test programs that share one display take turns with windows that need the input focus: a turn
// is held from construction to destruction, by every test program of the session that asks for one.
namespace testsupport
{
class DisplayFocusTurn
{
public:
    DisplayFocusTurn();
    ~DisplayFocusTurn();
    DisplayFocusTurn (const DisplayFocusTurn&) = delete;
    DisplayFocusTurn& operator= (const DisplayFocusTurn&) = delete;

private:
    struct Lock;
    std::unique_ptr<Lock> lock;
};
} // namespace testsupport
