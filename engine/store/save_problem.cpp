/*
 * Turns errno values into one shared wording for lock and SQLite failures.
 */
#include "engine/store/save_problem.h"

#include <cerrno>

namespace engine {

std::string savingErrorWords(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EROFS:
            return "the disk is read-only";
        case EACCES:
        case EPERM:
            return "the data folder is not writable";
        default:
            // Empty sends lockProblem and playersWords on to their own switch, so text here would
            // hide their wording.
            return {};
    }
}

}  // namespace engine
