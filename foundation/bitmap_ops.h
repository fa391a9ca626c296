#pragma once

#include "foundation/bitmap.h"
#include "platform/resources.h"

namespace osl {

/// Fills `width` x `height` pixels from the top left corner.
void FillArea(platform::Canvas& canvas, int width, int height, platform::Color color);
void FillBitmap(CBitmap& bitmap, platform::Color color);
/// Fills what FillArea would, but for a rectangle that includes its right and bottom edge.
void FillBorders(platform::Canvas& canvas, int left, int top, int right, int bottom, int width, int height,
                 platform::Color color);

/// Magnifies the source so that its point (centreX, centreY) lands in the middle of the target, and fills
/// the rest of the target with `color`. A zoom that is not positive throws assertion_error.
void ZoomBlit(const platform::Canvas& source, int sourceWidth, int sourceHeight, platform::Canvas& target,
              int targetWidth, int targetHeight, double zoom, int centreX, int centreY,
              platform::Color color);

// Stereo composition. Bitmaps that differ in stride or height throw assertion_error.

/// The bottom row and every second one above it come from `first`, the others from `second`.
void InterleaveRows(const CBitmap& first, const CBitmap& second, CBitmap& target);
/// Copies the chosen channels between 24-bit bitmaps; the target keeps its other channels.
void CopyColorChannels(const CBitmap& source, bool red, bool green, bool blue, CBitmap& target);
/// `channel` is 0 for blue, 1 for green and 2 for red.
void CopyColorChannel(const CBitmap& source, int channel, CBitmap& target);

void Clamp(int& value, int low, int high);

/// From GetResourceModule(). Throws io_error when there is no such bitmap.
void LoadBitmapResource(CBitmap& bitmap, int id);
/// A bitmap resource scaled to the size of a menu's check mark. Throws io_error when there is none.
CBitmap LoadCheckMarkBitmap(platform::ResourceModule resources, const platform::ResourceKey& name);

}  // namespace osl
