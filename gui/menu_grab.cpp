#include "menu_grab.h"

#ifdef __WXGTK__

#include <gtk/gtk.h>

namespace {

struct Refused
{
    GtkMenuShell* bar;
    guint source = 0;
};

// Outside the grab's own call chain, which goes on to mark the menu active.
gboolean EndRefused(gpointer data)
{
    Refused* refused = static_cast<Refused*>(data);
    refused->source = 0;
    // Ending the bar ends its menu too, and with it the menu's grab.
    gtk_menu_shell_deactivate(refused->bar);
    return G_SOURCE_REMOVE;
}

// The bar is told each time a grab elsewhere shadows it: a menu that opened
// shows before it grabs, a refused one grabs unseen.
void OnGrab(GtkWidget*, gboolean unshadowed, gpointer data)
{
    Refused* refused = static_cast<Refused*>(data);
    GtkWidget* grab = gtk_grab_get_current();
    if (unshadowed || !GTK_IS_MENU(grab) || gtk_widget_get_visible(grab) || refused->source)
        return;
    GtkWidget* item = gtk_menu_get_attach_widget(GTK_MENU(grab));
    if (item && gtk_widget_get_parent(item) == GTK_WIDGET(refused->bar))
        refused->source = g_idle_add_full(G_PRIORITY_HIGH_IDLE, EndRefused, refused, nullptr);
}

void Forget(gpointer data, GClosure*)
{
    Refused* refused = static_cast<Refused*>(data);
    if (refused->source)
        g_source_remove(refused->source);
    delete refused;
}

}  // namespace

void KeepMenusAnswering(wxMenuBar* bar)
{
    GtkWidget* widget = bar->GetHandle();
    if (!GTK_IS_MENU_SHELL(widget))
        return;
    // GTK grabs a refused menu all the same; an unrealized one makes it
    // complain of a window that is not there and send it events it cannot
    // take. Realized from the start, the grab only waits for its end.
    GList* items = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = items; item; item = item->next)
        if (GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item->data)))
            gtk_widget_realize(menu);
    g_list_free(items);
    g_signal_connect_data(widget, "grab-notify", G_CALLBACK(OnGrab), new Refused{GTK_MENU_SHELL(widget)}, Forget,
                          GConnectFlags(0));
}

#else

void KeepMenusAnswering(wxMenuBar*)
{
}

#endif
