// Picture recipes of the data set: pictures described as text (size, a grid of equal cells,
// colours, Korean labels, then drawn shapes and figures), rendered to RGB and written as .pic or
// .bmp.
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
// Drawing lines are applied after the cells, in their order, each over what is drawn before it.
// Positions are pixels of the picture and may lie partly outside it (the picture clips them):
//
//   draw rect X Y W H fill C [border C]          a box ("fill none": its border only)
//   draw round X Y W H R fill C [border C]       a box with corners rounded to radius R
//   draw ellipse X Y W H fill C [border C]       the ellipse inside the box
//   draw poly C X1 Y1 X2 Y2 X3 Y3 ...            a filled polygon (three corners or more)
//   draw line X1 Y1 X2 Y2 WIDTH C                a line WIDTH pixels wide with round ends
//   draw arc X Y W H FROM TO WIDTH C             part of the box's ellipse, from angle FROM to TO
//                                                (degrees, 0 to the right, 90 down)
//   draw text X Y W H SIZE C words...            text centred in the box at SIZE pixels ("\n"
//                                                breaks the line); it must fit
//   draw FIGURE X Y W H name=value ...           a figure of Figures.h fitted to the box
//
// Figures and their parameters (defaults first; sex 1 a man, 2 a woman):
//
//   face     sex=1|2 face=1|0-10 turn=front|... mood=neutral|... strength=2|1-3
//            A head with its hair, in a box of 100:110. Faces 1-10 of each sex come from one
//            table (FaceFigure.cpp), so a face looks the same on every screen; 0 is a blank
//            dummy. turn: front, left, right, up, down, leftup, rightup, leftdown, rightdown,
//            back (where the face looks); strength: how far it turns, 1 a glance, 2 a plain
//            turn, 3 far round. mood: neutral, smile, laugh, sad, cry, angry, surprise, wink,
//            shy, closed.
//   bust     as face, and clothes=none|#RRGGBB
//            The head on a neck and shoulders (in the face's own clothes colour), box 140:190.
//   facename sex face size=14|6-40 color=#FFFFFF|#RRGGBB
//            The face's name plate text, "남자 1 민준", centred in the box.
//   body     sex face=0|0-10 shadow=0|1 skin=none|#RRGGBB
//            The avatar's body in underwear, box 200:440 (with that face's head unless 0), or
//            its flat shadow.
//   avatar   sex face=1 turn mood top=0 bottom=0 suit=0 shoes=0 skin
//            Body, face and garments (0 none; a suit hides top and bottom), laid as the
//            dressing room lays them, box 200:440.
//   worn     sex kind=top|bottom|suit|shoes n=1
//            One garment as the avatar drawn in the box wears it, alone: an overlay for a body
//            drawn elsewhere (draw it with the avatar's box moved by the overlay's place).
//   garment  sex kind n
//            One garment alone as a wardrobe shows it, as large as it fits in the box.
//   door     open=0|0-3 color=#C87860|#RRGGBB sign=none|o|x|heart
//            A panelled door filling its doorway box (150:310), hung on its left hinge: shut,
//            or swung toward the viewer in three steps onto the lit room beyond.
//   stamp    kind=correct|wrong|foul|pass
//            A judgement's stamp, box 100:100: a red O, a blue X, a tilted yellow card, a green
//            arrow leaping over a bar.
//   placemedal place=1|1-4   A place's medal on its ribbon (gold, silver, bronze, blue), box 100:110.
//   hourglass                 An hourglass in its frame, the sand run mostly down, box 60:100.
//   crown                     A crown with three points and jewels, box 100:60.
//   mc       pose=hang|wave|present mood=smile|... suit=none|#RRGGBB
//            The show's MC in a tuxedo (or a suit of that colour), holding his microphone to
//            his mouth, his free hand hanging, waving or presenting; box 100:220.
//   heart    color=#E0406E line=none|#RRGGBB shine=1|0 piece=0|0-8
//            A heart filling its box (stretched), with a shine on its left lobe; piece 1-8 draws
//            only that piece of the stage barrier's heart (137:120; men's seats 1-4 on the left,
//            women's 5-8 on the right) where it lies in the whole.
//   sparkle  rays=4|4-8 color=#FFFADC
//            Pointed rays round a bright core (with more than four, every other ray is short).
//   noise    seed=0|0-9999 grain=2|1-8
//            A television's snow over the whole box: grey grains of `grain` pixels.
//   arrowhead angle=0|-180-180 color=#E6285A line=none|#RRGGBB
//            An arrow's head in the middle of its box, pointing at the angle (degrees, 0 to
//            the right, 90 down).
//   clock    elapsed=0|0-100 ring=still|left|right|shakeleft|shakeright color=#DC3232
//            The alarm clock: its hand at the part of the time passed (percent), the time left
//            as a wedge from green to red; ringing, rocked left or right or shaking upright, its
//            hammer at the left or the right bell.
//   medal    rank=0|0-8 sex=1|2
//            Nine ranks: bronze, silver and gold medals, cups and crowns (the last with a
//            laurel); from rank 3 trimmed blue for a man, pink for a woman.
//   octopus  frame=0|0-4 color=#DC4646|#RRGGBB
//            The octopus game's octopus in its hole (box 160:184, stretched): frames 0-2 rising
//            (the point 80,130 of the box is its head in all three), 3 hit, 4 gone with a splash.
//   hammer   down=0|1 head=69|0-150 color=#466EDC|#RRGGBB
//            The toy hammer (box 151:162, stretched), raised or striking, its head's middle at
//            design x `head` (kept inside the box).
//   cd       A compact disc (box 100:100).
//   ramen    A bowl of ramen with chopsticks and steam (box 120:100).
//   ticket   color=#78C88C|#RRGGBB
//            A subway ticket with its stripe and a train (box 140:80).
//   walker   sex=1|2 face=1|0-10 pose=0|0-9 facing=right|left
//            A member seen from the side (box 100:120, feet at the bottom): 0 standing, 1-6
//            the steps of a walk, 7 holding up a caught CD, 8 knocked over, 9 sitting dazed.
//   fallingcd frame=0|0-5   A CD turning over as it falls, squeezed as it turns (stretched).
//   bomb     frame=0|0-5    A bomb whose fuse burns down and sparks (box 100:100).
//   peel     frame=0|0-5    A banana peel turned 60 degrees a frame (box 100:100).
//   food     kind=water|noodles|radish|kimchi bite=0|1
//            The ramen game's foods (box 100:80): a glass of water, a bowl of cold noodles, a
//            plate of pickled radish or of kimchi; bite 1 the glass tipped to drink or a bite
//            held in chopsticks.
//   stamphand pose=raised|stamp|stop|palm flip=0|1 sleeve=#3C5A96 ink=#C82828
//            The ticket attendant's arm, stretched to its box: the stamp raised (187:105) or
//            pressing (98:180), the open palm low (96:127) or reaching up (161:254); flip
//            mirrors it.
//
// The dressing room's avatar stands at 33 134 200 440; its face pictures lie at 56 4 (87 by 87,
// a man's) or 51 11 (95 by 107, a woman's) of that box. Garment numbers are the image numbers of
// the dressing room's lists (the table in AvatarFigure.cpp, listed in data/README.md).
//
// Colours are "R G B" in decimal or "#RRGGBB". Labels are centred in their boxes and must fit.
// Shapes are hard-edged (a pixel is inside or not, never blended). A drawing line's own colours
// are used as given (pure blue paints the colour key); figures never paint either colour key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Canvas.h"
#include "common/Figures.h"

namespace tools {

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

// One drawing line of a recipe.
struct DrawOp {
  enum Kind { kRect, kRound, kEllipse, kPoly, kLine, kArc, kText, kFigure };
  Kind kind = kRect;
  int line = 0;             // recipe line, for messages
  std::vector<int> values;  // positions, sizes, widths and angles in the order of the line
  bool hasFill = true;
  Rgb fill;
  bool hasBorder = false;
  Rgb border;
  std::string text;  // CP949
  const Figure* figure = nullptr;
  FigureArgs args;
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
  std::vector<DrawOp> draws;
};

// Parses every picture of one recipe file. Errors name `sourceName` and the line.
bool ParsePictureRecipes(std::string_view text, const std::string& sourceName, std::vector<PictureRecipe>& out,
                         std::vector<std::string>& errors);

// Renders a parsed recipe: width*height*3 bytes, top row first. False (with a message) when a
// label does not fit its box or no font can be opened.
bool RenderPicture(const PictureRecipe& recipe, std::vector<std::uint8_t>& rgb, std::string& error);

}  // namespace tools
