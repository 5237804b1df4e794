/*
 * Builds layout constraints directly or from a visual format string, and solves a holder view's
 * constraints one axis at a time. The parser turns a format into size constraints for "(==n)"
 * parts plus one constraint carrying a Chain of views, gaps and edge links. layout_solve runs an
 * AxisSolver for x then for y: it gathers each involved view's Span (start and size in holder
 * coordinates), repeats passes over the constraints until none settles anything new, falls back to
 * frame values for what stays open, and writes the frames of constraint-driven views back relative
 * to their superviews.
 */
#include "host/host_layout.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace host {

// The solver reads this as first = second + constant, and fills either side from the other.
LayoutConstraint LayoutConstraint::equal(const std::shared_ptr<View>& first, LayoutAttribute first_attribute,
                                         const std::shared_ptr<View>& second, LayoutAttribute second_attribute,
                                         float constant) {
    LayoutConstraint c;
    c.first = first;
    c.first_attribute = first_attribute;
    c.second = second;
    c.second_attribute = second_attribute;
    c.constant = constant;
    return c;
}

// Without a second view only a width or height attribute is used by the solver; an edge attribute
// here is skipped.
LayoutConstraint LayoutConstraint::fixed(const std::shared_ptr<View>& view, LayoutAttribute size_attribute,
                                         float constant) {
    LayoutConstraint c;
    c.first = view;
    c.first_attribute = size_attribute;
    c.constant = constant;
    return c;
}

// ---- Visual format ----

