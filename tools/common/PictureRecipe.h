// Picture recipes of the data set: placeholder art described as text (size, a grid of equal
// cells, colours, Korean labels), rendered to RGB and written as .pic or .bmp.
//
// A recipe file (*.pics, UTF-8) holds any number of pictures:
//
//   # comment
//   [Images/start/button.pic]     output path inside the data directory ("\" or "/")
//   size 300 60                   whole picture, in pixels (required)
//   grid 3 1                      columns rows of equal cells, left to right, top to bottom
//   columns 370 337               instead of grid's columns: their widths (summing to the width)
//   rows 435 26                   instead of grid's rows: their heights (summing to the height)
//   background 0 0 255            around the cells' boxes (default pure blue, the colour key)
//   inset 2                       background margin inside each cell (default 0)
//   fill 40 80 160                each cell's box ("none": background only)
//   border #FFFFFF                one-pixel frame of each box ("none" by default)
//   color 255 255 255             label colour (default white)
//   font 16                       label em height in pixels (default 16)
//   face coding                   "gothic" (proportional, default) or "coding" (fixed pitch)
//   label 시작                    every cell's label; "\n" breaks the line; none by default
//   shape arrow                   a pointer arrow in the fill colour instead of a box ("box" default)
//   cell 2 fill 60 100 200        any of the settings above for one cell (numbered from 1)
//   cell 3 at 204 0 80 50         a cell's box at x y width height instead of its grid place
//
// Colours are "R G B" in decimal or "#RRGGBB". Labels are centred in their boxes and must fit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct CellStyle {
  bool hasFill = true;
  Rgb fill{128, 128, 128};
  bool hasBorder = false;
  Rgb border{255, 255, 255};
  Rgb color{255, 255, 255};
  int font = 16;
  bool fixedPitch = false;
  std::string label;  // CP949
  bool arrow = false;
  bool hasPlace = false;
  int x = 0, y = 0, w = 0, h = 0;
};

struct PictureRecipe {
  std::string output;  // relative, "/" separators
  std::string where;   // "file:line" of its header, for messages
  int width = 0, height = 0;
  int columns = 1, rows = 1;
  // Unequal columns or rows when set (one entry per column or row); equal division otherwise.
  std::vector<int> columnWidths, rowHeights;
  int inset = 0;
  Rgb background{0, 0, 255};
  std::vector<CellStyle> cells;  // columns*rows once parsed
};

// Parses every picture of one recipe file. Errors name `sourceName` and the line.
bool ParsePictureRecipes(std::string_view text, const std::string& sourceName, std::vector<PictureRecipe>& out,
                         std::vector<std::string>& errors);

// Renders a parsed recipe: width*height*3 bytes, top row first. False (with a message) when a
// label does not fit its box or no font can be opened.
bool RenderPicture(const PictureRecipe& recipe, std::vector<std::uint8_t>& rgb, std::string& error);

}  // namespace tools
