#pragma once

#include <functional>

// The advertising steps of Common. They live with the host bridge, not with the tile
// helpers of records/Common.h, so that the rules floors never reach the host.
namespace Common {

/// The splash's advertising-readiness step: nothing to wait for on this platform, so it
/// calls done exactly once before it returns (an empty done is allowed).
void initAdData(const std::function<void()>& done);

/// Asks the host for an interstitial (NativeManager::showInterstitial).
void showInterStitial();

}  // namespace Common