namespace {

// What a lone "-" stands for: the gap between views, and the gap between a view and the
// superview's edge.
const float kStandardGap = 8;
const float kStandardEdgeGap = 20;

struct Parser {
    const std::string& s;
    const std::map<std::string, float>* metrics = nullptr;
    size_t i = 0;
    bool at(char c) const { return i < s.size() && s[i] == c; }
    bool eat(char c) {
        if (!at(c)) return false;
        ++i;
        return true;
    }
    // An empty run or more than 12 characters is not a number; strtof reads what parses, so
    // "1.2.3" gives 1.2.
    std::optional<float> number() {
        size_t start = i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
        if (i == start || i - start > 12) return std::nullopt;
        return std::strtof(s.substr(start, i - start).c_str(), nullptr);
    }
    std::string name() {
        size_t start = i;
        while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
        return s.substr(start, i - start);
    }
    // A number or the name of a metric.
    std::optional<float> value() {
        // A name that is not a metric rewinds i and gives nothing, so the caller can read the same
        // text again as a view name, as "[a(b)]" does.
        if (i < s.size() && (std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_')) {
            const size_t start = i;
            const std::string key = name();
            if (metrics) {
                auto found = metrics->find(key);
                if (found != metrics->end()) return found->second;
            }
            i = start;
            return std::nullopt;
        }
        return number();
    }
    // "-n-", "-" or nothing before a view or an edge; when "-" stands alone, the standard gap
    // before a view or before the edge.
    std::optional<float> connection(bool* bad, bool from_edge = false) {
        // No dash means the neighbours touch: gap 0.
        if (!eat('-')) return 0.0f;
        // A dash right before a view is the standard gap, or the edge gap when from_edge is set
        // for "|-[".
        if (at('[')) return from_edge ? kStandardEdgeGap : kStandardGap;
        if (at('|')) return kStandardEdgeGap;
        std::optional<float> n = value();
        // A number needs its closing dash; otherwise *bad is set and the result is empty, and
        // callers check bad before reading it.
        if (!n || !eat('-')) {
            *bad = true;
            return std::nullopt;
        }
        return n;
    }
};

}  // namespace

// With no metrics, a named gap fails and a named size must be a view of the bindings.
std::vector<LayoutConstraint> constraints_with_visual_format(const std::string& format,
                                                             const std::map<std::string, std::shared_ptr<View>>& views,
                                                             std::string* error) {
    return constraints_with_visual_format(format, {}, views, error);
}

std::vector<LayoutConstraint> constraints_with_visual_format(const std::string& format,
                                                             const std::map<std::string, float>& metrics,
                                                             const std::map<std::string, std::shared_ptr<View>>& views,
                                                             std::string* error) {
    // On failure only the message is set and an empty vector returns; constraints already parsed
    // are dropped.
    auto fail = [&](const std::string& why) {
        if (error) *error = "visual format \"" + format + "\": " + why;
        return std::vector<LayoutConstraint>{};
    };
    Parser p{format, &metrics};
    auto chain = std::make_shared<LayoutConstraint::Chain>();
    // "V:" makes the chain vertical; "H:" or no prefix keeps it horizontal.
    if (format.rfind("V:", 0) == 0) {
        chain->vertical = true;
        p.i = 2;
    } else if (format.rfind("H:", 0) == 0) {
        p.i = 2;
    }
    std::vector<LayoutConstraint> out;
    bool bad = false;
    // "|[a]" gives lead gap 0, "|-[a]" 20 and "|-5-[a]" 5.
    if (p.eat('|')) {
        chain->lead_to_superview = true;
        std::optional<float> gap = p.connection(&bad, true);
        if (bad) return fail("a margin is not \"-n-\"");
        chain->lead_gap = *gap;
    }
    const LayoutAttribute size_attribute = chain->vertical ? kLayoutHeight : kLayoutWidth;
    while (p.eat('[')) {
        size_t start = p.i;
        while (p.i < format.size() && (std::isalnum(static_cast<unsigned char>(format[p.i])) || format[p.i] == '_')) ++p.i;
        const std::string name = format.substr(start, p.i - start);
        auto found = views.find(name);
        // An empty name, an unbound name or a null view fails the whole format.
        if (name.empty() || found == views.end() || !found->second) return fail("no view named \"" + name + "\"");
        if (p.eat('(')) {
            // One or both "=" may be left out: "(50)", "(=50)" and "(==50)" read alike.
            p.eat('=') && p.eat('=');
            std::optional<float> size = p.value();
            std::shared_ptr<View> same;
            if (!size) {
                // The size of another view of the bindings.
                const size_t at = p.i;
                const std::string other = p.name();
                auto named = views.find(other);
                if (!other.empty() && named != views.end() && named->second) same = named->second;
                else p.i = at;
            }
            if ((!size && !same) || !p.eat(')')) return fail("the size of \"" + name + "\" is not \"(==n)\"");
            // "[a(50)]" fixes a's size on the chain's axis; "[a(b)]" makes a's size equal b's.
            if (size) out.push_back(LayoutConstraint::fixed(found->second, size_attribute, *size));
            else out.push_back(LayoutConstraint::equal(found->second, size_attribute, same, size_attribute));
        }
        if (!p.eat(']')) return fail("\"" + name + "\" is not closed");
        chain->views.push_back(found->second);
        // Adjoining "[a][b]" records gap 0 and needs no connection.
        if (p.at('[')) {
            chain->gaps.push_back(0);
            continue;
        }
        std::optional<float> gap = p.connection(&bad);
        if (bad) return fail("a margin is not \"-n-\"");
        if (p.at('[')) {
            chain->gaps.push_back(*gap);
        } else if (p.eat('|')) {
            chain->trail_to_superview = true;
            chain->trail_gap = *gap;
            break;
        } else if (*gap != 0) {
            return fail("a margin leads nowhere");
        }
    }
    // Any text left unread fails, with its offset in the message.
    if (p.i != format.size()) return fail("unexpected text at " + std::to_string(p.i));
    if (chain->views.empty()) return fail("no views");
    // The chain rides on one constraint, placed after the size constraints.
    LayoutConstraint c;
    c.first = chain->views.front();
    c.chain = chain;
    out.push_back(c);
    return out;
}

// ---- Solver ----

namespace {

// A view's extent on one axis in holder coordinates; each part stays empty until a constraint, a
// standing frame or the fallback fills it.
struct Span {
    std::optional<float> start, size;
};

class AxisSolver {
public:
    AxisSolver(View* holder, bool vertical) : holder_(holder), vertical_(vertical) {}

    // The view's origin on the axis in the holder's coordinates, through frames that stand.
    std::optional<float> fixed_origin(View* v) {
        // Sums frame origins upward; the first ancestor placed by constraints contributes its
        // solved start instead and stops the walk, or gives nothing if that start is open.
        // Reaching null before the holder means the view is outside it.
        float at = 0;
        for (View* w = v; w != holder_; w = w->superview()) {
            if (w == nullptr) return std::nullopt;  // not inside the holder
            if (w != v && !w->translates_autoresizing_mask_into_constraints) {
                Span& parent = span(w);
                if (!parent.start) return std::nullopt;
                return at + *parent.start;
            }
            at += vertical_ ? w->frame.y : w->frame.x;
        }
        return at;
    }

    Span& span(View* v) {
        auto it = spans_.find(v);
        if (it != spans_.end()) return it->second;
        // A frame that stands is known; fixed_origin only reaches the view's ancestors.
        Span s;
        // The holder starts at 0 with its own size; a frame-driven view takes its frame; any other
        // view starts fully open.
        if (v == holder_) {
            s.start = 0;
            s.size = vertical_ ? v->frame.height : v->frame.width;
        } else if (v->translates_autoresizing_mask_into_constraints) {
            s.size = vertical_ ? v->frame.height : v->frame.width;
            s.start = fixed_origin(v);
        }
        // order_ keeps first-seen order, which the fallback in solve and the writing in apply
        // follow.
        order_.push_back(v);
        return spans_[v] = s;
    }

