#pragma once

class QWidget;

// Keeps the frame of a scroll area (QFrame) or of a line edit on all four sides where
// a window's pixel is a fractional number of device pixels (125 %, 150 %, 175 %).
//
// Qt's styles lose sides of these frames there:
// - Fusion strokes a scroll area's frame as a rectangle along the widget's edge, the
//   line centred on the border between the edge pixels and the pixels beside them. At
//   a whole ratio Qt's aliased rasterizer puts the line on the edge pixels inside the
//   widget; at a fractional ratio the stroke reaches half a window pixel to either
//   side of the border, and the widget sits at a fractional device position: the half
//   outside the widget is clipped away, and the half inside falls under the viewport,
//   whose device rectangle Qt rounds outwards and paints over it.
// - The Windows style (windowsvista) loses sides of its themed frames as well: under
//   Wine at 120 to 168 dpi the text areas' right side on the screen, the line edits'
//   left or right side and the version box's top side.
// Depending on where the widget lies, one to four sides vanish.
//
// At a fractional ratio the widget paints itself as always, and then its frame as its
// style paints it at 100 % is drawn over the widget's edge pixels, each window pixel
// filling the device pixels whose centres it covers. At a whole ratio (100 %, 200 %)
// Qt paints alone.
void keep_frame_whole(QWidget *widget);
