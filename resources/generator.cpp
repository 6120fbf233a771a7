// Makes the demo's start-up picture and application icon, and writes the
// picture into the window resource as hex text.
//
// Usage: generator <resources dir>
//   writes <dir>/startup.bmp (240 x 180, 8 bits per pixel, 256-entry colour table),
//   <dir>/quenlix.ico (32 x 32, 16 colours, with an AND mask) and replaces the
//   Picture.Data block of <dir>/Unit1.dfm with the bitmap.
//
// The picture is a small landscape (sky, sun, hills, a lake, a stone quay, a red
// boat, flowers) so that every slider and both histogram boxes have something
// to change: smooth gradients, saturated colours and gray areas side by side.
// Everything is computed from fixed formulas and a fixed hash, so the output is
// the same on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The width is a multiple of 4, so the bitmap rows in MakeStartupBitmap need no padding; another
// width still works, because the stride there is rounded up.
constexpr int kWidth = 240;
constexpr int kHeight = 180;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Clamping t lets callers pass ratios that run past the ends: t below 0 gives a, above 1 gives b,
// so no channel leaves the span between the two colours.
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The edges may be given in falling order for a ramp that falls: Smooth(70, 20, y) is 0 at y = 70,
// 0.5 at 45 and 1 at 20. Equal edges would divide by zero.
double Smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Integer hash noise: deterministic on every platform.
double Hash(int x, int y, int seed) {
    // The casts to unsigned make negative coordinates and overflowing products wrap modulo 2^32;
    // in signed arithmetic the overflow would be undefined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits fit a double exactly, and dividing by their largest value gives a result
    // from 0 to 1, both ends included.
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// Blends the hashes of the four lattice points around (x, y), so the result stays within 0 to 1
// and equals the hash itself at whole coordinates. floor, unlike a plain cast, keeps the fractions
// right below zero: x = -0.25 gives xi = -1 and fx = 0.75.
double ValueNoise(double x, double y, int seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    double fx = x - xi, fy = y - yi;
    // Easing the fractions flattens the slope at the lattice lines, which would otherwise show as
    // creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
    double c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Sums four layers of noise, each twice as fine and half as strong as the one before. The seed
// moves by 17 per layer so that the layers do not repeat one lattice.
double Fractal(double x, double y, int seed) {
    double sum = 0, amp = 0.5, freq = 1;
    for (int i = 0; i < 4; ++i) {
        sum += amp * ValueNoise(x * freq, y * freq, seed + i * 17);
        amp *= 0.5;
        freq *= 2;
    }
    // The weights 0.5 + 0.25 + 0.125 + 0.0625 add up to 0.9375, so the division brings the sum
    // back to 0 to 1.
    return sum / 0.9375;
}

constexpr double kHorizon = 112;  // the lake's far shore
constexpr double kSunX = 170, kSunY = 42, kSunRadius = 13;

// Both hill functions return the y of a ridge line, and y grows downwards, so a smaller result is
// a higher hill. The far ridge stays between 73 and 109, the near one between 89 and 113. The
// noise gets a fixed second coordinate, which makes it a function of x alone.
double FarHills(double x) { return 88 + 10 * std::sin(x * 0.035 + 1.2) + 5 * std::sin(x * 0.11) + 6 * Fractal(x * 0.05, 3, 5); }
double NearHills(double x) { return 99 + 10 * std::sin(x * 0.03 + 3.9) + 4 * Fractal(x * 0.09, 7, 9); }

// A row of pines on the left shore: triangles standing on the near hills.
bool Pine(double x, double y) {
    // Twelve trees, each in a slot 7 pixels wide: x = 20.5 falls in slot 2, whose trunk line is at
    // 17.5.
    if (x >= 84) return false;
    int i = static_cast<int>(x / 7);
    double cx = i * 7 + 3.5;
    // The tip stands 5 to 12 pixels above the near ridge, by a hash of the slot, so a tree keeps
    // its height for every pixel and in the reflection.
    double top = NearHills(cx) - 5 - 7 * Hash(i, 0, 13);
    // The edge drops 2.2 pixels for each pixel away from the centre, so at the slot's border, 3.5
    // away, the tree begins 7.7 below its tip.
    return y > top + std::abs(x - cx) * 2.2 && y < kHorizon;
}

Rgb Sky(double x, double y) {
    Rgb top{22, 62, 168}, mid{96, 156, 228}, low{250, 196, 132};
    // Both gradients give mid at y = 55, so no seam shows where they meet.
    Rgb c = y < 55 ? Mix(top, mid, y / 55) : Mix(mid, low, (y - 55) / (kHorizon - 55));
    double d = std::hypot(x - kSunX, y - kSunY);
    // The glow is strongest at the sun's centre with a weight of 0.75 and falls to about 0.28 at
    // 26 pixels. The disc is painted over it, and the clouds come last so that they can veil both.
    c = Mix(c, Rgb{255, 236, 170}, 0.75 * std::exp(-d / 26));
    if (d < kSunRadius) c = Mix(Rgb{255, 250, 220}, Rgb{255, 214, 90}, d / kSunRadius);
    // Thin clouds: soft, nearly gray streaks.
    double cloud = Smooth(0.55, 0.8, Fractal(x * 0.03, y * 0.12, 31)) * Smooth(70, 20, y);
    // The noise runs four times faster down than across, which stretches the clouds sideways; they
    // fade out towards y = 70. The factor 0.85 lets some sky show through the densest part.
    return Mix(c, Rgb{236, 236, 240}, cloud * 0.85);
}

// The landscape above the water line; false where the sky shows.
bool Land(double x, double y, Rgb& out) {
    // The tests run from front to back and the first hit wins, so pines must come before the hills
    // they stand on. When nothing is hit, out keeps its value and the caller paints the sky.
    if (Pine(x, y)) {
        out = Mix(Rgb{16, 58, 30}, Rgb{40, 96, 44}, Fractal(x * 0.6, y * 0.6, 61));
        return true;
    }
    // The far range shows just between the two ridge lines; where its ridge is lower than the near
    // one, this condition fails and the near hill covers it.
    if (y >= FarHills(x) && y < NearHills(x)) {
        double haze = Smooth(80, 110, y);
        out = Mix(Rgb{118, 112, 156}, Rgb{92, 124, 120}, haze);
        out = Mix(out, Rgb{70, 80, 110}, 0.25 * Fractal(x * 0.1, y * 0.1, 41));
        return true;
    }
    if (y >= NearHills(x) && y < kHorizon) {
        double n = Fractal(x * 0.15, y * 0.3, 51);
        out = Mix(Rgb{34, 118, 40}, Rgb{124, 176, 52}, n);
        return true;
    }
    return false;
}

// Paints in layers from back to front: land or lake first, then quay, boat and flowers, each
// replacing the colour below. Reordering the blocks changes what covers what.
Rgb Scene(int px, int py) {
    // Colours are sampled at pixel centres, so no row lies on the shore line: row 111 is y = 111.5
    // on land, row 112 is y = 112.5 in the lake and mirrors 111.5.
    double x = px + 0.5, y = py + 0.5;
    Rgb c;
    if (y < kHorizon) {
        if (!Land(x, y, c)) c = Sky(x, y);
    } else {
        // The lake mirrors the scene above the horizon, rippled and darkened.
        double mirrorY = 2 * kHorizon - y;
        // The ripple is zero at the shore and grows to 1.5 pixels at the bottom edge, so the
        // reflection joins the land without a break.
        double ripple = 1.5 * std::sin(y * 0.9 + 0.08 * x) * Smooth(kHorizon, kHeight, y);
        double mx = x + ripple;
        Rgb m;
        // The lowest row, y = 179.5, mirrors 44.5, so the floor at 0 matters only if the picture
        // is made taller.
        if (!Land(mx, mirrorY, m)) m = Sky(mx, std::max(0.0, mirrorY));
        // The share of dark water rises from 0.3 at the shore to nearly 0.75 at the bottom.
        c = Mix(m, Rgb{20, 60, 96}, 0.3 + 0.45 * Smooth(kHorizon, kHeight, y));
        // A glitter path below the sun.
        if (std::abs(x - kSunX) < 6 + (y - kHorizon) * 0.35 && Hash(px, py, 71) > 0.85)
            c = Mix(c, Rgb{255, 240, 190}, 0.6);
    }
    // A stone quay in the bottom left: gray, textured, with a darker edge.
    double quayTop = 150 + (x - 0) * 0.12;
    // The top edge slopes from y = 150 at the left side to about 161 at x = 92.
    if (x < 92 && y > quayTop) {
        double n = Fractal(x * 0.3, y * 0.3, 81);
        // The gray starts between 96 and 186 and is then only scaled down: where the edge and a
        // joint meet, 96 becomes 96 * 0.55 * 0.7, about 37.
        double v = 96 + 90 * n;
        if (y < quayTop + 3) v *= 0.55;
        // Horizontal joints are counted from the sloping top edge, so they run parallel to it;
        // vertical ones come every 23 columns.
        bool joint = (static_cast<int>(x) % 23 == 0) || (static_cast<int>(y - quayTop) % 11 == 0);
        if (joint) v *= 0.7;
        c = {v, v, v};
    }
    // A red boat with a white sail on the water.
    double bx = 118, by = 140;
    // The hull narrows by a pixel on each side per row: from 102.5 to 133.5 in its top row, 108.5
    // to 127.5 in its lowest.
    if (y > by && y < by + 7 && x > bx - 16 + (y - by) && x < bx + 16 - (y - by)) c = Rgb{198, 24, 28};
    if (y <= by && y > by - 26 && x > bx - 1 && x < bx + 1 + (y - (by - 26)) * 0.55) c = Rgb{246, 244, 236};
    // Of the pixel centres only 116.5 lies within 0.8 of the mast's line, so the mast is one
    // column wide, just left of the sail.
    if (y <= by && y > by - 28 && std::abs(x - (bx - 1.5)) < 0.8) c = Rgb{70, 50, 40};
    // Flowers in the meadow at the right shore.
    if (x > 184 && y > NearHills(x) + 1 && y < kHorizon) {
        // Halving the coordinates gives four neighbouring pixels the same hash, so flowers are 2 x
        // 2 blocks, in about a fifth of the places.
        if (Hash(px / 2, py / 2, 91) > 0.8) {
            // The colour needs a seed of its own: the hash tested above is over 0.8 here and would
            // choose the last colour for every flower.
            double k = Hash(px / 2, py / 2, 93);
            c = k < 0.33 ? Rgb{236, 40, 120} : k < 0.66 ? Rgb{250, 210, 20} : Rgb{150, 60, 220};
        }
    }
    return c;
}

// 256 colours for the picture: median cut over the scene's colours, refined by a
// few rounds of k-means.
std::vector<Rgb> MakePalette(const std::vector<Rgb>& pixels) {
    // Boxes hold indices into pixels, so sorting and splitting never move the pixels themselves.
    // The list must not be empty, or the averaging further down divides zero by zero.
    struct Box {
        std::vector<int> idx;
    };
    std::vector<Box> boxes(1);
    for (int i = 0; i < static_cast<int>(pixels.size()); ++i) boxes[0].idx.push_back(i);
    auto channel = [&](int i, int ch) { return ch == 0 ? pixels[i].r : ch == 1 ? pixels[i].g : pixels[i].b; };
    while (boxes.size() < 256) {
        // Split the box with the widest channel range (weighted by its size).
        int best = -1, bestCh = 0;
        double bestScore = -1;
        for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
            if (boxes[b].idx.size() < 2) continue;
            for (int ch = 0; ch < 3; ++ch) {
                double lo = 1e9, hi = -1e9;
                for (int i : boxes[b].idx) {
                    lo = std::min(lo, channel(i, ch));
                    hi = std::max(hi, channel(i, ch));
                }
                // The square root lets size count, but less than range: 900 pixels with a range of
                // 50 score 1500 and are split before 100 pixels with a range of 100, which score
                // 1000.
                double score = (hi - lo) * std::sqrt(static_cast<double>(boxes[b].idx.size()));
                if (score > bestScore) bestScore = score, best = b, bestCh = ch;
            }
        }
        // Every box left holds a single colour, so the picture has fewer than 256 colours; black
        // entries fill up the palette.
        if (best < 0 || bestScore <= 0) break;
        auto& v = boxes[best].idx;
        // The stable sort keeps equal values in pixel order, so the split is the same with every
        // standard library.
        std::stable_sort(v.begin(), v.end(), [&](int a, int b) { return channel(a, bestCh) < channel(b, bestCh); });
        // The upper half is copied before v is cut, and 5 pixels split into 2 and 3. push_back
        // comes last because it may move the boxes and leave the reference v dangling.
        Box upper;
        upper.idx.assign(v.begin() + v.size() / 2, v.end());
        v.resize(v.size() / 2);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> pal;
    for (auto& b : boxes) {
        Rgb s;
        for (int i : b.idx) s.r += pixels[i].r, s.g += pixels[i].g, s.b += pixels[i].b;
        double n = static_cast<double>(b.idx.size());
        pal.push_back({s.r / n, s.g / n, s.b / n});
    }
    while (pal.size() < 256) pal.push_back({0, 0, 0});
    // Each round gives every pixel to its nearest entry and then moves the entries to the mean of
    // their pixels. An entry without pixels keeps its colour, which also avoids a division by
    // zero.
    for (int round = 0; round < 6; ++round) {
        std::vector<Rgb> sum(256);
        std::vector<int> count(256);
        for (auto& p : pixels) {
            int k = 0;
            double bd = 1e18;
            for (int j = 0; j < 256; ++j) {
                double d = (p.r - pal[j].r) * (p.r - pal[j].r) + (p.g - pal[j].g) * (p.g - pal[j].g) +
                           (p.b - pal[j].b) * (p.b - pal[j].b);
                // The strict comparison gives ties to the lowest index, so equal entries cannot
                // make the result vary.
                if (d < bd) bd = d, k = j;
            }
            sum[k].r += p.r, sum[k].g += p.g, sum[k].b += p.b, ++count[k];
        }
        for (int j = 0; j < 256; ++j)
            if (count[j]) pal[j] = {sum[j].r / count[j], sum[j].g / count[j], sum[j].b / count[j]};
    }
    return pal;
}

// Rounds first and limits afterwards: 254.6 and 260 both give 255. The limits are long because
// std::clamp needs one type and lround returns long.
uint8_t Level(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Low byte first, whatever the machine's own order: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// BITMAPINFOHEADER for an uncompressed image.
void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bits, uint32_t imageSize, int colours) {
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // A positive height announces rows stored from the bottom up, so both callers write their last
    // row first.
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 3780);  // 96 pixels per inch
    Put32(out, 3780);
    // Zero stands for the full table of the bit depth, 16 entries at 4 bits, which is what the
    // icon passes.
    Put32(out, static_cast<uint32_t>(colours));
    Put32(out, 0);
}

std::vector<uint8_t> MakeStartupBitmap() {
    std::vector<Rgb> pixels;
    pixels.reserve(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels.push_back(Scene(x, y));
    std::vector<Rgb> pal = MakePalette(pixels);

    // Floyd-Steinberg error diffusion keeps the gradients smooth with 256 colours.
    std::vector<uint8_t> index(pixels.size());
    // The errors go into a copy that is read back as the scan proceeds, so a pixel's final colour
    // is known only once its left and upper neighbours are done.
    std::vector<Rgb> work = pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Rgb p = work[y * kWidth + x];
            // Errors received from neighbours may push a channel out of range; without the limit,
            // a colour no entry can reach would pass on ever larger errors.
            p = {std::clamp(p.r, 0.0, 255.0), std::clamp(p.g, 0.0, 255.0), std::clamp(p.b, 0.0, 255.0)};
            int k = 0;
            double bd = 1e18;
            for (int j = 0; j < 256; ++j) {
                double d = (p.r - pal[j].r) * (p.r - pal[j].r) + (p.g - pal[j].g) * (p.g - pal[j].g) +
                           (p.b - pal[j].b) * (p.b - pal[j].b);
                if (d < bd) bd = d, k = j;
            }
            index[y * kWidth + x] = static_cast<uint8_t>(k);
            // Only 80% of the error is passed on, which damps the dither pattern. A channel that
            // is 10 off spreads 8: 3.5 to the right, then 1.5, 2.5 and 0.5 to the row below.
            Rgb e{(p.r - pal[k].r) * 0.8, (p.g - pal[k].g) * 0.8, (p.b - pal[k].b) * 0.8};
            auto spread = [&](int dx, int dy, double w) {
                int nx = x + dx, ny = y + dy;
                // Shares that fall outside the picture are dropped. ny needs no lower test because
                // dy is never negative.
                if (nx < 0 || nx >= kWidth || ny >= kHeight) return;
                Rgb& q = work[ny * kWidth + nx];
                q.r += e.r * w, q.g += e.g * w, q.b += e.b * w;
            };
            spread(1, 0, 7.0 / 16);
            spread(-1, 1, 3.0 / 16);
            spread(0, 1, 5.0 / 16);
            spread(1, 1, 1.0 / 16);
        }
    }

    // Rows take a multiple of 4 bytes: 240 stays 240, while 238 would become 240.
    const int stride = (kWidth + 3) & ~3;
    const uint32_t imageSize = static_cast<uint32_t>(stride * kHeight);
    // 14 bytes of file header, 40 of info header and 1024 of colour table put the pixels at 1078,
    // and the whole file is 44278 bytes.
    const uint32_t offBits = 14 + 40 + 256 * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + imageSize);
    Put32(out, 0);
    Put32(out, offBits);
    PutInfoHeader(out, kWidth, kHeight, 8, imageSize, 256);
    // Table entries are stored blue, green, red and a zero byte. Their order must stay that of
    // pal, which the indices refer to.
    for (auto& c : pal) {
        out.push_back(Level(c.b));
        out.push_back(Level(c.g));
        out.push_back(Level(c.r));
        out.push_back(0);
    }
    for (int y = kHeight - 1; y >= 0; --y) {  // bottom-up rows
        for (int x = 0; x < stride; ++x) out.push_back(x < kWidth ? index[y * kWidth + x] : 0);
    }
    return out;
}

