/*
 * Turns a text of timed input lines into events and feeds them to an engine. Parse checks each
 * line and stops at the first bad one with its number, then sorts the events by frame; Load reads
 * a file under a size cap and hands its text to Parse. Attach copies the events to a player that
 * puts those of a frame into the injected queue just before that frame, from where they go through
 * the same input handling as the platform's events. Playing relies on the sorted order.
 */
#include "platform/engine/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/StdCompat.h"

namespace lanesmith::engine {
namespace {

// The words are views into the line, not copies. The text verb depends on this to find its place
// in the raw line.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The number must take up the whole word, so "12x" is refused, as is a value too large for an
    // int.
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& out) {
    auto [end, ec] = compat::FromChars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// `"..."` with \" and \\ inside, then nothing but blanks or a comment.
bool ParseQuoted(std::string_view rest, std::string& out) {
    std::size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    if (i == rest.size() || rest[i] != '"') return false;
    for (++i; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') break;
        if (c == '\\') {
            // Just the two escapes are known; a backslash before another character, or as the last
            // one, makes the text bad.
            if (++i == rest.size() || (rest[i] != '"' && rest[i] != '\\')) return false;
            out += rest[i];
        } else {
            out += c;
        }
    }
    if (i == rest.size()) return false;  // no closing quote
    const std::string_view after = rest.substr(i + 1);
    const std::size_t tail = after.find_first_not_of(" \t");
    return tail == std::string_view::npos || after[tail] == '#';
}

std::string KnownKeys() {
    std::string names;
    // Starts at 1 to leave out Unknown, which is 0, and stops before Count, so a key added between
    // them is listed too.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        if (!names.empty()) names += ", ";
        names += KeyName(static_cast<Key>(k));
    }
    return names;
}

// Walks the sorted events with an index that only goes forward, so each is injected at most once.
// Attached at frame 5 with events for frames 3 and 5, it skips the first and injects the second.
struct Player {
    std::vector<ScriptedEvent> events;
    std::size_t next = 0;

