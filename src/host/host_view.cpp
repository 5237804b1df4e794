/*
 * Holds headless models of the UI kit's views and a software renderer for them. Layer and view
 * animations live as entries in two timer-keyed maps, and their run-loop timers finish them.
 * Controls turn touches into action calls, and send_tap walks up from the hit view. Pickers, table
 * views and collection views ask their delegate for counts and cells and keep lists of cells for
 * reuse. render_view walks the view tree into a 32-bit canvas (red in the low byte, alpha in the
 * top byte), drawing backgrounds, pictures, buttons, labels, simple web pages and activity
 * indicators, and it draws all text through host_text coverage bitmaps.
 */
#include "host/host_view.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host_device.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_text.h"

namespace host {

// ---- Main screen ----

Rect screen_bounds() {
    // The screen bounds are in points, taken from the device profile.
    const DeviceProfile& d = device_profile();
    return Rect{0, 0, static_cast<float>(d.screen_width), static_cast<float>(d.screen_height)};
}

float screen_main_scale() { return static_cast<float>(device_profile().scale); }

int user_interface_idiom() { return device_profile().is_pad() ? kIdiomPad : kIdiomPhone; }

// ---- Resource bundles ----

namespace {

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// The path comes from app_paths and is not checked.
ResourceBundle ResourceBundle::main_bundle() { return ResourceBundle{app_paths().bundle}; }

// Only an existing folder yields a bundle; an empty path is refused before stat is called.
std::optional<ResourceBundle> ResourceBundle::with_path(const std::string& path) {
    if (path.empty() || !is_folder(path)) return std::nullopt;
    return ResourceBundle{path};
}

// Joins name and type with a dot, so ("icon", "png") gives icon.png; an empty type uses the name
// alone.
std::optional<std::string> ResourceBundle::path_for_resource(const std::string& name, const std::string& type) const {
    const std::string file = type.empty() ? name : name + "." + type;
    // Only plain names of the bundle's own folder.
    if (path.empty() || name.empty() || file.find('/') != std::string::npos || file.find('\0') != std::string::npos ||
        file == "." || file == "..")
        return std::nullopt;
    // Only regular files count, so a folder of that name gives nothing.
    const std::string full = path + "/" + file;
    if (!is_file(full)) return std::nullopt;
    return full;
}

// ---- Layers and basic animations ----

namespace {

// The layer is held weakly, so a pending animation does not keep its layer alive; the animation is
// held strongly until its timer fires or the entry is dropped.
struct PendingLayerAnimation {
    std::weak_ptr<Layer> layer;
    std::shared_ptr<BasicAnimation> animation;
};

// The views are held weakly for the same reason; completion runs once, when the timer fires.
struct PendingViewAnimation {
    std::vector<std::weak_ptr<View>> views;
    std::function<void(bool)> completion;
};

// Animations waiting for their end, by their timer.
std::map<LoopTimer*, PendingLayerAnimation>& pending_layers() {
    // Allocated on the heap and never destroyed, so the map outlives every static object.
    static auto* m = new std::map<LoopTimer*, PendingLayerAnimation>();
    return *m;
}
std::map<LoopTimer*, PendingViewAnimation>& pending_views() {
    static auto* m = new std::map<LoopTimer*, PendingViewAnimation>();
    return *m;
}

// Invalidates the timer first, then moves its entry out and erases it before the layer is told, so
// a delegate that adds or removes animations does not disturb this entry.
void layer_animation_fired(LoopTimer* timer, void*) {
    auto it = pending_layers().find(timer);
    timer_invalidate(timer);
    if (it == pending_layers().end()) return;
    PendingLayerAnimation p = std::move(it->second);
    pending_layers().erase(it);
    // A layer that is gone is not told; the animation is released along with p.
    if (auto layer = p.layer.lock()) layer->finish_animation(p.animation);
}

// Forgets the animation's end; its timer fires into nothing and goes. Timers are only ever
// invalidated from their own callback, so a loop reset cannot leave one freed twice.
void drop_layer_timers(const std::shared_ptr<BasicAnimation>& animation) {
    // Erases every entry that holds this animation; their timers stay scheduled and find no entry
    // when they fire.
    auto& m = pending_layers();
    for (auto it = m.begin(); it != m.end();) {
        if (it->second.animation == animation) it = m.erase(it);
        else ++it;
    }
}

}  // namespace

// For example, position (50, 40), bounds 20 x 10 and anchor (0.5, 0.5) give the frame (40, 35, 20,
// 10).
Rect Layer::frame() const {
    return Rect{position.x - bounds.width * anchor_point.x, position.y - bounds.height * anchor_point.y, bounds.width,
                bounds.height};
}

// The inverse of frame(): the anchor point is kept, so the position moves to the anchor's spot
// inside f.
void Layer::set_frame(const Rect& f) {
    bounds.width = f.width;
    bounds.height = f.height;
    position = Point{f.x + f.width * anchor_point.x, f.y + f.height * anchor_point.y};
}

// Replaces any animation under key, whose delegate is told it stopped unfinished. It then stamps
// begin_time, stores the animation and schedules a timer at begin_time plus the duration, with a
// negative duration treated as 0. The delegate hears of the start only after the timer is
// registered.
void Layer::add_animation(const std::shared_ptr<BasicAnimation>& animation, const std::string& key) {
    if (!animation) return;
    remove_animation(key);
    animation->begin_time = clock_now_seconds();
    animations_[key] = animation;
    LoopTimer* timer = timer_create(animation->begin_time + std::max(0.0, animation->duration), 0, layer_animation_fired,
                                    nullptr);
    pending_layers()[timer] = PendingLayerAnimation{weak_from_this(), animation};
    if (animation->delegate) animation->delegate->animationDidStart(animation.get());
}

void Layer::remove_animation(const std::string& key) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    // The pointer is copied before erasing, so the animation lives until its delegate has been
    // told. Its timer entry is dropped first, so the animation cannot also finish.
    std::shared_ptr<BasicAnimation> animation = it->second;
    animations_.erase(it);
    drop_layer_timers(animation);
    if (animation->delegate) animation->delegate->animationDidStop(animation.get(), false);
}

// Goes through remove_animation, so the delegate of each removed animation hears of it.
void Layer::remove_all_animations() {
    while (!animations_.empty()) remove_animation(animations_.begin()->first);
}

std::shared_ptr<BasicAnimation> Layer::animation_for_key(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second;
}

std::vector<std::string> Layer::animation_keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, a] : animations_) keys.push_back(key);
    return keys;
}

// The entry is removed only when removed_on_completion is set; otherwise the finished animation
// stays listed under its key. The match is by pointer.
void Layer::finish_animation(const std::shared_ptr<BasicAnimation>& animation) {
    if (animation->removed_on_completion) {
        for (auto it = animations_.begin(); it != animations_.end(); ++it)
            if (it->second == animation) {
                animations_.erase(it);
                break;
            }
    }
    if (animation->delegate) animation->delegate->animationDidStop(animation.get(), true);
}

void animations_reset() {
    // A forgotten animation tells its delegate nothing any more: the delegate it kept alive (often
    // the owner of the layer that holds the animation) goes free.
    for (auto& [timer, pending] : pending_layers()) pending.animation->delegate.reset();
    // The timers stay with the run loop; their callbacks find no entry.
    pending_layers().clear();
    pending_views().clear();
}

// ---- View animations ----

namespace {

// While an animations block runs: the views whose frames it set, and the animation's timing.
struct Capture {
    // A view freed during the block is skipped when the timer fires.
    std::vector<std::weak_ptr<View>> views;
    // start already includes the delay.
    double start = 0, duration = 0;
    bool ease_out = false;
};
// Non-null only while a view_animate block runs; nested blocks save and restore the outer capture.
Capture* g_capture = nullptr;

// Works like layer_animation_fired. It clears the frame animation of each view that still exists,
// so presentation_frame returns the final frame, and then reports the animation as finished.
void view_animation_fired(LoopTimer* timer, void*) {
    auto it = pending_views().find(timer);
    timer_invalidate(timer);
    if (it == pending_views().end()) return;
    PendingViewAnimation p = std::move(it->second);
    pending_views().erase(it);
    for (auto& w : p.views)
        if (auto v = w.lock()) v->set_frame_animation(std::nullopt);
    if (p.completion) p.completion(true);
}

}  // namespace

// Inside an animation block the view records a move from where it shows now to the new frame,
// using the block's timing. Either way the model frame changes at once and is copied to the layer,
// if there is one.
void View::set_frame(const Rect& to) {
    if (g_capture != nullptr) {
        // Starting from presentation_frame lets a new animation begin partway through a running
        // one.
        FrameAnimation a{presentation_frame(), to, g_capture->start, g_capture->duration, g_capture->ease_out};
        animation_ = a;
        std::weak_ptr<View> self = weak_from_this();
        // weak_from_this is empty for a view not owned by a shared_ptr. Its frame animation then
        // stays set, and presentation_frame returns the end frame once the time is up.
        if (!self.expired()) g_capture->views.push_back(self);
    }
    frame = to;
    if (layer_) layer_->set_frame(to);
}