// The icon: a framed little landscape (sun, hills, water) on a rounded tile.
std::vector<uint8_t> MakeIcon() {
    // The 16 standard colours.
    static const std::array<std::array<uint8_t, 3>, 16> kPal = {{{0, 0, 0},
                                                                  {128, 0, 0},
                                                                  {0, 128, 0},
                                                                  {128, 128, 0},
                                                                  {0, 0, 128},
                                                                  {128, 0, 128},
                                                                  {0, 128, 128},
                                                                  {192, 192, 192},
                                                                  {128, 128, 128},
                                                                  {255, 0, 0},
                                                                  {0, 255, 0},
                                                                  {255, 255, 0},
                                                                  {0, 0, 255},
                                                                  {255, 0, 255},
                                                                  {0, 255, 255},
                                                                  {255, 255, 255}}};
    // The values are positions in kPal, so the two must change together.
    enum { Black = 0, Green = 2, Navy = 4, Teal = 6, Silver = 7, Gray = 8, Red = 9, Lime = 10, Yellow = 11, Blue = 12,
           Aqua = 14, White = 15 };
    constexpr int N = 32;
    std::array<std::array<int, N>, N> px{};
    std::array<std::array<bool, N>, N> transparent{};
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // Rounded corners of radius 4 are transparent.
            auto outside = [&](int cx, int cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) > 16; };
            // The centres 4 and 27 lie symmetrically in 0 to 31. Pixel (1, 1) is at squared
            // distance 18 and is cut off, (2, 1) at 13 stays.
            bool corner = (x < 4 && y < 4 && outside(4, 4)) || (x > 27 && y < 4 && outside(27, 4)) ||
                          (x < 4 && y > 27 && outside(4, 27)) || (x > 27 && y > 27 && outside(27, 27));
            if (corner) {
                transparent[y][x] = true;
                // A pixel masked out must be black: the mask keeps the background, and any other
                // colour would be combined with it by XOR.
                px[y][x] = Black;
                continue;
            }
            int c;
            // From here on later lines paint over earlier ones: sky and water, sun, hills, shore,
            // boat and at last the frame.
            if (y < 12) c = Blue;
            else if (y < 18) c = Aqua;
            else c = Navy;
            if ((x - 21) * (x - 21) + (y - 9) * (y - 9) <= 16) c = Yellow;
            // A positive sine lifts the hill: x = 8 gives 17 - 4 = 13. At x = 24 the line is at
            // 21, below the limit of 20 in the next test, so no hill shows.
            int hill = 17 - static_cast<int>(5 * std::sin(x * 0.2));
            if (y >= hill && y < 20) c = (x + y) % 3 ? Green : Lime;
            if (y >= 20 && y < 23) c = Teal;
            if (y >= 22 && y < 25 && x >= 8 && x < 15 + (24 - y)) c = Red;  // a boat
            bool frame = x < 2 || y < 2 || x > 29 || y > 29;
            // The diagonal x + y = 32 parts a light upper left from a dark lower right, which
            // makes the frame look raised; the outermost pixel line then gets the stronger
            // contrast.
            if (frame) c = (x + y < 32) ? Silver : Gray;
            if (x == 0 || y == 0 || x == 31 || y == 31) c = (x + y < 32) ? White : Black;
            px[y][x] = c;
        }
    }

    const uint32_t xorSize = N * (N / 2);           // 4 bits per pixel, rows of 16 bytes
    const uint32_t andSize = N * 4;                 // 1 bit per pixel, rows of 4 bytes
    // 40 + 64 + 512 + 128 = 744 bytes, the size the directory entry gives for the image that
    // starts at byte 22.
    const uint32_t dibSize = 40 + 16 * 4 + xorSize + andSize;
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // icon
    Put16(out, 1);  // one image
    out.push_back(N);
    out.push_back(N);
    out.push_back(16);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, dibSize);
    Put32(out, 6 + 16);
    PutInfoHeader(out, N, 2 * N, 4, xorSize + andSize, 0);  // height doubled: image and mask
    for (auto& c : kPal) {
        out.push_back(c[2]);
        out.push_back(c[1]);
        out.push_back(c[0]);
        out.push_back(0);
    }
    // The left pixel goes into the high half of the byte: colours 12 and 14 give 0xCE. N is even,
    // so x + 1 stays inside the row, and 16 bytes need no padding.
    for (int y = N - 1; y >= 0; --y)
        for (int x = 0; x < N; x += 2) out.push_back(static_cast<uint8_t>(px[y][x] << 4 | px[y][x + 1]));
    // The mask's rows run upwards like the image's, with the leftmost pixel in the highest bit.
    // The top row, with four pixels cut at each end, becomes F0 00 00 0F.
    for (int y = N - 1; y >= 0; --y) {
        for (int byte = 0; byte < 4; ++byte) {
            uint8_t m = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (transparent[y][byte * 8 + bit]) m |= static_cast<uint8_t>(0x80 >> bit);
            out.push_back(m);
        }
    }
    return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in an error state that the write does not clear, so this one
    // test covers both.
    if (!f) throw std::runtime_error("cannot write " + path);
}

