#include "one_line_field.h"

#ifdef __WXGTK__

#include <algorithm>

#include <gtk/gtk.h>

namespace {

// An entry buffer like GTK's own that keeps one line of the field's length.
// The rule lives here, not in an insert-text handler: wx's own handler,
// which runs first, refuses a paste that does not fit whole once the entry
// has a maximum length; and every insertion, typed, pasted, dropped or set
// by the program, comes through the buffer.
struct OneLineBuffer
{
    GtkEntryBuffer parent;
    GString* text;  // UTF-8
    guint chars;
    GtkWidget* entry;  // for the error bell; it owns the buffer
};

struct OneLineBufferClass
{
    GtkEntryBufferClass parent_class;
};

GType one_line_buffer_get_type();

OneLineBuffer* Self(GtkEntryBuffer* buffer)
{
    return G_TYPE_CHECK_INSTANCE_CAST(buffer, one_line_buffer_get_type(), OneLineBuffer);
}

gsize ByteOffset(const gchar* text, guint chars)
{
    return static_cast<gsize>(g_utf8_offset_to_pointer(text, chars) - text);
}

// Characters of the text before its first line break.
guint FirstLineChars(const gchar* text, guint chars)
{
    const gchar* p = text;
    for (guint i = 0; i < chars; ++i, p = g_utf8_next_char(p))
        if (*p == '\n' || *p == '\r')
            return i;
    return chars;
}

const gchar* GetText(GtkEntryBuffer* buffer, gsize* n_bytes)
{
    OneLineBuffer* self = Self(buffer);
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
    OneLineBuffer* self = Self(buffer);
    const guint room = self->chars < kOneLineFieldMaxLength ? kOneLineFieldMaxLength - self->chars : 0;
    // Looked at no further than one past the room: a pasted mebibyte is not walked.
    const guint firstLine = FirstLineChars(chars, std::min(n_chars, room + 1));
    if (firstLine > room && self->entry)
        gtk_widget_error_bell(self->entry);
    n_chars = std::min(firstLine, room);
    if (n_chars == 0)
        return 0;
    if (position > self->chars)
        position = self->chars;
    g_string_insert_len(self->text, static_cast<gssize>(ByteOffset(self->text->str, position)), chars,
                        static_cast<gssize>(ByteOffset(chars, n_chars)));
    self->chars += n_chars;
    gtk_entry_buffer_emit_inserted_text(buffer, position, chars, n_chars);
    return n_chars;
}

guint DeleteText(GtkEntryBuffer* buffer, guint position, guint n_chars)
{
    OneLineBuffer* self = Self(buffer);
    if (position > self->chars)
        position = self->chars;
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
    OneLineBuffer* self = reinterpret_cast<OneLineBuffer*>(instance);
    self->text = g_string_new(nullptr);
    self->chars = 0;
    self->entry = nullptr;
}

GType one_line_buffer_get_type()
{
    static GType type = g_type_register_static_simple(
        GTK_TYPE_ENTRY_BUFFER, "QuarnOneLineEntryBuffer", sizeof(OneLineBufferClass), ClassInit,
        sizeof(OneLineBuffer), InstanceInit, GTypeFlags(0));
    return type;
}

}  // namespace

void MakeOneLineField(wxTextCtrl* field)
{
    GtkWidget* widget = field->GetHandle();
    if (!GTK_IS_ENTRY(widget))
        return;
    GtkEntry* entry = GTK_ENTRY(widget);
    GtkEntryBuffer* buffer = GTK_ENTRY_BUFFER(g_object_new(one_line_buffer_get_type(), nullptr));
    Self(buffer)->entry = widget;
    const gchar* text = gtk_entry_get_text(entry);
    gtk_entry_buffer_insert_text(buffer, 0, text, -1);
    // The entry takes its own reference; the field's signals stay on the entry.
    gtk_entry_set_buffer(entry, buffer);
    g_object_unref(buffer);
}

#else

#include <wx/clipbrd.h>

namespace {

// The edit control pastes the clipboard itself; a text with a line break
// goes in as its first line, whatever the Windows version does with it.
void OnPaste(wxClipboardTextEvent& event)
{
    wxTextCtrl* field = wxDynamicCast(event.GetEventObject(), wxTextCtrl);
    wxString text;
    if (field && wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    const size_t cut = text.find_first_of(wxT("\r\n"));
    if (!field || cut == wxString::npos) {
        event.Skip();
        return;
    }
    field->WriteText(text.Left(cut));
}

}  // namespace

void MakeOneLineField(wxTextCtrl* field)
{
    field->SetMaxLength(kOneLineFieldMaxLength);
    field->Bind(wxEVT_TEXT_PASTE, OnPaste);
}

#endif
