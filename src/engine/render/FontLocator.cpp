/*
 * Asks fontconfig for a Chinese sans-serif font, or scans the file SPIRE_FONT names, and returns a
 * path and face only after the font's charset has passed a glyph check. FindCjkFont drives it all:
 * it starts fontconfig, takes one of the two routes and shuts fontconfig down on the way out. Both
 * routes end in Covers, and a failure comes back as an empty result with `error` filled in.
 */
#include "engine/render/FontLocator.h"

// The web page carries its own font (see FontLocatorWeb.cpp); everywhere else fontconfig finds one.
#ifndef SPIRE_WEB_FONT

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <memory>

namespace engine {
namespace {

// Characters every label of the game needs: the level label and coin amounts.
constexpr FcChar32 kRequired[] = {0x5173 /*关*/, 0x5361 /*卡*/, '0', '9', '+', '%', '.'};

std::string InstallHint() {
    return std::string("install the Debian package ") + kCjkFontPackage + " (apt-get install " +
           kCjkFontPackage + ")";
}

// A null set counts as no coverage, so callers need not look at whether reading the charset
// worked.
bool Covers(FcCharSet* set) {
    if (!set) return false;
    for (FcChar32 c : kRequired)
        if (!FcCharSetHasChar(set, c)) return false;
    return true;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Reads the file directly instead of matching, so the font need not be installed. Only face 0 is
// scanned, which is why the result names face 0.
std::optional<FontFile> CheckFile(const std::string& path, std::string& error) {
    int count = 0;
    FcPattern* scanned = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!scanned) {
        error = "the font file " + path + " (SPIRE_FONT) cannot be read as a font";
        return std::nullopt;
    }
    Pattern hold(scanned);
    FcCharSet* set = nullptr;
    FcPatternGetCharSet(scanned, FC_CHARSET, 0, &set);
    if (!Covers(set)) {
        error = "the font file " + path + " (SPIRE_FONT) has no Chinese glyphs; " + InstallHint();
        return std::nullopt;
    }
    return FontFile{path, 0};
}

} // namespace

std::optional<FontFile> FindCjkFont(std::string& error) {
    // fontconfig is needed only for this one question: release its configuration afterwards.
    struct Session {
        ~Session() { FcFini(); }
    };
    if (!FcInit()) {
        error = "fontconfig could not be initialised; " + InstallHint();
        return std::nullopt;
    }
    // Declared before the patterns below so that it is destroyed after them: FcFini must come once
    // they are released. A failed FcInit returns above, before there is anything to shut down.
    Session session;
    if (const char* forced = std::getenv("SPIRE_FONT"); forced && *forced) return CheckFile(forced, error);

    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn")));
    if (!pattern) {
        error = "fontconfig rejected the font query; " + InstallHint();
        return std::nullopt;
    }
    // FcFontMatch expects a pattern that went through both substitutions: the configured rules
    // first, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    // Both pointers borrow from `match`; the returned FontFile copies the path into its own string
    // before `match` is destroyed.
    FcChar8* file = nullptr;
    FcCharSet* set = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) {
        error = "no font found through fontconfig for Chinese text; " + InstallHint();
        return std::nullopt;
    }
    FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &set);
    if (!Covers(set)) {
        // fontconfig always answers with its best match, which may be a Latin-only font.
        error = std::string("the best font fontconfig offers for Chinese (") + reinterpret_cast<char*>(file) +
                ") has no Chinese glyphs; " + InstallHint();
        return std::nullopt;
    }
    int face = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &face);
    return FontFile{reinterpret_cast<char*>(file), face};
}

} // namespace engine

#endif // SPIRE_WEB_FONT
