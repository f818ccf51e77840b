#pragma once
// The strobe indicator in the top-left corner of the view: which of the four
// pulse frequencies is chosen and whether the cycle runs. It shows what the
// player last reported, not the cycle itself.

#include <limits>
#include <memory>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

namespace gui {

class StrobeHud : public tessel::Entity {
public:
    TESSEL_REFLECT()

    using ImagePtr = std::shared_ptr<tessel::graphics::Image>;

    StrobeHud();

    // Picks the picture for the current frequency and state, fixes it to the
    // screen and puts the indicator on its layer.
    virtual void updateGraphic();
    // `state`: the cycle runs.
    virtual void updateIndicatorState(bool state);
    // Frequencies other than 1 to 4 keep the current one.
    virtual void updateIndicatorFreq(int freq);

    // Cycle running, frequency 1 to 4; null for a picture missing from the assets.
    ImagePtr on_1, on_2, on_3, on_4;
    // Cycle stopped, frequency 1 to 4.
    ImagePtr off_1, off_2, off_3, off_4;
    // 0 until the first frequency is reported.
    int currentFreq = 0;
    // The cycle runs (the player's report, not the pulse).
    bool strobeState = false;
    double scaleValue = 0.15;

    // The lowest layer there is, so the world draws the indicator after
    // everything a level places (walls, lessons, the flash): it is the
    // player's only readout of the strobe. The console's overlay lies above
    // the world and stays in front of it.
    static constexpr int hudLayer = std::numeric_limits<int>::min();
};

}  // namespace gui
