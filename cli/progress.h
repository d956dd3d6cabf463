#ifndef QUARN_CLI_PROGRESS_H
#define QUARN_CLI_PROGRESS_H

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace quarn::cli {

// Training's progress on standard error: on a terminal a bar redrawn in
// place at most five times a second, elsewhere (a log, a pipe) a plain line
// every so often, or nothing.
class Progress {
public:
    enum class Mode { kNone,
                      kBar,
                      kLines };

    Progress(Mode mode, int max_epochs, double seconds_between_lines, std::FILE* out = stderr);

    // After each epoch.
    void Epoch(int epoch, double train_mse, std::optional<double> test_mse);
    // Once training has ended: the bar's last state, and its line ended.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    std::string Status(int epoch, double train_mse, std::optional<double> test_mse) const;
    void DrawBar();

    Mode mode_;
    int max_epochs_;
    double between_lines_;
    std::FILE* out_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_shown_ = start_;
    bool shown_ = false;
    std::size_t drawn_width_ = 0;
    std::string pending_;  // the bar's latest status, not drawn yet
    int epoch_ = 0;
};

}  // namespace quarn::cli

#endif
