/*
 * Keeps the user-facing sentences as plain C string constants. Preset results carry them, and the
 * manager's dialogs show them after converting them from UTF-8.
 */
#pragma once

// Every sentence the preset library shows to the user, in one place so that wording stays consistent.
namespace vorovi::presets::messages
{
// Names
inline constexpr const char* nameNotText = "That name is not valid text.";
inline constexpr const char* nameEmpty = "A preset needs a name.";
inline constexpr const char* nameControlChars = "Preset names cannot contain control characters.";
// Matches maxTypedNameLength, the most the prompts let a user type.
inline constexpr const char* nameTooLong = "Preset names can be up to 64 characters.";
inline constexpr const char* nameOnlyDots = "Please use letters or numbers in the name.";
inline constexpr const char* nameNotTrimmed = "The name must be trimmed before saving.";
// Used by renamePreset when no file path can be formed from a valid name.
inline constexpr const char* nameNotFileName = "That name cannot be used as a file name.";

// Folders and files
inline constexpr const char* noFolder = "Could not find a place to keep presets.";
// savePreset returns this only once every folder has failed.
inline constexpr const char* writeFailed = "Could not write the preset. Check the presets folder and free space.";
// Returned when writing the renamed file fails; the old file is still in place.
inline constexpr const char* renameFailed = "Could not rename the preset.";
inline constexpr const char* deleteFailed = "Could not delete the preset.";
inline constexpr const char* readFailed = "Could not read the preset.";
inline constexpr const char* missing = "The preset file is missing.";
// Used for rename and delete when the store does not accept the entry's path as one of its preset
// files.
inline constexpr const char* foreignPath = "That is not one of this plugin's presets.";

// Size limits
inline constexpr const char* fileTooLarge = "That file is too large to be a preset.";
inline constexpr const char* presetTooLarge = "The preset is too large to save.";
inline constexpr const char* tooManySettings = "Too many settings to save.";
inline constexpr const char* extraNotSaved = "An extra could not be saved: "; // followed by the key

// Contents
inline constexpr const char* damaged = "The preset file is damaged.";
inline constexpr const char* notAPreset = "This is not a Vorovi preset.";
inline constexpr const char* badProductCode = "Bad product code.";
inline constexpr const char* parameterNotSaved = "A parameter could not be saved: "; // followed by the ID
inline constexpr const char* otherPlugin = "This preset belongs to a different plugin.";
inline constexpr const char* newerVersion = "This preset was saved by a newer version of the plugin.";

// Manager
inline constexpr const char* alreadyExistsStart = "A preset called \"";
// The stored preset's name goes between the start and end parts, and the save flow appends a
// question about replacing it.
inline constexpr const char* alreadyExistsEnd = "\" already exists.";
// Returned by loadPreset when it is called off the message thread.
inline constexpr const char* wrongThread = "Presets must be loaded from the plugin window.";
} // namespace vorovi::presets::messages
