// SDL_ttf, the font engine, and the owner of the fonts it opens.
#pragma once

#include "platform/sdl/sdl_handles.h"

#include <SDL2/SDL_ttf.h>

#include <memory>

namespace tavrel::fonts {

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

using FontHandle = std::unique_ptr<TTF_Font, FontDeleter>;

// SDL_ttf with nothing else of SDL started, for off-screen drawing; released on destruction.
class TtfLibrary {
public:
    TtfLibrary()
    {
        if (TTF_Init() != 0)
            throw sdl::SdlError("Couldn't start the font engine");
    }
    ~TtfLibrary() { TTF_Quit(); }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
};

}
