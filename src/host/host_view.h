// The view kit beside the view tree of host_webview.h, as headless models: the main screen
// (bounds, scale, idiom from the device profile), resource bundles, pictures, layers with
// gradient and basic animations that end on the loop's clock, view animations, labels, controls
// and buttons that take touches, text views, tap recognisers and a graphics context that
// records the paths stroked into it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_image.h"
#include "host/host_webview.h"

namespace host {

// ---- Main screen ----
// The main screen's bounds in points as the screen reports them: the device profile's sides.
Rect screen_bounds();
// Device pixels per point.
float screen_main_scale();
// Interface idioms.
enum UserInterfaceIdiom { kIdiomPhone = 0, kIdiomPad = 1 };
int user_interface_idiom();

// ---- Resource bundles ----
// A folder of resources: the main bundle is the application's bundle folder; a resource bundle
// is a folder inside it ("NRVActiveUserResources.bundle").
struct ResourceBundle {
    std::string path;

    static ResourceBundle main_bundle();
    // The bundle at path, or nothing when that is not a folder.
    static std::optional<ResourceBundle> with_path(const std::string& path);
    // The file "name.type" of the bundle's folder (type empty: "name"), or nothing when it is
    // missing or the name is not a plain file name.
    std::optional<std::string> path_for_resource(const std::string& name, const std::string& type) const;
};

// ---- Pictures ----
// A decoded picture: its file, its pixels and the scale it was made for; its size in points is
// the pixel size divided by the scale.
struct ViewImage {
    std::string path;
    float scale = 1;
    Image bitmap;
    float width() const { return static_cast<float>(bitmap.width) / scale; }
    float height() const { return static_cast<float>(bitmap.height) / scale; }
};

// ---- Layers ----
class BasicAnimation;

class Layer : public std::enable_shared_from_this<Layer> {
public:
    virtual ~Layer() = default;
    Point position;                  // the anchor point's place in the superlayer
    Rect bounds;                     // origin and size in its own coordinates
    Point anchor_point{0.5f, 0.5f};  // in units of the bounds
    float corner_radius = 0;
    std::shared_ptr<Layer> mask;  // drawn, the layer and its sublayers show only inside its frame
    std::vector<std::shared_ptr<Layer>> sublayers;
    // The frame the position, bounds and anchor give.
    Rect frame() const;
    void set_frame(const Rect& frame);
    void add_sublayer(const std::shared_ptr<Layer>& layer) { if (layer) sublayers.push_back(layer); }

    // Runs the animation under the key (a running one of that key is removed first); it ends on
    // the loop's clock after its duration. Only a layer held by a shared pointer (as a view's
    // layer is) hears the end.
    void add_animation(const std::shared_ptr<BasicAnimation>& animation, const std::string& key);
    // Stops it early: its delegate hears finished = false.
    void remove_animation(const std::string& key);
    void remove_all_animations();
    std::shared_ptr<BasicAnimation> animation_for_key(const std::string& key) const;
    std::vector<std::string> animation_keys() const;

    // Called when an animation ends on the clock.
    void finish_animation(const std::shared_ptr<BasicAnimation>& animation);

private:
    std::map<std::string, std::shared_ptr<BasicAnimation>> animations_;
};

// A gradient of colours at locations along the line from start to end (units of the bounds).
class GradientLayer : public Layer {
public:
    std::vector<Color> colors;
    std::vector<float> locations;
    Point start_point{0.5f, 0.0f};
    Point end_point{0.5f, 1.0f};
};

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(BasicAnimation* animation) {}
    virtual void animationDidStop(BasicAnimation* animation, bool finished) {}
};

// An animation of one key path of a layer from one value to another (values as lists of
// numbers: one for a scalar, two for a point, four for a rectangle).
class BasicAnimation {
public:
    std::string key_path;
    std::vector<float> from_value, to_value;
    double duration = 0.25;
    // The media timing function's name ("easeIn", "easeOut", "easeInEaseOut"; empty: linear).
    std::string timing_function;
    bool removed_on_completion = true;
    // Told of the start and the end; the animation keeps it alive as the phone's does.
    std::shared_ptr<AnimationDelegate> delegate;
    // The loop's time it began at (set by add_animation).
    double begin_time = 0;
};

// Forgets every animation waiting for its end, with the delegates they keep (tests); their timers
// then end without effect.
void animations_reset();