// Interpolates by elapsed time, with t clamped to 0 before the start. Ease-out uses 1 - (1 - t)^2,
// so halfway through, an x moving from 0 to 100 shows 75.
Rect View::presentation_frame() const {
    if (!animation_) return frame;
    const FrameAnimation& a = *animation_;
    // A zero duration jumps straight to the end.
    double t = a.duration <= 0 ? 1.0 : (clock_now_seconds() - a.start) / a.duration;
    t = std::clamp(t, 0.0, 1.0);
    const double p = a.ease_out ? 1.0 - (1.0 - t) * (1.0 - t) : t;
    auto mix = [p](float from, float to) { return static_cast<float>(from + (to - from) * p); };
    return Rect{mix(a.from.x, a.to.x), mix(a.from.y, a.to.y), mix(a.from.width, a.to.width),
                mix(a.from.height, a.to.height)};
}

// Runs the block synchronously with g_capture pointing at a local Capture, then schedules one
// timer for every view the block touched. The completion runs from that timer even when no frame
// changed.
void view_animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                  std::function<void(bool finished)> completion) {
    Capture capture;
    capture.start = clock_now_seconds() + std::max(0.0, delay);
    capture.duration = std::max(0.0, duration);
    // The masked option bits are compared with kAnimationCurveEaseOut; any other value animates
    // linearly.
    capture.ease_out = (options & 0x30000u) == kAnimationCurveEaseOut;
    // Saving the outer capture lets animation blocks nest.
    Capture* outer = g_capture;
    g_capture = &capture;
    if (animations) animations();
    g_capture = outer;
    LoopTimer* timer = timer_create(capture.start + capture.duration, 0, view_animation_fired, nullptr);
    pending_views()[timer] = PendingViewAnimation{std::move(capture.views), std::move(completion)};
}

// ---- Controls ----

void Control::add_target(unsigned events, Action action) {
    // Empty actions are ignored. An action added twice runs twice.
    if (action) targets_.emplace_back(events, std::move(action));
}

// Calls, in the order they were added, every action whose event mask shares a bit with event.
void Control::send_actions(unsigned event) {
    // A copy: an action may add targets.
    auto targets = targets_;
    for (auto& [events, action] : targets)
        if (events & event) action(this);
}

// Converts the point to the control's own coordinates before testing its bounds.
bool Control::inside(Point window_point) const { return point_inside(convert_from_window(window_point)); }

// Starts tracking and highlights only when the touch starts inside; TouchDown is sent either way.
void Control::touch_began(Point window_point) {
    if (!enabled) return;
    tracking_ = true;
    was_inside_ = inside(window_point);
    highlighted = was_inside_;
    send_actions(kControlEventTouchDown);
}

// Sends DragEnter or DragExit only when the touch crosses the edge, and DragInside or DragOutside
// on every move.
void Control::touch_moved(Point window_point) {
    if (!tracking_) return;
    const bool now = inside(window_point);
    highlighted = now;
    if (now != was_inside_) send_actions(now ? kControlEventTouchDragEnter : kControlEventTouchDragExit);
    send_actions(now ? kControlEventTouchDragInside : kControlEventTouchDragOutside);
    was_inside_ = now;
}

void Control::touch_ended(Point window_point) {
    if (!tracking_) return;
    // Tracking ends before the actions are sent, so a touch_ended called from an action does
    // nothing.
    tracking_ = false;
    highlighted = false;
    send_actions(inside(window_point) ? kControlEventTouchUpInside : kControlEventTouchUpOutside);
}

Button::Button(Rect frame, int type) : Control(frame), type_(type) {
    title_label_ = std::make_shared<Label>(Rect{0, 0, frame.width, frame.height});
    // 1 is kTextAlignCenter, and the label spans the whole button.
    title_label_->text_alignment = 1;
}

void Button::set_title(const std::string& title, unsigned state) {
    titles_[state] = title;
    // The label always shows the title for the current state, with the normal title as the
    // fallback.
    title_label_->text = title_for_state(current_state());
}

std::string Button::title_for_state(unsigned state) const {
    auto it = titles_.find(state);
    // Falls back to the normal title, then to the empty string.
    if (it == titles_.end()) it = titles_.find(kControlStateNormal);
    return it == titles_.end() ? "" : it->second;
}

void Button::set_image(const std::shared_ptr<const ViewImage>& image, unsigned state) {
    // A null image erases that state's entry.
    if (image) images_[state] = image;
    else images_.erase(state);
}

std::shared_ptr<const ViewImage> Button::image_for_state(unsigned state) const {
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}

// Precedence is disabled, then highlighted, then selected, then normal; states are never combined.
unsigned Button::current_state() const {
    if (!enabled) return kControlStateDisabled;
    if (highlighted) return kControlStateHighlighted;
    return selected ? kControlStateSelected : kControlStateNormal;
}

std::shared_ptr<const ViewImage> Button::current_image() const {
    // Falls back to the normal image; returns null when neither image exists.
    if (auto image = image_for_state(current_state())) return image;
    return image_for_state(kControlStateNormal);
}

// ---- Touches ----

View* hit_test(View* root, Point window_point) {
    // A hidden view, a view with alpha below 0.01 or a non-interactive view hides its whole
    // subtree. Subviews are tried from the last added to the first, so a subview wins over its
    // parent even outside the parent's bounds.
    if (root == nullptr || root->hidden || root->alpha < 0.01f || !root->user_interaction_enabled) return nullptr;
    const auto& subs = root->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (View* hit = hit_test(it->get(), window_point)) return hit;
    return root->point_inside(root->convert_from_window(window_point)) ? root : nullptr;
}

// Walks from the hit view up to the root. The first enabled control gets a touch down and a touch
// up at the point; failing that, the first enabled tap recognizer with an action fires. Disabled
// controls are passed over, so their ancestors can take the tap.
bool send_tap(View* root, Point window_point) {
    View* hit = hit_test(root, window_point);
    for (View* v = hit; v != nullptr; v = v->superview()) {
        if (auto* control = dynamic_cast<Control*>(v); control != nullptr && control->enabled) {
            control->touch_began(window_point);
            control->touch_ended(window_point);
            return true;
        }
        for (auto& r : v->gesture_recognizers()) {
            auto* tap = dynamic_cast<TapGestureRecognizer*>(r.get());
            if (tap != nullptr && tap->enabled && tap->action) {
                tap->action(tap);
                return true;
            }
        }
    }
    return false;
}

// ---- Text fields, sliders, switches, segmented controls ----

namespace {
// The focused TextField, kept separately from TextInputControl's first responder.
TextField* g_focusField = nullptr;
}

TextField::~TextField() {
    if (g_focusField == this) g_focusField = nullptr;
}

// Replaces the whole text and reports a value change even when the text is unchanged.
void TextField::type(const std::string& typed) {
    text = typed;
    send_actions(kControlEventValueChanged);
}

// Unlike TextInputControl, a field does not need a superview to take focus.
bool TextField::become_first_responder() {
    if (!enabled) return false;
    g_focusField = this;
    return true;
}

bool TextField::resign_first_responder() {
    if (g_focusField == this) g_focusField = nullptr;
    return true;
}

bool TextField::is_first_responder() const { return g_focusField == this; }

TextField* first_responder_field() { return g_focusField; }

void Slider::set_value(float value) {
    // For example, 1.5 with a range of 0 to 1 becomes 1.
    value_ = value < minimum_value ? minimum_value : value > maximum_value ? maximum_value : value;
}

// Stores the clamped value, then reports it to the actions.
void Slider::slide_to(float value) {
    set_value(value);
    send_actions(kControlEventValueChanged);
}

void Switch::set_on(bool on, bool animated) {
    on_ = on;
    animated_ = animated;
}

void Switch::toggle() {
    set_on(!on_, true);
    send_actions(kControlEventValueChanged);
}

SegmentedControl::SegmentedControl(Rect frame, std::vector<std::string> titles)
    : Control(frame), titles(std::move(titles)) {}

// An out-of-range index clears the selection to -1; unlike tap_segment, no action is sent.
void SegmentedControl::set_selected_segment_index(int index) {
    selected_ = index >= 0 && static_cast<size_t>(index) < titles.size() ? index : -1;
}

bool SegmentedControl::tap_segment(int index) {
    if (index < 0 || static_cast<size_t>(index) >= titles.size()) return false;
    selected_ = index;
    send_actions(kControlEventValueChanged);
    return true;
}

// ---- Pickers ----

int PickerView::number_of_components() const {
    // A negative count from the delegate becomes 0, and no delegate means no components.
    return delegate != nullptr ? std::max(0, delegate->number_of_components(const_cast<PickerView*>(this))) : 0;
}

int PickerView::number_of_rows(int component) const {
    if (delegate == nullptr || component < 0 || component >= number_of_components()) return 0;
    return std::max(0, delegate->number_of_rows(const_cast<PickerView*>(this), component));
}

// A delegate width of 0 or less becomes an equal share of the frame, so 300 points over 3
// components gives 100 each.
Rect PickerView::row_size_for_component(int component) const {
    const int n = number_of_components();
    float width = delegate != nullptr && component >= 0 && component < n
                      ? delegate->width_for_component(const_cast<PickerView*>(this), component)
                      : 0;
    if (width <= 0 && n > 0) width = frame.width / static_cast<float>(n);
    return Rect{0, 0, width, kRowHeight};
}

