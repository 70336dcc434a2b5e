/*
 * Turns a folder of text sources into the data set's files, choosing for each source by its name
 * ending how it is parsed and written. Every output passes through the same three steps: its path
 * is claimed, the bytes go to a temporary file, and that file then takes the output's place.
 * Claimed paths gather in one map, which later decides what is left over from the previous build
 * and what the new manifest lists. Errors collect in the caller's list rather than ending the
 * build at the first one, and leftovers and manifest are only touched while that list is empty.
 */
#include "common/DataSetBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/BmpWriter.h"
#include "common/MovieRecipe.h"
#include "common/MusicRecipe.h"
#include "common/FontWriter.h"
#include "common/PicWriter.h"
#include "common/PictureRecipe.h"
#include "common/SoundRecipe.h"
#include "common/WavWriter.h"
#include "common/SkrWriter.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

// An empty file reads as success with an empty string: only a failed open or a bad stream gives
// false. Binary mode keeps the bytes exact, which the comparison in Commit relies on.
bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// Changes ASCII letters only, whatever the locale, so the bytes of non-ASCII names pass through
// untouched.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Scripts are CRLF text, whatever line ends the checkout has.
std::string ToCrlf(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A line feed that already follows a carriage return is left alone: "a\nb\r\nc" becomes
    // "a\r\nb\r\nc". Scanning byte by byte is sound for CP949, whose second bytes are never as low
    // as a line feed.
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out.push_back('\r');
    out.push_back(s[i]);
  }
  return out;
}

class Builder {
 public:
  Builder(const fs::path& src, const fs::path& out, std::vector<std::string>& errors, const DataSetWriters& w)
      : m_src(src), m_out(out), m_errors(errors), m_writers(w) {}