// ---- View animations ----
enum AnimationOptions : unsigned { kAnimationCurveEaseInOut = 0, kAnimationCurveEaseIn = 0x10000,
                                   kAnimationCurveEaseOut = 0x20000, kAnimationCurveLinear = 0x30000 };
// Runs the changes: the frames they set with View::set_frame move there over duration seconds
// after delay on the loop's clock; completion (when given) hears finished = true at the end.
void view_animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                  std::function<void(bool finished)> completion);

// ---- Labels, text views ----
enum LineBreakMode { kLineBreakWordWrap = 0, kLineBreakCharWrap = 1, kLineBreakClip = 2 };

struct FontDescription {
    std::string name = "system";  // a face name, or "system"
    float size = 17;
    bool operator==(const FontDescription&) const = default;
};

class Label : public View {
public:
    using View::View;
    std::string text;
    FontDescription font;
    Color text_color{0, 0, 0, 1};
    int text_alignment = 0;  // TextAlignment of host_text.h
    int number_of_lines = 1;  // 0: any number
    int line_break_mode = kLineBreakWordWrap;
};

class TextView : public View {
public:
    using View::View;
    std::string text;
    FontDescription font{"system", 12};
    Color text_color{0, 0, 0, 1};
    int text_alignment = 0;
    bool editable = true;
};

// ---- Controls and buttons ----
enum ControlEvent : unsigned {
    kControlEventTouchDown = 1u << 0,
    kControlEventTouchDragInside = 1u << 2,
    kControlEventTouchDragOutside = 1u << 3,
    kControlEventTouchDragEnter = 1u << 4,
    kControlEventTouchDragExit = 1u << 5,
    kControlEventTouchUpInside = 1u << 6,
    kControlEventTouchUpOutside = 1u << 7,
    kControlEventTouchCancel = 1u << 8,
    kControlEventValueChanged = 1u << 12,
};

enum ControlState : unsigned { kControlStateNormal = 0, kControlStateHighlighted = 1, kControlStateDisabled = 2,
                               kControlStateSelected = 4 };

class Control : public View {
public:
    using View::View;
    using Action = std::function<void(Control* sender)>;
    bool enabled = true;
    bool highlighted = false;
    bool selected = false;
    // Calls action for each of the events.
    void add_target(unsigned events, Action action);
    void send_actions(unsigned event);

    // The finger's track, in window points: down, moves and up give the control's events
    // (drag enter and exit as the finger crosses the bounds).
    void touch_began(Point window_point);
    void touch_moved(Point window_point);
    void touch_ended(Point window_point);
    bool tracking() const { return tracking_; }

private:
    bool inside(Point window_point) const;
    std::vector<std::pair<unsigned, Action>> targets_;
    bool tracking_ = false;
    bool was_inside_ = false;
};

enum ButtonType { kButtonTypeCustom = 0, kButtonTypeSystem = 1 };
enum ContentHorizontalAlignment { kContentAlignCenter = 0, kContentAlignLeft = 1, kContentAlignRight = 2,
                                  kContentAlignFill = 3 };

class Button : public Control {
public:
    explicit Button(Rect frame = {}, int type = kButtonTypeCustom);
    int button_type() const { return type_; }
    int content_horizontal_alignment = kContentAlignCenter;
    // The title label (a subview of the button).
    const std::shared_ptr<Label>& title_label() const { return title_label_; }
    void set_title(const std::string& title, unsigned state);
    // The title of the state, falling back to the normal state's.
    std::string title_for_state(unsigned state) const;
    void set_image(const std::shared_ptr<const ViewImage>& image, unsigned state);
    std::shared_ptr<const ViewImage> image_for_state(unsigned state) const;
    // The state shown: highlighted while a finger is down inside, else selected or normal.
    unsigned current_state() const;
    // What draws the button now: the current state's image (normal when it has none).
    std::shared_ptr<const ViewImage> current_image() const;

private:
    int type_;
    std::shared_ptr<Label> title_label_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, std::shared_ptr<const ViewImage>> images_;
};

// ---- Text fields, sliders, switches, segmented controls ----
// A single-line text field among the views; one view at a time holds the keyboard focus.
class TextField : public Control {
public:
    using Control::Control;
    ~TextField() override;
    std::string text;
    std::string placeholder;
    int keyboard_type = 0;  // a KeyboardType of host_textinput.h
    // Typing: the text becomes what was typed, and the field's value-changed actions run.
    void type(const std::string& typed);
    bool become_first_responder();
    bool resign_first_responder();
    bool is_first_responder() const;
};
// The text field holding the keyboard focus, or null.
TextField* first_responder_field();

