/*
 * Replaces the text store of a single-line GTK entry with a GObject subclass of GtkEntryBuffer
 * that keeps its text in a growing GString. GTK calls the overridden class functions with
 * positions in characters, while GString works in bytes, so edits convert between the two and keep
 * a separate character count in step. The field's existing text is copied over before the buffers
 * are swapped. On other ports the limit is lifted through wxWidgets instead.
 */
#include "unbounded_text.h"

#ifdef __WXGTK__

#include <gtk/gtk.h>

namespace {

// An entry buffer like GTK's own, without its 64 KiB cap.
struct UnboundedBuffer
{
    // Must stay the first member: GObject casts the same pointer between the parent type and this
    // one.
    GtkEntryBuffer parent;
    GString* text;  // UTF-8
    guint chars;
};

struct UnboundedBufferClass
{
    GtkEntryBufferClass parent_class;
};

GType unbounded_buffer_get_type();

UnboundedBuffer* Self(GtkEntryBuffer* buffer)
{
    return G_TYPE_CHECK_INSTANCE_CAST(buffer, unbounded_buffer_get_type(), UnboundedBuffer);
}

// Counts from the start of a character; in "aéb" character offset 2 is byte offset 3, as é takes
// two bytes in UTF-8.
gsize ByteOffset(const gchar* text, guint chars)
{
    return static_cast<gsize>(g_utf8_offset_to_pointer(text, chars) - text);
}

// The string still belongs to the buffer, and a later edit may move it, so callers must not free
// or keep it.
const gchar* GetText(GtkEntryBuffer* buffer, gsize* n_bytes)
{
    UnboundedBuffer* self = Self(buffer);
    if (n_bytes)
        *n_bytes = self->text->len;
    return self->text->str;
}

guint GetLength(GtkEntryBuffer* buffer)
{
    return Self(buffer)->chars;
}

guint InsertText(GtkEntryBuffer* buffer, guint position, const gchar* chars, guint n_chars)
{
    UnboundedBuffer* self = Self(buffer);
    // Written as a subtraction because the sum of both counts could wrap around; the character
    // count can then never overflow.
    if (n_chars > G_MAXUINT - self->chars)
        n_chars = G_MAXUINT - self->chars;
    if (position > self->chars)
        position = self->chars;
    g_string_insert_len(self->text, static_cast<gssize>(ByteOffset(self->text->str, position)), chars,
                        static_cast<gssize>(ByteOffset(chars, n_chars)));
    self->chars += n_chars;
    // Emitted only once text and count agree, because listeners read the buffer back.
    gtk_entry_buffer_emit_inserted_text(buffer, position, chars, n_chars);
    return n_chars;
}

guint DeleteText(GtkEntryBuffer* buffer, guint position, guint n_chars)
{
    UnboundedBuffer* self = Self(buffer);
    if (position > self->chars)
        position = self->chars;
    // With 5 characters, position 3 and a request for 10, this leaves 2 to delete.
    if (n_chars > self->chars - position)
        n_chars = self->chars - position;
    if (n_chars == 0)
        return 0;
    const gsize start = ByteOffset(self->text->str, position);
    const gsize length = ByteOffset(self->text->str + start, n_chars);
    g_string_erase(self->text, static_cast<gssize>(start), static_cast<gssize>(length));
    self->chars -= n_chars;
    gtk_entry_buffer_emit_deleted_text(buffer, position, n_chars);
    return n_chars;
}

GObjectClass* g_parent_class = nullptr;

void Finalize(GObject* object)
{
    g_string_free(Self(GTK_ENTRY_BUFFER(object))->text, TRUE);
    // Chaining up comes last, since the parent's finalizer goes on to release the instance itself.
    g_parent_class->finalize(object);
}

void ClassInit(gpointer klass, gpointer)
{
    g_parent_class = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    GtkEntryBufferClass* buffer_class = GTK_ENTRY_BUFFER_CLASS(klass);
    buffer_class->get_text = GetText;
    buffer_class->get_length = GetLength;
    buffer_class->insert_text = InsertText;
    buffer_class->delete_text = DeleteText;
}

void InstanceInit(GTypeInstance* instance, gpointer)
{
    UnboundedBuffer* self = reinterpret_cast<UnboundedBuffer*>(instance);
    self->text = g_string_new(nullptr);
    self->chars = 0;
}

GType unbounded_buffer_get_type()
{
    // The static local registers the type on the first call only; GObject refuses a second
    // registration under the same name.
    static GType type = g_type_register_static_simple(
        GTK_TYPE_ENTRY_BUFFER, "QuarnUnboundedEntryBuffer", sizeof(UnboundedBufferClass), ClassInit,
        sizeof(UnboundedBuffer), InstanceInit, GTypeFlags(0));
    return type;
}

}  // namespace

void LiftTextLimit(wxTextCtrl* field)
{
    GtkWidget* widget = field->GetHandle();
    // A multi-line control is not a GtkEntry and has no entry buffer to replace.
    if (!GTK_IS_ENTRY(widget))
        return;
    GtkEntry* entry = GTK_ENTRY(widget);
    GtkEntryBuffer* buffer = GTK_ENTRY_BUFFER(g_object_new(unbounded_buffer_get_type(), nullptr));
    const gchar* text = gtk_entry_get_text(entry);
    // The text belongs to the entry's old buffer, so it is copied before the swap can release that
    // buffer; -1 means up to the terminating null.
    gtk_entry_buffer_insert_text(buffer, 0, text, -1);
    // The entry takes its own reference; the field's signals stay on the entry.
    gtk_entry_set_buffer(entry, buffer);
    g_object_unref(buffer);
}

void SetNoMaxLength(wxTextCtrl*)
{
}

#else

void LiftTextLimit(wxTextCtrl*)
{
}

void SetNoMaxLength(wxTextCtrl* text)
{
    // In wxWidgets a length of 0 removes the set limit, leaving what the native control supports.
    text->SetMaxLength(0);
}

#endif
