/*
 * Turns the error values recorded during training into text, either as CSV rows or as a complete
 * SVG chart with a logarithmic error axis. The chart is built in one pass after the value range is
 * known: the range fixes the axes, two small functions map epochs and errors to pixels, and grid,
 * labels, frame, curves and legend are appended in that order. SVG paints later elements over
 * earlier ones, so the order of the appends is also the stacking order. Both functions return the
 * text and leave writing it to the caller.
 */
#include "curve.h"

#include <algorithm>
#include <cmath>

#include "format.h"

namespace quarn::cli {

// Each row keeps its three columns; without a test value the last one is empty, so epoch 3 with an
// error of 0.25 gives "3,0.25,".
std::string CurveCsv(const std::vector<CurvePoint>& curve)
{
    std::string out = "epoch,train_mse,test_mse\n";
    for (const CurvePoint& p : curve)
        out += std::to_string(p.epoch) + "," + Shortest(p.train_mse) + "," + (p.test_mse ? Shortest(*p.test_mse) : "") + "\n";
    return out;
}

namespace {

// All in SVG units. The margins leave a plot area of 720 - 80 - 24 = 616 by 450 - 48 - 64 = 338.
constexpr double kWidth = 720, kHeight = 450;
constexpr double kLeft = 80, kRight = 24, kTop = 48, kBottom = 64;
constexpr std::size_t kMostPoints = 2000;  // per curve; longer curves are thinned

std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters are dropped, tabs and line breaks included, as XML forbids most
            // of them. Without the cast, bytes of UTF-8 text from 0x80 up would be negative where
            // char is signed, and would be dropped too.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
    return out;
}

// A power of ten as a label: 0.001 ... 1000 as decimals, the rest as 1e-7.
std::string Decade(int d)
{
    return d >= -3 && d <= 3 ? Significant(std::pow(10.0, d), 3) : "1e" + std::to_string(d);
}

std::string At(double v)
{
    return Fixed(v, 1);
}

// A step of 1, 2 or 5 times a power of ten that cuts span into at most `most` parts.
double NiceStep(double span, int most)
{
    // For a span of 37 and 10 parts raw is 3.7 and power 1, so 5 is the first multiple that is
    // large enough. The span must be above 0, or the logarithm has no finite value.
    const double raw = span / most;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

// The test for a place on the logarithmic axis; zero, negative, infinite and NaN values have none.
bool Usable(double mse)
{
    return std::isfinite(mse) && mse > 0;
}

}  // namespace

std::string CurveSvg(const std::vector<CurvePoint>& curve, const std::string& title)
{
    bool have_test = false;
    // Start values that any usable error replaces. If there is none, low stays above high, which
    // the check after the loop detects to fall back to an axis from 0.001 to 1.
    double low = HUGE_VAL, high = 0;
    for (const CurvePoint& p : curve) {
        for (const std::optional<double>& v : {std::optional<double>(p.train_mse), p.test_mse}) {
            if (v && Usable(*v)) {
                low = std::min(low, *v);
                high = std::max(high, *v);
            }
        }
        have_test = have_test || p.test_mse.has_value();
    }
    if (!(low <= high)) {
        low = 1e-3;
        high = 1;
    }
    // Whole decades from below the lowest to above the highest value.
    const int decade_low = static_cast<int>(std::floor(std::log10(low)));
    int decade_high = static_cast<int>(std::ceil(std::log10(high)));
    // If all errors are exactly 0.01, both ends come out as -2; the extra decade keeps y_of from
    // dividing by zero.
    if (decade_high <= decade_low)
        decade_high = decade_low + 1;
    const int first_epoch = curve.empty() ? 0 : curve.front().epoch;
    // At least one epoch wide for the same reason: a curve with a single point would otherwise
    // make x_of divide by zero.
    const int last_epoch = curve.empty() ? 1 : std::max(curve.back().epoch, first_epoch + 1);

    const double plot_w = kWidth - kLeft - kRight, plot_h = kHeight - kTop - kBottom;
    auto x_of = [&](double epoch) { return kLeft + (epoch - first_epoch) / (last_epoch - first_epoch) * plot_w; };
    // SVG's y grows downwards, so the highest decade maps to the top edge. On an axis from -3 to
    // 0, an error of 0.1 lies at 48 + 1 / 3 * 338, about 160.7.
    auto y_of = [&](double mse) {
        const double l = Usable(mse) ? std::log10(mse) : decade_low;
        return kTop + (decade_high - l) / (decade_high - decade_low) * plot_h;
    };

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + At(kWidth) + "\" height=\"" + At(kHeight) +
         "\" viewBox=\"0 0 " + At(kWidth) + " " + At(kHeight) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s += "<text x=\"" + At(kWidth / 2) + "\" y=\"28\" text-anchor=\"middle\" font-size=\"15\">" + Escaped(title) + "</text>\n";

    // Grid and ticks: a line per decade of MSE, and round epochs.
    s += "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
    // Rounds up so that at most 11 lines are drawn: 10 decades give a step of 1, 12 give (12 + 9)
    // / 10 = 2. The labels further down use the same step and so match the lines.
    const int decade_step = std::max(1, (decade_high - decade_low + 9) / 10);
    for (int d = decade_low; d <= decade_high; d += decade_step)
        s += "<line x1=\"" + At(kLeft) + "\" x2=\"" + At(kLeft + plot_w) + "\" y1=\"" + At(y_of(std::pow(10.0, d))) + "\" y2=\"" +
             At(y_of(std::pow(10.0, d))) + "\"/>\n";
    // Over few decades, lighter lines at 2 ... 9 times each, labelled at 2 and 5.
    const bool minor = decade_high - decade_low <= 3;
    // Collected here but added later, because the group now open sets a grey stroke that would
    // outline the text, while the label group also aligns it to the right.
    std::string minor_labels;
    if (minor) {
        for (int d = decade_low; d < decade_high; ++d)
            for (int m = 2; m <= 9; ++m) {
                const double y = y_of(m * std::pow(10.0, d));
                s += "<line stroke=\"#f0f0f0\" x1=\"" + At(kLeft) + "\" x2=\"" + At(kLeft + plot_w) + "\" y1=\"" + At(y) + "\" y2=\"" + At(y) + "\"/>\n";
                if (m == 2 || m == 5)
                    minor_labels += "<text x=\"" + At(kLeft - 8) + "\" y=\"" + At(y + 4) + "\" fill=\"#666666\">" + Significant(m * std::pow(10.0, d), 3) + "</text>\n";
            }
    }
    const double step = NiceStep(last_epoch - first_epoch, 10);
    // The first multiple of the step inside the range: from epoch 3 with a step of 5, ceil(0.6) *
    // 5 = 5.
    const double first_tick = std::ceil(first_epoch / step) * step;
    // The small allowance keeps a tick on the last epoch when repeated addition ends slightly
    // above it. The loop for the labels must visit the same values.
    for (double e = first_tick; e <= last_epoch + 1e-9; e += step)
        s += "<line x1=\"" + At(x_of(e)) + "\" x2=\"" + At(x_of(e)) + "\" y1=\"" + At(kTop) + "\" y2=\"" + At(kTop + plot_h) + "\"/>\n";
    s += "</g>\n";
    s += "<g text-anchor=\"end\">\n";
    for (int d = decade_low; d <= decade_high; d += decade_step)
        s += "<text x=\"" + At(kLeft - 8) + "\" y=\"" + At(y_of(std::pow(10.0, d)) + 4) + "\">" + Decade(d) + "</text>\n";
    s += minor_labels;
    s += "</g>\n<g text-anchor=\"middle\">\n";
    for (double e = first_tick; e <= last_epoch + 1e-9; e += step)
        s += "<text x=\"" + At(x_of(e)) + "\" y=\"" + At(kTop + plot_h + 18) + "\">" + Significant(e, 10) + "</text>\n";
    s += "</g>\n";
    s += "<rect x=\"" + At(kLeft) + "\" y=\"" + At(kTop) + "\" width=\"" + At(plot_w) + "\" height=\"" + At(plot_h) +
         "\" fill=\"none\" stroke=\"#333333\"/>\n";
    s += "<text x=\"" + At(kLeft + plot_w / 2) + "\" y=\"" + At(kHeight - 18) + "\" text-anchor=\"middle\">epoch</text>\n";
    s += "<text transform=\"translate(22 " + At(kTop + plot_h / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">mean squared error (log scale)</text>\n";

    // The curves, thinned to a point per pixel or so when long.
    const std::size_t stride = std::max<std::size_t>(1, (curve.size() + kMostPoints - 1) / kMostPoints);
    // An MSE of 0 has no place on a log scale: the curve leaves a gap there.
    auto polyline = [&](bool test, const char* colour) {
        std::string path;
        bool drawing = false;
        for (std::size_t i = 0; i < curve.size(); ++i) {
            // Keeps every stride-th point and also the last, so a thinned curve still ends at its
            // final epoch: 4500 points give a stride of 3.
            if (i % stride != 0 && i + 1 != curve.size())
                continue;
            const std::optional<double> v = test ? curve[i].test_mse : std::optional<double>(curve[i].train_mse);
            // After a gap the next usable point starts with M instead of L, so no line bridges it:
            // errors of 0.1, 0, 0.02, 0.01 give M, M, L.
            if (!v || !Usable(*v)) {
                drawing = false;
                continue;
            }
            path += (path.empty() ? "" : " ") + std::string(drawing ? "L" : "M") + At(x_of(curve[i].epoch)) + "," + At(y_of(*v));
            drawing = true;
        }
        s += "<path class=\"" + std::string(test ? "test" : "train") + "\" fill=\"none\" stroke=\"" + colour +
             "\" stroke-width=\"2\" stroke-linejoin=\"round\" stroke-linecap=\"round\" d=\"" + path + "\"/>\n";
    };
    polyline(false, "#1f77b4");
    if (have_test)
        polyline(true, "#d62728");

    // The legend, top right inside the plot.
    const double lx = kLeft + plot_w - 130, ly = kTop + 14;
    s += "<g>\n<line x1=\"" + At(lx) + "\" x2=\"" + At(lx + 24) + "\" y1=\"" + At(ly) + "\" y2=\"" + At(ly) +
         "\" stroke=\"#1f77b4\" stroke-width=\"2\"/>\n<text x=\"" + At(lx + 30) + "\" y=\"" + At(ly + 4) + "\">training set</text>\n";
    // The second entry sits 18 units below the first and appears under the same condition as the
    // test curve.
    if (have_test)
        s += "<line x1=\"" + At(lx) + "\" x2=\"" + At(lx + 24) + "\" y1=\"" + At(ly + 18) + "\" y2=\"" + At(ly + 18) +
             "\" stroke=\"#d62728\" stroke-width=\"2\"/>\n<text x=\"" + At(lx + 30) + "\" y=\"" + At(ly + 22) + "\">test set</text>\n";
    s += "</g>\n</svg>\n";
    return s;
}

}  // namespace quarn::cli
