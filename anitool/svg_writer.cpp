#include "anitool/svg_writer.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>

#include "anitool/play_timing.h"

namespace {

// Where the view box starts: see the header.
constexpr const char* kOriginX = "0";
constexpr const char* kOriginY = "-0.49";

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Colour(const ShownPalette& palette, uint8_t index) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", palette.rgb[index][0], palette.rgb[index][1],
                  palette.rgb[index][2]);
    return text;
}

// A decimal without trailing zeros, with `decimals` places at most.
std::string Decimal(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

// The timeline in steps: `total` steps make one loop of `dur`.
struct Timeline {
    int64_t total = 0;
    std::string dur;
    int decimals = 4;  // enough to tell every step's start from the next

    explicit Timeline(const OutlinePass& pass) : total(pass.StepCount()) {
        dur = Decimal(StepStartSeconds(pass.rate, total), 6) + "s";
        for (int64_t t = total; t >= 10; t /= 10) ++decimals;
    }
    std::string At(int64_t step) const { return Decimal(double(step) / double(total), decimals); }
    // The attributes every animation shares: one loop, for ever.
    std::string Loop() const { return " dur=\"" + dur + "\" repeatCount=\"indefinite\""; }
};

std::string Points(const std::vector<PagePoint>& points, const OutlineFace& face) {
    std::string s;
    char text[32];
    for (int k = 0; k < face.count; ++k) {
        const PagePoint& p = points[size_t(face.first + k)];
        const int n = std::snprintf(text, sizeof text, k == 0 ? "%" PRId32 ",%" PRId32 : " %" PRId32 ",%" PRId32,
                                    p.x, p.y);
        s.append(text, size_t(n));
    }
    return s;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) s += ';';
        s += parts[i];
    }
    return s;
}

// A value that changes at given steps of the timeline.
struct Key {
    int64_t step;
    std::string value;
};

// An <animate> of `attribute` through keys (the first at step 0), held
// (discrete) or moving linearly to the next key (the last at the end of
// the loop); "" when the value never changes. Keys evenly spread need no
// times.
std::string Animate(const std::string& attribute, const std::vector<Key>& keys, bool linear, const Timeline& time) {
    const bool still = std::all_of(keys.begin(), keys.end(), [&keys](const Key& k) { return k.value == keys[0].value; });
    if (still) return "";
    std::vector<std::string> values, times;
    for (const Key& k : keys) {
        values.push_back(k.value);
        times.push_back(time.At(k.step));
    }
    // Discrete values divide the loop into equal parts, linear ones have
    // their first at the start and their last at the end.
    const int64_t parts = int64_t(keys.size()) - (linear ? 1 : 0);
    bool even = true;
    for (size_t i = 0; i < keys.size() && even; ++i) even = keys[i].step * parts == int64_t(i) * time.total;
    std::string s = "<animate attributeName=\"" + attribute + "\" values=\"" + Joined(values) + "\"";
    if (!even) s += " keyTimes=\"" + Joined(times) + "\"";
    if (!linear) s += " calcMode=\"discrete\"";
    return s + time.Loop() + "/>";
}

// The steps' values as held keys, equal neighbours merged; or, when that
// is longer, every step's value with no times.
std::string AnimateSteps(const std::string& attribute, const std::vector<std::string>& perStep,
                         const Timeline& time) {
    std::vector<Key> runs;
    for (size_t s = 0; s < perStep.size(); ++s)
        if (runs.empty() || runs.back().value != perStep[s]) runs.push_back(Key{int64_t(s), perStep[s]});
    std::string merged = Animate(attribute, runs, false, time);
    if (merged.empty() || runs.size() == perStep.size()) return merged;
    std::vector<Key> every;
    for (size_t s = 0; s < perStep.size(); ++s) every.push_back(Key{int64_t(s), perStep[s]});
    std::string plain = Animate(attribute, every, false, time);
    return plain.size() < merged.size() ? plain : merged;
}

// The polygon of a face with its first points and their animation; named
// when it is defined once for several uses.
std::string Polygon(const OutlinePass& pass, const OutlineFace& face, const std::string& points,
                    const std::string& animation, bool named) {
    std::string s = "<polygon";
    if (named) s += " id=\"f" + std::to_string(face.entry) + "\"";
    s += " fill=\"" + Colour(pass.palette, face.colour) + "\" points=\"" + points + "\"";
    return animation.empty() ? s + "/>\n" : s + ">" + animation + "</polygon>\n";
}

// The document around its definitions and its faces: the view box, the
// page's colour 0 behind, and the faces clipped where the replayer clips.
std::string Document(const OutlinePass& pass, const std::string& title, const std::string& defs,
                     const std::string& faces) {
    const std::string page = std::string(" x=\"") + kOriginX + "\" y=\"" + kOriginY + "\"";
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"200\" viewBox=\"" +
                    std::string(kOriginX) + " " + kOriginY + " 320 200\" fill-rule=\"evenodd\">\n";
    if (!title.empty()) s += "<title>" + Escaped(title) + "</title>\n";
    if (!defs.empty()) s += "<defs>\n" + defs + "</defs>\n";
    s += "<rect" + page + " width=\"320\" height=\"200\" fill=\"" + Colour(pass.palette, 0) + "\"/>\n";
    s += "<clipPath id=\"page\"><rect" + page + " width=\"319\" height=\"199\"/></clipPath>\n";
    s += "<g clip-path=\"url(#page)\">\n" + faces + "</g>\n</svg>\n";
    return s;
}

