/*
 * Moves a graphic to and from files by opening a file stream for the class's own stream methods,
 * and relays change notices.
 */
#include "quenlix/framework/graphics/Graphic.h"

namespace quenlix {

void TGraphic::LoadFromFile(const std::string& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& FileName) {
    TFileStream stream(FileName, fmCreate);
    SaveToStream(stream);
}

void TGraphic::Changed() {
    if (OnChange) OnChange(this);
}

}  // namespace quenlix
