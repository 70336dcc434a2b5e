// Builds the client's data directory from the sources in data/:
//   NAME.skr.txt   a script as UTF-8 text   -> NAME.skr (CP949, CRLF line ends, scrambled)
//   *.pics         picture recipes          -> the .pic and .bmp files they name
//   *.movie        movie recipes            -> the .avi files they name
//   *.sounds       sound recipes            -> the .wav files they name
//   *.music        music recipes            -> the .mid files they name
//   README*, *.md  notes, skipped
//   *.bitmapfont   the bitmap font files -> Han.Inf, Han.Fnt, Eng.Fnt as its lines name them
// Every other file is an error, so a source nobody builds is noticed. Outputs keep the source's
// folders. Files are rewritten only when their bytes change, and files an earlier build made that
// no source makes any more are removed; nothing else in the output directory is touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct DataSetWriters {
  using PictureWriter = bool (*)(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
  PictureWriter pic;
  PictureWriter bmp;
  DataSetWriters();
};

// The name of the list of made files kept in the output directory.
inline constexpr const char* kDataSetManifest = ".makedata-files";

bool BuildDataSet(const std::string& sourceDir, const std::string& outputDir, std::vector<std::string>& errors,
                  const DataSetWriters& writers = DataSetWriters());

}  // namespace tools
