// Build-time tool: writes the desktop icons from the emblem array the main
// window shows, so the installed icons cannot drift from the window's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "images/QuarnFrm_XPM.xpm"

namespace {

// Each pixel becomes a factor x factor block. wxImage::Scale's nearest mode
// does not do this exactly: it samples at shifted positions.
wxImage Enlarge(const wxImage& src, int factor)
{
    const int w = src.GetWidth();
    const int h = src.GetHeight();
    wxImage dst(w * factor, h * factor, false);
    dst.InitAlpha();
    for (int y = 0; y < h * factor; ++y)
        for (int x = 0; x < w * factor; ++x) {
            const int sx = x / factor;
            const int sy = y / factor;
            dst.SetRGB(x, y, src.GetRed(sx, sy), src.GetGreen(sx, sy), src.GetBlue(sx, sy));
            dst.SetAlpha(x, y, src.GetAlpha(sx, sy));
        }
    return dst;
}

// One path per colour, each opaque pixel a unit square in it. Squares of one
// path are filled together, so no seams show between them at any size.
std::string Svg(const wxImage& image)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    std::map<std::string, std::string> squares;  // "#rrggbb" -> path data
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The XPM gives fully opaque or fully transparent pixels only.
            if (image.GetAlpha(x, y) == 0)
                continue;
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%02x%02x%02x", image.GetRed(x, y),
                          image.GetGreen(x, y), image.GetBlue(x, y));
            squares[colour] += "M" + std::to_string(x) + " " + std::to_string(y) + "h1v1h-1z";
        }
    // clang-format off
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                      "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) +
                      " " + std::to_string(h) + "\" shape-rendering=\"crispEdges\">\n";
    // clang-format on
    for (const auto& [colour, d] : squares)
        svg += "<path fill=\"" + colour + "\" d=\"" + d + "\"/>\n";
    return svg + "</svg>\n";
}

bool SavePng(const wxImage& image, const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!image.SaveFile(path.string(), wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool SaveText(const std::string& text, const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Usage: make-icons DIR SIZE...
// Writes DIR/<SIZE>x<SIZE>/quarn.png for each SIZE, a multiple of the emblem's
// width, and DIR/scalable/quarn.svg.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR SIZE...\n", argv[0]);
        return 2;
    }
    // wxBase only: no display is opened.
    wxInitializer init;
    if (!init.IsOk()) {
        std::fprintf(stderr, "make-icons: cannot initialise wxWidgets\n");
        return 1;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    wxImage::AddHandler(new wxPNGHandler);

    wxImage emblem(QuarnFrm_XPM);
    if (!emblem.IsOk() || emblem.GetWidth() != emblem.GetHeight()) {
        std::fprintf(stderr, "make-icons: cannot decode the emblem as a square image\n");
        return 1;
    }
    // The XPM's None becomes a mask; a PNG wants real alpha.
    emblem.InitAlpha();

    const std::filesystem::path dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // Whole pixel blocks keep the pixel-art edges sharp.
        if (*end != '\0' || size <= 0 || size % emblem.GetWidth() != 0 || size > 4096) {
            std::fprintf(stderr, "make-icons: size %s: want a multiple of %d up to 4096\n",
                         argv[i], emblem.GetWidth());
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        if (!SavePng(Enlarge(emblem, static_cast<int>(size / emblem.GetWidth())),
                     dir / name / "quarn.png"))
            return 1;
    }
    return SaveText(Svg(emblem), dir / "scalable" / "quarn.svg") ? 0 : 1;
}
