#include "font_check.h"

#ifdef __WXGTK__

#include <cstdio>

#include <fontconfig/fontconfig.h>

// Pango lists its families (Sans, Serif, Monospace) with no font behind them.
bool WarnWhenNoFont()
{
    FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
    const bool found = fonts && fonts->nfont > 0;
    if (!found)
        std::fprintf(stderr, "quarn: warning: no usable font (fontconfig finds none); no text can be shown\n");
    return found;
}

#else

bool WarnWhenNoFont()
{
    return true;
}

#endif
