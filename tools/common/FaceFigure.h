// The faces of the game's members: one table of looks (men's faces 1-10, women's 1-10) and the
// head drawn from it, shared by every figure that shows a face, so that a face looks the same in
// the face selection, the dressing room, the profile card and the show.
#pragma once

#include "common/Figures.h"

namespace tools {

enum class HairCut {
  kShort,
  kSpiky,
  kSweptFringe,
  kBuzz,
  kFlatTop,
  kShaggy,
  kMohawk,
  kLongSides,
  kUnderHat,
  kBowl,
  kLongStraight,
  kBob,
  kSidePonytail,
  kPigtails,
  kBun,
  kLongWavy,
  kPixie,
  kMediumFringe,
  kLongBand,
  kLongUnderHat,
};
enum class Headwear { kNone, kFedora, kRibbons, kHeadband, kSunHat };

struct FaceStyle {
  const char* name;  // CP949 at run time, as every literal
  Rgb skin, hair, eyes, lips, clothes;
  HairCut cut;
  Headwear headwear;
  Rgb headwearColour;
};

// face 1-10 of the sex (1 man, 2 woman); face 0 (or any other number) is the blank dummy head.
const FaceStyle& FaceStyleOf(int sex, int face);
inline constexpr int kFaceCount = 10;

// Words of the figures' turn= and mood= parameters, in the order of their values.
enum Turn { kFront, kLeft, kRight, kUp, kDown, kLeftUp, kRightUp, kLeftDown, kRightDown, kBack };
enum Mood { kNeutral, kSmile, kLaugh, kSad, kCry, kAngry, kSurprise, kWink, kShy, kClosed };
const std::vector<const char*>& TurnWords();
const std::vector<const char*>& MoodWords();

// How far a head turns (the strength= parameter): a glance, a plain turn (the default) or a
// head turned far toward its side.
enum TurnStrength { kTurnSlight = 1, kTurnMedium = 2, kTurnStrong = 3 };
struct HeadPose {
  int turn = kFront;
  int strength = kTurnMedium;
};

// A head's design box is 100 by 110 units; the chin is at v 100. `hairEnd` is where long hair
// ends (110 in a head's own box; further on a bust). `style` is a face of the table
// (FaceStyleOf) or a look of its own (the MC's).
inline constexpr double kHeadWidth = 100, kHeadHeight = 110;
void DrawHeadBack(const Pen& pen, const FaceStyle& style, int sex, HeadPose pose, double hairEnd);
void DrawHeadFront(const Pen& pen, const FaceStyle& style, int sex, HeadPose pose, int mood, double hairEnd);
// Both, in a head box of the picture (fitted, centred).
void DrawHead(Canvas& canvas, double x, double y, double w, double h, int sex, int face, HeadPose pose, int mood);

}  // namespace tools
