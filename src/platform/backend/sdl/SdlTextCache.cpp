/*
 * Turns Text labels into textures and keeps them between frames. Prepare looks a label up by the
 * slot its Text remembers and rasterises it when the request differs from the one recorded.
 * Rasterising parses the text into spans, lays these out as lines of pieces, and draws the pieces
 * into one surface that is uploaded. TextureFor comes after Prepare and may mark the label to be
 * made again by the next Prepare. Sweep must be given frames from the same counter as the other
 * two, since idleness is a difference of frame numbers.
 */
#include "platform/backend/sdl/SdlTextCache.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/backend/sdl/PixelRounding.h"
#include "platform/engine/Log.h"
#include "platform/gui/Text.h"

namespace lanesmith::engine {
namespace {

// Caps the texture's width directly, and its height through the number of lines: at a line skip of
// 20 pixels at most 8192 / 20 = 409 lines are laid out.
constexpr int kMaxTextureSide = 8192;

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Length in bytes of the UTF-8 sequence that starts with `lead`.
std::uint32_t CodePointLength(unsigned char lead) {
    // The high bits of the first byte give the length: 0xC3 >> 5 is 0x6, so 2; 0xE2 >> 4 is 0xE,
    // so 3. A stray continuation byte counts as 1, so a loop stepping by this result always moves
    // on.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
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

SDL_Color ToSdl(Color c) {
    return {ToChannel(c.r), ToChannel(c.g), ToChannel(c.b), ToChannel(c.a)};
}

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, Uint32 textureFormat,
                           std::filesystem::path regular, std::filesystem::path bold)
    : renderer_(renderer),
      format_(textureFormat),
      regular_(std::move(regular)),
      bold_(std::move(bold)) {}

// The renderer and SDL_ttf must still be alive here, as textures and fonts are released through
// them. A font that failed to open is stored as null, hence the test.
SdlTextCache::~SdlTextCache() {
    for (Label& label : labels_) FreeTextures(label);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

// Leaves every pointer null, so a label can be freed again later, or drawn as empty, without
// touching a destroyed texture.
void SdlTextCache::FreeTextures(Label& label) {
    if (label.texture) SDL_DestroyTexture(label.texture);
    label.texture = nullptr;
    for (SDL_Texture*& copy : label.ways) {
        if (copy) SDL_DestroyTexture(copy);
        copy = nullptr;
    }
}

// The pixels must already be in `format_`, because SDL_UpdateTexture copies bytes without
// converting them. The surface stays the caller's, which lets one surface feed several textures.
// Returns null when the texture cannot be created.
SDL_Texture* SdlTextCache::Upload(SDL_Surface* pixels) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

// The result points into `labels_`, so it holds only until a new label makes that vector grow.
SdlTextCache::Label* SdlTextCache::Find(const Text& text) {
    const std::uint32_t slot = text.cacheSlot();
    // Another label's when the slot was freed and handed on, or is another cache's.
    if (slot < labels_.size() && labels_[slot].id == text.id()) return &labels_[slot];
    return nullptr;
}

// `way` indexes an array unchecked and must lie in 0 to kWays - 1. Returns null for a text that
// was not prepared, or whose label has no texture.
SDL_Texture* SdlTextCache::TextureFor(const Text& text, int way, int frame) {
    Label* found = Find(text);
    if (!found) return nullptr;
    Label& label = *found;
    if (label.ways[way]) return label.ways[way];
    label.seenWays |= 1u << way;
    // Counts changes that follow each other within kChangeGapFrames; a longer pause starts again
    // at 1. The first draw only records its way. Drawn as 0, 1, 0, 1, 0 in close frames, `changes`
    // goes 1, 2, 3, 4 and the fifth draw asks for copies. Until they are made, the label's own
    // texture serves every way.
    if (way != label.lastWay) {
        if (label.lastWay >= 0)
            label.changes =
                frame - label.lastChangeFrame <= kChangeGapFrames ? label.changes + 1 : 1;
        label.lastWay = way;
        label.lastChangeFrame = frame;
        if (label.changes >= kChangesForCopies && !label.wantsCopies) {
            label.wantsCopies = true;
            label.pixelSize = 0;  // made again, with its copies, when next prepared
        }
    }
    return label.texture;
}

// One font is kept open per size and weight until the cache is destroyed. A failure is stored too,
// so it is logged once per size and weight and not retried every frame.
TTF_Font* SdlTextCache::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
    if (!font) Log::Error(std::string("cannot open the font: ") + TTF_GetError());
    fonts_.emplace(key, font);
    return font;
}

int SdlTextCache::Measure(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    // SDL_ttf wants a null-terminated string, which a view into the middle of the source is not.
    // This overwrites `scratch_`, so nothing may be kept there across a call.
    scratch_.assign(text);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, scratch_.c_str(), &w, &h);
    return w;
}

// Neither parses colour tags nor wraps. Gives 0 when the font cannot be opened.
int SdlTextCache::Width(std::string_view utf8, int pixelSize, bool bold) {
    TTF_Font* font = Font(std::max(pixelSize, 1), bold);
    return font ? Measure(font, utf8) : 0;
}

// Fills lines greedily, chunk by chunk. With a `maxWidth` of 100, a word of 60, a space of 5 and a
// word of 50 would make 115, so the second word starts a new line and the first line ends at 60.
void SdlTextCache::WrapLine(TTF_Font* font, std::string_view source, const RichSpan* first,
                            const RichSpan* last, int maxWidth, std::vector<Line>& out) {
    Line line;
    bool wrapped = false;  // this visual line began by wrapping
    auto push = [&] {
        // Spaces at the end of a line take no room.
        while (!line.pieces.empty() && IsSpace(source[line.pieces.back().begin])) {
            // A piece's `x` is the line's width before it was added, so this takes the space back
            // exactly. The loop is needed because spaces of different colours are separate pieces.
            line.width = line.pieces.back().x;
            line.pieces.pop_back();
        }
        out.push_back(std::move(line));
        line = {};
    };
    // Unlike a plain push, this marks the next line as wrapped, so spaces at its start are
    // dropped. Spaces that begin a logical line are kept as indentation.
    auto finish = [&] {
        push();
        wrapped = true;
    };
    auto add = [&](std::uint32_t begin, std::uint32_t length, Color color, int width) {
        // Pieces of one colour that follow on in the source become one.
        if (!line.pieces.empty()) {
            Piece& prev = line.pieces.back();
            // Spaces and words stay in separate pieces even in one colour: trimming and drawing
            // both judge a piece by its first character.
            if (prev.begin + prev.length == begin && prev.color == color &&
                IsSpace(source[prev.begin]) == IsSpace(source[begin])) {
                prev.length += length;
                prev.width += width;
                line.width += width;
                return;
            }
        }
        line.pieces.push_back({begin, length, color, line.width, width});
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
            // Spaces never cause a wrap, even past `maxWidth`: if a word then wraps, they are
            // trimmed from the end of the line.
            if (space) {
                if (!(wrapped && line.pieces.empty()))
                    add(i, j - i, span->color, Measure(font, chunk));
                i = j;
                continue;
            }
            // A colour change inside a word splits it into chunks; the line may wrap between
            // them, which is rare enough not to matter.
            const int width = Measure(font, chunk);
            // The test for a width above 0 keeps an over-wide word at the start of a line from
            // leaving an empty line before it.
            if (line.width + width > maxWidth && line.width > 0) finish();
            if (width <= maxWidth) {
                add(i, j - i, span->color, width);
                i = j;
                continue;
            }
            // A word wider than the line: break it between characters.
            std::uint32_t k = i;
            // Each line takes at least one character, even one wider than `maxWidth`, or the loop
            // would not end. With 10-pixel letters and a `maxWidth` of 25, "abcde" becomes "ab",
            // "cd" and "e"; the line holding "e" stays open for what follows.
            while (k < j) {
                std::uint32_t fit = k + CodePointLength(static_cast<unsigned char>(source[k]));
                int fitWidth = Measure(font, source.substr(k, fit - k));
                while (fit < j) {
                    const std::uint32_t next =
                        fit + CodePointLength(static_cast<unsigned char>(source[fit]));
                    const int w = Measure(font, source.substr(k, next - k));
                    if (line.width + w > maxWidth) break;
                    fit = next;
                    fitWidth = w;
                }
                // A sequence cut short at the end of the chunk claims more bytes than are left, so
                // the end is clamped.
                fit = std::min(fit, j);
                add(k, fit - k, span->color, fitWidth);
                k = fit;
                if (k < j) finish();
            }
            i = j;
        }
    }
    // Runs even without spans, so an empty logical line still yields one visual line and keeps its
    // height.
    push();
}

