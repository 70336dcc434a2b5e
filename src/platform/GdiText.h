// Stands in for GDI text: fonts by face name (the faces the game names map to fonts-nanum files),
// text colour and background, TextOut, DrawText and text extents on surface device contexts.
// Glyphs are FreeType's monochrome ones, so a colour-keyed copy of drawn text keeps no fringe.
#pragma once

#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Win32.h"

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
};

enum : int { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };
enum : int { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, HANGUL_CHARSET = 129 };
enum : int { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2 };

enum : UINT {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_EDITCONTROL = 0x2000,
};

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face);
HFONT CreateFontIndirectA(const LOGFONTA* lf);
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                        DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                        DWORD quality, DWORD pitchAndFamily, const char* face) {
  return CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, face);
}
inline HFONT CreateFontIndirect(const LOGFONTA* lf) { return CreateFontIndirectA(lf); }

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// One line at (x, y), the top-left of its cell; control characters are not interpreted.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
inline BOOL TextOut(HDC dc, int x, int y, const char* text, int length) { return TextOutA(dc, x, y, text, length); }
// `length` -1: up to the NUL. Returns the height of the text. '&' is drawn as is (no mnemonics).
int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
inline BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size) {
  return GetTextExtentPoint32A(dc, text, length, size);
}
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm);

namespace platform {

struct Font : GdiObject {
  explicit Font(const LOGFONTA& l) : lf(l) {}
  GdiKind Kind() const override { return GdiKind::kFont; }
  LOGFONTA lf;
  std::string path;    // font file the face name resolved to
  bool fixed = false;  // fixed-pitch cells: half width for single bytes, double for Hangul
  // The opened face this font draws with, found once, while the opened faces last.
  void* opened = nullptr;
  unsigned openedGeneration = 0;
};

// The font file and pitch a face name (CP949) stands for: 굴림 and 돋움 give the proportional
// gothic, 굴림체 and 돋움체 the fixed-pitch one (settings "font-gothic", "font-gothic-fixed"
// override the paths); a list like "굴림 & 굴림체" takes its first known name; other names go
// through fontconfig, and the proportional gothic is the last resort.
struct FaceFile {
  std::string path;
  bool fixed = false;
};
FaceFile ResolveFace(const std::string& faceCp949);

// Test hook: every line drawn by TextOut or DrawText, with where, in what and how.
struct TextRecord {
  const Surface* surface = nullptr;
  int x = 0;  // surface coordinates of the line's cell
  int y = 0;
  std::string text;  // CP949
  std::string face;
  int height = 0;
  int width = 0;
  COLORREF colour = 0;
  COLORREF bkColor = 0;
  int bkMode = 0;
};
void StartTextRecording();
void StopTextRecording();
std::vector<TextRecord> TakeTextRecords();

// Line breaking of DrawText with DT_WORDBREAK: byte ranges [first, second) of `text` per line for a
// line `maxWidth` wide, given each character's advance. Wraps at spaces (the spaces at a break are
// dropped), breaks an over-long word between characters, never inside a double-byte one; CR, LF
// and CR LF start a new line.
struct LineRange {
  std::size_t begin;
  std::size_t end;
};
std::vector<LineRange> BreakLines(const std::string& text, int maxWidth, bool wordBreak,
                                  int (*advance)(void* ctx, const char* ch, std::size_t len), void* ctx);

}  // namespace platform
