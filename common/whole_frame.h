#pragma once

class QFrame;

// Keeps a framed scroll area's one-pixel frame on all four sides where a window's
// pixel is a fractional number of device pixels (125 %, 150 %, 175 %).
//
// Qt's styles draw such a frame as a rectangle stroked along the widget's edge, the
// line centred on the border between the edge pixels and the pixels beside them. At
// a whole ratio Qt's aliased rasterizer puts that line on the edge pixels inside the
// widget; at a fractional ratio the stroke is half a window pixel wide on either
// side of the border, and the widget sits at a fractional device position: the half
// outside the widget is clipped away and the half inside falls under the viewport,
// whose device rectangle Qt rounds outwards and paints over it. Depending on where
// the widget lies, one to four sides vanish.
//
// At a fractional ratio the frame is painted by the widget's own style as Qt would,
// half a window pixel further in: each line covers the widget's own edge pixels,
// between the widget's border and the viewport. At a whole ratio Qt paints it alone.
void keep_frame_whole(QFrame *frame);
