/*
 * Builds a contact sheet from a list of PNG files and saves it as a single PNG. All files are
 * loaded first, because the tallest scaled picture sets the height of every row; only then is the
 * sheet made and each picture scaled into its cell. The first failure ends the work with the
 * reason in `error`, and no sheet is saved.
 */
#include "engine/render/PictureSheet.h"

#include "engine/render/Picture.h"
#include "engine/render/SoftwareTarget.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

namespace engine {

bool SavePictureSheet(const std::vector<std::filesystem::path>& pictures, int columns, int cellWidth,
                      const std::filesystem::path& out, std::string& error) {
    if (pictures.empty() || columns < 1 || cellWidth < 1) {
        error = "a sheet needs at least one picture, one column and a cell width";
        return false;
    }
    std::vector<std::shared_ptr<Picture>> loaded;
    int cellHeight = 1;
    for (const auto& p : pictures) {
        auto picture = Picture::LoadPng(p.string(), error);
        if (!picture) return false;
        // Height follows width in whole pixels: a 1080 x 1920 picture in a 270 wide cell becomes
        // 480 high.
        cellHeight = std::max(cellHeight, picture->Height() * cellWidth / std::max(1, picture->Width()));
        loaded.push_back(std::move(picture));
    }
    constexpr int kGap = 8;
    const int count = static_cast<int>(loaded.size());
    const int cols = std::min(columns, count);
    // Rounds up, so 7 pictures in 3 columns take 3 rows.
    const int rows = (count + cols - 1) / cols;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(
        0, cols * (cellWidth + kGap) + kGap, rows * (cellHeight + kGap) + kGap, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) {
        error = std::string("cannot make the sheet: ") + SDL_GetError();
        return false;
    }
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 24, 24, 28, 255));
    for (int i = 0; i < count; ++i) {
        const Picture& p = *loaded[static_cast<std::size_t>(i)];
        SDL_Rect to{kGap + (i % cols) * (cellWidth + kGap), kGap + (i / cols) * (cellHeight + kGap),
                    cellWidth, p.Height() * cellWidth / std::max(1, p.Width())};
        // Pixels are copied with their alpha instead of being blended over the background.
        SDL_SetSurfaceBlendMode(p.Surface(), SDL_BLENDMODE_NONE);
        if (SDL_BlitScaled(p.Surface(), nullptr, sheet, &to) != 0) {
            error = pictures[static_cast<std::size_t>(i)].string() + ": " + SDL_GetError();
            SDL_FreeSurface(sheet);
            return false;
        }
    }
    const bool ok = SaveSurfacePng(sheet, out, error);
    SDL_FreeSurface(sheet);
    return ok;
}

} // namespace engine
