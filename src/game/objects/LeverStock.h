#pragma once
// What a strobe lever's throw makes one of its targets take (the picture of
// its new mode; for a gun, shots or walls of the mode it sends from then on)
// is made with the level rather than in the step of the first throw.
// Nothing a throw does changes: it finds ready what it would have made.

#include <memory>
#include <vector>

#include "tessel/graphics/Image.h"

using HeldPictures = std::vector<std::shared_ptr<tessel::graphics::Image>>;

class LeverStock {
public:
    // For a throw that gives the target strobe mode `mode` and, unless
    // `sentMode` is -1, gives what it sends out that mode. Pictures taken
    // from the keep are put in `held` until every lever of the level has
    // been gone through, so that each target has one of its own; once let
    // go they wait in the keep.
    virtual void stockForLever(int mode, int sentMode, HeldPictures& held) = 0;

protected:
    ~LeverStock() = default;
};
