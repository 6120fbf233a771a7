#include "quenlix/pixelops/BrightnessPass.h"

#include "quenlix/pixelops/BrightnessFormulas.h"

namespace quenlix {

void TBrightnessPass::ReferencePixel(uint8_t* Pixel, int32_t Value) {
    const int32_t B = Pixel[0], G = Pixel[1], R = Pixel[2];
    const Extended Y = RoundExt(0.299L * R + 0.587L * G + 0.114L * B);
    const Extended U = ForwardU(R, G, B);
    const Extended V = ForwardV(R, G, B);
    const Extended offset = static_cast<Extended>(Value) * 127.5L * 0.01L;
    const Extended Y2 = RoundExt(Y + offset);
    Pixel[0] = ClampLevel(BackB(Y2, U));
    Pixel[1] = ClampLevel(BackG(Y2, U, V));
    Pixel[2] = ClampLevel(BackR(Y2, V));
}

}  // namespace quenlix