// A slider: a value between a minimum and a maximum (set_value keeps it inside).
class Slider : public Control {
public:
    using Control::Control;
    float minimum_value = 0;
    float maximum_value = 1;
    float value() const { return value_; }
    void set_value(float value);
    // The finger moves the thumb to the value: set_value, then the value-changed actions.
    void slide_to(float value);

private:
    float value_ = 0;
};

// An on/off switch; set_on remembers whether the change was animated.
class Switch : public Control {
public:
    using Control::Control;
    bool on() const { return on_; }
    void set_on(bool on, bool animated);
    bool last_change_animated() const { return animated_; }
    // The finger flips it: the opposite state, animated, then the value-changed actions.
    void toggle();

private:
    bool on_ = false;
    bool animated_ = false;
};

// A row of segments, one selected (-1: none).
class SegmentedControl : public Control {
public:
    explicit SegmentedControl(Rect frame = {}, std::vector<std::string> titles = {});
    std::vector<std::string> titles;
    int selected_segment_index() const { return selected_; }
    // Selects by code (-1 or a segment outside the row selects none); no actions run.
    void set_selected_segment_index(int index);
    // A tap on the segment: it is selected and the value-changed actions run; false outside the row.
    bool tap_segment(int index);

private:
    int selected_ = -1;
};

// ---- Pickers ----
class PickerView;

// What a picker asks of the object that fills it. Rows are titled by view_for_row when it gives
// a view (a label's text is the title), else by title_for_row.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual int number_of_components(PickerView* picker) = 0;
    virtual int number_of_rows(PickerView* picker, int component) = 0;
    virtual std::string title_for_row(PickerView* picker, int row, int component) { return ""; }
    // A view for the row, reusing the offered one (null when none) or a new one; null: use titles.
    virtual std::shared_ptr<View> view_for_row(PickerView* picker, int row, int component,
                                               const std::shared_ptr<View>& reusing) {
        return nullptr;
    }
    // The component's width in points; 0: the picker's width shared out evenly.
    virtual float width_for_component(PickerView* picker, int component) { return 0; }
    virtual void did_select_row(PickerView* picker, int row, int component) {}
};

class PickerView : public View {
public:
    static constexpr float kRowHeight = 32;
    explicit PickerView(Rect frame = {}) : View(frame) {}
    PickerViewDelegate* delegate = nullptr;  // not owned
    int number_of_components() const;
    int number_of_rows(int component) const;
    // The size of the component's rows: its width and the row height.
    Rect row_size_for_component(int component) const;
    // The row's title as shown (a label's text, or the delegate's title).
    std::string title(int row, int component);
    // The view shown for the row (a component keeps its last row view to offer for reuse).
    std::shared_ptr<View> row_view(int row, int component);
    // Selects by code: no delegate call; a row outside the component is held inside it.
    void select_row(int row, int component, bool animated);
    int selected_row(int component) const;
    // Asks the delegate again for the component's rows (the selection is held inside them).
    void reload_component(int component);
    void reload_all_components();
    // Times each component was reloaded (tests).
    int reload_count(int component) const;
    // The finger spins the component to the row: it is selected and the delegate hears it; false
    // for a row outside the component.
    bool spin_to(int row, int component);

private:
    std::vector<int> selected_;
    std::vector<int> reloads_;
    std::map<int, std::shared_ptr<View>> reuse_;
};

// ---- Table views ----
struct IndexPath {
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath&) const = default;
};

enum TableViewCellStyle { kTableViewCellStyleDefault = 0 };
enum TableViewCellAccessory { kTableViewCellAccessoryNone = 0, kTableViewCellAccessoryDisclosureIndicator = 1 };

class TableViewCell : public View {
public:
    TableViewCell(int style, std::string reuse_identifier);
    int style() const { return style_; }
    const std::string& reuse_identifier() const { return reuse_identifier_; }
    const std::shared_ptr<Label>& text_label() const { return text_label_; }
    int accessory_type = kTableViewCellAccessoryNone;

private:
    int style_;
    std::string reuse_identifier_;
    std::shared_ptr<Label> text_label_;
};

class TableView;