// The reference holds until a later call adds a label, which may move them all.
const SdlTextCache::Label& SdlTextCache::Prepare(const Text& text, int pixelSize, int boxWidth,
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
    // Set on every call, also when nothing is rebuilt, since this is what keeps the label from
    // Sweep.
    label.lastUsed = frame;
    // A new label has pixelSize 0, which no request has.
    const bool fresh = label.pixelSize == pixelSize && label.revision == text.revision() &&
                       label.boxWidth == boxWidth && label.boxHeight == boxHeight;
    if (fresh) return label;
    // The request is recorded before rasterising, so a label that fails or is empty is not tried
    // again every frame. `pixelSize` stays the requested size even if the text is shrunk to fit.
    label.revision = text.revision();
    label.pixelSize = pixelSize;
    label.boxWidth = boxWidth;
    label.boxHeight = boxHeight;
    Rasterise(text, label);
    return label;
}

// `lines` is filled even when the result is false, so the caller can still draw what fits at its
// smallest size. `lineSkip` must be at least 1, as it is divided by.
bool SdlTextCache::LayOut(const Text& text, TTF_Font* font, const Label& label, int lineSkip,
                          std::vector<Line>& lines) {
    lines.clear();
    const std::string_view source = text.text();
    const int maxWidth = text.wrap() && label.boxWidth > 0 ? label.boxWidth : INT_MAX;
    // A box 50 high with a line skip of 20 shows 2 lines; one lower than a single line still shows
    // 1.
    const int fitLines = text.overflow() ? INT_MAX : std::max(1, label.boxHeight / lineSkip);
    const int maxLines = std::min(fitLines, kMaxTextureSide / lineSkip);
    const bool fromEnd = IsLower(text.alignment()) && maxLines != INT_MAX;

    // Logical lines are the runs of spans between breaks; lay out only as many as show.
    std::vector<std::pair<std::size_t, std::size_t>> logical;
    std::size_t start = 0;
    // The extra turn at the end closes the last line. Spans of text, break, text give the ranges
    // (0, 1) and (2, 3), leaving the break itself out.
    for (std::size_t i = 0; i <= spans_.size(); ++i)
        if (i == spans_.size() || spans_[i].lineBreak) {
            logical.emplace_back(start, i);
            start = i + 1;
        }
    bool cut = false;
    if (fromEnd) {
        std::vector<Line> one;
        for (auto it = logical.rbegin(); it != logical.rend(); ++it) {
            if (static_cast<int>(lines.size()) >= maxLines) {
                cut = true;
                break;
            }
            one.clear();
            WrapLine(font, source, spans_.data() + it->first, spans_.data() + it->second, maxWidth,
                     one);
            // Lines are collected from the bottom up, so each earlier logical line goes in front.
            // The last one added may wrap into too many, and the surplus is then erased from the
            // top.
            lines.insert(lines.begin(), std::make_move_iterator(one.begin()),
                         std::make_move_iterator(one.end()));
        }
        if (static_cast<int>(lines.size()) > maxLines) {
            lines.erase(lines.begin(), lines.end() - maxLines);
            cut = true;
        }
    } else {
        for (const auto& [from, to] : logical) {
            if (static_cast<int>(lines.size()) >= maxLines) {
                cut = true;
                break;
            }
            WrapLine(font, source, spans_.data() + from, spans_.data() + to, maxWidth, lines);
        }
        if (static_cast<int>(lines.size()) > maxLines) {
            lines.resize(static_cast<std::size_t>(maxLines));
            cut = true;
        }
    }
    if (cut) return false;
    if (label.boxWidth <= 0) return true;
    // A line can still be too wide when wrapping is off, or when a single character is wider than
    // the box.
    for (const Line& line : lines)
        if (line.width > label.boxWidth) return false;
    return true;
}

