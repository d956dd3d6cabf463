#include "log_caret.h"

#ifdef __WXGTK__

#include <gtk/gtk.h>

namespace {

// One command writes its lines in several appends; the caret goes to the
// first of them once the command is done, at idle time.
struct NewLines
{
    GtkTextView* view;
    gint start = -1;  // character offset of the first line written since then
    guint idle = 0;
};

gboolean PlaceCaret(gpointer data)
{
    NewLines* lines = static_cast<NewLines*>(data);
    lines->idle = 0;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(lines->view);
    // A selection made since the lines came stays: someone chose it.
    if (!gtk_widget_has_focus(GTK_WIDGET(lines->view)) && !gtk_text_buffer_get_selection_bounds(buffer, nullptr, nullptr)) {
        GtkTextIter at;
        gtk_text_buffer_get_iter_at_offset(buffer, &at, lines->start);
        gtk_text_buffer_place_cursor(buffer, &at);
    }
    lines->start = -1;
    return G_SOURCE_REMOVE;
}

// After GTK's own handler: the iterator has moved past the inserted text.
void OnInserted(GtkTextBuffer*, GtkTextIter* end, gchar* text, gint len, gpointer data)
{
    NewLines* lines = static_cast<NewLines*>(data);
    if (lines->start < 0)
        lines->start = gtk_text_iter_get_offset(end) - static_cast<gint>(g_utf8_strlen(text, len));
    if (!lines->idle)
        lines->idle = g_idle_add(PlaceCaret, lines);
}

void Forget(gpointer data, GClosure*)
{
    NewLines* lines = static_cast<NewLines*>(data);
    if (lines->idle)
        g_source_remove(lines->idle);
    delete lines;
}

}  // namespace

void CaretOnNewLines(wxTextCtrl* log)
{
    GtkWidget* view = log->GetConnectWidget();
    if (!GTK_IS_TEXT_VIEW(view))
        return;
    NewLines* lines = new NewLines;
    lines->view = GTK_TEXT_VIEW(view);
    g_signal_connect_data(gtk_text_view_get_buffer(lines->view), "insert-text", G_CALLBACK(OnInserted), lines,
                          Forget, G_CONNECT_AFTER);
}

#else

void CaretOnNewLines(wxTextCtrl*)
{
}

#endif