// What a table asks of the object that fills it and tells it of selections.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual int number_of_sections(TableView* table) { return 1; }
    virtual int number_of_rows(TableView* table, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cell_for_row(TableView* table, const IndexPath& path) = 0;
    virtual void did_select_row(TableView* table, const IndexPath& path) {}
};

class TableView : public View {
public:
    explicit TableView(Rect frame = {}) : View(frame) {}
    TableViewDelegate* delegate = nullptr;  // not owned
    // A cell with the identifier that no longer shows a row, or null.
    std::shared_ptr<TableViewCell> dequeue_reusable_cell(const std::string& identifier);
    // Asks the delegate for every row again; the cells shown before become free for reuse.
    void reload_data();
    int number_of_sections() const;
    int number_of_rows(int section) const;
    // The cell shown for the row since the last reload, or null.
    std::shared_ptr<TableViewCell> cell_at(const IndexPath& path) const;
    std::optional<IndexPath> index_path_for_selected_row() const { return selected_; }
    void select_row(const IndexPath& path, bool animated);
    void deselect_row(const IndexPath& path, bool animated);
    // The finger taps the row: it is selected and the delegate hears it; false for no such row.
    bool tap_row(const IndexPath& path);

private:
    std::vector<std::vector<std::shared_ptr<TableViewCell>>> cells_;
    std::vector<std::shared_ptr<TableViewCell>> free_;
    std::optional<IndexPath> selected_;
};

// ---- Collection views ----
struct EdgeInsets {
    float top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// A grid layout of one section: rows of items of one size, as many to a row as fit with the
// minimum inter-item spacing between them (a full row spreads its items from edge to edge of the
// insets), rows apart by the line spacing.
class CollectionViewFlowLayout {
public:
    EdgeInsets section_inset;
    float minimum_inter_item_spacing = 10;
    float minimum_line_spacing = 10;
    float item_width = 50, item_height = 50;
    // The frames of count items in a grid of the width.
    std::vector<Rect> frames(float width, int count) const;
    // Items to a row in a grid of the width (at least 1).
    int columns(float width) const;
};

class CollectionViewCell : public View {
public:
    using View::View;
    std::string reuse_identifier;
};

class CollectionView;

// What a grid asks of the object that fills it, and tells it.
class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual int number_of_items(CollectionView* grid, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cell_for_item(CollectionView* grid, const IndexPath& path) = 0;
    virtual void did_select_item(CollectionView* grid, const IndexPath& path) {}
    virtual void did_scroll(CollectionView* grid) {}
};

// A scrolling grid of one section (index paths: section 0, row = the item): it shows the cells of
// the items its bounds meet, takes them back for reuse when they scroll out, and gives the
// layout's frames of the items in a rect.
class CollectionView : public View {
public:
    CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
        : View(frame), layout_(std::move(layout)) {}
    CollectionViewDelegate* delegate = nullptr;  // not owned
    const std::shared_ptr<CollectionViewFlowLayout>& layout() const { return layout_; }
    // Switches layouts (animated is recorded) and shows the items again.
    void set_collection_view_layout(std::shared_ptr<CollectionViewFlowLayout> layout, bool animated);
    bool last_layout_change_animated() const { return layout_animated_; }

    // Cells are made by the factory registered for their identifier and reused after that.
    void register_cell(const std::string& identifier, std::function<std::shared_ptr<CollectionViewCell>()> make);
    std::shared_ptr<CollectionViewCell> dequeue_reusable_cell(const std::string& identifier, const IndexPath& path);