    static bool leading(LayoutAttribute a) { return a == kLayoutLeft || a == kLayoutTop; }
    static bool trailing(LayoutAttribute a) { return a == kLayoutRight || a == kLayoutBottom; }
    static bool center(LayoutAttribute a) { return a == kLayoutCenterX || a == kLayoutCenterY; }
    static bool size(LayoutAttribute a) { return a == kLayoutWidth || a == kLayoutHeight; }
    bool on_axis(LayoutAttribute a) const {
        return vertical_ ? (a == kLayoutTop || a == kLayoutBottom || a == kLayoutHeight || a == kLayoutCenterY)
                         : (a == kLayoutLeft || a == kLayoutRight || a == kLayoutWidth || a == kLayoutCenterX);
    }

    std::optional<float> get(View* v, LayoutAttribute a) {
        Span& s = span(v);
        if (size(a)) return s.size;
        // A leading edge needs only the start; trailing is start + size, centre start + size / 2,
        // both needing the two parts.
        if (!s.start) return std::nullopt;
        if (leading(a)) return s.start;
        if (!s.size) return std::nullopt;
        return trailing(a) ? *s.start + *s.size : *s.start + *s.size / 2;
    }

    // Settles what the value of the attribute determines; true when something new is known.
    bool set(View* v, LayoutAttribute a, float value) {
        // Never overwrites a known part, returning false instead, which is what lets solve stop. A
        // trailing or centre value fills whichever part is missing: start 10 and right 50 give
        // size 40; centre 30 with size 20 gives start 20.
        Span& s = span(v);
        if (size(a)) {
            if (s.size) return false;
            s.size = value;
            return true;
        }
        if (leading(a)) {
            if (s.start) return false;
            s.start = value;
            return true;
        }
        const float k = trailing(a) ? 1.0f : 0.5f;
        if (s.start && !s.size) {
            s.size = (value - *s.start) / k;
            return true;
        }
        if (!s.start && s.size) {
            s.start = value - *s.size * k;
            return true;
        }
        return false;
    }

    bool pass_equality(const LayoutConstraint& c) {
        auto first = c.first.lock();
        // Constraints of the other axis, or whose first view is gone, are skipped.
        if (!first || !on_axis(c.first_attribute)) return false;
        auto second = c.second.lock();
        // With no second view only a size is settled, to the constant.
        if (!second) return size(c.first_attribute) && set(first.get(), c.first_attribute, c.constant);
        if (!on_axis(c.second_attribute)) return false;
        bool moved = false;
        // Works both ways, first = second + constant and second = first - constant, so whichever
        // side is known fills the other.
        if (auto b = get(second.get(), c.second_attribute)) moved |= set(first.get(), c.first_attribute, *b + c.constant);
        if (auto a = get(first.get(), c.first_attribute)) moved |= set(second.get(), c.second_attribute, *a - c.constant);
        return moved;
    }

    bool pass_chain(const LayoutConstraint::Chain& chain) {
        if (chain.vertical != vertical_) return false;
        std::vector<View*> views;
        for (const auto& w : chain.views) {
            auto v = w.lock();
            // Any released view drops the whole chain for this pass.
            if (!v) return false;
            views.push_back(v.get());
        }
        View* super = views.front()->superview();
        if (super == nullptr) return false;
        bool moved = false;
        std::optional<float> lead, trail;
        if (chain.lead_to_superview) {
            // kLayoutLeft reads the start on either axis, since get treats every leading attribute
            // alike.
            if (auto s = get(super, kLayoutLeft)) lead = *s + chain.lead_gap;
        }
        if (chain.trail_to_superview) {
            auto s = get(super, kLayoutLeft);
            auto z = get(super, kLayoutWidth);
            // Superview start 0, size 320 and trail gap 20 give a trailing end of 300.
            if (s && z) trail = *s + *z - chain.trail_gap;
        }
        const LayoutAttribute L = vertical_ ? kLayoutTop : kLayoutLeft;
        const LayoutAttribute T = vertical_ ? kLayoutBottom : kLayoutRight;
        const LayoutAttribute Z = vertical_ ? kLayoutHeight : kLayoutWidth;
        // Gaps not recorded count as 0.
        auto gap = [&](size_t i) { return i < chain.gaps.size() ? chain.gaps[i] : 0.0f; };
        // Forward from the leading edge, backward from the trailing one, and each neighbour's edge
        // from the other's.
        std::optional<float> cursor = lead;
        // Each leading edge follows the previous trailing edge plus its gap; an unknown trailing
        // edge breaks the cursor until a later one is known.
        for (size_t i = 0; i < views.size(); ++i) {
            if (cursor) moved |= set(views[i], L, *cursor);
            auto t = get(views[i], T);
            cursor = t ? std::optional<float>(*t + gap(i)) : std::nullopt;
        }
        cursor = trail;
        for (size_t i = views.size(); i-- > 0;) {
            if (cursor) moved |= set(views[i], T, *cursor);
            auto l = get(views[i], L);
            cursor = (l && i > 0) ? std::optional<float>(*l - gap(i - 1)) : std::nullopt;
        }
        // One stretching view between two anchored ends takes what is left.
        if (lead && trail) {
            float left = *trail - *lead;
            View* open = nullptr;
            int unknown = 0;
            for (size_t i = 0; i < views.size(); ++i) {
                left -= i + 1 < views.size() ? gap(i) : 0.0f;
                if (auto z = get(views[i], Z)) left -= *z;
                else {
                    open = views[i];
                    ++unknown;
                }
            }
            // Only one open size can be settled; with two or more this step leaves them to other
            // constraints or the fallback.
            if (unknown == 1) moved |= set(open, Z, left);
        }
        return moved;
    }

