#include "run_files.h"

namespace kit {

// Nothing is held on Windows: a name is resolved at each step.
struct RunFiles::State {};

RunFiles::RunFiles() : state_(std::make_unique<State>()), outer_(nullptr) {}

RunFiles::~RunFiles() = default;

} // namespace kit
