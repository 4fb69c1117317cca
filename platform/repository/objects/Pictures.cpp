// The pictures of the built-in kinds, drawn as text and encoded as GIF.
#include "repository/objects/ObjectViews.h"

#include <array>

namespace repository {
namespace {

constexpr BYTE SIDE = 16;
using Drawing = std::array<std::string_view, SIDE>;

/// A pixel's character, by its place in the palette. The first is transparent.
constexpr std::string_view INKS = " #yw";
constexpr BYTE PALETTE[] = {0xFF, 0xFF, 0xFF, 0x4A, 0x55, 0x68, 0xF2, 0xC9, 0x6B, 0xFF, 0xFF, 0xFF};

// clang-format off
constexpr Drawing FOLDER = {
    "                ",
    "                ",
    " ######         ",
    " #yyyyy#        ",
    " #yyyyyy####### ",
    " #yyyyyyyyyyyy# ",
    " #yyyyyyyyyyyy# ",
    " #yyyyyyyyyyyy# ",
    " #yyyyyyyyyyyy# ",
    " #yyyyyyyyyyyy# ",
    " #yyyyyyyyyyyy# ",
    " #yyyyyyyyyyyy# ",
    " #yyyyyyyyyyyy# ",
    " ############## ",
    "                ",
    "                ",
};

constexpr Drawing LABEL = {
    "                ",
    " #######        ",
    " #yyyyyy#       ",
    " #y##yyyy#      ",
    " #y##yyyyy#     ",
    " #yyyyyyyyy#    ",
    " #yyyyyyyyyy#   ",
    " #yyyyyyyyyyy#  ",
    "  #yyyyyyyyyyy# ",
    "   #yyyyyyyyy#  ",
    "    #yyyyyyy#   ",
    "     #yyyyy#    ",
    "      #yyy#     ",
    "       #y#      ",
    "        #       ",
    "                ",
};

constexpr Drawing SHEET = {
    "                ",
    "   #######      ",
    "   #wwwww##     ",
    "   #wwwww#w#    ",
    "   #wwwww####   ",
    "   #wwwwwwww#   ",
    "   #w######w#   ",
    "   #wwwwwwww#   ",
    "   #w######w#   ",
    "   #wwwwwwww#   ",
    "   #w####www#   ",
    "   #wwwwwwww#   ",
    "   #wwwwwwww#   ",
    "   #wwwwwwww#   ",
    "   ##########   ",
    "                ",
};
// clang-format on

const Drawing& DrawingOf(const Kind& kind) noexcept
{
    if (kind.name.ends_with(KIND_FOLDER))
        return FOLDER;
    return kind.name.ends_with(KIND_CATEGORY) ? LABEL : SHEET;
}

} // namespace

std::vector<BYTE> PictureOf(const Kind& kind)
{
    // With codes of eight bits and a table that is cleared for each row, every pixel is one byte.
    constexpr BYTE codeSize = 7;
    constexpr BYTE clearCode = 0x80;
    constexpr BYTE endCode = 0x81;

    std::vector<BYTE> gif;
    const auto append = [&](std::initializer_list<BYTE> bytes) { std::ranges::copy(bytes, std::back_inserter(gif)); };
    append({'G', 'I', 'F', '8', '9', 'a', SIDE, 0, SIDE, 0, 0xF1, 0, 0});
    std::ranges::copy(PALETTE, std::back_inserter(gif));
    append({'!', 0xF9, 4, 1, 0, 0, 0, 0}); // Colour 0 is transparent.
    append({',', 0, 0, 0, 0, SIDE, 0, SIDE, 0, 0, codeSize});
    for (const std::string_view row : DrawingOf(kind)) {
        append({SIDE + 1, clearCode});
        for (const char pixel : row)
            gif.push_back(static_cast<BYTE>(INKS.find(pixel)));
    }
    append({1, endCode, 0, ';'});
    return gif;
}

} // namespace repository
