#ifndef QUARN_CLI_CURVE_H
#define QUARN_CLI_CURVE_H

#include <optional>
#include <string>
#include <vector>

namespace quarn::cli {

// The learning curve: each epoch's MSE on the training set, and on the test set when there is one.
struct CurvePoint {
    int epoch;
    double train_mse;
    std::optional<double> test_mse;
};

// "epoch,train_mse,test_mse" and a row per epoch, the numbers exact (test_mse empty without a test set).
std::string CurveCsv(const std::vector<CurvePoint>& curve);

// A plot of both curves over the epochs, MSE on a log scale, as a
// self-contained SVG image; title names what was trained.
std::string CurveSvg(const std::vector<CurvePoint>& curve, const std::string& title);

}  // namespace quarn::cli

#endif