// Offers the delegate the last view it returned for this component and remembers whatever it
// returns now; a null return keeps the older view.
std::shared_ptr<View> PickerView::row_view(int row, int component) {
    if (delegate == nullptr || row < 0 || row >= number_of_rows(component)) return nullptr;
    std::shared_ptr<View> offered = reuse_.count(component) ? reuse_[component] : nullptr;
    std::shared_ptr<View> v = delegate->view_for_row(this, row, component, offered);
    if (v) reuse_[component] = v;
    return v;
}

// A row whose view is a Label gives the label's text; otherwise the delegate's title is used.
std::string PickerView::title(int row, int component) {
    if (delegate == nullptr || row < 0 || row >= number_of_rows(component)) return "";
    if (std::shared_ptr<View> v = row_view(row, component)) {
        if (auto* label = dynamic_cast<Label*>(v.get())) return label->text;
    }
    return delegate->title_for_row(this, row, component);
}

// Grows the selection list as needed, with new components starting at row 0, and clamps row to the
// rows present. For example, row 9 of 5 rows becomes 4, and a component with no rows selects 0.
void PickerView::select_row(int row, int component, bool animated) {
    if (component < 0) return;
    if (selected_.size() <= static_cast<size_t>(component)) selected_.resize(static_cast<size_t>(component) + 1, 0);
    const int rows = number_of_rows(component);
    selected_[static_cast<size_t>(component)] = rows <= 0 ? 0 : std::clamp(row, 0, rows - 1);
}

int PickerView::selected_row(int component) const {
    if (component < 0 || static_cast<size_t>(component) >= selected_.size()) return 0;
    return selected_[static_cast<size_t>(component)];
}

// Counts the reload and clamps the current selection to the new row count.
void PickerView::reload_component(int component) {
    if (component < 0) return;
    if (reloads_.size() <= static_cast<size_t>(component)) reloads_.resize(static_cast<size_t>(component) + 1, 0);
    ++reloads_[static_cast<size_t>(component)];
    select_row(selected_row(component), component, false);
}

void PickerView::reload_all_components() {
    for (int c = 0; c < number_of_components(); ++c) reload_component(c);
}

int PickerView::reload_count(int component) const {
    if (component < 0 || static_cast<size_t>(component) >= reloads_.size()) return 0;
    return reloads_[static_cast<size_t>(component)];
}

// Unlike select_row, rejects an out-of-range row and tells the delegate about the selection.
bool PickerView::spin_to(int row, int component) {
    if (row < 0 || row >= number_of_rows(component)) return false;
    select_row(row, component, true);
    if (delegate != nullptr) delegate->did_select_row(this, row, component);
    return true;
}

// ---- Table views ----

TableViewCell::TableViewCell(int style, std::string reuse_identifier)
    : style_(style), reuse_identifier_(std::move(reuse_identifier)), text_label_(std::make_shared<Label>()) {
    add_subview(text_label_);
}

// Returns the first free cell with the identifier and takes it off the free list; returns null
// when there is none.
std::shared_ptr<TableViewCell> TableView::dequeue_reusable_cell(const std::string& identifier) {
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if ((*it)->reuse_identifier() != identifier) continue;
        std::shared_ptr<TableViewCell> cell = *it;
        free_.erase(it);
        return cell;
    }
    return nullptr;
}

int TableView::number_of_sections() const {
    return delegate != nullptr ? std::max(0, delegate->number_of_sections(const_cast<TableView*>(this))) : 0;
}

int TableView::number_of_rows(int section) const {
    if (delegate == nullptr || section < 0 || section >= number_of_sections()) return 0;
    return std::max(0, delegate->number_of_rows(const_cast<TableView*>(this), section));
}

// Moves every built cell that has a reuse identifier to the free list, dropping cells without one.
// It then asks the delegate for the cell of every row at once, so the delegate can dequeue the
// cells just freed.
void TableView::reload_data() {
    for (auto& section : cells_)
        for (auto& cell : section)
            if (cell && !cell->reuse_identifier().empty()) free_.push_back(cell);
    cells_.clear();
    if (delegate == nullptr) return;
    const int sections = number_of_sections();
    cells_.resize(static_cast<size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        const int rows = number_of_rows(s);
        for (int r = 0; r < rows; ++r) cells_[static_cast<size_t>(s)].push_back(delegate->cell_for_row(this, IndexPath{s, r}));
    }
    // A selection whose path no longer holds a cell, or holds a null cell, is cleared.
    if (selected_ && !cell_at(*selected_)) selected_.reset();
}

std::shared_ptr<TableViewCell> TableView::cell_at(const IndexPath& path) const {
    if (path.section < 0 || static_cast<size_t>(path.section) >= cells_.size()) return nullptr;
    const auto& rows = cells_[static_cast<size_t>(path.section)];
    if (path.row < 0 || static_cast<size_t>(path.row) >= rows.size()) return nullptr;
    return rows[static_cast<size_t>(path.row)];
}

// An out-of-range path is ignored and leaves the old selection.
void TableView::select_row(const IndexPath& path, bool animated) {
    if (path.section >= 0 && path.section < number_of_sections() && path.row >= 0 && path.row < number_of_rows(path.section))
        selected_ = path;
}

void TableView::deselect_row(const IndexPath& path, bool animated) {
    if (selected_ && *selected_ == path) selected_.reset();
}

bool TableView::tap_row(const IndexPath& path) {
    if (path.section < 0 || path.section >= number_of_sections() || path.row < 0 || path.row >= number_of_rows(path.section))
        return false;
    selected_ = path;
    if (delegate != nullptr) delegate->did_select_row(this, path);
    return true;
}

// ---- Bar-button items ----

bool BarButtonItem::tap() {
    if (!enabled || !action) return false;
    // The action is copied before the call, so it stays alive while it runs.
    Action run = action;  // the action may replace the item's
    run(this);
    return true;
}

// ---- Drawing ----

namespace {
GraphicsContext* g_context = nullptr;
}

// A restore with nothing saved is ignored.
void GraphicsContext::restore_gstate() {
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
}

void GraphicsContext::move_to(Point p) {
    // Starts a new subpath by discarding the current path.
    path_.assign(1, p);
    closed_ = false;
}

void GraphicsContext::add_line_to(Point p) {
    // Without a current point, the line is ignored.
    if (path_.empty()) return;
    path_.push_back(p);
}

// Rounds the corner at p1 between the current point p0 and p2. The arc starts at the tangent point
// on the leg toward p0 and is approximated by 8 more points, ending at the tangent point on the
// leg toward p2.
void GraphicsContext::add_arc_to_point(Point p1, Point p2, float radius) {
    if (path_.empty()) return;
    const Point p0 = path_.back();
    const double ux = p0.x - p1.x, uy = p0.y - p1.y, vx = p2.x - p1.x, vy = p2.y - p1.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    // A non-positive radius or a zero-length leg adds p1 as a sharp corner.
    if (!(radius > 0) || lu == 0 || lv == 0) {
        path_.push_back(p1);
        return;
    }
    const double ax = ux / lu, ay = uy / lu, bx = vx / lv, by = vy / lv;
    const double cosine = std::clamp(ax * bx + ay * by, -1.0, 1.0);
    const double angle = std::acos(cosine);
    // Legs that point the same way or opposite ways have no arc, so p1 is added as a corner.
    if (angle < 1e-6 || std::abs(angle - std::numbers::pi) < 1e-6) {
        path_.push_back(p1);
        return;
    }
    // At a right angle, along = radius / tan(45°) = radius.
    const double along = radius / std::tan(angle / 2);  // from p1 to either tangent point
    const Point t1{static_cast<float>(p1.x + ax * along), static_cast<float>(p1.y + ay * along)};
    // The centre lies on the bisector of the two unit legs; at a right angle out is radius *
    // sqrt(2).
    const double mx = ax + bx, my = ay + by, lm = std::hypot(mx, my);
    const double out = radius / std::sin(angle / 2);  // from p1 to the centre
    const double cx = p1.x + mx / lm * out, cy = p1.y + my / lm * out;
    const double a0 = std::atan2(t1.y - cy, t1.x - cx);
    const double a1 = std::atan2(p1.y + by * along - cy, p1.x + bx * along - cx);
    // The sweep is normalised to within pi of zero, so the arc goes the short way round the
    // corner.
    double sweep = a1 - a0;
    while (sweep > std::numbers::pi) sweep -= 2 * std::numbers::pi;
    while (sweep < -std::numbers::pi) sweep += 2 * std::numbers::pi;
    path_.push_back(t1);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const double a = a0 + sweep * i / kSteps;
        path_.push_back(Point{static_cast<float>(cx + radius * std::cos(a)), static_cast<float>(cy + radius * std::sin(a))});
    }
}

// Copies the path with the current colour, width and fill setting into the stroke list, then
// clears the path; an empty path records nothing.
void GraphicsContext::record(bool filled) {
    if (!path_.empty()) strokes_.push_back(Stroke{path_, closed_, state_.color, state_.width, filled, state_.fill});
    path_.clear();
    closed_ = false;
}

void GraphicsContext::stroke_path() { record(false); }
void GraphicsContext::draw_path_fill_stroke() { record(true); }

GraphicsContext* current_graphics_context() { return g_context; }
void set_current_graphics_context(GraphicsContext* context) { g_context = context; }

