// Build-time tool: writes the desktop icons from the emblem array the main
// window shows, so the installed icon cannot drift from the window's.
#include <cstdio>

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

bool Save(const wxImage& image, const char* path)
{
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "make-icons: cannot write %s\n", path);
        return false;
    }
    return true;
}

}  // namespace

// Usage: make-icons OUT_16x16.png OUT_48x48.png
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT16.png OUT48.png\n", argv[0]);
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
    if (!emblem.IsOk()) {
        std::fprintf(stderr, "make-icons: cannot decode the emblem\n");
        return 1;
    }
    // The XPM's None becomes a mask; a PNG wants real alpha.
    emblem.InitAlpha();

    // Whole pixel blocks keep the pixel-art edges sharp.
    return Save(emblem, argv[1]) && Save(Enlarge(emblem, 3), argv[2]) ? 0 : 1;
}