    void solve(const std::vector<const LayoutConstraint*>& constraints) {
        // Registers every view first so order_ follows the constraint order the fallback depends
        // on.
        for (const LayoutConstraint* c : constraints) {
            if (c->chain) {
                for (const auto& w : c->chain->views)
                    if (auto v = w.lock()) span(v.get());
            } else {
                if (auto v = c->first.lock()) span(v.get());
                if (auto v = c->second.lock()) span(v.get());
            }
        }
        // Each pass that reports a change fills at least one empty part, and the fallback fills
        // one more or breaks, so the loop ends.
        for (;;) {
            bool moved = false;
            for (const LayoutConstraint* c : constraints) moved |= c->chain ? pass_chain(*c->chain) : pass_equality(*c);
            if (moved) continue;
            // Nothing more follows: the first view whose size is open keeps its frame's size, then
            // the first whose place is open keeps its frame's place.
            View* pick = nullptr;
            for (View* v : order_)
                if (!spans_[v].size) {
                    pick = v;
                    break;
                }
            if (pick) {
                // Fixing one size at a time and returning to the passes lets that value spread
                // before any place is guessed.
                spans_[pick].size = vertical_ ? pick->frame.height : pick->frame.width;
                continue;
            }
            for (View* v : order_)
                if (!spans_[v].start) {
                    pick = v;
                    break;
                }
            if (!pick) break;
            // The superview's start is 0 for the holder, else its solved start; the frame offset
            // is added as it stands.
            std::optional<float> parent = pick->superview() == holder_ ? std::optional<float>(0.0f)
                                          : pick->superview()       ? get(pick->superview(), kLayoutLeft)
                                                                    : std::nullopt;
            spans_[pick].start = (parent ? *parent : 0.0f) + (vertical_ ? pick->frame.y : pick->frame.x);
        }
    }

    // Frames of the placed views from the solution, in their superviews' coordinates.
    void apply() {
        // Only constraint-driven views get new frames; the holder and frame-driven views keep
        // theirs.
        for (View* v : order_) {
            if (v == holder_ || v->translates_autoresizing_mask_into_constraints) continue;
            const Span& s = spans_[v];
            float parent = 0;
            if (v->superview() != holder_ && v->superview() != nullptr) {
                // Back to superview coordinates: subtracts the superview's solved start, else its
                // origin through standing frames, else 0.
                if (spans_.count(v->superview()) && spans_[v->superview()].start) parent = *spans_[v->superview()].start;
                else if (auto o = fixed_origin(v->superview())) parent = *o;
            }
            if (vertical_) {
                v->frame.y = *s.start - parent;
                v->frame.height = *s.size;
            } else {
                v->frame.x = *s.start - parent;
                v->frame.width = *s.size;
            }
        }
    }

private:
    View* holder_;
    bool vertical_;
    std::unordered_map<View*, Span> spans_;
    std::vector<View*> order_;
};

}  // namespace

void layout_solve(View* holder) {
    // A null holder or one without constraints is left untouched.
    if (holder == nullptr || holder->constraints().empty()) return;
    std::vector<const LayoutConstraint*> constraints;
    for (const LayoutConstraint& c : holder->constraints()) constraints.push_back(&c);
    // Horizontal first, then vertical, each with a fresh solver; values never cross axes, so each
    // solver skips the other axis's constraints.
    for (bool vertical : {false, true}) {
        AxisSolver solver(holder, vertical);
        solver.solve(constraints);
        solver.apply();
    }
}

}  // namespace host