namespace {

// Clamps to the range 0 to 1 and rounds, so 0.5 gives 128.
uint32_t channel(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Source over: the colour (straight alpha) of alpha a over the pixel.
void blend(uint32_t& pixel, float r, float g, float b, float a) {
    // Red at alpha 0.5 over opaque blue gives oa = 1 and the colour (0.5, 0, 0.5), stored as 128,
    // 0, 128, 255. The negated test also skips NaN.
    if (!(a > 0)) return;
    const float dr = static_cast<float>(pixel & 0xFF) / 255.0f, dg = static_cast<float>((pixel >> 8) & 0xFF) / 255.0f,
                db = static_cast<float>((pixel >> 16) & 0xFF) / 255.0f, da = static_cast<float>(pixel >> 24) / 255.0f;
    const float oa = a + da * (1 - a);
    // Both sides are transparent, so the pixel is left as it is.
    if (oa <= 0) return;
    const float orr = (r * a + dr * da * (1 - a)) / oa, og = (g * a + dg * da * (1 - a)) / oa,
                ob = (b * a + db * da * (1 - a)) / oa;
    pixel = channel(orr) | channel(og) << 8 | channel(ob) << 16 | channel(oa) << 24;
}

// The pixels of the canvas a rectangle of points covers (pixel centres inside it).
struct Span {
    // Half-open pixel ranges [x0, x1) and [y0, y1).
    int x0, y0, x1, y1;
};
Span span(const Image& canvas, float x, float y, float w, float h) {
    // A pixel counts when its centre lies in [x, x + w). For example, x = 0.4 and w = 2 give
    // pixels 0 and 1. The result is clipped to the canvas, and an empty or off-canvas rectangle
    // gives x1 <= x0.
    const auto lo = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
    return Span{std::max(lo(x), 0), std::max(lo(y), 0), std::min(lo(x + w), canvas.width),
                std::min(lo(y + h), canvas.height)};
}

// The pixels of a span covered with a colour.
void fill_span(const Span& s, const Color& c, float alpha, Image& canvas) {
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x) blend(canvas.at(x, y), c.red, c.green, c.blue, c.alpha * alpha);
}

// The font a description names at a size in pixels, or the system font when it has none of that
// name; null without either. The caller releases it.
TextFont* open_font(const FontDescription& fd, float size) {
    // The name "system" goes straight to the system font; an unknown name also falls back to it.
    TextFont* font = fd.name == "system" ? nullptr : text_font_named(fd.name.c_str(), size);
    return font != nullptr ? font : text_font_system(size);
}

// A picture drawn over the rectangle (x, y, w, h) of canvas pixels, stretched to it.
void draw_bitmap(const Image& bitmap, float x, float y, float w, float h, float alpha, Image& canvas) {
    // A nearest-neighbour stretch that maps each covered pixel centre to the bitmap pixel under
    // it. For example, a bitmap 2 pixels wide over w = 10 uses column 0 for the left five pixels.
    if (bitmap.empty() || !(w > 0) || !(h > 0)) return;
    const Span s = span(canvas, x, y, w, h);
    for (int cy = s.y0; cy < s.y1; ++cy)
        for (int cx = s.x0; cx < s.x1; ++cx) {
            const int bx = std::min(static_cast<int>((cx + 0.5f - x) / w * bitmap.width), bitmap.width - 1);
            const int by = std::min(static_cast<int>((cy + 0.5f - y) / h * bitmap.height), bitmap.height - 1);
            const uint32_t p = bitmap.at(std::max(bx, 0), std::max(by, 0));
            blend(canvas.at(cx, cy), static_cast<float>(p & 0xFF) / 255.0f, static_cast<float>((p >> 8) & 0xFF) / 255.0f,
                  static_cast<float>((p >> 16) & 0xFF) / 255.0f, static_cast<float>(p >> 24) / 255.0f * alpha);
        }
}

// The stored place of a point of the upright picture: the picture's pixels are kept as
// recorded, and its orientation says how they stand upright (w x h: the stored size).
void stored_place(int orientation, float w, float h, float ux, float uy, float* sx, float* sy) {
    switch (orientation) {
    // kImageDown maps the upright top left (0, 0) to the stored bottom right (w, h).
    case kImageDown: *sx = w - ux, *sy = h - uy; break;
    case kImageLeft: *sx = w - uy, *sy = ux; break;
    case kImageRight: *sx = uy, *sy = h - ux; break;
    case kImageUpMirrored: *sx = w - ux, *sy = uy; break;
    case kImageDownMirrored: *sx = ux, *sy = h - uy; break;
    case kImageLeftMirrored: *sx = uy, *sy = ux; break;
    case kImageRightMirrored: *sx = w - uy, *sy = h - ux; break;
    default: *sx = ux, *sy = uy; break;
    }
}

// These four orientations swap width and height when the picture is shown upright.
bool turned(int orientation) {
    return orientation == kImageLeft || orientation == kImageRight || orientation == kImageLeftMirrored ||
           orientation == kImageRightMirrored;
}

// The picture's colour at a stored place, premultiplied: between the four nearest pixels
// (filtered) or the pixel under it.
void sample(const Image& b, float sx, float sy, bool filtered, float out[4]) {
    // Adds to out rather than setting it, so draw_picture can sum several samples. Colour is
    // weighted by alpha, so transparent pixels add no colour, and coordinates past an edge are
    // clamped to the edge pixel.
    const auto pixel = [&](int x, int y, float weight) {
        const uint32_t p = b.at(std::clamp(x, 0, b.width - 1), std::clamp(y, 0, b.height - 1));
        const float a = static_cast<float>(p >> 24) / 255.0f * weight;
        out[0] += static_cast<float>(p & 0xFF) / 255.0f * a;
        out[1] += static_cast<float>((p >> 8) & 0xFF) / 255.0f * a;
        out[2] += static_cast<float>((p >> 16) & 0xFF) / 255.0f * a;
        out[3] += a;
    };
    if (!filtered) {
        pixel(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)), 1);
        return;
    }
    // Pixel centres sit at +0.5, so sx = 2.0 gives fx = 1.5, x0 = 1 and tx = 0.5, which is half of
    // pixel 1 and half of pixel 2.
    const float fx = sx - 0.5f, fy = sy - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    pixel(x0, y0, (1 - tx) * (1 - ty));
    pixel(x0 + 1, y0, tx * (1 - ty));
    pixel(x0, y0 + 1, (1 - tx) * ty);
    pixel(x0 + 1, y0 + 1, tx * ty);
}

// An image view's picture: the upright picture placed at (x, y, w, h) in the view's own canvas
// pixels (the view's top left at (vx, vy), vw x vh), the view turned by angle about its centre;
// only what falls inside clip is drawn. A filtered picture made smaller takes several samples
// a pixel, so that no detail is dropped between them.
void draw_picture(const Image& b, int orientation, bool filtered, float x, float y, float w, float h, float vx,
                  float vy, float vw, float vh, float angle, const Span& clip, float alpha, Image& canvas) {
    // Works backwards. For each canvas pixel in the turned bounding box, cut to clip, it turns n x
    // n sample points back into the view, maps them into the upright picture and then to stored
    // pixels, and averages the results.
    if (b.empty() || !(w > 0) || !(h > 0)) return;
    const bool side = turned(orientation);
    const float uw = static_cast<float>(side ? b.height : b.width), uh = static_cast<float>(side ? b.width : b.height);
    const float cx = vx + vw / 2, cy = vy + vh / 2, cs = std::cos(angle), sn = std::sin(angle);
    // The turned picture's bounding box on the canvas.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const float px : {x, x + w})
        for (const float py : {y, y + h}) {
            // Each corner of the placed picture turned about the view's centre.
            const float rx = cx + (px - cx) * cs - (py - cy) * sn, ry = cy + (px - cx) * sn + (py - cy) * cs;
            left = std::min(left, rx), right = std::max(right, rx), top = std::min(top, ry), bottom = std::max(bottom, ry);
        }
    Span s = span(canvas, left, top, right - left, bottom - top);
    s = Span{std::max(s.x0, clip.x0), std::max(s.y0, clip.y0), std::min(s.x1, clip.x1), std::min(s.y1, clip.y1)};
    // Samples per axis follow the shrink factor, capped at 4, so a picture 400 pixels wide drawn
    // 100 wide takes 4 x 4 samples.
    const int n = filtered ? std::clamp(static_cast<int>(std::ceil(std::max(uw / w, uh / h))), 1, 4) : 1;
    for (int py = s.y0; py < s.y1; ++py)
        for (int px = s.x0; px < s.x1; ++px) {
            float sum[4] = {0, 0, 0, 0};
            int inside = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const float ox = static_cast<float>(px) + (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - cx;
                    const float oy = static_cast<float>(py) + (static_cast<float>(j) + 0.5f) / static_cast<float>(n) - cy;
                    // Back through the turn into the view, then into the upright picture.
                    const float lx = cx + ox * cs + oy * sn, ly = cy - ox * sn + oy * cs;
                    const float fx = (lx - x) / w, fy = (ly - y) / h;
                    // Samples outside the picture add nothing, so the picture's edges get partial
                    // coverage.
                    if (!(fx >= 0 && fx < 1 && fy >= 0 && fy < 1)) continue;
                    float sx = 0, sy = 0;
                    stored_place(orientation, static_cast<float>(b.width), static_cast<float>(b.height), fx * uw, fy * uh, &sx,
                                 &sy);
                    sample(b, sx, sy, filtered, sum);
                    ++inside;
                }
            if (inside == 0 || !(sum[3] > 0)) continue;
            // Alpha is averaged over all n * n samples, including those outside the picture, while
            // colour is divided by the summed alpha.
            const float k = static_cast<float>(n * n);
            const float a = sum[3] / k;
            blend(canvas.at(px, py), sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3], a * alpha);
        }
}

