#include "gtk_a11y.h"

#ifdef __WXGTK__

#include <gtk/gtk.h>

namespace {

void NameWidget(GtkWidget* widget, const wxString& name)
{
    atk_object_set_name(gtk_widget_get_accessible(widget), name.utf8_str());
}

// wxGTK, when it orders the tab chain (at idle time, after the window was
// built), makes each label the mnemonic of the next focusable control:
// "Bias" would label the Input Layers field, "Log" the Create Net button.
// The label keeps the control it was given, held weakly so that nothing is
// put back once that control is gone.
void DeleteWeakRef(gpointer data, GClosure*)
{
    GWeakRef* ref = static_cast<GWeakRef*>(data);
    g_weak_ref_clear(ref);
    delete ref;
}

void OnMnemonicWidget(GObject* label, GParamSpec*, gpointer data)
{
    GtkWidget* wanted = static_cast<GtkWidget*>(g_weak_ref_get(static_cast<GWeakRef*>(data)));
    if (!wanted)
        return;
    if (gtk_label_get_mnemonic_widget(GTK_LABEL(label)) != wanted)
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), wanted);
    g_object_unref(wanted);
}

GtkToolbar* FindToolbar(GtkWidget* widget)
{
    // wxToolBar's handle is an event box around the GtkToolbar.
    while (widget && !GTK_IS_TOOLBAR(widget))
        widget = GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : NULL;
    return widget ? GTK_TOOLBAR(widget) : NULL;
}

// GTK selects a field's text when Tab brings the focus, which moves the
// caret to the end; a caret that moves just then makes a screen reader say
// the selection and drop the field's name, which it had about to say. With
// the caret already at the end whenever the field has no focus, the focus
// comes first and alone.
gboolean OnFieldFocusOut(GtkWidget* widget, GdkEvent*, gpointer)
{
    gtk_editable_set_position(GTK_EDITABLE(widget), -1);
    return FALSE;
}

void CaretAtEndWhileUnfocused(GtkWidget* widget)
{
    if (!GTK_IS_ENTRY(widget))
        return;
    gtk_editable_set_position(GTK_EDITABLE(widget), -1);
    g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFieldFocusOut), NULL);
}

// A cell as a reader should present it: a table cell, its value as the
// description; the name (the cell's place) is set apart.
void DescribeCell(wxWindow* window, const wxString& value)
{
    AtkObject* acc = gtk_widget_get_accessible(window->GetConnectWidget());
    atk_object_set_role(acc, ATK_ROLE_TABLE_CELL);
    atk_object_set_description(acc, value.utf8_str());
}

// The cell as a reader should say it, in the grid's own label texts.
wxString CellName(wxGrid* grid, int row, int col)
{
    return wxString::Format(_("Row %s, column %s"), grid->GetRowLabelValue(row), grid->GetColLabelValue(col));
}

}  // namespace

void SetAccessibleName(wxWindow* window, const wxString& name)
{
    // The connect widget is the one that takes the focus: the text view of
    // a multi-line text control, not the scrolled window around it.
    NameWidget(window->GetConnectWidget(), name);
}

void LabelControl(wxStaticText* label, wxWindow* control)
{
    // A label's mnemonic widget is what GTK's accessibility reads for both
    // ends of the pair; setting it also drops the label from the control
    // wxGTK had linked it to.
    GtkWidget* widget = control->GetConnectWidget();
    gtk_label_set_mnemonic_widget(GTK_LABEL(label->GetHandle()), widget);
    GWeakRef* ref = new GWeakRef;
    g_weak_ref_init(ref, widget);
    g_signal_connect_data(label->GetHandle(), "notify::mnemonic-widget", G_CALLBACK(OnMnemonicWidget),
                          ref, DeleteWeakRef, GConnectFlags(0));
    SetAccessibleName(control, label->GetLabelText());
    CaretAtEndWhileUnfocused(widget);
}

