#pragma once
// The system errors that stop the game saving, in the player's words, shared by the store's file and
// its lock so both say the same thing for the same cause.
#include <string>

namespace engine {

// "the disk is full", "the disk is read-only" or "the data folder is not writable" for the errno
// values that mean those; empty for any other (0 among them).
std::string savingErrorWords(int error);

}  // namespace engine