// The picture of a form-resource component: class name with its length byte, the
// 32-bit size, then the bitmap file; as hex lines of 32 bytes.
std::string PictureDataBlock(const std::vector<uint8_t>& bmp, const std::string& indent) {
    // The block starts with 07 and the letters of the class name; for a bitmap of 44278 bytes the
    // size follows as F6 AC 00 00.
    std::vector<uint8_t> data;
    const std::string cls = "TBitmap";
    data.push_back(static_cast<uint8_t>(cls.size()));
    data.insert(data.end(), cls.begin(), cls.end());
    Put32(data, static_cast<uint32_t>(bmp.size()));
    data.insert(data.end(), bmp.begin(), bmp.end());
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 32) {
        out += indent + "  ";
        for (size_t j = i; j < std::min(data.size(), i + 32); ++j) {
            out += kHex[data[j] >> 4];
            out += kHex[data[j] & 15];
        }
        // The closing brace belongs to the last data line, since UpdateFormResource drops the old
        // line that held it.
        if (i + 32 >= data.size()) out += "}";
        out += "\n";
    }
    return out;
}

// Replaces the lines of the "Picture.Data = {" block in the resource text.
void UpdateFormResource(const std::string& path, const std::vector<uint8_t>& bmp) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    // The whole text is in memory before the same path is opened for writing, which empties the
    // file.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string result;
    bool done = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        result += lines[i] + "\n";
        auto pos = lines[i].find("Picture.Data = {");
        // Only the first block is replaced; later ones are copied like any other line.
        if (pos == std::string::npos || done) continue;
        size_t end = i + 1;
        while (end < lines.size() && lines[end].find('}') == std::string::npos) ++end;
        if (end == lines.size()) throw std::runtime_error("unterminated Picture.Data in " + path);
        // The opening line is already in the result, and the text before the found position serves
        // as indentation for the new lines.
        result += PictureDataBlock(bmp, lines[i].substr(0, pos));
        // Continues after the old line with the brace, so none of the old hex text is copied.
        i = end;
        done = true;
    }
    // Thrown before the output is opened, so a resource without the block stays as it was.
    if (!done) throw std::runtime_error("no Picture.Data block in " + path);
    std::ofstream out(path);
    out << result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generator <resources dir>\n";
        return 2;
    }
    try {
        const std::string dir = argv[1];
        // The same bytes go to the file and into the form resource, so the two pictures cannot
        // differ.
        std::vector<uint8_t> bmp = MakeStartupBitmap();
        WriteFile(dir + "/startup.bmp", bmp);
        WriteFile(dir + "/quenlix.ico", MakeIcon());
        UpdateFormResource(dir + "/Unit1.dfm", bmp);
    } catch (const std::exception& e) {
        std::cerr << "generator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