// Text wrapped into the rectangle (x, y, w, h) of canvas pixels, in the font at its size in
// pixels; one-line texts centred vertically when centre is set.
void draw_text(const std::string& text, const FontDescription& fd, float size, const Color& c, int alignment, int wrap,
               float x, float y, float w, float h, bool centre, float alpha, Image& canvas) {
    // Draws into a temporary coverage bitmap the size of the rectangle, then blends the colour
    // into the canvas at each covered pixel, scaled by the coverage.
    const int bw = static_cast<int>(std::ceil(w)), bh = static_cast<int>(std::ceil(h));
    // Rectangles above 2^24 pixels are refused; 5000 x 4000 is 20,000,000 pixels and draws
    // nothing.
    if (text.empty() || bw <= 0 || bh <= 0 || static_cast<int64_t>(bw) * bh > (int64_t{1} << 24)) return;
    TextFont* font = open_font(fd, size);
    if (font == nullptr) return;
    std::vector<uint8_t> coverage(static_cast<size_t>(bw) * static_cast<size_t>(bh), 0);
    TextBitmap bitmap{coverage.data(), bw, bh, bw};
    // Centring uses the measured height of the lines that fit, so h = 40 with one line of 20
    // starts at 10.
    const float top = centre ? std::max((h - std::min(h, text_measure_wrapped(font, text, w, h, wrap).height)) / 2, 0.0f) : 0;
    text_draw_in_rect(font, text, bitmap, 0, top, w, h, wrap, alignment);
    for (int py = 0; py < bh; ++py)
        for (int px = 0; px < bw; ++px) {
            // The bitmap is bottom-up, so layout row py is read from bitmap row bh - 1 - py.
            const uint8_t cover = coverage[static_cast<size_t>(bh - 1 - py) * static_cast<size_t>(bw) + static_cast<size_t>(px)];
            // The text origin is rounded to whole canvas pixels, so the coverage is copied without
            // resampling.
            const int cx = static_cast<int>(std::lround(x)) + px, cy = static_cast<int>(std::lround(y)) + py;
            if (cover == 0 || cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height) continue;
            blend(canvas.at(cx, cy), c.red, c.green, c.blue, c.alpha * alpha * static_cast<float>(cover) / 255.0f);
        }
    text_font_release(font);
}

// ---- Web pages ----
//
// The web view shows a page the way a small browser without a style engine would, with a few
// styles honoured so that a server can give its pages a look. The page's words flow in blocks
// (p, div, h1 to h3, li, ul, tr, form and button begin and end one; br breaks the line); script,
// style, head and title show nothing. Headings are set larger and bold. Styles come only from
// `style` attributes (the `bgcolor` attribute of the body as well): `background` or
// `background-color` and `color`, as #rgb or #rrggbb or white or black, and `text-align:
// center`. The body's background colours the page (white without one) and its colour the words
// (near black without one); any other element with a background is a band across the page
// behind its blocks; a link with a background of its own is a button, its words centred, the
// buttons of one line side by side.

// One block of the page: a run of words, or a line of buttons.
struct PageButton {
    std::string label;
    Color background, color;
};
struct PageBlock {
    std::string text;                  // words; new lines where br broke them
    std::vector<PageButton> buttons;   // a line of buttons instead of words
    float size = 14;
    bool bold = false;
    bool centred = false;
    Color color{0.1f, 0.1f, 0.1f, 1};
    // An index into PageLayout::bands.
    int band = -1;                     // the element whose background lies behind the block; -1 none
};
struct PageBand {
    Color color;
};
struct PageLayout {
    // When this is empty, draw_page uses the paper colour.
    std::optional<Color> background;
    std::vector<PageBlock> blocks;
    std::vector<PageBand> bands;
};

std::string lower_text(std::string t) {
    // The whole tag is lowered, so names, attribute names and values all compare in lower case.
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
}

std::string trim_text(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The value of an attribute of a tag's text (name and attributes, lower case), quoted or not.
std::optional<std::string> tag_attribute(const std::string& tag, const std::string& name) {
    // Accepts name only where whitespace comes before it and '=' follows, with spaces allowed
    // around the '=', so "data-color" does not match "color". A quoted value runs to the matching
    // quote and an unquoted value to whitespace or '/'. The first match wins.
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        size_t i = at + name.size();
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (!starts || i >= tag.size() || tag[i] != '=') {
            // An occurrence that is not an assignment is skipped, and the search continues after
            // it.
            at += name.size();
            continue;
        }
        ++i;
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            const size_t end = tag.find(tag[i], i + 1);
            return tag.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        }
        const size_t end = tag.find_first_of(" \t\r\n/", i);
        return tag.substr(i, end == std::string::npos ? std::string::npos : end - i);
    }
    return std::nullopt;
}

std::optional<Color> css_color(const std::string& value) {
    // Expects lower-case input. Each digit of #rgb is divided by 15, so #f80 gives (1, 0.533, 0);
    // #rrggbb pairs are divided by 255.
    const std::string v = trim_text(value);
    if (v == "white") return Color{1, 1, 1, 1};
    if (v == "black") return Color{0, 0, 0, 1};
    if (v.size() != 4 && v.size() != 7) return std::nullopt;
    if (v[0] != '#' || v.find_first_not_of("0123456789abcdef", 1) != std::string::npos) return std::nullopt;
    const auto hex = [](char c) { return static_cast<float>(c <= '9' ? c - '0' : c - 'a' + 10); };
    if (v.size() == 4) return Color{hex(v[1]) / 15, hex(v[2]) / 15, hex(v[3]) / 15, 1};
    return Color{(hex(v[1]) * 16 + hex(v[2])) / 255, (hex(v[3]) * 16 + hex(v[4])) / 255,
                 (hex(v[5]) * 16 + hex(v[6])) / 255, 1};
}

// The styles of one element that the page's look uses.
struct ElementStyle {
    std::optional<Color> background, color;
    bool centred = false;
};

ElementStyle element_style(const std::string& tag) {
    ElementStyle s;
    // bgcolor is read first, so a background given in style overrides it.
    if (const auto bg = tag_attribute(tag, "bgcolor")) s.background = css_color(*bg);
    const std::optional<std::string> style = tag_attribute(tag, "style");
    if (!style) return s;
    size_t from = 0;
    // Using <= makes the loop read a last declaration that has no trailing ';'; the loop ends once
    // from passes the end.
    while (from <= style->size()) {
        size_t end = style->find(';', from);
        if (end == std::string::npos) end = style->size();
        const std::string decl = style->substr(from, end - from);
        from = end + 1;
        const size_t colon = decl.find(':');
        // Declarations without a colon, unknown keys and unparsed colours leave the style as it
        // was.
        if (colon == std::string::npos) continue;
        const std::string key = trim_text(decl.substr(0, colon)), value = trim_text(decl.substr(colon + 1));
        if (key == "background" || key == "background-color") {
            if (const auto c = css_color(value)) s.background = c;
        } else if (key == "color") {
            if (const auto c = css_color(value)) s.color = c;
        } else if (key == "text-align") {
            s.centred = value == "center";
        }
    }
    return s;
}