void NameTools(wxToolBar* toolbar, const wxArrayString& names)
{
    GtkToolbar* bar = FindToolbar(toolbar->GetHandle());
    if (!bar)
        return;
    const int count = wxMin(gtk_toolbar_get_n_items(bar), static_cast<int>(names.size()));
    for (int i = 0; i < count; ++i) {
        GtkToolItem* item = gtk_toolbar_get_nth_item(bar, i);
        // A tool button's accessible is the button inside it, which takes the focus.
        GtkWidget* button = gtk_bin_get_child(GTK_BIN(item));
        NameWidget(button ? button : GTK_WIDGET(item), names[i]);
    }
}

void ToolsInTabOrder(wxToolBar* toolbar)
{
    // wxGTK stops GTK's focus movement at every window that takes no focus
    // itself and has no child windows of its own, a tool bar among them: its
    // tools are GTK's buttons, not windows of wxWidgets. Unblocked, GTK's
    // tool bar does its own keyboard handling.
    GtkWidget* widget = toolbar->GetHandle();
    const guint focus = g_signal_lookup("focus", GTK_TYPE_WIDGET);
    const GSignalMatchType match = GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED);
    while (gulong handler = g_signal_handler_find(widget, match, focus, 0, NULL, NULL, NULL))
        g_signal_handler_block(widget, handler);
}

void NameGrid(wxGrid* grid, const wxString& name)
{
    // The scrolled window around the grid says which grid; the grid's own
    // window, which has the focus when Tab comes in, and the cell area,
    // which has it after a click, say which cell.
    NameWidget(grid->GetHandle(), name);
    SetAccessibleName(grid->GetGridRowLabelWindow(), _("Row labels"));
    SetAccessibleName(grid->GetGridColLabelWindow(), _("Column labels"));
    SetAccessibleName(grid->GetGridCornerLabelWindow(), _("Corner"));
    const wxString first = CellName(grid, wxMax(grid->GetGridCursorRow(), 0), wxMax(grid->GetGridCursorCol(), 0));
    SetAccessibleName(grid, first);
    SetAccessibleName(grid->GetGridWindow(), first);
    const wxString firstValue = grid->GetCellValue(wxMax(grid->GetGridCursorRow(), 0), wxMax(grid->GetGridCursorCol(), 0));
    DescribeCell(grid, firstValue);
    DescribeCell(grid->GetGridWindow(), firstValue);

    // Bound, not in the dialog's event table: the table stays as it is, and
    // these only rename and pass each event on.
    grid->Bind(wxEVT_GRID_SELECT_CELL, [grid](wxGridEvent& event) {
        const wxString cell = CellName(grid, event.GetRow(), event.GetCol());
        SetAccessibleName(grid, cell);
        SetAccessibleName(grid->GetGridWindow(), cell);
        const wxString value = grid->GetCellValue(event.GetRow(), event.GetCol());
        DescribeCell(grid, value);
        DescribeCell(grid->GetGridWindow(), value);
        // One editor serves every text cell; it is renamed as the cursor moves.
        if (wxGridCellEditor* editor = grid->GetCellEditor(event.GetRow(), event.GetCol())) {
            if (editor->IsCreated())
                SetAccessibleName(editor->GetWindow(), cell);
            editor->DecRef();
        }
        event.Skip();
    });
    // A value typed in is read from then on.
    grid->Bind(wxEVT_GRID_CELL_CHANGED, [grid](wxGridEvent& event) {
        if (event.GetRow() == grid->GetGridCursorRow() && event.GetCol() == grid->GetGridCursorCol()) {
            const wxString value = grid->GetCellValue(event.GetRow(), event.GetCol());
            DescribeCell(grid, value);
            DescribeCell(grid->GetGridWindow(), value);
        }
        event.Skip();
    });
    grid->Bind(wxEVT_GRID_EDITOR_CREATED, [grid](wxGridEditorCreatedEvent& event) {
        SetAccessibleName(event.GetWindow(), CellName(grid, event.GetRow(), event.GetCol()));
        event.Skip();
    });
}

#else

void SetAccessibleName(wxWindow*, const wxString&) {}
void LabelControl(wxStaticText*, wxWindow*) {}
void NameTools(wxToolBar*, const wxArrayString&) {}
void ToolsInTabOrder(wxToolBar*) {}
void NameGrid(wxGrid*, const wxString&) {}

#endif