    // Asks the delegate for the items again; the cells shown become free for reuse first.
    void reload_data();
    int number_of_items() const { return count_; }
    // The visible part: the content offset and the frame's size.
    Rect bounds() const { return Rect{offset_.x, offset_.y, frame.width, frame.height}; }
    Point content_offset() const { return offset_; }
    // Scrolls: cells of items leaving the bounds become free, items entering get cells, and the
    // delegate hears did_scroll.
    void set_content_offset(Point offset);
    // The items whose frames meet the rect, in order.
    std::vector<IndexPath> index_paths_in_rect(const Rect& rect) const;
    std::vector<IndexPath> index_paths_for_visible_items() const;
    // The cell shown for the item, or null when it is not visible.
    std::shared_ptr<CollectionViewCell> cell_for_item(const IndexPath& path) const;
    // The frame of the item in the grid's content.
    Rect frame_for_item(int item) const;
    // The finger taps the item: the delegate hears it; false for no such item.
    bool tap_item(int item);

private:
    void show_visible();
    std::shared_ptr<CollectionViewFlowLayout> layout_;
    bool layout_animated_ = false;
    std::map<std::string, std::function<std::shared_ptr<CollectionViewCell>()>> factories_;
    std::map<int, std::shared_ptr<CollectionViewCell>> shown_;
    std::vector<std::shared_ptr<CollectionViewCell>> free_;
    int count_ = 0;
    Point offset_;
};

// ---- Bar-button items ----
// A button of a navigation bar or a toolbar: a title and the action a tap sends.
class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem* sender)>;
    BarButtonItem(std::string title, Action action) : title(std::move(title)), action(std::move(action)) {}
    std::string title;
    Action action;
    bool enabled = true;
    // A system item (1: Cancel), or -1 for a titled one.
    int system_item = -1;
    // A view shown in place of the title (a button that takes the taps itself), or null.
    std::shared_ptr<View> custom_view;
    // A tap: the action, when enabled; false when nothing ran.
    bool tap();
};

// ---- Gesture recognisers ----
class GestureRecognizer {
public:
    virtual ~GestureRecognizer() = default;
    using Action = std::function<void(GestureRecognizer*)>;
    explicit GestureRecognizer(Action action) : action(std::move(action)) {}
    Action action;
    bool enabled = true;
    View* view() const { return view_; }
    void attach(View* view) { view_ = view; }

private:
    View* view_ = nullptr;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int number_of_taps_required = 1;
};

// The deepest visible, touchable view under the window point in the tree of root (null for
// none): subviews on top first; hidden views, views with alpha below 0.01 and views that take
// no touches are passed over with their subviews.
View* hit_test(View* root, Point window_point);
// A tap at the window point: a control under it gets down and up inside; otherwise the nearest
// view up from the one hit that has an enabled tap recogniser fires it. True when something
// took the tap.
bool send_tap(View* root, Point window_point);

// ---- Drawing ----
// A graphics context that records the paths stroked or filled into it.
class GraphicsContext {
public:
    struct Stroke {
        std::vector<Point> points;
        bool closed = false;
        Color color;
        float line_width = 1;
        // Drawn filled (with fill_color) as well as stroked.
        bool filled = false;
        Color fill_color;
    };
    void set_stroke_color(const Color& color) { state_.color = color; }
    void set_fill_color(const Color& color) { state_.fill = color; }
    void set_line_width(float width) { state_.width = width; }
    // Pushes and pops the colours and the line width.
    void save_gstate() { saved_.push_back(state_); }
    void restore_gstate();
    void move_to(Point p);
    void add_line_to(Point p);
    // From the current point towards p1, then an arc of the radius tangent to the lines to p1 and
    // from p1 to p2, ending on the second line (as line segments). Collinear points or a radius
    // of 0 give a line to p1.
    void add_arc_to_point(Point p1, Point p2, float radius);
    void close_path() { closed_ = true; }
    void stroke_path();
    // Fills and strokes the path.
    void draw_path_fill_stroke();
    const std::vector<Stroke>& strokes() const { return strokes_; }

private:
    struct State {
        Color color;
        Color fill;  // black until set, as a new context's
        float width = 1;
    };
    void record(bool filled);
    std::vector<Point> path_;
    bool closed_ = false;
    State state_;
    std::vector<State> saved_;
    std::vector<Stroke> strokes_;
};
// The context drawing goes into (null when none); set by whoever asks a view to draw.
GraphicsContext* current_graphics_context();
void set_current_graphics_context(GraphicsContext* context);

// The view's tree drawn into a transparent picture of the view's size, scale pixels a point (1
// when out of 0 to 8): the background colours, the pictures of image views and buttons scaled to
// their frames, the texts of labels and text views, and a web view's page (its words in blocks,
// on white unless the page colours itself with the few styles the web view honours: page colour,
// bands and buttons, see host_view.cpp), each view over its superview and under its later
// siblings, faded by the alphas down the tree. Hidden views and their subviews are left out. An
// image view shows its picture upright by the picture's orientation, by its content mode (aspect
// fill cut at its edges) and turned by its rotation; other views' rotations and corner radii are
// not drawn.
Image render_view(const View& view, float scale = 1);

}  // namespace host
