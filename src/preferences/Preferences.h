#pragma once

// Preferences store: integer values under string keys in the JSON file
// "Orrery_pref.json" in the folder "Tallowbark" of the user's application-data folder. The store
// keeps no state; every read and write goes to the file anew. A read creates an empty file (and
// its folders) when there is none.

#include <string>

/** Full path of the preferences file: the application-data folder, "/Tallowbark/Orrery_pref.json".
 */
std::string preferencesFilePath();

/** Reads key from the preferences file. Returns true and stores the value into out when the file's
    root is an object holding key with a number or boolean that fits a 32-bit signed integer
    (fractions truncated toward zero, true 1, false 0). Otherwise returns false and leaves out
    untouched. Creates the folder and an empty file when the file does not exist. Never throws. */
bool readPreference(const std::string& key, int* out);

/** Stores value under key in the preferences file, keeping every other key of a file whose root
    is an object. The new file is written beside the old one and then renamed over it, so a
    failure leaves the old file whole. Returns false when the file could not be written. Never
    throws. */
bool writePreference(const std::string& key, int value);
