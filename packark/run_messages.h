// Everything packark prints: one line for each refusal, on standard output,
// and the listing of a successful run. Each `reported` prints the message of
// a failed step, if any, and tells whether the run goes on.
#pragma once

#include "build.h"
#include "manifest.h"

#include <optional>
#include <span>
#include <string>

namespace packark {

bool reported(const ManifestRead& read, const std::string& name);
bool reported(const std::optional<SameFile>& same);
bool reported(const std::optional<BaseFailure>& failure);
bool reported(const std::optional<ImageFailure>& failure);
bool reported(const std::optional<BackgroundFailure>& failure, const Manifest& manifest,
              const Build& build);
bool reported(const std::optional<CellFailure>& failure, const Manifest& manifest);
bool reported(const std::optional<PlacementFailure>& failure, const Manifest& manifest,
              const Build& build);
bool reported(const std::optional<CodeFailure>& failure, const Manifest& manifest,
              const Build& build);
bool reported(const std::optional<BankFailure>& failure, const Manifest& manifest);
bool reported(const std::optional<OutputFailure>& failure);
bool reported_make_names(const std::optional<std::string>& name);
bool reported(const std::optional<MapFailure>& failure, const Manifest& manifest);
bool reported(const std::optional<WriteFailure>& failure);

void print_listing(const Manifest& manifest, const Build& build);
void print_checksums(std::span<const Output> outputs, const Build& build);

} // namespace packark
