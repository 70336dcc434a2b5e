// Movie recipes of the data set: a short animated title card described as text, rendered frame
// by frame and written as an AVI file.
//
// A recipe file (*.movie, UTF-8) holds any number of movies:
//
//   # comment
//   [Avi/Klogo.avi]     output path inside the data directory ("\" or "/")
//   size 300 300        frame size in pixels (required, at most 800x600)
//   fps 15              frames per second (default 15)
//   frames 60           length in frames (required)
//   title 텔루리반      the title that rises into the middle (required)
//
// The animation: a night sky with twinkling stars, the title rising and fading in, a light
// sweeping across it, and a blue and a pink star meeting under it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct MovieRecipe {
  std::string output;  // relative, "/" separators
  std::string where;   // "file:line" of its header, for messages
  int width = 0, height = 0;
  int fps = 15;
  int frames = 0;
  std::string title;  // CP949
};

bool ParseMovieRecipes(std::string_view text, const std::string& sourceName, std::vector<MovieRecipe>& out,
                       std::vector<std::string>& errors);

// One frame (0 to frames - 1): width*height*3 bytes of R, G, B, top row first. False (with a
// message) when the title's font cannot be opened or the title does not fit.
bool RenderMovieFrame(const MovieRecipe& recipe, int frame, std::vector<std::uint8_t>& rgb, std::string& error);

// Renders every frame and writes the movie to `path` (a real path).
bool WriteMovie(const std::string& path, const MovieRecipe& recipe, std::string& error);

}  // namespace tools