// A single pass over the HTML. Opening tags push entries on a stack that gives blocks their look;
// block tags flush the collected words into a PageBlock; and a link with a background collects its
// words as a button until the link closes. Runs of whitespace collapse to a single space. Unknown
// tags are still pushed, so they can pass on colour and centring.
PageLayout page_layout(const std::string& html) {
    PageLayout page;
    struct Open {
        std::string name;
        ElementStyle style;
        int band;  // its band, or -1
    };
    std::vector<Open> open;
    std::string text;
    // Set by whitespace; it becomes a single space before the next word character.
    bool space = false;
    std::optional<PageButton> button;  // a styled link being read
    Color body_color{0.1f, 0.1f, 0.1f, 1};

    // The look the innermost open elements give a block.
    const auto current = [&]() {
        // The innermost open element wins for colour and band. Centring and heading style
        // accumulate from every open element, and the largest heading size wins.
        PageBlock b;
        b.color = body_color;
        bool colour_set = false;
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (!colour_set && it->style.color) b.color = *it->style.color, colour_set = true;
            if (b.band < 0 && it->band >= 0) b.band = it->band;
            b.centred = b.centred || it->style.centred;
            if (it->name == "h1") b.size = std::max(b.size, 20.0f), b.bold = true;
            if (it->name == "h2") b.size = std::max(b.size, 17.0f), b.bold = true;
            if (it->name == "h3") b.size = std::max(b.size, 15.0f), b.bold = true;
        }
        return b;
    };
    // Trailing spaces and line breaks are trimmed, so whitespace-only text makes no block.
    const auto flush = [&]() {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
        if (!text.empty()) {
            PageBlock b = current();
            b.text = text;
            page.blocks.push_back(std::move(b));
        }
        text.clear();
        space = false;
    };
    // A pending space becomes one space, but never at the start of the text, after a line break,
    // or at the start of a button label.
    const auto add_word_char = [&](const std::string& s) {
        if (button) {
            if (space && !button->label.empty()) button->label += ' ';
            button->label += s;
        } else {
            if (space && !text.empty() && text.back() != '\n') text += ' ';
            text += s;
        }
        space = false;
    };

    // hr is also void, so it ends a block without opening an element.
    static const char* const kBlocks[] = {"p",  "div", "h1",   "h2",     "h3", "li",
                                          "ul", "tr",  "form", "button", "hr", "body"};
    static const char* const kVoid[] = {"br", "hr", "img", "meta", "input", "link"};
    size_t i = 0;
    while (i < html.size()) {
        const char ch = html[i];
        if (ch == '<') {
            const size_t close = html.find('>', i);
            // An unclosed '<' ends parsing; the words collected so far are still flushed.
            if (close == std::string::npos) break;
            const std::string tag = lower_text(html.substr(i + 1, close - i - 1));
            i = close + 1;
            if (tag.empty() || tag[0] == '!') continue;
            const bool closing = tag[0] == '/';
            const size_t name_end = tag.find_first_of(" \t\r\n/", closing ? 1 : 0);
            const size_t name_at = closing ? 1 : 0;
            const std::string name =
                tag.substr(name_at, name_end == std::string::npos ? std::string::npos : name_end - name_at);
            // Skips these elements' contents up to their closing tag, found case-insensitively;
            // the closing tag is then read as an ordinary tag. If the element never closes,
            // parsing ends.
            if (!closing && (name == "script" || name == "style" || name == "head" || name == "title")) {
                const size_t end = lower_text(html.substr(i)).find("</" + name);
                if (end == std::string::npos) break;
                i += end;
                continue;
            }
            const bool block = std::find_if(std::begin(kBlocks), std::end(kBlocks),
                                            [&](const char* b) { return name == b; }) != std::end(kBlocks);
            // Inside a button, br is ignored; elsewhere it trims trailing spaces and adds a
            // newline, which the text drawing turns into a line break.
            if (name == "br") {
                if (button) continue;
                while (!text.empty() && text.back() == ' ') text.pop_back();
                text += '\n';
                space = false;
                continue;
            }
            // Block tags, opening or closing, end the current block, except while a button is
            // being read.
            if (block && !button) flush();
            if (!closing) {
                const ElementStyle style = element_style(tag);
                if (name == "body") {
                    if (style.background) page.background = style.background;
                    if (style.color) body_color = *style.color;
                }
                // The words read so far become their own block. The button takes the link's
                // colour, or else the current colour, and the link is not pushed on the stack.
                if (name == "a" && style.background && !button) {
                    flush();
                    PageBlock look = current();
                    button = PageButton{"", *style.background, style.color.value_or(look.color)};
                    continue;
                }
                const bool is_void = std::find_if(std::begin(kVoid), std::end(kVoid),
                                                  [&](const char* v) { return name == v; }) != std::end(kVoid);
                // Void and self-closed tags push nothing, so they never need a closing tag.
                if (is_void || tag.back() == '/') continue;
                int band = -1;
                // Each styled element gets its own band, so two siblings of the same colour still
                // make two bands.
                if (style.background && name != "body" && name != "html") {
                    band = static_cast<int>(page.bands.size());
                    page.bands.push_back(PageBand{*style.background});
                }
                open.push_back(Open{name, style, band});
                continue;
            }
            // The closed button joins the last block when that block is a line of buttons in the
            // same band and no words came between them; otherwise it starts a new button block
            // with the current look.
            if (name == "a" && button) {
                PageBlock look = current();
                const bool same_line = !page.blocks.empty() && !page.blocks.back().buttons.empty() &&
                                       page.blocks.back().band == look.band && text.empty();
                if (!same_line) {
                    look.text.clear();
                    page.blocks.push_back(look);
                }
                page.blocks.back().buttons.push_back(*button);
                button.reset();
                space = false;
                continue;
            }
            // Pops back to the innermost open element of that name, closing everything inside it;
            // a closing tag with no match changes nothing.
            for (size_t n = open.size(); n-- > 0;)
                if (open[n].name == name) {
                    open.resize(n);
                    break;
                }
            continue;
        }
        // Only these entities are decoded. Any other '&' is kept as a plain character, and &nbsp;
        // adds a space that does not collapse.
        if (ch == '&') {
            static const std::pair<const char*, const char*> kEntities[] = {
                {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
            bool done = false;
            for (const auto& [entity, value] : kEntities)
                if (html.compare(i, std::strlen(entity), entity) == 0) {
                    add_word_char(value);
                    i += std::strlen(entity);
                    done = true;
                    break;
                }
            if (done) continue;
        }
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            space = true;
            ++i;
            continue;
        }
        add_word_char(std::string(1, ch));
        ++i;
    }
    if (button) {  // a link the page never closed
        PageBlock look = current();
        look.buttons.push_back(*button);
        page.blocks.push_back(look);
    }
    flush();
    return page;
}

// A rectangle of canvas pixels filled with a colour, its corners rounded by radius pixels.
void fill_round_rect(float x, float y, float w, float h, float radius, const Color& c, float alpha, Image& canvas) {
    // Coverage depends on the distance from each pixel centre to the rectangle inset by radius,
    // with a one-pixel soft edge: a distance equal to radius gives 0.5.
    const Span s = span(canvas, x, y, w, h);
    for (int py = s.y0; py < s.y1; ++py)
        for (int px = s.x0; px < s.x1; ++px) {
            const float cx = std::clamp(px + 0.5f, x + radius, x + w - radius);
            const float cy = std::clamp(py + 0.5f, y + radius, y + h - radius);
            const float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
            const float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (cover > 0) blend(canvas.at(px, py), c.red, c.green, c.blue, c.alpha * cover * alpha);
        }
}

// The page of a web view at (ox, oy), w x h points, drawn from the top; what does not fit is cut.
// paper: the colour of a page without a background of its own.
void draw_page(const std::string& html, const Color& paper_default, float ox, float oy, float w, float h, float k,
               float alpha, Image& canvas) {
    // Lays blocks out top-down in points, converting to pixels with k only for drawing. Text
    // blocks measure wrapped to the inner width; button blocks place buttons left to right and
    // start a new row when one would overflow. A band is painted before its block's contents, and
    // blocks that start below h are not drawn.
    const PageLayout page = page_layout(html);
    const Span whole = span(canvas, ox * k, oy * k, w * k, h * k);
    fill_span(whole, page.background.value_or(paper_default), alpha, canvas);
    constexpr float kMargin = 8, kGap = 5, kBandPad = 10, kButtonPadX = 16, kButtonPadY = 7, kButtonGap = 8;
    const float inner = w - 2 * kMargin;
    if (!(inner > 0)) return;
    float y = kMargin;
    for (size_t n = 0; n < page.blocks.size() && y < h; ++n) {
        const PageBlock& b = page.blocks[n];
        const bool band_starts = b.band >= 0 && (n == 0 || page.blocks[n - 1].band != b.band);
        const bool band_ends = b.band >= 0 && (n + 1 == page.blocks.size() || page.blocks[n + 1].band != b.band);
        // A band on the first block reaches the top edge of the page.
        if (band_starts && n == 0) y = 0;  // a band at the top of the page reaches its edge
        const float top = y;
        if (band_starts) y += kBandPad;
        // Button lines always use the bold face.
        TextFont* font = open_font(FontDescription{b.bold || !b.buttons.empty() ? "HelveticaNeue-Bold" : "system", b.size},
                                   b.size * k);
        // Without a font, the rest of the page stays plain.
        if (font == nullptr) return;
        const float line = text_font_line_height(font) / k;
        float height = 0;
        struct Place {
            float x, row, width;
        };
        std::vector<Place> places;  // each button's
        if (b.buttons.empty()) {
            // An unbounded height measures every line; the drawn height is cut to the page later.
            height = text_measure_wrapped(font, b.text, inner * k, 1e6f, kTextWordWrap).height / k;
        } else {
            float x = 0, row = 0;
            for (const PageButton& button : b.buttons) {
                // A button is its label plus 16 points on each side, at most the inner width, so a
                // 60-point label gives a 92-point button.
                const float bw = std::min(text_measure_line(font, button.label).width / k + 2 * kButtonPadX, inner);
                // A new row starts only when the current row already holds a button, so an
                // oversized first button still goes in.
                if (x > 0 && x + bw > inner) x = 0, row += line + 2 * kButtonPadY + kButtonGap;
                places.push_back(Place{x, row, bw});
                x += bw + kButtonGap;
            }
            height = row + line + 2 * kButtonPadY;
        }
        text_font_release(font);
        const float bottom = y + height + (band_ends ? kBandPad : 0);
        if (b.band >= 0) {
            const Color& c = page.bands[static_cast<size_t>(b.band)].color;
            // Across the page, down to where the next block of the same band begins.
            const float to = band_ends ? bottom : bottom + kGap;
            // Painted from the block's top down to to, cut off at the page bottom h.
            fill_span(span(canvas, ox * k, (oy + top) * k, w * k, (std::min(to, h) - top) * k), c, alpha, canvas);
        }
        // Text is clipped to what remains of the page, and draw_text drops the lines that do not
        // fit.
        const float text_h = std::min(height, h - y);
        if (b.buttons.empty()) {
            draw_text(b.text, FontDescription{b.bold ? "HelveticaNeue-Bold" : "system", b.size}, b.size * k, b.color,
                      b.centred ? kTextAlignCenter : kTextAlignLeft, kTextWordWrap, (ox + kMargin) * k, (oy + y) * k,
                      inner * k, text_h * k, false, alpha, canvas);
        } else {
            for (size_t i = 0; i < b.buttons.size(); ++i) {
                const PageButton& button = b.buttons[i];
                const float bw = places[i].width, bh = line + 2 * kButtonPadY;
                const float bx = ox + kMargin + places[i].x, by = oy + y + places[i].row;
                // A button row that would cross the page bottom stops this line, along with the
                // buttons after it.
                if (places[i].row + bh > h - y) break;
                // A darker rim round the button's colour.
                const Color& face = button.background;
                // A face of (1, 0.5, 0) gets an edge of (0.6, 0.3, 0).
                const Color edge{face.red * 0.6f, face.green * 0.6f, face.blue * 0.6f, 1};
                fill_round_rect(bx * k, by * k, bw * k, bh * k, 6 * k, edge, alpha, canvas);
                // The face is inset one point with a radius one point smaller, which leaves a
                // one-point rim.
                fill_round_rect((bx + 1) * k, (by + 1) * k, (bw - 2) * k, (bh - 2) * k, 5 * k, face, alpha, canvas);
                draw_text(button.label, FontDescription{"HelveticaNeue-Bold", b.size}, b.size * k, button.color,
                          kTextAlignCenter, kTextWordWrap, bx * k, by * k, bw * k, bh * k, true, alpha, canvas);
            }
        }
        y = bottom + (band_ends ? kMargin : kGap);
    }
}

