/*
 * Shows training progress as a bar or as plain lines, limiting how often it writes. Epoch is
 * called after each epoch and either draws at once or, for the bar, leaves the text in pending_;
 * Finish draws what is still pending and ends the line. Construction starts the clock that the
 * times are measured from.
 */
#include "progress.h"

#include <algorithm>

#include "format.h"

namespace quarn::cli {

namespace {

constexpr double kBarInterval = 0.2;  // seconds: five redraws a second at most
constexpr int kBarWidth = 24;

// Rounds to whole seconds, with hours only when needed: 75.6 gives "1:16", 3725 gives "1:02:05".
std::string Duration(double seconds)
{
    const long long s = static_cast<long long>(seconds + 0.5);
    const std::string mm = std::to_string(s / 60 % 60), ss = std::to_string(s % 60);
    std::string text = s >= 3600 ? std::to_string(s / 3600) + ":" + (mm.size() < 2 ? "0" : "") + mm : mm;
    return text + ":" + (ss.size() < 2 ? "0" : "") + ss;
}

}  // namespace

// At least 1, because DrawBar divides by it.
Progress::Progress(Mode mode, int max_epochs, double seconds_between_lines, std::FILE* out)
    : mode_(mode), max_epochs_(std::max(max_epochs, 1)), between_lines_(seconds_between_lines), out_(out)
{
}

std::string Progress::Status(int epoch, double train_mse, std::optional<double> test_mse) const
{
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    std::string s = "epoch " + std::to_string(epoch) + "/" + std::to_string(max_epochs_) + "  train-mse " + Significant(train_mse, 4);
    if (test_mse)
        s += "  test-mse " + Significant(*test_mse, 4);
    // Assumes the remaining epochs take as long as the average so far: 20 of 100 epochs in 10 s
    // leave 40 s. The test also keeps epoch 0 out of the division.
    if (epoch > 0 && epoch < max_epochs_)
        s += "  " + Duration(elapsed / epoch * (max_epochs_ - epoch)) + " left";
    else
        s += "  " + Duration(elapsed) + " taken";
    return s;
}

void Progress::DrawBar()
{
    const int filled = static_cast<int>(static_cast<long long>(epoch_) * kBarWidth / max_epochs_);
    std::string line = "\r[" + std::string(static_cast<std::size_t>(std::min(filled, kBarWidth)), '#') +
                       std::string(static_cast<std::size_t>(kBarWidth - std::min(filled, kBarWidth)), '.') + "] " + pending_;
    // Blanks over what a longer line before left, rather than an escape
    // sequence that not every console knows.
    const std::size_t width = line.size();
    if (width < drawn_width_)
        line += std::string(drawn_width_ - width, ' ');
    // The width without the padding, so blanks are not carried on from line to line.
    drawn_width_ = width;
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
    pending_.clear();
    shown_ = true;
}

void Progress::Epoch(int epoch, double train_mse, std::optional<double> test_mse)
{
    if (mode_ == Mode::kNone)
        return;
    epoch_ = epoch;
    const Clock::time_point now = Clock::now();
    const double since = std::chrono::duration<double>(now - last_shown_).count();
    if (mode_ == Mode::kBar) {
        pending_ = Status(epoch, train_mse, test_mse);
        // The first epoch is drawn without waiting; in line mode the first line waits a full
        // interval.
        if (!shown_ || since >= kBarInterval) {
            last_shown_ = now;
            DrawBar();
        }
    } else if (since >= between_lines_) {
        last_shown_ = now;
        std::fputs(("quarn-net: " + Status(epoch, train_mse, test_mse) + "\n").c_str(), out_);
        std::fflush(out_);
    }
}

void Progress::Finish()
{
    if (mode_ != Mode::kBar || !shown_)
        return;
    if (!pending_.empty())
        DrawBar();
    std::fputs("\n", out_);
    std::fflush(out_);
}

}  // namespace quarn::cli
