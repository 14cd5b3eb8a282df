#pragma once

namespace morvane {

// The page loading indicator's phase: hidden while the page is not loading, waiting until its
// navigation has been committed, loading after that.
namespace LoadingIndicator {
enum class Phase { hidden, waiting, loading };
constexpr Phase phase(bool isLoading, bool committed) {
    return !isLoading ? Phase::hidden : committed ? Phase::loading : Phase::waiting;
}
}  // namespace LoadingIndicator

}  // namespace morvane
