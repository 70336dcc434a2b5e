// Shared pieces of the item tests: a scratch data directory with the log open, catalogue
// fixtures written by the data set's own script writer, and a list box stand-in that records
// the lines added to it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../data/TempDir.h"
#include "common/SkrWriter.h"
#include "core/CLog.h"
#include "core/Script.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace itemtest {

inline std::vector<std::string> g_notices;
inline void RecordNotice(const char* text) { g_notices.emplace_back(text); }

// A window that keeps every LB_ADDSTRING text (the Win32 message value).
inline std::vector<std::string> g_listLines;
inline LRESULT ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == 0x0180) {
    g_listLines.emplace_back(reinterpret_cast<const char*>(lParam));
    return static_cast<LRESULT>(g_listLines.size() - 1);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline HWND MakeListWindow() {
  WNDCLASSEX wc{};
  wc.lpfnWndProc = ListProc;
  wc.lpszClassName = "ItemTestList";
  RegisterClassEx(&wc);
  g_listLines.clear();
  return CreateWindowEx(0, "ItemTestList", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
}

// One catalogue record from its seven fields.
inline std::string Record(const std::string& code, const std::string& name, const std::string& group, int price,
                          const std::string& text, const std::string& image, int imageNo) {
  return "<" + code + "#" + name + "#" + group + "#" + std::to_string(price) + "#" + text + "#" + image + "#" +
         std::to_string(imageNo) + ">\r\n";
}

inline std::vector<std::string> SplitLog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string all = ss.str();
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find("\r\n", pos);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

inline int CountContaining(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

}  // namespace itemtest
