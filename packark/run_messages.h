// Everything packark prints: one line for each refusal, on standard output,
// and the listing of a successful run. Each report_failure prints the
// message of a step that failed and returns true exactly then, so that the
// run stops.
#pragma once

#include "build.h"
#include "manifest.h"
#include "options.h"
#include "reports.h"

#include <optional>
#include <span>
#include <string>

namespace packark {

// "--x is not an option. See packark --help." for a refused command line;
// true exactly when it was refused.
bool report_failure(const OptionsOutcome& outcome);

// The help or the version line that the command line asked for; true
// exactly when it asked for one, and the run ends there.
bool print_answer(const OptionsOutcome& outcome);

bool report_failure(const ManifestRead& read, const std::string& name);
bool report_failure(const std::optional<SameFile>& same);
bool report_failure(const std::optional<BaseFailure>& failure);
bool report_failure(const std::optional<ImageFailure>& failure);
bool report_failure(const std::optional<BackgroundFailure>& failure, const Manifest& manifest,
                    const Build& build);
bool report_failure(const std::optional<ObjectFailure>& failure, const Manifest& manifest,
                    const Build& build);
bool report_failure(const std::optional<CellFailure>& failure, const Manifest& manifest);
bool report_failure(const std::optional<PlacementFailure>& failure, const Manifest& manifest,
                    const Build& build);
bool report_failure(const std::optional<CodeFailure>& failure, const Manifest& manifest,
                    const Build& build);
bool report_failure(const std::optional<BankFailure>& failure, const Manifest& manifest);
bool report_failure(const std::optional<OutputFailure>& failure);
bool report_failure(const std::optional<MakeNameFailure>& failure);
bool report_failure(const std::optional<MapFailure>& failure, const Manifest& manifest);
bool report_failure(const std::optional<WriteFailure>& failure);
bool report_failure(const std::optional<TextFailure>& failure, const Manifest& manifest,
                    const Build& build);

void print_listing(const Manifest& manifest, const Build& build);
void print_checksums(std::span<const Output> outputs, const Build& build);

} // namespace packark
