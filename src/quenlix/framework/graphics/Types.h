#pragma once
// Geometry of the framework: points and rectangles in pixels. A rectangle
// leaves out its Right column and Bottom row, as the device rules do.
#include <algorithm>
#include <cstdint>

namespace quenlix {

/// A point in pixels.
struct TPoint {
    int32_t X = 0;  ///< horizontal coordinate
    int32_t Y = 0;  ///< vertical coordinate
    /// Points are equal when both coordinates are.
    friend bool operator==(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }
    /// Points differ when a coordinate does.
    friend bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }
};

/// A point with fractional coordinates (a place between pixels, a zoomed picture's point).
struct TPointF {
    double X = 0;  ///< horizontal coordinate
    double Y = 0;  ///< vertical coordinate
    /// Points are equal when both coordinates are.
    friend bool operator==(const TPointF& a, const TPointF& b) { return a.X == b.X && a.Y == b.Y; }
    /// Points differ when a coordinate does.
    friend bool operator!=(const TPointF& a, const TPointF& b) { return !(a == b); }
};

/// A rectangle in pixels; Right and Bottom lie just outside it.
struct TRect {
    int32_t Left = 0;  ///< left edge, inside
    int32_t Top = 0;  ///< top edge, inside
    int32_t Right = 0;  ///< right edge, outside
    int32_t Bottom = 0;  ///< bottom edge, outside

    /// Right minus Left.
    int32_t Width() const { return Right - Left; }
    /// Bottom minus Top.
    int32_t Height() const { return Bottom - Top; }
    /// Whether the rectangle holds no pixel.
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    /// Whether pixel (x, y) lies inside.
    bool Contains(int32_t x, int32_t y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    /// The rectangle moved by (dx, dy).
    TRect Offset(int32_t dx, int32_t dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    /// The common part with o (an empty rectangle when there is none).
    TRect Intersect(const TRect& o) const {
        TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
        if (r.IsEmpty()) return {};
        return r;
    }
    /// Rectangles are equal when all four edges are.
    friend bool operator==(const TRect& a, const TRect& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
    /// Rectangles differ when an edge does.
    friend bool operator!=(const TRect& a, const TRect& b) { return !(a == b); }
};

inline TPoint Point(int32_t x, int32_t y) { return {x, y}; }
inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }

}  // namespace quenlix
