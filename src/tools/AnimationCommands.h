#pragma once
// The tool's frame handling for animated input (GIF, WebP): the frames
// command, --frame N, and writing every frame of an animation to WebP.
#include <functional>
#include <ostream>
#include <string>

#include "quenlix/control/Quenlix.h"
#include "tools/ToolCommandLine.h"

// quenlix frames IN: the frame count, size, loop count and each delay.
// Raises quenlix::Exception when the file cannot be loaded.
void PrintFrames(const std::string& Input, std::ostream& Out, std::ostream& Err);

// Makes the control's picture the frame the request asks for (--frame N, or
// the first when it is not kept as an animation): a still picture after it.
// Raises quenlix::Exception for a frame the file does not hold.
void ChooseFrame(const TToolRequest& Request, quenlix::TQuenlix& Control);

// Whether the control's picture is an animation the request writes whole: to
// a .webp output, without --frame or --first-frame. An animation too costly to
// play writes its first frame, after one line on Err saying why.
bool KeepsAnimation(const TToolRequest& Request, const quenlix::TQuenlix& Control, const std::string& Output,
                    std::ostream& Err);

// Writes every frame of the control's animation, each first given to Apply
// (the request's pixel operations) in the control, to Output as an animated
// WebP with the frames' delays and loop count. Raises quenlix::Exception.
void WriteAnimatedWebP(const TToolRequest& Request, quenlix::TQuenlix& Control,
                       const std::function<void(quenlix::TQuenlix&)>& Apply, const std::string& Output);
