// Owners of SDL's objects, and SDL's failures worded for the user.
#pragma once

#include "platform/failure.h"
#include "platform/posix/library_error.h"
#include "platform/raster/pixel_buffer.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace tavrel::sdl {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// "<what>: <SDL's reason>"
inline PlatformError SdlError(const std::string& what) { return posix::LibraryError(what, SDL_GetError()); }

// The off-screen image in SDL's terms, sharing its pixels, so that copying or saving it is one call.
// Null when SDL refuses; SDL_GetError says why.
inline SurfaceHandle ViewOf(const PixelBuffer& image)
{
    return SurfaceHandle(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.Data()), image.Width(), image.Height(), 32, image.Width() * 4, SDL_PIXELFORMAT_XRGB8888));
}

}
