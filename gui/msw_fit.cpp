#include "msw_fit.h"

#ifdef __WXMSW__

#include "layout_scale.h"

namespace {

// wxMSW takes a tool bitmap size in pixels at the current DPI, the 16 x 16
// the frame asks for as 11 x 11 at 150 %, and clips the images to it; the
// size of the tools' own images, scaled, is the size meant. From 150 % the
// images themselves are drawn at a whole multiple, as on GTK.
void ScaleToolBar(wxToolBar* toolbar, double scale)
{
    wxSize images;
    for (size_t i = 0; i < toolbar->GetToolsCount(); ++i)
        images.IncTo(toolbar->GetToolByPos(static_cast<int>(i))->GetNormalBitmap().GetSize());
    const int times = ToolImageMultiple(scale);
    ScaleToolImages(toolbar, times);
    wxSize size(Scaled(images.x, scale), Scaled(images.y, scale));
    size.IncTo(images * times);
    toolbar->SetToolBitmapSize(size);
    toolbar->Realize();
}

}  // namespace

void ScaleToDpi(wxTopLevelWindow* window, wxWindow* scrolling)
{
    // As the screen has it now: after a change wx has scaled the fonts.
    const double scale = window->GetDPIScaleFactor();
    if (scale == 1.0)
        return;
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