    // Injects every event of frame `frame` (to be seen in that frame).
    void InjectFor(int frame) {
        while (next < events.size() && events[next].frame < frame) ++next;
        while (next < events.size() && events[next].frame == frame)
            Input::Inject(events[next++].event);
    }
};

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view source) {
    InputScript script;
    int lineNumber = 0;
    std::size_t at = 0;
    // The equal case gives a text that ends in a newline one more, empty line, which is passed
    // over; the position then lies past the end and stops the loop.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view raw = line;  // a typed text may hold a "#"
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;

        auto fail = [&](const std::string& why) {
            throw InputScriptError(
                std::string(source) + ":" + std::to_string(lineNumber) + ": " + why, lineNumber);
        };
        // The count takes in "at", the frame and the event name, so an event with X and Y has five
        // words.
        auto expectArgs = [&](std::size_t count, const char* usage) {
            if (w.size() != count) fail(std::string("expected \"") + usage + "\"");
        };
        if (w[0] != "at")
            fail("a line starts with \"at FRAME\", not \"" + std::string(w[0]) + "\"");
        if (w.size() < 3) fail("expected \"at FRAME EVENT ...\"");
        int frame = 0;
        if (!ParseInt(w[1], frame) || frame < 0)
            fail("the frame must be a whole number from 0, not \"" + std::string(w[1]) + "\"");

        const std::string_view verb = w[2];
        // The pointer is left at its default, kMouse, so click, down, up and move are the mouse's.
        auto push = [&](InputEventType type, Key key, Vector2 p) {
            script.events_.push_back({frame, {type, key, p}, lineNumber});
        };
        // X Y at words `at` and `at` + 1.
        auto positionAt = [&](std::size_t at) {
            Vector2 p;
            if (!ParseFloat(w[at], p.x) || !ParseFloat(w[at + 1], p.y))
                fail("the position must be two numbers, not \"" + std::string(w[at]) + " " +
                     std::string(w[at + 1]) + "\"");
            return p;
        };
        // X Y at words 3 and 4 of a line of `count` words.
        auto position = [&](const char* usage, std::size_t count = 5) {
            expectArgs(count, usage);
            return positionAt(3);
        };
        auto pushFinger = [&](InputEventType type, int finger, Vector2 p) {
            script.events_.push_back({frame, InputEvent::Finger(type, finger, p), lineNumber});
        };
        // FINGER X Y: a finger from 1 to kMaxFingers, then its position.
        auto finger = [&](InputEventType type, const char* usage) {
            expectArgs(6, usage);
            int n = 0;
            // 0 is refused because it is the mouse's pointer number.
            if (!ParseInt(w[3], n) || n < 1 || n > kMaxFingers)
                fail("the finger must be a whole number from 1 to " + std::to_string(kMaxFingers) +
                     ", not \"" + std::string(w[3]) + "\"");
            pushFinger(type, n, positionAt(4));
        };
        auto key = [&](const char* usage) {
            expectArgs(4, usage);
            const auto k = KeyFromName(w[3]);
            if (!k) fail("unknown key \"" + std::string(w[3]) + "\" (keys: " + KnownKeys() + ")");
            return *k;
        };

        if (verb == "click") {
            // Down and up fall in the same frame: both one-frame flags are set, but the mouse is
            // no longer held once that frame's input is read.
            const Vector2 p = position("at FRAME click X Y");
            push(InputEventType::PointerDown, Key::Unknown, p);
            push(InputEventType::PointerUp, Key::Unknown, p);
        } else if (verb == "down") {
            push(InputEventType::PointerDown, Key::Unknown, position("at FRAME down X Y"));
        } else if (verb == "up") {
            push(InputEventType::PointerUp, Key::Unknown, position("at FRAME up X Y"));
        } else if (verb == "move") {
            push(InputEventType::PointerMove, Key::Unknown, position("at FRAME move X Y"));
        } else if (verb == "touch") {
            // One finger's tap, or two fingers that land in one moment and lift together.
            if (w.size() != 5 && w.size() != 7)
                fail("expected \"at FRAME touch X Y\" or \"at FRAME touch X1 Y1 X2 Y2\"");
            const int fingers = w.size() == 7 ? 2 : 1;
            Vector2 at[2];
            for (int f = 0; f < fingers; ++f)
                at[f] = positionAt(3 + 2 * static_cast<std::size_t>(f));
            // The fingers all go down before one lifts: down 1, down 2, up 1, up 2, so that two
            // fingers are held at the same moment.
            for (int f = 0; f < fingers; ++f) pushFinger(InputEventType::PointerDown, f + 1, at[f]);
            for (int f = 0; f < fingers; ++f) pushFinger(InputEventType::PointerUp, f + 1, at[f]);
        } else if (verb == "touchdown") {
            finger(InputEventType::PointerDown, "at FRAME touchdown FINGER X Y");
        } else if (verb == "touchmove") {
            finger(InputEventType::PointerMove, "at FRAME touchmove FINGER X Y");
        } else if (verb == "touchup") {
            finger(InputEventType::PointerUp, "at FRAME touchup FINGER X Y");
        } else if (verb == "wheel") {
            const Vector2 p = position("at FRAME wheel X Y NOTCHES", 6);
            float notches = 0;
            if (!ParseFloat(w[5], notches) || notches == 0)
                fail("the notches must be a number other than 0, not \"" + std::string(w[5]) +
                     "\"");
            script.events_.push_back(
                {frame, {InputEventType::Wheel, Key::Unknown, p, notches}, lineNumber});
        } else if (verb == "key") {
            const Key k = key("at FRAME key NAME");
            push(InputEventType::KeyDown, k, {});
            push(InputEventType::KeyUp, k, {});
        } else if (verb == "keydown") {
            push(InputEventType::KeyDown, key("at FRAME keydown NAME"), {});
        } else if (verb == "keyup") {
            push(InputEventType::KeyUp, key("at FRAME keyup NAME"), {});
        } else if (verb == "text") {
            std::string typed;
            // The verb points into the same characters as raw, so their distance is its offset. In
            // at 5 text "a # b" the verb starts at 5 and is 4 long, so parsing goes on at 9 with
            // the full quoted text, the # included.
            if (!ParseQuoted(
                    raw.substr(static_cast<std::size_t>(verb.data() - raw.data()) + verb.size()),
                    typed))
                fail("expected \"at FRAME text \"TEXT\"\" (in the quotes \\\" and \\\\)");
            std::vector<InputEvent> events;
            // A long text can become several events; they share the frame and keep their order.
            Input::AppendTextEvents(typed, events);
            for (const InputEvent& e : events) script.events_.push_back({frame, e, lineNumber});
        } else if (verb == "pause") {
            expectArgs(3, "at FRAME pause");
            push(InputEventType::Pause, Key::Unknown, {});
        } else if (verb == "resume") {
            expectArgs(3, "at FRAME resume");
            push(InputEventType::Resume, Key::Unknown, {});
        } else {
            fail("unknown event \"" + std::string(verb) +
                 "\" (events: click, down, up, move, touch, touchdown, touchmove, touchup, "
                 "wheel, key, keydown, keyup, pause, resume, text)");
        }
    }
    // Lines may come in any order of frames. The sort must be stable, or events of one frame, such
    // as a click's down and up, could swap.
    std::stable_sort(
        script.events_.begin(), script.events_.end(),
        [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& path) {
    const auto refuse = [&](const std::string& why) {
        throw InputScriptError("cannot read the input script " + path.string() + ": " + why, 0);
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) refuse(ec.message());
    // Refuses directories, pipes and devices, which might block or never end.
    if (!std::filesystem::is_regular_file(status)) refuse("it is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse("it cannot be opened");
    // Counted while reading, so that a file that grows cannot slip past the cap.
    std::string text;
    char buffer[1 << 16];
    // The last read() can fall short and fail, so gcount() decides whether bytes came: 70000 bytes
    // arrive as 65536, then 4464, then none.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxBytes) refuse("it is larger than 16 MiB");
    }
    // Reaching the end also stops the loop; bad() tells a real read error from it.
    if (in.bad()) refuse("it cannot be read");
    return Parse(text, path.string());
}

void InputScript::Attach(Engine& engine) const {
    // Shared because std::function copies what it holds, and the copies must move one and the same
    // index. The player has its own events, so the script need not outlive this call.
    auto player = std::make_shared<Player>();
    player->events = events_;
    // Events of the frame about to run now go in at once; the rest at the end of the frame
    // before their own.
    player->InjectFor(engine.clock().frameCount);
    // After frame 4 has ended, the events for frame 5 are queued, and ReadInput takes them early
    // in that frame.
    engine.AddFrameEndListener([player](int ended) { player->InjectFor(ended + 1); });
}

}  // namespace lanesmith::engine
