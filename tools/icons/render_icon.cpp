// Renders the game's icon (an SVG of the art set's style) to a square PNG, with the same
// SVG loader the game draws its sprites with. The build runs it once per icon size.
//
//   render_icon IN.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_icon IN.svg SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0 || size > 4096) {
        std::fprintf(stderr, "render_icon: bad size %s\n", argv[2]);
        return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    if (!rw) {
        std::fprintf(stderr, "render_icon: cannot open %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    if (!icon) {
        std::fprintf(stderr, "render_icon: cannot draw %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    const bool saved = IMG_SavePNG(icon, argv[3]) == 0;
    if (!saved) std::fprintf(stderr, "render_icon: cannot write %s: %s\n", argv[3], IMG_GetError());
    SDL_FreeSurface(icon);
    return saved ? 0 : 1;
}