  // Messages already in the caller's list count as a failure too, so the list has to be empty at
  // the start.
  bool Run() {
    std::error_code ec;
    if (!fs::is_directory(m_src, ec)) return Fail("no source folder " + m_src.string());
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(m_src, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file()) files.push_back(it->path());
    }
    // A listing that broke off must not be built from: outputs of the sources it missed would be
    // unclaimed, and RemoveStale would delete them.
    if (ec) return Fail("cannot read " + m_src.string() + ": " + ec.message());
    // Sorted, so that messages and outputs come in the same order on every machine.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) Source(f);
    // A source that failed may have claimed nothing, so its earlier output would look stale.
    // Stopping here keeps that file and the old manifest; outputs already committed in this run
    // stay replaced.
    if (!m_errors.empty()) return false;
    // Has to come before WriteManifest, which overwrites the old list that this step reads.
    RemoveStale();
    WriteManifest();
    return m_errors.empty();
  }

 private:
  // Answers false so that Run can return it directly; the other methods ignore the result and go
  // on to the next item.
  bool Fail(const std::string& msg) {
    m_errors.push_back(msg);
    return false;
  }

  void Source(const fs::path& file) {
    const std::string rel = fs::relative(file, m_src).generic_string();
    const std::string name = file.filename().string();
    if (name.starts_with(".") || name.starts_with("README") || name.ends_with(".md")) return;
    if (name.ends_with(".skr.txt")) {
      // Dropping the four characters of ".txt" gives the output path: "a/b.skr.txt" makes
      // "a/b.skr".
      ScriptSource(file, rel.substr(0, rel.size() - 4));
    } else if (name.ends_with(".pics")) {
      Pictures(file, rel);
    } else if (name.ends_with(".movie")) {
      Movies(file, rel);
    } else if (name.ends_with(".sounds")) {
      Sounds(file, rel);
    } else if (name.ends_with(".music")) {
      Music(file, rel);
    } else if (name.ends_with(".bitmapfont")) {
      BitmapFont(file, rel);
    } else {
      // A stray file fails the whole build instead of being passed over.
      Fail(rel + ": no rule makes a data file from this source");
    }
  }

  void ScriptSource(const fs::path& file, const std::string& output) {
    std::string text;
    if (!ReadFile(file, text)) {
      Fail(file.string() + ": cannot read");
      return;
    }
    // The byte order mark has to go before the round trip below, since it has no CP949 form and
    // would make the comparison fail.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    const std::string cp949 = platform::Utf8ToCp949(text);
    // Converting there and back must give the same bytes; a character lost or replaced on the way
    // shows up as a difference.
    if (platform::Cp949ToUtf8(cp949) != text) {
      Fail(file.string() + ": not UTF-8, or holds a character without a CP949 form");
      return;
    }
    const std::string tmp = Claim(output);
    if (tmp.empty()) return;
    if (!WriteSkr(tmp, ToCrlf(cp949))) {
      Fail(output + ": cannot write");
      return;
    }
    Commit(tmp, output);
  }

  void Pictures(const fs::path& file, const std::string& rel) {
    std::string text;
    if (!ReadFile(file, text)) {
      Fail(file.string() + ": cannot read");
      return;
    }
    std::vector<PictureRecipe> recipes;
    // The parser gets the error list itself, so nothing is added here when it fails.
    if (!ParsePictureRecipes(text, rel, recipes, m_errors)) return;
    for (const auto& r : recipes) {
      std::vector<std::uint8_t> rgb;
      std::string err;
      if (!RenderPicture(r, rgb, err)) {
        Fail(err);
        continue;
      }
      const std::string tmp = Claim(r.output);
      if (tmp.empty()) continue;
      const bool bmp = r.output.ends_with(".bmp");
      const DataSetWriters::PictureWriter write = bmp ? m_writers.bmp : m_writers.pic;
      // A missing writer counts as a failed write, and the temporary file is then removed.
      if (!write || !write(tmp, r.width, r.height, rgb)) {
        std::error_code ec;
        fs::remove(tmp, ec);
        Fail(r.where + ": cannot write " + r.output);
        continue;
      }
      Commit(tmp, r.output);
    }
  }

  // Lines "johab PATH", "hangul PATH" and "latin PATH" name the bitmap font's three files;
  // '#' starts a note.
  void BitmapFont(const fs::path& file, const std::string& rel) {
    std::string text;
    if (!ReadFile(file, text)) {
      Fail(file.string() + ": cannot read");
      return;
    }
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNo;
      if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      std::istringstream words(line);
      std::string kind, output, extra;
      // Blank lines and lines holding only a note end here. Splitting at white space also drops
      // the carriage return of a CRLF source.
      if (!(words >> kind)) continue;
      const std::string where = rel + ":" + std::to_string(lineNo);
      // A third word is an error, so a path here cannot contain a space.
      if (!(words >> output) || (words >> extra)) {
        Fail(where + ": expected a kind and one path");
        continue;
      }
      std::vector<std::uint8_t> bytes;
      std::string err;
      bool made = false;
      if (kind == "johab") {
        bytes = MakeHanInfo();
        made = true;
      } else if (kind == "hangul") {
        made = MakeHanFont(bytes, err);
      } else if (kind == "latin") {
        made = MakeEngFont(bytes, err);
      } else {
        Fail(where + ": unknown kind " + kind);
        continue;
      }
      if (!made) {
        Fail(where + ": " + err);
        continue;
      }
      const std::string tmp = Claim(output);
      if (tmp.empty()) continue;
      if (!WriteBytes(tmp, bytes)) {
        Fail(where + ": cannot write " + output);
        continue;
      }
      Commit(tmp, output);
    }
  }

  void Movies(const fs::path& file, const std::string& rel) {
    std::string text;
    if (!ReadFile(file, text)) {
      Fail(file.string() + ": cannot read");
      return;
    }
    std::vector<MovieRecipe> recipes;
    if (!ParseMovieRecipes(text, rel, recipes, m_errors)) return;
    for (const auto& r : recipes) {
      const std::string tmp = Claim(r.output);
      if (tmp.empty()) continue;
      std::string err;
      if (!WriteMovie(tmp, r, err)) {
        std::error_code ec;
        fs::remove(tmp, ec);
        Fail(err);
        continue;
      }
      Commit(tmp, r.output);
    }
  }

  void Sounds(const fs::path& file, const std::string& rel) {
    std::string text;
    if (!ReadFile(file, text)) {
      Fail(file.string() + ": cannot read");
      return;
    }
    std::vector<SoundRecipe> recipes;
    if (!ParseSoundRecipes(text, rel, recipes, m_errors)) return;
    for (const auto& r : recipes) {
      const std::string tmp = Claim(r.output);
      if (tmp.empty()) continue;
      if (!WriteWav(tmp, WavFormat{}, r.samples)) {
        std::error_code ec;
        fs::remove(tmp, ec);
        Fail(r.where + ": cannot write " + r.output);
        continue;
      }
      Commit(tmp, r.output);
    }
  }

  void Music(const fs::path& file, const std::string& rel) {
    std::string text;
    if (!ReadFile(file, text)) {
      Fail(file.string() + ": cannot read");
      return;
    }
    std::vector<MusicOutput> tracks;
    if (!BuildMusicRecipes(text, rel, tracks, m_errors)) return;
    for (const auto& t : tracks) {
      const std::string tmp = Claim(t.output);
      if (tmp.empty()) continue;
      if (!WriteFileBytes(tmp, t.bytes)) {
        Fail(t.where + ": cannot write " + t.output);
        continue;
      }
      Commit(tmp, t.output);
    }
  }

  // Reserves an output path (one source per file, ignoring case, since the client matches
  // names case-insensitively) and answers the temporary file to write it to.
  std::string Claim(const std::string& output) {
    const std::string key = Lower(output);
    auto [it, added] = m_made.emplace(key, output);
    if (!added) {
      Fail(output + ": made twice (also as " + it->second + ")");
      return "";
    }
    const fs::path target = m_out / output;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      Fail(output + ": cannot make its folder: " + ec.message());
      return "";
    }
    // The temporary file lies beside its target, so Commit's rename stays within one folder.
    return target.string() + ".makedata-tmp";
  }

  // Replaces the output by the new file only when the bytes differ.
  void Commit(const std::string& tmp, const std::string& output) {
    const fs::path target = m_out / output;
    std::string oldBytes, newBytes;
    std::error_code ec;
    // Without an earlier output the first read fails and the rename follows. An unchanged output
    // is not touched, so it keeps its modification time.
    if (ReadFile(target, oldBytes) && ReadFile(tmp, newBytes) && oldBytes == newBytes) {
      fs::remove(tmp, ec);
      return;
    }
    fs::rename(tmp, target, ec);
    if (ec) Fail(output + ": cannot write: " + ec.message());
  }

  void RemoveStale() {
    std::string list;
    // Without a manifest, as in a first build, nothing is known to be stale and nothing is
    // removed.
    if (!ReadFile(m_out / kDataSetManifest, list)) return;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      // A file still made under the same name stays; one renamed only in case goes.
      const auto made = m_made.find(Lower(line));
      if (made != m_made.end() && made->second == line) continue;
      // Only names this builder wrote itself, and never outside the output folder.
      if (line.front() == '/' || ("/" + line + "/").find("/../") != std::string::npos) continue;
      std::error_code ec;
      // Only regular files go; a folder left empty stays.
      if (fs::is_regular_file(m_out / line, ec)) fs::remove(m_out / line, ec);
    }
  }

  void WriteManifest() {
    std::vector<std::string> names;
    for (const auto& [key, name] : m_made) names.push_back(name);
    // The map is ordered by lower-case key, so the real names need their own sort: "a" and "B"
    // come out as "B", "a".
    std::sort(names.begin(), names.end());
    std::string list;
    for (const auto& n : names) list += n + "\n";
    std::error_code ec;
    fs::create_directories(m_out, ec);
    std::ofstream out(m_out / kDataSetManifest, std::ios::binary | std::ios::trunc);
    out << list;
    if (!out) Fail(std::string(kDataSetManifest) + ": cannot write");
  }

  fs::path m_src, m_out;
  // Both references belong to the caller and must outlive the builder.
  std::vector<std::string>& m_errors;
  const DataSetWriters& m_writers;
  std::map<std::string, std::string> m_made;  // lower-case path -> path
};

}  // namespace

DataSetWriters::DataSetWriters() : pic(WritePic), bmp(WriteBmp) {}

bool BuildDataSet(const std::string& sourceDir, const std::string& outputDir, std::vector<std::string>& errors,
                  const DataSetWriters& writers) {
  // A fresh builder for each call starts with no claimed paths.
  return Builder(sourceDir, outputDir, errors, writers).Run();
}

}  // namespace tools