void SdlTextCache::Rasterise(const Text& text, Label& label) {
    ++rasterisations;
    FreeTextures(label);
    label.width = label.height = 0;
    if (text.text().empty()) return;
    const std::string_view source = text.text();
    // Parsed with full alpha, so the text's own alpha is not baked into the pixels.
    RichText::Parse(source, text.color().WithAlpha(1), text.richText(), spans_);

    // A label that may shrink steps down a pixel at a time until it fits or reaches its
    // smallest size; the sizes are those of the label's own, scaled as it is drawn.
    int pixelSize = label.pixelSize;
    // At a `pixelSize` of 40, with a font size of 20 and a minimum of 10, the smallest is 40 * 10
    // / 20 = 20.
    int smallest = pixelSize;
    if (text.minFontSize() > 0 && text.minFontSize() < text.fontSize() && text.fontSize() > 0)
        smallest = std::max(1, static_cast<int>(std::lround(static_cast<double>(pixelSize) *
                                                            text.minFontSize() / text.fontSize())));
    TTF_Font* font = nullptr;
    int lineSkip = 1;
    std::vector<Line> lines;
    for (;; --pixelSize) {
        font = Font(pixelSize, text.bold());
        if (!font) return;
        lineSkip =
            std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * text.lineSpacing())));
        if (LayOut(text, font, label, lineSkip, lines) || pixelSize <= smallest) break;
    }

    int width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    label.width = std::min(width, kMaxTextureSide);
    // Glyphs may reach a pixel or two below the line (an underscore at small sizes does).
    const int lastLine = std::max(lineSkip, TTF_FontHeight(font)) + 2;
    // Three lines with a skip of 20 and a font height of 24 need 2 * 20 + 24 + 2 = 66 pixels.
    label.height = lines.empty() ? 0 : static_cast<int>(lines.size() - 1) * lineSkip + lastLine;
    if (label.width <= 0 || label.height <= 0) return;

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, label.width, label.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, 0);
    const int slot = HorizontalSlot(text.alignment());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        // In a label 100 wide, a line of 60 starts at 20 when centred and at 40 when aligned
        // right.
        const int lineX = slot == 0   ? 0
                          : slot == 1 ? (label.width - line.width) / 2
                                      : label.width - line.width;
        for (const Piece& piece : line.pieces) {
            if (IsSpace(source[piece.begin])) continue;
            scratch_.assign(source.substr(piece.begin, piece.length));
            SDL_Surface* glyphs =
                TTF_RenderUTF8_Blended(font, scratch_.c_str(), ToSdl(piece.color));
            if (!glyphs) continue;
            // Copies the glyphs' alpha as it is. Blending onto the transparent surface would
            // multiply the colour by alpha here and again when drawn, darkening the edges.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            SDL_Rect at{lineX + piece.x, static_cast<int>(l) * lineSkip, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, surface, &at);
            SDL_FreeSurface(glyphs);
        }
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format_, 0);
    SDL_FreeSurface(surface);
    if (!converted) return;
    label.texture = Upload(converted);
    if (label.wantsCopies) {
        // The first way seen keeps the label's own texture; every other one gets a copy.
        bool first = true;
        for (int way = 0; way < kWays; ++way) {
            // If ways 1 and 2 were seen, way 1 uses the label's own texture and its entry stays
            // null, which TextureFor takes as the sign to fall back; way 2 gets a copy.
            if (!(label.seenWays & (1u << way))) continue;
            if (!first) label.ways[way] = Upload(converted);
            first = false;
        }
    }
    label.seenWays = 0;
    SDL_FreeSurface(converted);
}

void SdlTextCache::Sweep(int frame) {
    for (std::uint32_t slot = 0; slot < labels_.size(); ++slot) {
        Label& label = labels_[slot];
        // Free slots must be skipped, or their number would be listed twice and two texts would be
        // given the same slot. A label last used in frame 100 is freed from frame 701 on.
        if (label.id == 0 || frame - label.lastUsed <= kIdleFrames) continue;
        FreeTextures(label);
        // Clearing the id makes Find miss for the old Text, which gets a new label if it is
        // prepared again. The vector never shrinks, so other texts' slots stay valid.
        label = {};
        freeSlots_.push_back(slot);
    }
}

}  // namespace lanesmith::engine
