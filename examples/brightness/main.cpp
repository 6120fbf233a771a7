// Brightens a picture by 30 per cent the way the control does, without a
// window: brightness IN OUT.bmp
#include <iostream>

#include <quenlix/quenlix.h>

using namespace quenlix;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: brightness IN OUT.bmp\n";
        return 2;
    }
    TQuenlix control(nullptr);           // no owner, no window, no backend
    try {
        // False only for a JPEG-named file that cannot be opened (its warning
        // went to standard error); every other failure raises.
        if (!control.LoadFromFile(argv[1])) return 1;
        control.Brightness(30);
        control.Picture()->SaveToFile(argv[2]);
    } catch (const Exception& e) {
        std::cerr << e.Message() << '\n';
        return 1;
    }
}