// The distinct drawing orders of the frames (a frame's group is the index
// of its order).
std::vector<std::vector<int>> Orders(const OutlinePass& pass, std::vector<size_t>& groupOf) {
    std::vector<std::vector<int>> orders;
    std::map<std::vector<int>, size_t> known;
    for (const OutlineFrame& frame : pass.frames) {
        auto [it, added] = known.emplace(frame.drawn, orders.size());
        if (added) orders.push_back(frame.drawn);
        groupOf.push_back(it->second);
    }
    return orders;
}

}  // namespace

std::string SvgAnimation(const OutlinePass& pass, SvgMotion motion, const std::string& title) {
    const Timeline time(pass);
    const size_t frameCount = pass.frames.size();
    std::vector<int64_t> start(frameCount + 1, 0);  // each frame's first step
    for (size_t k = 0; k < frameCount; ++k) start[k + 1] = start[k] + pass.frames[k].steps;
    std::vector<std::vector<bool>> drawnIn(pass.faces.size(), std::vector<bool>(frameCount, false));
    for (size_t k = 0; k < frameCount; ++k)
        for (int f : pass.frames[k].drawn) drawnIn[size_t(f)][k] = true;

    // Each face's polygon: its first shown points and how they change.
    std::vector<std::string> first(pass.faces.size()), animation(pass.faces.size());
    for (size_t f = 0; f < pass.faces.size(); ++f) {
        const OutlineFace& face = pass.faces[f];
        if (motion == SvgMotion::Steps) {
            // While the face is hidden it keeps its last shown points (or,
            // before it is first shown, its first), so that runs merge.
            std::vector<std::string> perStep(size_t(time.total));
            std::string held;
            for (size_t k = 0; k < frameCount; ++k) {
                if (!drawnIn[f][k]) continue;
                for (int64_t s = start[k]; s < start[k + 1]; ++s) perStep[size_t(s)] = Points(pass.steps[size_t(s)], face);
            }
            for (const std::string& p : perStep)
                if (!p.empty()) {
                    held = p;
                    break;
                }
            for (std::string& p : perStep) {
                if (p.empty()) p = held;
                held = p;
            }
            first[f] = perStep[0];
            animation[f] = AnimateSteps("points", perStep, time);
        } else {
            // Keys at the frames' starts and ends; while the face is hidden
            // it moves straight on to where it is next shown.
            std::vector<Key> keys;
            for (size_t k = 0; k < frameCount; ++k) {
                if (!drawnIn[f][k]) continue;
                const OutlineFrame& frame = pass.frames[k];
                for (const Key& key : {Key{start[k], Points(frame.from, face)}, Key{start[k + 1], Points(frame.to, face)}})
                    if (keys.empty() || keys.back().step != key.step || keys.back().value != key.value)
                        keys.push_back(key);
            }
            if (keys.front().step > 0) keys.insert(keys.begin(), Key{0, keys.front().value});
            if (keys.back().step < time.total) keys.push_back(Key{time.total, keys.back().value});
            first[f] = keys[0].value;
            animation[f] = Animate("points", keys, true, time);
        }
    }

    std::vector<size_t> groupOf;
    const std::vector<std::vector<int>> orders = Orders(pass, groupOf);
    std::vector<int> groupsWith(pass.faces.size(), 0);
    for (const std::vector<int>& order : orders)
        for (int f : order) ++groupsWith[size_t(f)];
    // A face drawn in several orders is defined once and used in each.
    std::string defs, faces;
    for (size_t f = 0; f < pass.faces.size(); ++f)
        if (groupsWith[f] > 1) defs += Polygon(pass, pass.faces[f], first[f], animation[f], true);

    for (size_t g = 0; g < orders.size(); ++g) {
        // A group per order, shown while its frames play.
        if (orders.size() > 1) {
            std::vector<Key> keys;
            for (size_t k = 0; k < frameCount; ++k) {
                const std::string value = groupOf[k] == g ? "inline" : "none";
                if (keys.empty() || keys.back().value != value) keys.push_back(Key{start[k], value});
            }
            faces += groupOf[0] == g ? "<g>" : "<g display=\"none\">";
            faces += Animate("display", keys, false, time) + "\n";
        }
        for (int f : orders[g]) {
            const OutlineFace& face = pass.faces[size_t(f)];
            if (groupsWith[size_t(f)] > 1) {
                faces += "<use href=\"#f" + std::to_string(face.entry) + "\"/>\n";
            } else {
                faces += Polygon(pass, face, first[size_t(f)], animation[size_t(f)], false);
            }
        }
        if (orders.size() > 1) faces += "</g>\n";
    }
    return Document(pass, title, defs, faces);
}

std::string SvgStill(const OutlinePass& pass, const std::string& title) {
    std::string faces;
    if (!pass.frames.empty())
        for (int f : pass.frames[0].drawn) {
            const OutlineFace& face = pass.faces[size_t(f)];
            faces += Polygon(pass, face, Points(pass.steps[0], face), "", false);
        }
    return Document(pass, title, "", faces);
}