// A running activity indicator as the kit draws it: twelve spokes round its middle, fading
// round the circle from the brightest; white in the white looks, grey in the grey one.
// k: canvas pixels a point; the large look is 37 points across, the others 20, at most the view.
void draw_indicator(const ActivityIndicatorView& indicator, float x, float y, float w, float h, float k, float alpha,
                    Image& canvas) {
    // Each pixel takes the strongest coverage over the twelve spokes, each spoke a capsule from
    // inner to outer. Spoke 0 points straight up and is brightest; each later spoke is 7% dimmer,
    // so spoke 11 is at 23%.
    const float side = std::min(w, h);
    if (!(side > 4)) return;
    const float cx = x + w / 2, cy = y + h / 2;
    // A large indicator at k = 2 in a 100-pixel view gives min(50, 37) * 0.95 = 35.15 pixels.
    const float outer = std::min(side / 2, (indicator.style == kIndicatorWhiteLarge ? 18.5f : 10.0f) * k) * 0.95f;
    const float inner = outer * 0.45f;
    // Half the spoke width, at least 0.8 pixel.
    const float half = std::max(0.8f, outer * 0.09f);
    const float shade = indicator.style == kIndicatorGray ? 0.45f : 1.0f;
    const Span s = span(canvas, cx - outer - half, cy - outer - half, 2 * (outer + half), 2 * (outer + half));
    for (int py = s.y0; py < s.y1; ++py) {
        for (int px = s.x0; px < s.x1; ++px) {
            const float dx = px + 0.5f - cx, dy = py + 0.5f - cy;
            float best = 0;
            for (int i = 0; i < 12; ++i) {
                const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 6, ux = std::sin(a), uy = -std::cos(a);
                // Distance to the spoke's segment from inner to outer along (ux, uy).
                const float t = std::clamp(dx * ux + dy * uy, inner, outer);
                const float d = std::hypot(dx - t * ux, dy - t * uy);
                const float cover = std::clamp(half + 0.5f - d, 0.0f, 1.0f);
                best = std::max(best, cover * (1.0f - 0.07f * static_cast<float>(i)));
            }
            if (best > 0) blend(canvas.at(px, py), shade, shade, shade, best * alpha);
        }
    }
}

void render_tree(const View& view, float ox, float oy, float alpha, float k, Image& canvas);

// The view and its subviews drawn as they stand, without its layer's mask.
void render_unmasked(const View& view, float ox, float oy, float alpha, float k, Image& canvas) {
    // Draws in this order, so later parts cover earlier ones: web page or background, picture,
    // button image or title, indicator, label text, text-view text, then the subviews at their
    // frame offsets.
    const float w = view.frame.width, h = view.frame.height;
    const Span s = span(canvas, ox * k, oy * k, w * k, h * k);
    const auto* web = dynamic_cast<const WebView*>(&view);
    if (web != nullptr) {
        // A page without a colour of its own shows on the view's, or on white.
        draw_page(web->content(), view.background_color.value_or(Color{1, 1, 1, 1}), ox, oy, w, h, k, alpha, canvas);
    } else if (view.background_color) {
        // A layer's corner radius rounds the background only; the subviews are not cut by it.
        const Layer* layer = view.existing_layer();
        // The radius is limited to half the shorter side.
        const float radius = layer != nullptr ? std::min({layer->corner_radius, w / 2, h / 2}) : 0.0f;
        if (radius > 0) {
            fill_round_rect(ox * k, oy * k, w * k, h * k, radius * k, *view.background_color, alpha, canvas);
        } else {
            fill_span(s, *view.background_color, alpha, canvas);
        }
    }
    if (const auto* image_view = dynamic_cast<const ImageView*>(&view); image_view != nullptr && image_view->picture) {
        const Image& bitmap = image_view->picture->bitmap;
        // The picture as it stands upright.
        const bool side = turned(bitmap.orientation);
        const float bw = static_cast<float>(side ? bitmap.height : bitmap.width);
        const float bh = static_cast<float>(side ? bitmap.width : bitmap.height);
        const int mode = image_view->content_mode;
        float dx = 0, dy = 0, dw = w, dh = h;
        if ((mode == kContentModeScaleAspectFit || mode == kContentModeScaleAspectFill) && bw > 0 && bh > 0 && w > 0 && h > 0) {
            // The whole picture at its own proportions, as large as fits, centred; or, filling, as
            // small as covers the view, centred and cut at the view's edges.
            const float fit = mode == kContentModeScaleAspectFit ? std::min(w / bw, h / bh) : std::max(w / bw, h / bh);
            dw = bw * fit, dh = bh * fit;
            dx = (w - dw) / 2, dy = (h - dh) / 2;
        }
        // The plain stretch is used only for an unfiltered, upright, unturned picture that aspect
        // fill does not cut; every other picture goes through draw_picture.
        if (!image_view->filtered && bitmap.orientation == kImageUp && image_view->transform_rotation == 0 &&
            mode != kContentModeScaleAspectFill) {
            draw_bitmap(bitmap, (ox + dx) * k, (oy + dy) * k, dw * k, dh * k, alpha, canvas);
        } else {
            // Aspect fill clips to the view's own pixels unless the view is turned; in every other
            // case the whole canvas is the clip.
            const Span clip = mode == kContentModeScaleAspectFill && image_view->transform_rotation == 0
                                  ? s
                                  : Span{0, 0, canvas.width, canvas.height};
            draw_picture(bitmap, bitmap.orientation, image_view->filtered, (ox + dx) * k, (oy + dy) * k, dw * k, dh * k,
                         ox * k, oy * k, w * k, h * k, image_view->transform_rotation, clip, alpha, canvas);
        }
    }
    if (const auto* button = dynamic_cast<const Button*>(&view)) {
        if (const std::shared_ptr<const ViewImage> image = button->current_image()) {
            // The image is stretched over the whole button, ignoring its proportions.
            draw_bitmap(image->bitmap, ox * k, oy * k, w * k, h * k, alpha, canvas);
        } else if (const Label& title = *button->title_label(); !title.text.empty()) {
            // A button without a picture shows its title on one line centred in its bounds, also
            // when the line stands taller than the button.
            float line = title.font.size * 1.2f;
            if (TextFont* font = open_font(title.font, title.font.size); font != nullptr) {
                line = text_font_line_height(font);
                text_font_release(font);
            }
            // A 30-point button with a 40.2-point line draws into 42 points, starting 6 points
            // above the button.
            const float th = std::max(h, std::ceil(line) + 1);
            draw_text(title.text, title.font, title.font.size * k, title.text_color, title.text_alignment, kTextWordWrap,
                      ox * k, (oy + (h - th) / 2) * k, w * k, th * k, true, alpha, canvas);
        }
    }
    if (const auto* indicator = dynamic_cast<const ActivityIndicatorView*>(&view); indicator != nullptr && indicator->is_animating())
        draw_indicator(*indicator, ox * k, oy * k, w * k, h * k, k, alpha, canvas);
    if (const auto* label = dynamic_cast<const Label*>(&view); label != nullptr && !label->text.empty()) {
        const float size = label->font.size;
        if (TextFont* font = open_font(label->font, size); font != nullptr) {
            const float line = text_font_line_height(font);
            text_font_release(font);
            // number_of_lines 0 means no limit; otherwise the height is cut to that many lines, so
            // 2 lines of 20 in a 100-point label give 40.
            const float height = label->number_of_lines > 0 ? std::min(h, line * static_cast<float>(label->number_of_lines)) : h;
            const int wrap = label->line_break_mode == kLineBreakCharWrap ? kTextCharacterWrap : kTextWordWrap;
            // One-line labels centre their line vertically, as the kit draws them.
            draw_text(label->text, label->font, size * k, label->text_color, label->text_alignment, wrap, ox * k, oy * k,
                      w * k, height * k, true, alpha, canvas);
        }
    }
    if (const auto* text_view = dynamic_cast<const TextView*>(&view); text_view != nullptr && !text_view->text.empty())
        draw_text(text_view->text, text_view->font, text_view->font.size * k, text_view->text_color,
                  text_view->text_alignment, kTextWordWrap, ox * k, oy * k, w * k, h * k, false, alpha, canvas);
    // Each subview is placed by adding its frame origin to this view's place.
    for (const std::shared_ptr<View>& sub : view.subviews())
        render_tree(*sub, ox + sub->frame.x, oy + sub->frame.y, alpha, k, canvas);
}

