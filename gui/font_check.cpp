#include "font_check.h"

#ifdef __WXGTK__

#include <cstdio>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace {

bool HasFonts(FcConfig* config)
{
    FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
    FcFontSet* app = FcConfigGetFonts(config, FcSetApplication);
    return (system && system->nfont > 0) || (app && app->nfont > 0);
}

}  // namespace

// Pango lists its families (Sans, Serif, Monospace) with no font behind
// them, so fontconfig is asked. A configuration that names no font folder
// gets the system's own, where there is one.
bool WarnWhenNoFont()
{
    FcConfig* config = FcConfigGetCurrent();
    if (HasFonts(config))
        return true;
    FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>("/usr/share/fonts"));
    const bool found = HasFonts(config);
    PangoFontMap* map = pango_cairo_font_map_get_default();
    if (found && PANGO_IS_FC_FONT_MAP(map))
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    std::fprintf(stderr, found ? "quarn: warning: fontconfig finds no font; using those in /usr/share/fonts\n"
                               : "quarn: warning: no usable font (fontconfig finds none); no text can be shown\n");
    return found;
}

#else

bool WarnWhenNoFont()
{
    return true;
}

#endif
