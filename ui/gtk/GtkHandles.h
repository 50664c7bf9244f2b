#pragma once
// Owners for the GTK and GLib objects the backend creates, so that an early
// return or an exception never leaves a window or a callback behind.
#include <gtk/gtk.h>

#include <memory>

namespace ui::gtk {

struct WidgetDestroyer {
    void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
};
// For top-level widgets only: children belong to their container.
using TopLevelPtr = std::unique_ptr<GtkWidget, WidgetDestroyer>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct AttrListUnref {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListUnref>;

// A main-loop source that is removed when its owner goes, so it can never
// call back into a destroyed object.
class SourceId {
public:
    SourceId() = default;
    SourceId(const SourceId&) = delete;
    SourceId& operator=(const SourceId&) = delete;
    ~SourceId() { Remove(); }

    void Set(guint id) {
        Remove();
        id_ = id;
    }
    // For the source's own callback when it returns G_SOURCE_REMOVE.
    void Forget() { id_ = 0; }
    void Remove() {
        if (id_ != 0) g_source_remove(id_);
        id_ = 0;
    }

private:
    guint id_ = 0;
};

}  // namespace ui::gtk