// ox, oy: the view's place in points; k: canvas pixels a point. A mask on the view's layer lets
// the view and its subviews show only inside the mask's frame (in the layer's coordinates, at the
// bounds the layer holds now).
void render_tree(const View& view, float ox, float oy, float alpha, float k, Image& canvas) {
    if (view.hidden) return;
    // Alpha multiplies down the tree, so a view with alpha 0 hides its whole subtree.
    alpha *= std::clamp(view.alpha, 0.0f, 1.0f);
    if (!(alpha > 0)) return;
    const Layer* layer = view.existing_layer();
    if (layer == nullptr || !layer->mask) {
        render_unmasked(view, ox, oy, alpha, k, canvas);
        return;
    }
    const Rect m = layer->mask->frame();
    // The mask frame is in the layer's bounds coordinates, so the bounds origin is subtracted
    // before placing the mask at the view.
    const Span keep = span(canvas, (ox + m.x - layer->bounds.x) * k, (oy + m.y - layer->bounds.y) * k, m.width * k,
                           m.height * k);
    if (keep.x1 <= keep.x0 || keep.y1 <= keep.y0) return;
    // Drawn whole, then what fell outside the mask is put back as it was.
    const Image before = canvas;
    // The full canvas is copied beforehand, so each masked view costs one whole-canvas copy.
    render_unmasked(view, ox, oy, alpha, k, canvas);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (y < keep.y0 || y >= keep.y1 || x < keep.x0 || x >= keep.x1) canvas.at(x, y) = before.at(x, y);
}

}  // namespace

// A scale outside (0, 8] becomes 1. Each side is ceil(points * scale), and a side outside (0,
// 16384) points gives an empty canvas on which nothing is drawn.
Image render_view(const View& view, float scale) {
    if (!(scale > 0) || scale > 8) scale = 1;
    const auto side = [scale](float v) { return v > 0 && v < 16384 ? static_cast<int32_t>(std::ceil(v * scale)) : 0; };
    Image canvas(side(view.frame.width), side(view.frame.height), 0);
    if (!canvas.empty()) render_tree(view, 0, 0, 1, scale, canvas);
    return canvas;
}

}  // namespace host

// ---- Collection views ----

namespace host {

// Counts the items that fit with the minimum spacing between them: room 320, item width 100 and
// spacing 10 give 330 / 110 = 3. The result is never below 1, and a non-positive item width gives
// 1.
int CollectionViewFlowLayout::columns(float width) const {
    const float room = width - section_inset.left - section_inset.right;
    const int n = item_width > 0 ? static_cast<int>((room + minimum_inter_item_spacing) /
                                                    (item_width + minimum_inter_item_spacing))
                                 : 1;
    return n < 1 ? 1 : n;
}

std::vector<Rect> CollectionViewFlowLayout::frames(float width, int count) const {
    std::vector<Rect> out;
    const int n = columns(width);
    const float room = width - section_inset.left - section_inset.right;
    // The leftover room is shared out as equal gaps, so 320 with 3 items of 100 gives gaps of 10;
    // a single column gets no gap.
    const float gap = n > 1 ? (room - item_width * static_cast<float>(n)) / static_cast<float>(n - 1) : 0;
    for (int i = 0; i < count; ++i) {
        const int row = i / n, column = i % n;
        out.push_back(Rect{section_inset.left + static_cast<float>(column) * (item_width + gap),
                           section_inset.top + static_cast<float>(row) * (item_height + minimum_line_spacing), item_width,
                           item_height});
    }
    return out;
}

// A null layout is ignored; a new layout reframes and refills the visible cells at once.
void CollectionView::set_collection_view_layout(std::shared_ptr<CollectionViewFlowLayout> layout, bool animated) {
    if (!layout) return;
    layout_ = std::move(layout);
    layout_animated_ = animated;
    show_visible();
}

void CollectionView::register_cell(const std::string& identifier,
                                   std::function<std::shared_ptr<CollectionViewCell>()> make) {
    factories_[identifier] = std::move(make);
}

// Reuses the first free cell with the identifier, or else builds one with the registered factory
// and stamps the identifier on it. Either way the cell is framed for path.row, and the section is
// ignored.
std::shared_ptr<CollectionViewCell> CollectionView::dequeue_reusable_cell(const std::string& identifier,
                                                                          const IndexPath& path) {
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if ((*it)->reuse_identifier != identifier) continue;
        std::shared_ptr<CollectionViewCell> cell = *it;
        free_.erase(it);
        cell->frame = frame_for_item(path.row);
        return cell;
    }
    auto factory = factories_.find(identifier);
    if (factory == factories_.end() || !factory->second) return nullptr;
    std::shared_ptr<CollectionViewCell> cell = factory->second();
    if (!cell) return nullptr;
    cell->reuse_identifier = identifier;
    cell->frame = frame_for_item(path.row);
    return cell;
}

// Frees every shown cell, reads the item count of section 0 (a negative count becomes 0) and shows
// the visible items again.
void CollectionView::reload_data() {
    for (auto& [item, cell] : shown_) {
        cell->remove_from_superview();
        free_.push_back(cell);
    }
    shown_.clear();
    count_ = delegate ? std::max(0, delegate->number_of_items(this, 0)) : 0;
    show_visible();
}

void CollectionView::set_content_offset(Point offset) {
    offset_ = offset;
    show_visible();
    // The delegate hears of the scroll only after the shown cells are updated.
    if (delegate) delegate->did_scroll(this);
}

// Builds only the first row to get the column's x, then places the row by item / n; with 3
// columns, item 7 is column 1 of row 2.
Rect CollectionView::frame_for_item(int item) const {
    if (!layout_ || item < 0) return {};
    const int n = layout_->columns(frame.width);
    const std::vector<Rect> row = layout_->frames(frame.width, std::min(n, item + 1));
    Rect r = row[static_cast<size_t>(item % n)];
    r.y = layout_->section_inset.top + static_cast<float>(item / n) * (layout_->item_height + layout_->minimum_line_spacing);
    return r;
}

std::vector<IndexPath> CollectionView::index_paths_in_rect(const Rect& rect) const {
    std::vector<IndexPath> out;
    if (!layout_) return out;
    const std::vector<Rect> frames = layout_->frames(frame.width, count_);
    for (int i = 0; i < count_; ++i) {
        const Rect& f = frames[static_cast<size_t>(i)];
        // A strict overlap test, so an item that only touches an edge of rect is left out.
        if (f.x < rect.x + rect.width && rect.x < f.x + f.width && f.y < rect.y + rect.height && rect.y < f.y + f.height)
            out.push_back(IndexPath{0, i});
    }
    return out;
}

std::vector<IndexPath> CollectionView::index_paths_for_visible_items() const {
    std::vector<IndexPath> out;
    for (const auto& [item, cell] : shown_) out.push_back(IndexPath{0, item});
    return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cell_for_item(const IndexPath& path) const {
    auto it = shown_.find(path.row);
    return it == shown_.end() ? nullptr : it->second;
}

// Only checks the range and tells the delegate; nothing is selected or shown.
bool CollectionView::tap_item(int item) {
    if (item < 0 || item >= count_) return false;
    if (delegate) delegate->did_select_item(this, IndexPath{0, item});
    return true;
}

// Compares the items inside the bounds with the shown cells. Shown items that are still visible
// are reframed; the others leave the view and go to the free list; visible items not yet shown are
// asked of the delegate and added. Without a delegate, only the removal step runs.
void CollectionView::show_visible() {
    std::vector<IndexPath> visible = index_paths_in_rect(bounds());
    std::map<int, bool> wanted;
    for (const IndexPath& p : visible) wanted[p.row] = true;
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (wanted.count(it->first)) {
            it->second->frame = frame_for_item(it->first);
            ++it;
            continue;
        }
        it->second->remove_from_superview();
        free_.push_back(it->second);
        it = shown_.erase(it);
    }
    if (!delegate) return;
    for (const IndexPath& p : visible) {
        if (shown_.count(p.row)) continue;
        std::shared_ptr<CollectionViewCell> cell = delegate->cell_for_item(this, p);
        // A null cell leaves that item unshown, and the delegate is asked for it again on the next
        // pass.
        if (!cell) continue;
        cell->frame = frame_for_item(p.row);
        add_subview(cell);
        shown_[p.row] = cell;
    }
}

}  // namespace host
