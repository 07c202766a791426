#pragma once

#include <string>

namespace vorovi::presets
{
// Codes of every preset operation's outcome. Callers only test for Ok and AlreadyExists; every other
// failure is shown to the user through its message.
enum class PresetError : int
{
    Ok = 0,
    BadName = 1,
    NoFolder = 2,
    WriteFailed = 3,
    ReadFailed = 4,
    Missing = 5,
    ForeignPath = 6,
    TooLarge = 7,
    Damaged = 8,
    OtherPlugin = 9,
    NewerVersion = 10,
    AlreadyExists = 11,
    WrongThread = 13
};

// The outcome of a preset operation: a code and, on failure, the sentence the user sees.
struct PresetResult
{
    int code = static_cast<int> (PresetError::Ok);
    std::string message;

    static PresetResult ok() { return {}; }
    static PresetResult failure (PresetError error, std::string text)
    {
        return { static_cast<int> (error), std::move (text) };
    }

    bool succeeded() const noexcept { return code == static_cast<int> (PresetError::Ok); }
    bool is (PresetError error) const noexcept { return code == static_cast<int> (error); }
};
} // namespace vorovi::presets
