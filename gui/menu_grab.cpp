#include "menu_grab.h"

#ifdef __WXGTK__

#include <gtk/gtk.h>

namespace {

// 10 tries 50 ms apart: half a second, within which a click the window
// manager holds is done, and past which the menu would come as a surprise.
constexpr int kTries = 10;
constexpr guint kRetryMs = 50;

struct Retry
{
    GtkMenuShell* bar;
    GdkEvent* key = nullptr;  // the key that asked for the refused menu, to give again
    int tries = 0;
    guint source = 0;
};

void Drop(Retry* retry)
{
    if (retry->source)
        g_source_remove(retry->source);
    retry->source = 0;
    if (retry->key)
        gdk_event_free(retry->key);
    retry->key = nullptr;
}

// The key again, as the user gave it: the menu's popup wants the event that
// asked for it.
gboolean OpenAgain(gpointer data)
{
    Retry* retry = static_cast<Retry*>(data);
    retry->source = 0;
    GdkEvent* key = retry->key;
    retry->key = nullptr;
    gtk_main_do_event(key);
    gdk_event_free(key);
    return G_SOURCE_REMOVE;
}

// Outside the grab's own call chain, which goes on to mark the menu active.
gboolean EndRefused(gpointer data)
{
    Retry* retry = static_cast<Retry*>(data);
    retry->source = 0;
    gtk_menu_shell_deactivate(retry->bar);
    if (GtkWidget* grab = gtk_grab_get_current(); GTK_IS_MENU(grab) && !gtk_widget_get_visible(grab))
        gtk_grab_remove(grab);
    if (retry->key && ++retry->tries < kTries)
        retry->source = g_timeout_add(kRetryMs, OpenAgain, retry);
    else
        Drop(retry);
    return G_SOURCE_REMOVE;
}

// The bar is told each time a grab elsewhere shadows it: a menu that opened
// shows before it grabs, a refused one grabs unseen.
void OnGrab(GtkWidget*, gboolean unshadowed, gpointer data)
{
    Retry* retry = static_cast<Retry*>(data);
    GtkWidget* grab = gtk_grab_get_current();
    if (unshadowed || !GTK_IS_MENU(grab))
        return;
    if (gtk_widget_get_visible(grab)) {
        retry->tries = 0;
        return;
    }
    GtkWidget* item = gtk_menu_get_attach_widget(GTK_MENU(grab));
    if (!item || gtk_widget_get_parent(item) != GTK_WIDGET(retry->bar) || retry->source)
        return;
    if (GdkEvent* event = gtk_get_current_event()) {
        if (event->type == GDK_KEY_PRESS) {
            // Its own time would be older than the grab that refused it.
            event->key.time = GDK_CURRENT_TIME;
            retry->key = event;
        } else {
            gdk_event_free(event);
        }
    }
    retry->source = g_idle_add_full(G_PRIORITY_HIGH_IDLE, EndRefused, retry, nullptr);
}

void Forget(gpointer data, GClosure*)
{
    Retry* retry = static_cast<Retry*>(data);
    Drop(retry);
    delete retry;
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
    Retry* retry = new Retry{GTK_MENU_SHELL(widget)};
    g_signal_connect_data(widget, "grab-notify", G_CALLBACK(OnGrab), retry, Forget, GConnectFlags(0));
}

#else

void KeepMenusAnswering(wxMenuBar*)
{
}

#endif
