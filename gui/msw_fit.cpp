#include "msw_fit.h"

#ifdef __WXMSW__

#include <wx/grid.h>
#include <wx/msw/wrapwin.h>

#include "layout_scale.h"

namespace {

int CALLBACK NoteType(const LOGFONT*, const TEXTMETRIC*, DWORD type, LPARAM found)
{
    *reinterpret_cast<DWORD*>(found) = type | 0x80000000u;
    return 0;
}

// The kind of a face as Windows has it (RASTER_FONTTYPE, ...), with the high
// bit set where it has the face at all.
DWORD FaceType(const wxString& face)
{
    LOGFONT wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wxStrlcpy(wanted.lfFaceName, face.t_str(), WXSIZEOF(wanted.lfFaceName));
    DWORD found = 0;
    HDC dc = ::GetDC(NULL);
    ::EnumFontFamiliesEx(dc, &wanted, NoteType, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(NULL, dc);
    return found;
}

// The font in a scalable face where its own is drawn from bitmaps at a few
// fixed sizes ("Courier" is courier.fon) and so keeps its size whatever the
// DPI: the first Courier-like face there is that scales.
wxFont Scalable(const wxFont& font)
{
    if (!font.IsOk() || !(FaceType(font.GetFaceName()) & RASTER_FONTTYPE))
        return font;
    // Windows has Courier New; wine has what the system has.
    for (const wxString face : {"Courier New", "Liberation Mono", "DejaVu Sans Mono"}) {
        const DWORD type = FaceType(face);
        if (type && !(type & RASTER_FONTTYPE)) {
            wxFont scalable(font);
            scalable.SetFaceName(face);
            return scalable;
        }
    }
    return font;
}

// Every control of the window and of its panels in a face that scales; a
// grid's cells take the font they were created with.
void UseScalableFaces(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (wxGrid* grid = dynamic_cast<wxGrid*>(child)) {
            grid->SetDefaultCellFont(Scalable(grid->GetDefaultCellFont()));
            grid->SetFont(Scalable(grid->GetFont()));
            continue;
        }
        const wxFont font = Scalable(child->GetFont());
        if (font != child->GetFont())
            child->SetFont(font);
        if (dynamic_cast<wxPanel*>(child))
            UseScalableFaces(child);
    }
}

// wxMSW takes a tool bitmap size as pixels at 96 DPI and draws the tools'
// images at that size converted to the current DPI, down by the scale (the
// 16 x 16 the frame asks for as 11 x 11 at 150 %), rescaling them smoothly.
// The images are drawn at a whole multiple (ScaleToolImages), and the size
// asked for is the one that comes out as theirs.
void ScaleToolBar(wxToolBar* toolbar, double scale)
{
    wxSize images;
    for (size_t i = 0; i < toolbar->GetToolsCount(); ++i)
        images.IncTo(toolbar->GetToolByPos(static_cast<int>(i))->GetNormalBitmap().GetSize());
    const int times = ToolImageMultiple(scale);
    ScaleToolImages(toolbar, times);
    toolbar->SetToolBitmapSize(wxSize(Scaled(images.x * times, scale), Scaled(images.y * times, scale)));
    toolbar->Realize();
}

}  // namespace

void ScaleToDpi(wxTopLevelWindow* window, wxWindow* scrolling)
{
    // As the screen has it now: after a change wx has scaled the fonts.
    const double scale = window->GetDPIScaleFactor();
    if (scale == 1.0)
        return;
    UseScalableFaces(window);
    if (wxFrame* frame = dynamic_cast<wxFrame*>(window))
        if (wxToolBar* toolbar = frame->GetToolBar())
            ScaleToolBar(toolbar, scale);
    ScaleLayout(window, scale, scrolling);
}

#else

void ScaleToDpi(wxTopLevelWindow*, wxWindow*)
{
}

#endif
