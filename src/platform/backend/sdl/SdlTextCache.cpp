#include "platform/backend/sdl/SdlTextCache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "platform/gui/Text.h"

namespace lanesmith::engine {
namespace {

// Past this many pixels a label shows nothing more: lines beyond are not laid out.
constexpr int kMaxLabelSide = 8192;

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// The code point at text[i], moving i past it; a broken sequence reads as U+FFFD, one byte.
char32_t NextCodePoint(std::string_view text, std::uint32_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = 1;
    char32_t cp = lead;
    if (lead >= 0x80) {
        if ((lead >> 5) == 0x6) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
            cp = lead & 0x07;
        } else {
            ++i;
            return 0xFFFD;
        }
        if (i + length > text.size()) {
            ++i;
            return 0xFFFD;
        }
        for (int k = 1; k < length; ++k) {
            if ((byte(i + k) >> 6) != 0x2) {
                ++i;
                return 0xFFFD;
            }
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
    }
    i += static_cast<std::uint32_t>(length);
    return cp;
}

// Length in bytes of the UTF-8 sequence at text[i].
std::uint32_t CodePointLength(std::string_view text, std::uint32_t i) {
    std::uint32_t next = i;
    NextCodePoint(text, next);
    return next - i;
}

// Marks that close what comes before them: a line never begins with one that follows a
// word without a space.
bool IsClosingMark(char32_t c) {
    constexpr std::u32string_view kMarks = U",.;:!?)]}\"'\u2019\u201D\u00BB\u2026";
    return kMarks.find(c) != std::u32string_view::npos;
}

bool StartsWithClosingMark(std::string_view text, std::uint32_t i) {
    return i < text.size() && IsClosingMark(NextCodePoint(text, i));
}

// Text anchored at the bottom keeps its last lines when it has too many, other text its first;
// LayOut asks here which end to cut.
bool IsLower(TextAnchor a) {
    return a == TextAnchor::LowerLeft || a == TextAnchor::LowerCenter ||
           a == TextAnchor::LowerRight;
}

int HorizontalSlot(TextAnchor a) {
    // Relies on the enumerators running left, centre, right within each row of three: a value of 5
    // gives 5 % 3 = 2, right.
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right

}  // namespace

// The result points into `labels_`, so it holds only until a new label makes that vector grow.
SdlTextCache::Label* SdlTextCache::Find(const Text& text) {
    const std::uint32_t slot = text.cacheSlot();
    // Another label's when the slot was freed and handed on, or is another cache's.
    if (slot < labels_.size() && labels_[slot].id == text.id()) return &labels_[slot];
    return nullptr;
}

// As SDL2_ttf measures a line: from the leftmost ink or pen position to the rightmost.
int SdlTextCache::Measure(SdlGlyphAtlas::Face& face, std::string_view text) {
    int pen = 0, minX = 0, maxX = 0;
    for (std::uint32_t i = 0; i < text.size();) {
        const SdlGlyphAtlas::Glyph& glyph = atlas_.Metrics(face, NextCodePoint(text, i));
        minX = std::min(minX, pen + glyph.minX);
        maxX = std::max(maxX, pen + std::max(glyph.maxX, glyph.advance));
        pen += glyph.advance;
    }
    return maxX - minX;
}

int SdlTextCache::Width(std::string_view utf8, int pixelSize, bool bold) {
    SdlGlyphAtlas::Face* face = atlas_.FaceFor(pixelSize, bold);
    return face ? Measure(*face, utf8) : 0;
}

void SdlTextCache::WrapLine(SdlGlyphAtlas::Face& face, std::string_view source,
                            const RichSpan* first, const RichSpan* last, int maxWidth) {
    // The current line's pieces are always the last ones of pieces_.
    Line line{pieces_.size(), 0, 0};
    bool wrapped = false;  // this visual line began by wrapping
    auto push = [&] {
        // Spaces at the end of a line take no room.
        while (line.count > 0 && IsSpace(source[pieces_.back().begin])) {
            line.width = pieces_.back().x;
            pieces_.pop_back();
            --line.count;
        }
        lines_.push_back(line);
        line = {pieces_.size(), 0, 0};
    };
    auto finish = [&] {
        push();
        wrapped = true;
    };
    // The line's pieces from `from` on begin the next line instead.
    auto carry = [&](std::size_t from) {
        carried_.assign(pieces_.begin() + static_cast<long>(from), pieces_.end());
        if (from < pieces_.size()) line.width = pieces_[from].x;
        pieces_.resize(from);
        line.count = from - line.first;
        finish();
        for (const Piece& piece : carried_) {
            pieces_.push_back({piece.begin, piece.length, piece.color, line.width, piece.width});
            ++line.count;
            line.width += piece.width;
        }
    };
    // Where the word the line ends with begins: the pieces after its last space.
    auto lastWord = [&] {
        std::size_t from = pieces_.size();
        while (from > line.first && !IsSpace(source[pieces_[from - 1].begin])) --from;
        return from;
    };
    auto add = [&](std::uint32_t begin, std::uint32_t length, Color color, int width) {
        // Pieces of one colour that follow on in the source become one.
        if (line.count > 0) {
            Piece& prev = pieces_.back();
            if (prev.begin + prev.length == begin && prev.color == color &&
                IsSpace(source[prev.begin]) == IsSpace(source[begin])) {
                prev.length += length;
                prev.width += width;
                line.width += width;
                return;
            }
        }
        pieces_.push_back({begin, length, color, line.width, width});
        ++line.count;
        line.width += width;
    };

    for (const RichSpan* span = first; span != last; ++span) {
        std::uint32_t i = span->begin;
        const std::uint32_t end = span->begin + span->length;
        while (i < end) {
            // One chunk: a run of spaces or of other characters, within this span.
            const bool space = IsSpace(source[i]);
            std::uint32_t j = i;
            while (j < end && IsSpace(source[j]) == space) ++j;
            const std::string_view chunk = source.substr(i, j - i);
            if (space) {
                if (!(wrapped && line.count == 0)) add(i, j - i, span->color, Measure(face, chunk));
                i = j;
                continue;
            }
            // A colour change inside a word splits it into chunks: a chunk that does not fit
            // takes the whole word to the next line. Only a word longer than a line breaks
            // between its chunks, and never before a closing mark, which stays out past the
            // line's end instead.
            const int width = Measure(face, chunk);
            if (line.width + width > maxWidth && line.width > 0) {
                const std::size_t word = lastWord();
                const bool glued = word < pieces_.size();
                if (word > line.first) carry(word);
                const bool hangs = glued && StartsWithClosingMark(source, i);
                if (line.width + width > maxWidth && line.width > 0 && !hangs) finish();
            }
            if (width <= maxWidth) {
                add(i, j - i, span->color, width);
                i = j;
                continue;
            }
            // A word wider than the line: break it between characters.
            std::uint32_t k = i;
            while (k < j) {
                std::uint32_t fit = k + CodePointLength(source, k);
                int fitWidth = Measure(face, source.substr(k, fit - k));
                while (fit < j) {
                    const std::uint32_t next = fit + CodePointLength(source, fit);
                    const int w = Measure(face, source.substr(k, next - k));
                    if (line.width + w > maxWidth) break;
                    fit = next;
                    fitWidth = w;
                }
                fit = std::min(fit, j);
                // Closing marks stay with the character before them.
                while (fit < j && StartsWithClosingMark(source, fit)) {
                    fit += CodePointLength(source, fit);
                    fitWidth = Measure(face, source.substr(k, fit - k));
                }
                add(k, fit - k, span->color, fitWidth);
                k = fit;
                if (k < j) finish();
            }
            i = j;
        }
    }
    push();
}

SdlTextCache::Label& SdlTextCache::Prepare(const Text& text, int pixelSize, int boxWidth,
                                           int boxHeight, int frame) {
    pixelSize = std::max(pixelSize, 1);
    Label* found = Find(text);
    if (!found) {
        std::uint32_t slot = static_cast<std::uint32_t>(labels_.size());
        if (freeSlots_.empty()) {
            labels_.emplace_back();
        } else {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
        found = &labels_[slot];
        found->id = text.id();
        text.SetCacheSlot(slot);
    }
    Label& label = *found;
    label.lastUsed = frame;
    // A new label has pixelSize 0, which no request has.
    const bool fresh = label.pixelSize == pixelSize && label.revision == text.revision() &&
                       label.boxWidth == boxWidth && label.boxHeight == boxHeight;
    if (fresh) return label;
    label.revision = text.revision();
    label.pixelSize = pixelSize;
    label.boxWidth = boxWidth;
    label.boxHeight = boxHeight;
    LayOutLabel(text, label);
    return label;
}

bool SdlTextCache::LayOut(const Text& text, SdlGlyphAtlas::Face& face, const Label& label,
                          int lineSkip) {
    lines_.clear();
    pieces_.clear();
    const std::string_view source = text.text();
    const int maxWidth = text.wrap() && label.boxWidth > 0 ? label.boxWidth : INT_MAX;
    const int fitLines = text.overflow() ? INT_MAX : std::max(1, label.boxHeight / lineSkip);
    const int maxLines = std::min(fitLines, kMaxLabelSide / lineSkip);
    const bool fromEnd = IsLower(text.alignment()) && maxLines != INT_MAX;
    const auto lineCount = [&] { return static_cast<int>(lines_.size()); };

    // Logical lines are the runs of spans between breaks; lay out only as many as show.
    logical_.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= spans_.size(); ++i)
        if (i == spans_.size() || spans_[i].lineBreak) {
            logical_.emplace_back(start, i);
            start = i + 1;
        }
    bool cut = false;
    if (fromEnd) {
        // From the last logical line up; each one's visual lines stay in their order.
        groups_.clear();
        for (auto it = logical_.rbegin(); it != logical_.rend(); ++it) {
            if (lineCount() >= maxLines) {
                cut = true;
                break;
            }
            const std::size_t before = lines_.size();
            WrapLine(face, source, spans_.data() + it->first, spans_.data() + it->second,
                     maxWidth);
            groups_.emplace_back(before, lines_.size());
        }
        ordered_.clear();
        for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
            ordered_.insert(ordered_.end(), lines_.begin() + static_cast<long>(it->first),
                            lines_.begin() + static_cast<long>(it->second));
        lines_.swap(ordered_);
        if (lineCount() > maxLines) {
            lines_.erase(lines_.begin(), lines_.end() - maxLines);
            cut = true;
        }
    } else {
        for (const auto& [from, to] : logical_) {
            if (lineCount() >= maxLines) {
                cut = true;
                break;
            }
            WrapLine(face, source, spans_.data() + from, spans_.data() + to, maxWidth);
        }
        if (lineCount() > maxLines) {
            lines_.resize(static_cast<std::size_t>(maxLines));
            cut = true;
        }
    }
    if (cut) return false;
    if (label.boxWidth <= 0) return true;
    for (const Line& line : lines_)
        if (line.width > label.boxWidth) return false;
    return true;
}

void SdlTextCache::LayOutLabel(const Text& text, Label& label) {
    ++layouts;
    label.glyphs.clear();
    label.face = nullptr;
    label.width = label.height = 0;
    if (text.text().empty()) return;
    const std::string_view source = text.text();
    RichText::Parse(source, text.color().WithAlpha(1), text.richText(), spans_);

    // A label that may shrink steps down a pixel at a time until it fits or reaches its
    // smallest size; the sizes are those of the label's own, scaled as it is drawn.
    int pixelSize = label.pixelSize;
    int smallest = pixelSize;
    if (text.minFontSize() > 0 && text.minFontSize() < text.fontSize() && text.fontSize() > 0)
        smallest = std::max(1, static_cast<int>(std::lround(static_cast<double>(pixelSize) *
                                                            text.minFontSize() / text.fontSize())));
    SdlGlyphAtlas::Face* face = nullptr;
    int lineSkip = 1;
    for (;; --pixelSize) {
        face = atlas_.FaceFor(pixelSize, text.bold());
        if (!face) return;
        lineSkip = std::max(1, static_cast<int>(std::lround(face->lineSkip * text.lineSpacing())));
        if (LayOut(text, *face, label, lineSkip) || pixelSize <= smallest) break;
    }

    int width = 0;
    for (const Line& line : lines_) width = std::max(width, line.width);
    label.width = std::min(width, kMaxLabelSide);
    // Glyphs may reach a pixel or two below the line (an underscore at small sizes does).
    const int lastLine = std::max(lineSkip, face->height) + 2;
    label.height = lines_.empty() ? 0 : static_cast<int>(lines_.size() - 1) * lineSkip + lastLine;
    if (label.width <= 0 || label.height <= 0) {
        label.width = label.height = 0;
        return;
    }
    label.face = face;
    Place(text, *face, lineSkip, label);
}

// Each piece is set as SDL2_ttf sets a line: glyph after glyph by their advances, the
// whole moved right by the ink that reaches left of its start.
void SdlTextCache::Place(const Text& text, SdlGlyphAtlas::Face& face, int lineSkip,
                         Label& label) {
    const std::string_view source = text.text();
    const int slot = HorizontalSlot(text.alignment());
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        const Line& line = lines_[l];
        const int lineX = slot == 0   ? 0
                          : slot == 1 ? (label.width - line.width) / 2
                                      : label.width - line.width;
        const int y = static_cast<int>(l) * lineSkip;
        for (std::size_t p = line.first; p < line.first + line.count; ++p) {
            const Piece& piece = pieces_[p];
            if (IsSpace(source[piece.begin])) continue;
            const std::string_view run = source.substr(piece.begin, piece.length);
            int pen = 0, minX = 0;
            for (std::uint32_t i = 0; i < run.size();) {
                const SdlGlyphAtlas::Glyph& glyph = atlas_.Metrics(face, NextCodePoint(run, i));
                minX = std::min(minX, pen + glyph.minX);
                pen += glyph.advance;
            }
            pen = lineX + piece.x - minX;
            for (std::uint32_t i = 0; i < run.size();) {
                const char32_t codePoint = NextCodePoint(run, i);
                SdlGlyphAtlas::Glyph& glyph = atlas_.Metrics(face, codePoint);
                if (codePoint != ' ' && codePoint != '\t')
                    label.glyphs.push_back({&glyph, codePoint, pen, y, piece.color});
                pen += glyph.advance;
            }
        }
    }
}

void SdlTextCache::Sweep(int frame) {
    for (std::uint32_t slot = 0; slot < labels_.size(); ++slot) {
        Label& label = labels_[slot];
        if (label.id == 0 || frame - label.lastUsed <= kIdleFrames) continue;
        label = {};
        freeSlots_.push_back(slot);
    }
}

}  // namespace lanesmith::engine
