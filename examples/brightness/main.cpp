// Brightens a picture by 30 per cent the way the control does, without a
// window: brightness IN OUT.bmp
#include <quenlix/quenlix.h>

using namespace quenlix;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    TQuenlix control(nullptr);           // no owner, no window, no backend
    if (!control.LoadFromFile(argv[1])) return 1;
    control.Brightness(30);
    control.Picture()->SaveToFile(argv[2]);
}
