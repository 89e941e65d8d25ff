#pragma once
// File operations report through the engine's one result type; these are its older names, kept so
// code that spells them out still builds.
#include "engine/core/result.h"

namespace engine {

template <class T>
using FileResult = Result<T>;
using FileStatus = Status;

}  // namespace engine
